// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/ExitCode.h"

#include <QStringList>
#include <QTextStream>

namespace korvane {

// "korvane-cli send-mail": sends one mail with smtpmailer from the command line.
//
//   send-mail --server H --port P --from ADDR --to ADDR [--from-name N] [--to-name N]
//             [--subject S] --body-file F [--timeout S] [--trace]
//
// Prints the result of SendMailMessage (1, -1 or 0) and ends with ExitCode::Success for 1,
// MailRefused for -1, MailTimedOut for 0; UsageError for a wrong command line,
// MailBodyUnreadable for a body file that cannot be read. --trace writes the dialogue's
// trace to err; --timeout sets both deadlines, in seconds.
// Needs a running QCoreApplication (its event loop is what the send waits in).
class SendMailCommand
{
public:
    static ExitCode::Meaning send(const QStringList& args, QTextStream& out, QTextStream& err);
    // send's exit code as a number.
    static int run(const QStringList& args, QTextStream& out, QTextStream& err);

    static QString usage();
};

} // namespace korvane
