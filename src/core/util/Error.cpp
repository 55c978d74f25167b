// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Error.h"

namespace korvane {

Error::Error(ErrorNumber number, QString source, QString description)
    : m_number(int(number)), m_source(std::move(source)), m_description(std::move(description))
{
    // The what() text is built once here and kept as UTF-8; number 75 with source
    // "TokenUtils.ReadFile" gives "75 (TokenUtils.ReadFile): Path/File access error".
    m_what = QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toUtf8();
}

const char* Error::what() const noexcept
{
    return m_what.constData();
}

} // namespace korvane
