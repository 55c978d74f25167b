// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/NLS_Support.h"
#include "shell/RegFileStore.h"
#include "text/TokenUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace korvane {

// The mail account of the tests: the fixture's account with its port put in, written where
// the registry is read from. Returns false when the file could not be written.
inline bool installMailAccount(quint16 port)
{
    QFile fixture(QStringLiteral(KORVANE_TEST_DATA "/feedback/account.reg"));
    if (!fixture.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = fixture.readAll();
    text.replace("@PORT@", QByteArray::number(port, 16).rightJustified(8, '0'));
    const QString path = RegFileStore::defaultPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The catalogue with the tests' language tables, `language` being the current one.
inline void useLanguage(const QString& language)
{
    const OptionValue tree =
        TokenUtils::ReadFile(QStringLiteral(KORVANE_TEST_DATA "/feedback/Languages.txt"), false);
    const OptionValue section = TokenUtils::GetValue(tree, QStringLiteral("Language"));
    QString builtIn;
    NLS_Support::instance().Init(builtIn, section);
    NLS_Support::instance().SetCurrentLanguage(language, section);
}

} // namespace korvane
