// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ConfigurationFile.h"
#include "text/TokenUtils.h"
#include "util/ExitCode.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace korvane {

class ParameterEdit;
class VehicleDocument;

// korvane-cli: the engine without a window, for looking into files and for scripted
// batch edits. Its exit codes are those of ExitCode (util/ExitCode.h); each command declares
// the ones it ends with.
class CommandLineTool
{
public:
    CommandLineTool(QTextStream& out, QTextStream& err);

    // `arguments` are the words after the program name.
    int run(const QStringList& arguments);

    static QString usage();
    // The manual page (troff), made from the same declarations as the usage text.
    static QString manualPage();

    // One argument of a command's usage line.
    struct Argument
    {
        QString name;  // "FILE", "--config"
        QString value; // an option's value ("PATH"); empty for a word or a flag
        bool optional; // shown in brackets
        bool repeated; // one or more: "FILE..."
        QString synopsis() const;
    };

    // A command of korvane-cli, declared once: its name and arguments (its usage line), what
    // it does, the function that runs it and the exit codes it can end with.
    struct Command
    {
        QString name;
        QList<Argument> arguments;
        QString help;
        ExitCode::Meaning (CommandLineTool::*run)(const QStringList& args);
        QList<ExitCode::Meaning> exitCodes;
        // The arguments as the usage line shows them.
        QString synopsis() const;
    };
    static const QList<Command>& commands();
    // What `korvane-cli COMMAND --help` prints: the usage line, the help and the exit codes.
    static QString commandHelp(const Command& command);

    // Shows how far check and table have come on stderr (when it is a terminal).
    void setProgress(bool progress) { m_progress = progress; }

private:
    ExitCode::Meaning dump(const QStringList& args);
    ExitCode::Meaning get(const QStringList& args);
    ExitCode::Meaning set(const QStringList& args);
    ExitCode::Meaning write(const QStringList& args);
    ExitCode::Meaning check(const QStringList& args);
    ExitCode::Meaning table(const QStringList& args);
    ExitCode::Meaning setParameterInFiles(const QStringList& args);
    ExitCode::Meaning params(const QStringList& args);
    ExitCode::Meaning messages(const QStringList& args);

    ExitCode::Meaning setParameter(const ParameterEdit& edit, VehicleDocument& document,
                                   const QString& value, bool force, bool save = true);
    // A folder walked that holds vehicle files: its absolute path and the names of all its
    // entries, hidden ones included (the listing VehicleLinter::knowFolder takes).
    using FolderListed = std::function<void(const QString& folder, const QStringList& names)>;
    // Calls `each` for every file named (one that does not exist too: `each` reports it);
    // a folder stands for the .eng and .wag files in it and below, met one at a time.
    // `listed`, when given, hears of each folder holding such files before its files.
    void forEachFile(const QStringList& names, const std::function<void(const QString&)>& each,
                     const FolderListed& listed = nullptr);
    // As forEachFile, with `work` run for the files on the thread pool (it must not touch
    // this object) and `take` called here with each result, in the files' order.
    template <typename Result>
    void mapFiles(const QStringList& names, const std::function<Result(const QString&)>& work,
                  const std::function<void(const QString&, const Result&)>& take,
                  const FolderListed& listed = nullptr);
    void showProgress(int done, const QString& path);
    void endProgress();
    ExitCode::Meaning saveDocument(VehicleDocument& document);
    void initCatalogue(const ConfigurationFile& configuration);
    // The document's include problems, on stderr.
    void reportProblems(const VehicleDocument& document);
    ExitCode::Meaning sendMail(const QStringList& args);
    static const Command* findCommand(const QString& name);
    static QString commandUsage(const Command& command);
    // The whole usage text after a message.
    ExitCode::Meaning usageError(const QString& message);
    // The command's own usage line after a message that names the command.
    ExitCode::Meaning usageError(const Command& command, const QString& message);
    // Vehicle files are read as the simulator reads escapes; files without a header line
    // (--no-header, as Configuration.txt) strictly.
    TokenUtils::Escapes escapes() const
    {
        return m_header ? TokenUtils::Escapes::AsSimulator : TokenUtils::Escapes::Strict;
    }
    ConfigurationFile loadConfiguration(const QString& path);

    QTextStream& m_out;
    QTextStream& m_err;
    QElapsedTimer m_clock;
    bool m_header = true;
    const Command* m_command = nullptr; // the command running
    bool m_catalogueReady = false;      // the message catalogue holds the configuration's texts
    bool m_progress = false;
    qint64 m_lastProgress = -1; // when progress was last shown (ms since the command began)
    QString m_messagePrefix;    // before messages about one file of many
};

} // namespace korvane
