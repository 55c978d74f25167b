// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

namespace korvane {

// "korvane-cli send-mail": sends one mail with smtpmailer from the command line.
//
//   send-mail --server H --port P --from ADDR --to ADDR [--from-name N] [--to-name N]
//             [--subject S] --body-file F [--timeout S] [--trace]
//
// Prints the result of SendMailMessage (1, -1 or 0) and returns the exit code: 0 for 1, 1 for
// -1, 4 for 0; 2 for a wrong command line, 3 for a body file that cannot be read. --trace
// writes the dialogue's trace to err; --timeout sets both deadlines, in seconds.
// Needs a running QCoreApplication (its event loop is what the send waits in).
class SendMailCommand
{
public:
    static int run(const QStringList& args, QTextStream& out, QTextStream& err);

    static QString usage();
};

} // namespace korvane
