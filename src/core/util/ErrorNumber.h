// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The numbers an Error carries. They keep the values of the program's first platform, which
// users and scripts see in messages ("error 75: …"), so they never change.
enum class ErrorNumber : int
{
    // A control, a value or a question of a kind the code does not handle.
    UnexpectedKind = 1,
    // A key path's position is beyond the values there.
    IndexOutOfBounds = 2,
    // A key path names an entry that is not there.
    KeyNotFound = 3,
    // A file to read does not exist.
    NoSuchFile = 4,
    // A property holds a value the operation cannot take.
    InvalidArgument = 5,
    // Blocks nested deeper than the reader goes.
    OutOfStackSpace = 28,
    // A program to start was not found.
    FileNotFound = 53,
    // A file or folder could not be read or written.
    PathFileAccess = 75,
    // A backslash before a character that is no escape of the file format.
    BadEscape = 4765,
    // A file dialog ended without a file while cancelling is to be reported.
    CancelSelected = 32755,
};

// What the program knows about one error number: the operations that raise it (as they name
// themselves in Error::source) and, where the number has one, the standard description that
// begins its messages.
struct ErrorNumberInfo
{
    ErrorNumber number;
    QStringList sources;
    QString standardDescription;
};

// Every error number of the program, in increasing order.
const QList<ErrorNumberInfo>& errorNumbers();

// The entry of a number.
const ErrorNumberInfo& errorNumberInfo(ErrorNumber number);

// The standard description of a number; empty for the numbers whose messages are their own.
QString standardDescription(ErrorNumber number);

} // namespace korvane
