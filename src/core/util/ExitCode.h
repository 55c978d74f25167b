// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace korvane {

// The exit codes of korvane-cli: one entry per meaning, each with its number. Meanings of
// different commands may share a number (check's findings and send-mail's outcomes have
// codes of their own); the commands declare which meanings they can end with.
class ExitCode
{
public:
    ExitCode() = delete;

    enum Meaning
    {
        Success,
        FileError,
        UsageError,
        KeyNotFound,
        ValueRefused,
        CheckWarnings,
        CheckErrors,
        MailRefused,
        MailBodyUnreadable,
        MailTimedOut,
    };

    struct Entry
    {
        Meaning meaning;
        int number;
        // The commands that end with it; empty for every command.
        QString commands;
        QString description;
    };

    // Every meaning once, ordered by number and then by command.
    static const QList<Entry>& table();
    static const Entry& entry(Meaning meaning);
    static int number(Meaning meaning) { return entry(meaning).number; }
};

} // namespace korvane
