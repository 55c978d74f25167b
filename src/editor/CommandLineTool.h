#pragma once

#include "editor/ConfigurationFile.h"

#include <QStringList>
#include <QTextStream>

namespace korvane {

// korvane-cli: the engine without a window, for looking into files and for scripted
// batch edits. Exit codes: 0 success, 1 a file could not be read or written, 2 usage,
// 3 key not found.
class CommandLineTool
{
public:
    enum ExitCode
    {
        Success = 0,
        FileError = 1,
        UsageError = 2,
        KeyNotFound = 3
    };

    CommandLineTool(QTextStream& out, QTextStream& err);

    // `arguments` are the words after the program name.
    int run(const QStringList& arguments);

    static QString usage();

private:
    int dump(const QStringList& args);
    int get(const QStringList& args);
    int set(const QStringList& args);
    int write(const QStringList& args);
    int check(const QStringList& args);
    int params(const QStringList& args);
    int messages(const QStringList& args);

    int usageError(const QString& message);
    ConfigurationFile loadConfiguration(const QString& path);

    QTextStream& m_out;
    QTextStream& m_err;
    bool m_header = true;
};

} // namespace korvane
