// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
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

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace clirun
