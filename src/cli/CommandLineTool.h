// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ConfigurationFile.h"
#include "text/TokenUtils.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace korvane {

class ParameterEdit;
class VehicleDocument;

// korvane-cli: the engine without a window, for looking into files and for scripted
// batch edits. Exit codes: 0 success, 1 a file could not be read or written, 2 usage,
// 3 key not found, 4 a value refused by its parameter's check; check has its own: 0 clean,
// 1 warnings only, 2 errors.
class CommandLineTool
{
public:
    enum ExitCode
    {
        Success = 0,
        FileError = 1,
        UsageError = 2,
        KeyNotFound = 3,
        ValueRefused = 4,
        // check: findings, the worst of them
        CheckWarnings = 1,
        CheckErrors = 2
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

    // Shows how far check and table have come on stderr (when it is a terminal).
    void setProgress(bool progress) { m_progress = progress; }

private:
    int dump(const QStringList& args);
    int get(const QStringList& args);
    int set(const QStringList& args);
    int write(const QStringList& args);
    int check(const QStringList& args);
    int table(const QStringList& args);
    int setParameterInFiles(const QStringList& args);
    int params(const QStringList& args);
    int messages(const QStringList& args);

    int setParameter(const ParameterEdit& edit, VehicleDocument& document, const QString& value,
                     bool force, bool save = true);
    // Calls `each` for every file named (one that does not exist too: `each` reports it);
    // a folder stands for the .eng and .wag files in it and below, met one at a time.
    void forEachFile(const QStringList& names, const std::function<void(const QString&)>& each);
    void showProgress(int done, const QString& path);
    void endProgress();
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
