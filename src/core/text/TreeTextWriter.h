// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"

#include <QString>
#include <functional>

namespace korvane {

// The writer of the text engine: the file form and the display form of a tree, and the
// file form of single texts and names. TokenUtils (GetText, WriteText, fileFormText,
// fileFormName, displayText) hands its writing here.
class TreeTextWriter
{
public:
    TreeTextWriter() = delete;

    using Sink = std::function<void(const QString&)>;

    static QString text(const OptionValue& value, int level, bool forFile);
    static void write(const OptionValue& tree, const Sink& write);
    // The same for a tree its owner gives up: each entry of its top level, once written, is
    // handed to `written` (to be released elsewhere while the rest is written) and taken out
    // of the tree. A tree whose top list is held elsewhere too is written as it is.
    static void write(OptionValue tree, const Sink& write,
                      const std::function<void(OptionValue)>& written);
    static QString displayText(const OptionValue& value);
    static QString fileFormText(const QString& text, const QString& lineBreak);
    static QString fileFormName(const QString& name);

private:
    // `flush`, when given, takes the text made so far whenever it has grown large.
    static void appendText(QString& out, const OptionValue& value, int level, bool forFile,
                           const Sink* flush = nullptr);
    // One entry of a list, `name ( value )` on its line(s).
    static void appendEntry(QString& out, const QString& name, const OptionValue& value, int level,
                            bool forFile, const Sink* flush);
};

} // namespace korvane
