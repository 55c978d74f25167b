// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/ExitCode.h"

#include <algorithm>

namespace korvane {

// A function-local static, built on the first call, with each of the ten meanings once. Numbers
// are shared: 1 stands for FileError, CheckWarnings and MailRefused, so a number alone does not
// name its meaning, and the commands field tells whose it is (empty meaning any command).
const QList<ExitCode::Entry>& ExitCode::table()
{
    // The numbers are those users' scripts rely on: they never change.
    static const QList<Entry> entries = {
        {Success, 0, QString(), QStringLiteral("success")},
        {FileError, 1, QString(), QStringLiteral("a file could not be read or written")},
        {CheckWarnings, 1, QStringLiteral("check"), QStringLiteral("warnings found, no errors")},
        {MailRefused, 1, QStringLiteral("send-mail"),
         QStringLiteral("the mail was refused or could not be sent")},
        {UsageError, 2, QString(),
         QStringLiteral("the command line is wrong (the usage goes to stderr)")},
        {CheckErrors, 2, QStringLiteral("check"),
         QStringLiteral("errors found (a file or configuration that cannot be read counts as "
                        "one)")},
        {KeyNotFound, 3, QStringLiteral("get, set"),
         QStringLiteral("the key was not found, or for set cannot be set (nothing is written)")},
        {MailBodyUnreadable, 3, QStringLiteral("send-mail"),
         QStringLiteral("the body file cannot be read")},
        {ValueRefused, 4, QStringLiteral("set"),
         QStringLiteral("the value was refused by its parameter's check")},
        {MailTimedOut, 4, QStringLiteral("send-mail"), QStringLiteral("no answer in time")},
    };
    // The reference points at the static list, so entries found in it stay valid for the rest of
    // the program.
    return entries;
}

const ExitCode::Entry& ExitCode::entry(Meaning meaning)
{
    // A linear search for the meaning; entry(MailTimedOut) walks to the last entry and yields
    // number 4, the value number() returns for it.
    const QList<Entry>& entries = table();
    // Every meaning has its entry (tst_cli goes through them all).
    return *std::find_if(entries.cbegin(), entries.cend(),
                         [meaning](const Entry& e) { return e.meaning == meaning; });
}

} // namespace korvane
