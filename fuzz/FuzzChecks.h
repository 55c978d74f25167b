// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// The properties the fuzz targets and the corpus replay check on one input. Each check
// returns the empty text when every property holds, otherwise what went wrong; the
// libFuzzer targets abort on a failure and the replay reports it.
class FuzzChecks
{
public:
    FuzzChecks() = delete;

    // The input is a whole file. It is read with and without a header line (the
    // encoding follows from its bytes), written in the .eng layout and in the narrow
    // layout of Configuration.txt, and read back. Checked: reading fails only with the
    // escape or nesting errors, the written text reads back without a repair, to the
    // tree that was written (up to what writing and reading again is known to change),
    // and writing settles after at most two rounds: the bytes written from the tree read
    // back are those of the write before, by the third write at the latest.
    // Then the in-place path: reading with positions gives the same tree, the unchanged
    // tree is written in place as the very same text, and after random edits drawn from
    // the input (values, names, texts turned into blocks and back, new entries) the text
    // written in place reads back to the edited tree (up to the same known changes); a
    // save with the layout, in place or in the standard layout, always reads back.
    static QString checkReadWrite(const QByteArray& data);

    // The input is a file's text, then operations each introduced by U+0001:
    // "g" KEY (GetValue); "s", "S", "n", "#" KEY U+0002 VALUE (SetValue with iCreate and
    // iFirstTime true and false, true and true, false and false, false and true); "l" KEY
    // U+0002 TEXT (SetValue with the tree read from TEXT); "x" KEY (SetValue with
    // nothing). Checked:
    // GetValue fails only with errors 2 and 3 and agrees with its default form, SetValue
    // never fails, a stored text can be got back by the same key, and the tree still
    // writes so that it reads back and settles.
    static QString checkKeyPaths(const QByteArray& data);
};

} // namespace korvane
