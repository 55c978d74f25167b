// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// Small rules about texts as a file holds them, shared inside the text engine by the key
// paths (KeyPath) and the writer (TreeTextWriter). Not for use outside src/text.
class TokenText
{
public:
    TokenText() = delete;

    // The line end the writer writes and messages use.
    static const QString& crLf()
    {
        static const QString lineEnd = QStringLiteral("\r\n");
        return lineEnd;
    }

    static bool isQuoted(const QString& s)
    {
        return s.size() >= 2 && s.front() == u'"' && s.back() == u'"';
    }

    static QString unquoted(const QString& segment)
    {
        return isQuoted(segment) ? segment.mid(1, segment.size() - 2) : segment;
    }
};

} // namespace korvane
