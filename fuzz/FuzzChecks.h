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
    // and a second write/read round gives the same bytes as the first.
    static QString checkReadWrite(const QByteArray& data);

    // The input is a file's text, then operations each introduced by U+0001:
    // "g" KEY (GetValue), "s"/"S"/"n" KEY U+0002 VALUE (SetValue with creation allowed
    // below the first level / forbidden at the first level / forbidden), "l" KEY U+0002
    // TEXT (SetValue with the tree read from TEXT), "x" KEY (SetValue with nothing),
    // "#" KEY U+0002 VALUE (SetValue with creation allowed everywhere). Checked:
    // GetValue fails only with errors 2 and 3 and agrees with its default form, SetValue
    // never fails, a stored text can be got back by the same key, and the tree still
    // writes so that it reads back and settles.
    static QString checkKeyPaths(const QByteArray& data);
};

} // namespace korvane
