// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// The line end shared inside the text engine by the key paths (KeyPath) and the writer
// (TreeTextWriter); quotes around texts are Quoting's. Not for use outside src/core/text.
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
};

} // namespace korvane
