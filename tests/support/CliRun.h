// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestFiles.h"

#include <QProcess>
#include <QStringList>

// Runs the built korvane-cli for the tests of the command-line tool.
namespace clirun {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// `prefix` is a program that runs korvane-cli under other conditions (setpriv …).
inline Run cli(const QStringList& args, const QStringList& prefix = {})
{
    QProcess process;
    if (prefix.isEmpty())
        process.start(QStringLiteral(KORVANE_CLI), args);
    else
        process.start(prefix.first(),
                      prefix.mid(1) + QStringList{QStringLiteral(KORVANE_CLI)} + args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

using korvane::test::bytesOf;
using korvane::test::writeBytes;

} // namespace clirun
