// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "text/TextLayout.h"

#include <QString>

namespace korvane {

// Writes a tree back over the text it was read from, keeping the author's layout: the
// text of `layout` with only the names and values that differ in the tree replaced where
// they stand, and new entries inserted inside their block, before its closing
// parenthesis, each on a line of its own with the indentation of its neighbours and the
// text's own line ends. Everything else (blank lines, tabs or spaces, comments, "+"
// joins, line ends, no final line end) is kept character for character.
//
// The tree is compared with the layout entry by entry, in order, as SetValue changes
// trees: a name or value changed, a text turned into a block or back, entries added at the
// end of a list. Some changes cannot be placed in the text; write() then says why and the
// caller writes the standard layout (TokenUtils::WriteText) instead:
// - entries removed from a list (the tree has fewer entries than the text);
// - a change inside a block that the text leaves open (it ends before the block's ")"),
//   or a new top-level entry after such a block;
// - an entry given an empty name, bare words taken away included (a "(" or a "+" left
//   without its word would read otherwise);
// - a "+" where a new entry would go (last in its block), or beside a block that becomes
//   a bare word: it would join the new word to the word before it; likewise a block that
//   becomes a bare word just before a block without a name (the word would name it);
// - a text without header line (an override file) whose first word would be taken for one;
// - a value the writer cannot write either (undefined, null);
// - the checked forms only: a text whose quotes did not pair up (read as the simulator
//   reads it) whose changed text would read back otherwise, or any placed text that would
//   not read back to the tree (a safety net that normal editing never reaches).
class InPlaceWriter
{
public:
    InPlaceWriter() = delete;

    struct Result
    {
        bool placed = false; // false: the changes cannot be placed, `text` is empty
        QString text;        // the whole new text
        QString reason;      // why the changes could not be placed
    };

    // The text of `layout` with the changes of `tree` placed in it. With `addHeader`, a
    // text read with the header rule that had no header line gets one (the header line, then
    // an empty line, in the text's line ends), unless it is an Open Rails override file
    // (its first entry is "include"), which must keep its first line.
    static Result write(const TextLayout& layout, const OptionValue& tree, bool addHeader);

    // write(), then the placed text is read again: it must give the tree back (readsAs),
    // or the tree that the standard layout of the tree gives back. `written`, when given, receives
    // the layout of the placed text, for the next save.
    static Result writeChecked(const TextLayout& layout, const OptionValue& tree, bool addHeader,
                               TextLayout* written = nullptr);

    // True when the first entry of the text is "include" (letter case aside): an Open
    // Rails override file.
    static bool isOverrideFile(const TextLayout& layout);

    // The same kinds, texts and names all through.
    static bool sameTree(const OptionValue& a, const OptionValue& b);
    // True when `read` is `written` as far as any layout can write it: the same tree, but
    // an entry with neither a name nor a value is lost, and an empty list comes back as
    // an empty text (both are a name standing alone).
    static bool readsAs(const OptionValue& written, const OptionValue& read);
};

} // namespace korvane
