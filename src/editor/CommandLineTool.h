#pragma once

#include "editor/ConfigurationFile.h"

#include <QStringList>
#include <QTextStream>

namespace korvane {

class ParameterEdit;
class VehicleDocument;

// korvane-cli: the engine without a window, for looking into files and for scripted
// batch edits. Exit codes: 0 success, 1 a file could not be read or written, 2 usage,
// 3 key not found, 4 a value refused by its parameter's check.
class CommandLineTool
{
public:
    enum ExitCode
    {
        Success = 0,
        FileError = 1,
        UsageError = 2,
        KeyNotFound = 3,
        ValueRefused = 4
    };

    CommandLineTool(QTextStream& out, QTextStream& err);

    // `arguments` are the words after the program name.
    int run(const QStringList& arguments);

    static QString usage();
    // The manual page (troff), made from the same declarations as the usage text.
    static QString manualPage();

    // A command of korvane-cli: its name, its usage line, what it does, and how it runs.
    struct Command
    {
        QString name;
        QString synopsis;
        QString help;
        int (CommandLineTool::*run)(const QStringList& args);
    };
    static const QList<Command>& commands();

private:
    int dump(const QStringList& args);
    int get(const QStringList& args);
    int set(const QStringList& args);
    int write(const QStringList& args);
    int check(const QStringList& args);
    int params(const QStringList& args);
    int messages(const QStringList& args);

    int setParameter(const ParameterEdit& edit, VehicleDocument& document, const QString& value,
                     bool force);
    int saveDocument(VehicleDocument& document);
    void initCatalogue(const ConfigurationFile& configuration);
    // The document's include problems, on stderr.
    void reportProblems(const VehicleDocument& document);
    int sendMail(const QStringList& args);
    static const Command* findCommand(const QString& name);
    static QString commandUsage(const Command& command);
    // The whole usage text after a message.
    int usageError(const QString& message);
    // The command's own usage line after a message that names the command.
    int usageError(const Command& command, const QString& message);
    ConfigurationFile loadConfiguration(const QString& path);

    QTextStream& m_out;
    QTextStream& m_err;
    bool m_header = true;
    const Command* m_command = nullptr; // the command running
    bool m_catalogueReady = false; // the message catalogue holds the configuration's texts
};

} // namespace korvane
