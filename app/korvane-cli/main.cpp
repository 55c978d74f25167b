// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineTool.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    korvane::CommandLineTool tool(out, err);
    // Progress of long runs only where someone watches it.
#ifdef Q_OS_WIN
    tool.setProgress(_isatty(_fileno(stderr)) != 0);
#else
    tool.setProgress(isatty(fileno(stderr)) != 0);
#endif
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int code = tool.run(args);
    out.flush();
    err.flush();
    return code;
}
