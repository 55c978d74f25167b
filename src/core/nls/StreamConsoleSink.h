// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/ConsoleSink.h"

#include <QTextStream>

namespace korvane {

// Writes each notice as one or more lines of text, e.g. "korvane-cli: warning: ...".
class StreamConsoleSink : public ConsoleSink
{
public:
    explicit StreamConsoleSink(QTextStream& stream, const QString& prefix = QString());

    void show(Console::Level level, const QString& title, const QString& text) override;

    static QString levelName(Console::Level level);

private:
    QTextStream& m_stream;
    QString m_prefix;
};

} // namespace korvane
