// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineTool.h"

#include "editor/ConfigurationFile.h"
#include "editor/ParameterEdit.h"
#include "editor/PreparedParameter.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "editor/TreeFileWriter.h"
#include "editor/VehicleDocument.h"
#include "lint/VehicleLinter.h"
#include "mail/SendMailCommand.h"
#include "nls/Console.h"
#include "nls/ConsoleNotices.h"
#include "nls/NLS_Support.h"
#include "nls/StreamConsoleSink.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentMap>

namespace korvane {

namespace {

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(u'\r');
    return end < 0 ? text : text.left(end);
}

// Takes "--name VALUE" out of args; false when the option has no value.
bool takeOption(QStringList& args, const QString& name, QString* value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    *value = args[at + 1];
    args.remove(at, 2);
    return true;
}

// The key a parameter edits, written as given (letter case aside): a key with stray blanks
// is no parameter's and gets the key path's own refusal.
bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value as one line: the display text with its line breaks and indentation folded into
// single blanks.
QString oneLine(const QString& display)
{
    if (!display.contains(u'\r') && !display.contains(u'\n') && !display.contains(QChar(0)))
        return display;
    QString out;
    bool blank = false;
    for (const QChar c : display) {
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank && c != u' ')
            out += u' ';
        blank = false;
        out += c;
    }
    return out.trimmed();
}

} // namespace

CommandLineTool::CommandLineTool(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}

namespace {

using Argument = CommandLineTool::Argument;

// A word the user gives: FILE.
Argument word(const QString& name)
{
    return {name, QString(), false, false};
}

// One or more words: FILE...
Argument words(const QString& name)
{
    return {name, QString(), false, true};
}

// An option with its value: [--config PATH], or --server H when it is required.
Argument option(const QString& name, const QString& value, bool optional = true)
{
    return {name, value, optional, false};
}

// An option on its own: [--force].
Argument flag(const QString& name)
{
    return {name, QString(), true, false};
}

} // namespace

QString CommandLineTool::Argument::synopsis() const
{
    QString text = name;
    if (!value.isEmpty())
        text += u' ' + value;
    if (repeated)
        text += QStringLiteral("...");
    return optional ? u'[' + text + u']' : text;
}

QString CommandLineTool::Command::synopsis() const
{
    QStringList parts;
    for (const Argument& argument : arguments)
        parts << argument.synopsis();
    return parts.join(u' ');
}

const QList<CommandLineTool::Command>& CommandLineTool::commands()
{
    using E = ExitCode;
    const Argument config = option(QStringLiteral("--config"), QStringLiteral("PATH"));
    // One declaration per command: its name and arguments (its usage line), what it does,
    // how it runs and the exit codes it ends with. The usage text, the errors and the
    // manual page are all made from this table.
    static const QList<Command> table = {
        {QStringLiteral("dump"),
         {word(QStringLiteral("FILE"))},
         QStringLiteral("the file's tree, as the editor shows values"),
         &CommandLineTool::dump,
         {E::Success, E::FileError, E::UsageError}},
        {QStringLiteral("get"),
         {flag(QStringLiteral("--raw")), flag(QStringLiteral("--effective")),
          word(QStringLiteral("FILE")), word(QStringLiteral("KEY"))},
         QStringLiteral("the value at KEY, as typed (--raw: as the file writes it); "
                        "--effective: in the vehicle as the simulator combines it (includes, "
                        "the last of duplicates)"),
         &CommandLineTool::get,
         {E::Success, E::FileError, E::UsageError, E::KeyNotFound}},
        {QStringLiteral("set"),
         {word(QStringLiteral("FILE")), word(QStringLiteral("KEY")), word(QStringLiteral("VALUE")),
          flag(QStringLiteral("--force")), flag(QStringLiteral("--effective")), config},
         QStringLiteral("store VALUE (as get shows it) at KEY and save FILE (backup FILE.bak); "
                        "a key that a parameter edits takes VALUE as the editor does and "
                        "checks it (exit 4 when refused; --force stores it anyway); "
                        "--effective: where the simulator will use it, as the editor does "
                        "(never into an included file)"),
         &CommandLineTool::set,
         {E::Success, E::FileError, E::UsageError, E::KeyNotFound, E::ValueRefused}},
        {QStringLiteral("set --param"),
         {word(QStringLiteral("NAME")), word(QStringLiteral("VALUE")),
          words(QStringLiteral("FILE")), flag(QStringLiteral("--dry-run")),
          flag(QStringLiteral("--force")), config},
         QStringLiteral("the parameter NAME (as the editor lists it) takes VALUE in every file "
                        "(a folder: its .eng and .wag files), each saved with its backup; a "
                        "summary at the end; --dry-run writes nothing and prints what would "
                        "change (exit 4 when a file refused the value, 1 when one could not be "
                        "read or saved)"),
         &CommandLineTool::setParameterInFiles,
         {E::Success, E::FileError, E::UsageError, E::ValueRefused}},
        {QStringLiteral("write"),
         {word(QStringLiteral("FILE")), word(QStringLiteral("OUT"))},
         QStringLiteral("write FILE's tree to OUT in the .eng layout"),
         &CommandLineTool::write,
         {E::Success, E::FileError, E::UsageError}},
        {QStringLiteral("check"),
         {words(QStringLiteral("FILE")),
          option(QStringLiteral("--format"), QStringLiteral("text|json")), config},
         QStringLiteral("the faults of each file (a folder: its .eng and .wag files) as "
                        "FILE:LINE:COLUMN: error|warning: message [rule], then a summary; exit "
                        "0 clean, 1 warnings only, 2 errors"),
         &CommandLineTool::check,
         {E::Success, E::CheckWarnings, E::CheckErrors, E::UsageError}},
        {QStringLiteral("table"),
         {words(QStringLiteral("FILE")),
          option(QStringLiteral("--params"), QStringLiteral("NAME,...")),
          option(QStringLiteral("--format"), QStringLiteral("tsv|csv")), config},
         QStringLiteral("one row per file, one column per parameter: the values the editor "
                        "shows (includes combined), for spreadsheets"),
         &CommandLineTool::table,
         {E::Success, E::FileError, E::UsageError}},
        {QStringLiteral("params"),
         {word(QStringLiteral("FILE")), config},
         QStringLiteral("every parameter of the configuration as the editor shows it in FILE: "
                        "name, value (\"\u2014\" when absent), the included file that supplies "
                        "it, the note of the value area (empty columns at the end left out); "
                        "in list order"),
         &CommandLineTool::params,
         {E::Success, E::FileError, E::UsageError}},
        {QStringLiteral("messages"),
         {config, option(QStringLiteral("--language"), QStringLiteral("NAME"))},
         QStringLiteral("every message key with its stored text in that language (default: "
                        "the configuration's start language)"),
         &CommandLineTool::messages,
         {E::Success, E::FileError, E::UsageError}},
        {QStringLiteral("send-mail"),
         {option(QStringLiteral("--server"), QStringLiteral("H"), false),
          option(QStringLiteral("--port"), QStringLiteral("P"), false),
          option(QStringLiteral("--from"), QStringLiteral("ADDR"), false),
          option(QStringLiteral("--to"), QStringLiteral("ADDR"), false),
          option(QStringLiteral("--from-name"), QStringLiteral("N")),
          option(QStringLiteral("--to-name"), QStringLiteral("N")),
          option(QStringLiteral("--subject"), QStringLiteral("S")),
          option(QStringLiteral("--body-file"), QStringLiteral("F"), false),
          option(QStringLiteral("--timeout"), QStringLiteral("S")),
          flag(QStringLiteral("--trace"))},
         QStringLiteral("send one mail over SMTP (exit 0 sent, 1 refused, 4 no answer in "
                        "time; --timeout bounds each wait)"),
         &CommandLineTool::sendMail,
         {E::Success, E::UsageError, E::MailRefused, E::MailBodyUnreadable, E::MailTimedOut}},
    };
    return table;
}

const CommandLineTool::Command* CommandLineTool::findCommand(const QString& name)
{
    for (const Command& command : commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QString CommandLineTool::commandUsage(const Command& command)
{
    return QStringLiteral("korvane-cli [--no-header] %1 %2").arg(command.name, command.synopsis());
}

namespace {

// Text folded into lines of at most `width` characters, each after `indent`.
QString folded(const QString& text, int indent, int width)
{
    QString out;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            out += QString(indent, u' ') + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        out += QString(indent, u' ') + line + u'\n';
    return out;
}

constexpr int kHelpIndent = 25;
constexpr int kHelpWidth = 62;
// A command's own help: two blanks in, within 80 columns.
constexpr int kCommandHelpIndent = 2;
constexpr int kCommandHelpWidth = 78;

// "N description (commands)" for each of the meanings, in the table's order.
QStringList exitCodeLines(const QList<ExitCode::Meaning>& meanings, bool withCommands)
{
    QStringList lines;
    for (const ExitCode::Entry& entry : ExitCode::table()) {
        if (!meanings.contains(entry.meaning))
            continue;
        QString line = QString::number(entry.number) + u' ';
        if (withCommands && !entry.commands.isEmpty())
            line += entry.commands + QStringLiteral(": ");
        lines << line + entry.description;
    }
    return lines;
}

QList<ExitCode::Meaning> allMeanings()
{
    QList<ExitCode::Meaning> meanings;
    for (const ExitCode::Entry& entry : ExitCode::table())
        meanings << entry.meaning;
    return meanings;
}

} // namespace

QString CommandLineTool::usage()
{
    QString text = QStringLiteral("Usage: korvane-cli [--no-header] COMMAND ...\n");
    for (const Command& command : commands()) {
        text += QStringLiteral("  ") + command.name + u' ' + command.synopsis() + u'\n';
        text += folded(command.help, kHelpIndent, kHelpWidth);
    }
    text += QStringLiteral(
        "  --version              the program's version\n"
        "  --help                 this text; COMMAND --help: that command's usage\n"
        "Options:\n"
        "  --no-header            files have no header line and are written as 8-bit text\n"
        "                         (as Configuration.txt)\n"
        "  --config PATH          (set, params, messages) the configuration file; default:\n"
        "                         the first Configuration.txt next to korvane-cli, in\n"
        "                         $XDG_CONFIG_HOME/Korvane/ or in <prefix>/share/korvane/\n"
        "Exit codes:\n");
    for (const QString& line : exitCodeLines(allMeanings(), true))
        text += QStringLiteral("  ") + line + u'\n';
    return text;
}

QString CommandLineTool::commandHelp(const Command& command)
{
    QString text = QStringLiteral("Usage: ") + commandUsage(command) + u'\n' +
                   folded(command.help, kCommandHelpIndent, kCommandHelpWidth) +
                   QStringLiteral("Exit codes:\n");
    for (const QString& line : exitCodeLines(command.exitCodes, false))
        text += folded(line, kCommandHelpIndent, kCommandHelpWidth);
    return text;
}

QString CommandLineTool::manualPage()
{
    // troff for man(1), made from the same table as the usage text.
    const auto escaped = [](QString text) {
        text.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
        return text;
    };
    QString page =
        QStringLiteral(
            ".TH KORVANE-CLI 1 \"\" \"korvane %1\" \"User Commands\"\n"
            ".SH NAME\nkorvane-cli \\- read and edit Train Simulator and Open Rails engine and "
            "wagon files from the command line\n"
            ".SH SYNOPSIS\n.B korvane-cli\n[\\fB\\-\\-no\\-header\\fR] \\fICOMMAND\\fR ...\n"
            ".SH DESCRIPTION\nThe engine of the Korvane editor without a window, for looking into "
            ".eng and .wag files and for scripted batch edits. Every save keeps the previous "
            "version as FILE.bak.\n.SH COMMANDS\n")
            .arg(QStringLiteral(KORVANE_VERSION));
    for (const Command& command : commands())
        page += QStringLiteral(".TP\n.B %1 %2\n%3\n")
                    .arg(escaped(command.name), escaped(command.synopsis()), escaped(command.help));
    page += QStringLiteral(
        ".TP\n.B \\-\\-version\nthe program's version\n"
        ".SH OPTIONS\n.TP\n.B \\-\\-no\\-header\nfiles have no header line and are written as "
        "8-bit text (as Configuration.txt)\n"
        ".TP\n.BI \\-\\-config \" PATH\"\nthe configuration file (set, params, messages); by "
        "default the first Configuration.txt next to korvane-cli, in "
        "$XDG_CONFIG_HOME/Korvane/ or in the installation's share/korvane/\n"
        ".SH EXIT STATUS\n");
    for (const QString& line : exitCodeLines(allMeanings(), true))
        page += QStringLiteral(".TP\n.B %1\n%2\n")
                    .arg(line.section(u' ', 0, 0), escaped(line.section(u' ', 1)));
    page += QStringLiteral(".SH SEE ALSO\n.BR korvane (1)\n");
    return page;
}

ExitCode::Meaning CommandLineTool::usageError(const QString& message)
{
    if (!message.isEmpty())
        m_err << "korvane-cli: " << message << "\n";
    m_err << usage();
    m_err.flush();
    return ExitCode::UsageError;
}

ExitCode::Meaning CommandLineTool::usageError(const Command& command, const QString& message)
{
    // The command named, and its own usage line.
    m_err << "korvane-cli " << command.name << ": " << message << "\n"
          << "Usage: " << commandUsage(command) << "\n";
    m_err.flush();
    return ExitCode::UsageError;
}

ExitCode::Meaning CommandLineTool::sendMail(const QStringList& args)
{
    return SendMailCommand::send(args, m_out, m_err);
}

int CommandLineTool::run(const QStringList& arguments)
{
    QStringList args;
    for (const QString& a : arguments) {
        if (a == QStringLiteral("--no-header"))
            m_header = false;
        else
            args << a;
    }
    if (args.isEmpty())
        return ExitCode::number(usageError(QString()));
    QString name = args.takeFirst();
    if (name == QStringLiteral("--version")) {
        m_out << "korvane-cli " << KORVANE_VERSION << "\n";
        return ExitCode::number(ExitCode::Success);
    }
    if (name == QStringLiteral("--help") || name == QStringLiteral("help")) {
        m_out << usage();
        return ExitCode::number(ExitCode::Success);
    }
    if (name == QStringLiteral("--manual-page")) {
        m_out << manualPage();
        return ExitCode::number(ExitCode::Success);
    }
    // "set --param" is a command of its own wherever --param stands among set's words.
    const QString withParam = name + QStringLiteral(" --param");
    if (args.contains(QStringLiteral("--param")) && findCommand(withParam))
        name = withParam;
    const Command* command = findCommand(name);
    if (!command)
        return ExitCode::number(usageError(QStringLiteral("unknown command: ") + name));
    if (args.contains(QStringLiteral("--help"))) {
        m_out << commandHelp(*command);
        return ExitCode::number(ExitCode::Success);
    }
    m_command = command;
    // Notices of the catalogue go to stderr while the command runs.
    StreamConsoleSink notices(m_err, QStringLiteral("korvane-cli: "));
    ConsoleSink* const previous = Console::instance().setSink(&notices);
    const auto restore = qScopeGuard([previous] { Console::instance().setSink(previous); });
    try {
        return ExitCode::number((this->*command->run)(args));
    } catch (const Error& e) {
        m_err << "korvane-cli: error " << e.number() << ": " << e.description() << "\n";
        return ExitCode::number(ExitCode::FileError);
    }
}

ExitCode::Meaning CommandLineTool::dump(const QStringList& args)
{
    if (args.size() != 1)
        return usageError(*m_command, QStringLiteral("takes one file"));
    const OptionValue tree = TokenUtils::ReadFile(args[0], m_header, nullptr, escapes());
    m_out << TokenUtils::GetText(tree, 0, false);
    return ExitCode::Success;
}

ExitCode::Meaning CommandLineTool::get(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool effective = args.removeAll(QStringLiteral("--effective")) > 0;
    const bool raw = args.removeAll(QStringLiteral("--raw")) > 0;
    if (args.size() != 2)
        return usageError(*m_command, QStringLiteral("takes a file and a key"));
    VehicleDocument document;
    document.open(args[0], m_header, effective);
    reportProblems(document);
    // The file alone takes the first entry of a name; the vehicle as the simulator
    // combines it, the value the simulator uses.
    const OptionValue& tree = effective ? document.effectiveTree() : document.tree();
    try {
        const OptionValue value = TokenUtils::GetValue(tree, args[1]);
        // A text as the user typed it for `set`; --raw: as the file writes it.
        if (raw)
            m_out << TokenUtils::GetText(value, 0, true) << "\n";
        else if (value.isText())
            m_out << TokenUtils::shownText(value.text()) << "\n";
        else
            m_out << TokenUtils::displayText(value) << "\n";
    } catch (const Error& e) {
        m_err << "korvane-cli: " << firstLine(e.description()) << ' ' << args[0] << "\n";
        return ExitCode::KeyNotFound;
    }
    return ExitCode::Success;
}

ExitCode::Meaning CommandLineTool::set(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    const bool effective = args.removeAll(QStringLiteral("--effective")) > 0;
    QString configPath = ConfigurationFile::defaultPath();
    const bool configGiven = args.contains(QStringLiteral("--config"));
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(*m_command, QStringLiteral("--config takes a path"));
    if (args.size() != 3)
        return usageError(*m_command, QStringLiteral("takes a file, a key and a value"));
    const QString& path = args[0];
    const QString& key = args[1];
    const QString& value = args[2];
    VehicleDocument document;
    document.open(path, m_header, effective);
    reportProblems(document);

    // A key that a parameter of the configuration edits is checked as the window checks
    // what the user types; any other key takes the value in the file's syntax.
    ConfigurationFile configuration;
    configuration.load(configPath);
    if (configGiven && !configuration.existed())
        m_err << "korvane-cli: " << configPath << " not found; the configuration is empty\n";
    const OptionValue config = configuration.configSection();
    initCatalogue(configuration);
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    for (const SortedParameterList::Item& item : list.items()) {
        const OptionValue definition = Traitement::definitionAt(config, item.position);
        const OptionValue definedKey =
            TokenUtils::GetValue(definition, QStringLiteral("Key"), OptionValue::null());
        if (!definedKey.isText() || !sameKey(definedKey.text(), key))
            continue;
        // A definition that offers no editor (Values and Units together) edits nothing.
        const ParameterEdit edit(item.name, definition, document);
        if (edit.editor() != ParameterEdit::Editor::None)
            return setParameter(edit, document, value, force);
    }

    // The value as typed: a backslash is a backslash, kept doubled in the tree and the file.
    const QString stored = TokenUtils::storedText(value);
    QString refusal;
    const bool changed = effective ? document.setValue(key, stored)
                                   : TokenUtils::SetValue(document.tree(), key, OptionValue(stored),
                                                          true, true, &refusal);
    if (!changed) {
        // Unchanged: either the value was already there or the key leads nowhere.
        if (!refusal.isEmpty()) {
            m_err << "korvane-cli: key \"" << key << "\" cannot be set in " << path << ": "
                  << refusal << "; nothing was written\n";
            return ExitCode::KeyNotFound;
        }
        if (TokenUtils::GetValue(effective ? document.effectiveTree() : document.tree(), key,
                                 OptionValue::null())
                .isNull()) {
            m_err << "korvane-cli: key \"" << key << "\" was not found in " << path
                  << "; nothing was written\n";
            return ExitCode::KeyNotFound;
        }
        return ExitCode::Success;
    }
    return saveDocument(document);
}

ExitCode::Meaning CommandLineTool::setParameter(const ParameterEdit& edit,
                                                VehicleDocument& document, const QString& value,
                                                bool force, bool save)
{
    NLS_Support& catalogue = NLS_Support::instance();
    int choice = -1;
    if (edit.editor() == ParameterEdit::Editor::Choices) {
        for (int i = 0; i < edit.choices().size(); ++i) {
            if (edit.choices()[i].compare(value, Qt::CaseInsensitive) == 0)
                choice = i;
        }
        if (choice < 0 && !force) {
            m_err << "korvane-cli: " << m_messagePrefix << edit.name() << ": "
                  << catalogue.GetMsg(QStringLiteral("MessageChoiceNotListed"), {value})
                  << "; nothing was written (--force stores it anyway)\n";
            return ExitCode::ValueRefused;
        }
        if (choice < 0) {
            document.setValue(edit.key(), TokenUtils::storedText(value));
            return save ? saveDocument(document) : ExitCode::Success;
        }
    }
    const ParameterEdit::Result result = edit.commit(document, value, choice, force);
    switch (result.outcome) {
    case ParameterEdit::Outcome::Stored:
        return save ? saveDocument(document) : ExitCode::Success;
    case ParameterEdit::Outcome::Unchanged:
        return ExitCode::Success;
    case ParameterEdit::Outcome::NeedsConfirmation:
        m_err << "korvane-cli: " << m_messagePrefix << edit.name() << ": "
              << catalogue.GetMsg(QStringLiteral("MessageFileNotFound"), {value})
              << "; nothing was written (--force stores it anyway)\n";
        return ExitCode::ValueRefused;
    case ParameterEdit::Outcome::Rejected:
        m_err << "korvane-cli: " << m_messagePrefix << edit.name() << ": "
              << catalogue.GetMsg(result.reason.key, result.reason.args)
              << "; nothing was written (--force stores it anyway)\n";
        return ExitCode::ValueRefused;
    case ParameterEdit::Outcome::NotStored:
        break;
    }
    m_err << "korvane-cli: " << m_messagePrefix << edit.name() << ": "
          << catalogue.GetMsg(result.reason.key, result.reason.args) << "; nothing was written\n";
    return ExitCode::KeyNotFound;
}

ExitCode::Meaning CommandLineTool::saveDocument(VehicleDocument& document)
{
    if (!document.save()) {
        m_err << "korvane-cli: " << document.path()
              << " could not be written: " << document.writeError() << "\n";
        return ExitCode::FileError;
    }
    return ExitCode::Success;
}

ExitCode::Meaning CommandLineTool::write(const QStringList& args)
{
    if (args.size() != 2)
        return usageError(*m_command, QStringLiteral("takes a file and an output file"));
    const QFileInfo in(args[0]);
    const QFileInfo out(args[1]);
    if (out.exists() && in.exists() && in.canonicalFilePath() == out.canonicalFilePath())
        return usageError(*m_command, QStringLiteral("the output file must not be the file read"));
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    OptionValue tree = TokenUtils::ReadFile(args[0], m_header, &encoding, escapes());
    const TextCodec::Encoding narrow =
        encoding == TextCodec::Encoding::Utf16LE ? TextCodec::Encoding::Windows1252 : encoding;
    QString why;
    // The tree is only written: it is released while it is written.
    if (!TreeFileWriter::WriteTreeFileAndRelease(args[1], std::move(tree), m_header, m_header,
                                                 narrow, &why)) {
        m_err << "korvane-cli: " << args[1] << " could not be written: " << why << "\n";
        return ExitCode::FileError;
    }
    return ExitCode::Success;
}

void CommandLineTool::forEachFile(const QStringList& names,
                                  const std::function<void(const QString&)>& each,
                                  const FolderListed& listed)
{
    // An engine or a wagon, letter case aside. Compared as text: a wildcard match would
    // make its patterns again for every name of every folder.
    const auto isVehicleFile = [](const QString& name) {
        return name.endsWith(QLatin1String(".eng"), Qt::CaseInsensitive) ||
               name.endsWith(QLatin1String(".wag"), Qt::CaseInsensitive);
    };
    for (const QString& name : names) {
        const QFileInfo info(name);
        if (!info.isDir()) {
            each(name);
            continue;
        }
        // Sorted folder by folder so that runs compare; only one folder's names are held.
        // The absolute path of each folder is made from the first one's, without asking
        // for the working folder again.
        std::function<void(const QString&, const QString&)> walk = [&](const QString& folder,
                                                                       const QString& absolute) {
            // One reading of the folder, names only (a trainset folder may hold thousands):
            // its files first, then its folders; hidden ones are read for `listed` alone.
            // The listing tells files from folders by itself; only a vehicle file is asked
            // whether it may be read.
            const QFileInfoList entries = QDir(folder).entryInfoList(
                QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
            QList<const QFileInfo*> folders;
            QStringList files;
            for (const QFileInfo& entry : entries) {
                if (entry.isHidden())
                    continue;
                if (entry.isDir())
                    folders << &entry;
                else if (isVehicleFile(entry.fileName()) && entry.isReadable())
                    files << entry.filePath();
            }
            if (listed && !files.isEmpty()) {
                QStringList all;
                all.reserve(entries.size());
                for (const QFileInfo& entry : entries)
                    all << entry.fileName();
                listed(absolute, all);
            }
            for (const QString& file : std::as_const(files))
                each(file);
            for (const QFileInfo* sub : std::as_const(folders))
                walk(sub->filePath(), absolute + u'/' + sub->fileName());
        };
        walk(name, info.absoluteFilePath());
    }
}

template <typename Result>
void CommandLineTool::mapFiles(const QStringList& names,
                               const std::function<Result(const QString&)>& work,
                               const std::function<void(const QString&, const Result&)>& take,
                               const FolderListed& listed)
{
    // A file's result, and the notices its work gave (a file with an odd last byte):
    // shown here, with the result, not from the pool's thread.
    struct Done
    {
        Result result;
        ConsoleNotices notices;
    };
    const std::function<Done(const QString&)> run = [&work](const QString& path) {
        Done done;
        ConsoleSink* const previous = Console::setThreadSink(&done.notices);
        const auto restore = qScopeGuard([previous] { Console::setThreadSink(previous); });
        done.result = work(path);
        return done;
    };
    // Files go to the pool in batches; the next batch is started before the results of the
    // one before are taken, so that the threads do not wait at a batch's end, and no more
    // than two batches are held, so that memory stays flat however many files there are.
    constexpr qsizetype kBatchSize = 256;
    QStringList batch;
    QStringList runningPaths;
    QFuture<Done> running;
    // A batch's results are taken once it is done: waiting for each one would wake this
    // thread once per file.
    const auto takeRunning = [&] {
        running.waitForFinished();
        QList<Done> results = running.results();
        for (qsizetype i = 0; i < runningPaths.size(); ++i) {
            if (!results[i].notices.isEmpty()) {
                endProgress();
                results[i].notices.replay();
            }
            take(runningPaths[i], results[i].result);
        }
    };
    const auto start = [&] {
        QFuture<Done> next = QtConcurrent::mapped(QStringList(batch), run);
        takeRunning();
        running = next;
        runningPaths = batch;
        batch.clear();
    };
    forEachFile(
        names,
        [&](const QString& path) {
            batch << path;
            if (batch.size() == kBatchSize)
                start();
        },
        listed);
    start();
    takeRunning();
}

void CommandLineTool::showProgress(int done, const QString& path)
{
    // A few times a second at most: the terminal is slower than the check.
    constexpr qint64 kProgressInterval = 200;
    if (!m_progress)
        return;
    const qint64 now = m_clock.elapsed();
    if (m_lastProgress >= 0 && now - m_lastProgress < kProgressInterval)
        return;
    m_lastProgress = now;
    m_err << "\r\x1b[K" << done << " files  " << QFileInfo(path).fileName();
    m_err.flush();
}

void CommandLineTool::endProgress()
{
    if (m_progress && m_lastProgress >= 0) {
        m_err << "\r\x1b[K";
        m_err.flush();
    }
    m_lastProgress = -1;
}

ExitCode::Meaning CommandLineTool::check(const QStringList& arguments)
{
    QStringList args = arguments;
    QString configPath = ConfigurationFile::defaultPath();
    QString format = QStringLiteral("text");
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(*m_command, QStringLiteral("--config takes a path"));
    if (!takeOption(args, QStringLiteral("--format"), &format) ||
        (format != QStringLiteral("text") && format != QStringLiteral("json")))
        return usageError(*m_command, QStringLiteral("--format takes text or json"));
    if (args.isEmpty())
        return usageError(*m_command, QStringLiteral("takes one or more files or folders"));
    const bool json = format == QStringLiteral("json");

    ConfigurationFile configuration;
    try {
        configuration.load(configPath);
    } catch (const Error& e) {
        // check's own codes leave no room for a file error: a check that cannot be made
        // counts as errors found, not as warnings.
        m_err << "korvane-cli: " << configPath << ": error " << e.number() << ": "
              << firstLine(e.description()) << "\n";
        return ExitCode::CheckErrors;
    }
    initCatalogue(configuration);
    const VehicleLinter linter(configuration.configSection());

    int files = 0;
    int errors = 0;
    int warnings = 0;
    m_clock.start();
    if (json)
        m_out << "{\"files\":[";
    const std::function<QList<LintFinding>(const QString&)> checkOne =
        [&linter, header = m_header](const QString& path) {
            try {
                return linter.checkFile(path, header);
            } catch (const Error& e) {
                return QList<LintFinding>{{1, 1, LintFinding::Severity::Error,
                                           QStringLiteral("the file cannot be read: error %1: %2")
                                               .arg(e.number())
                                               .arg(firstLine(e.description())),
                                           QStringLiteral("unreadable")}};
            }
        };
    // The folders walked are handed to the linter: it looks for the files a vehicle names
    // in its folder's listing, which it then need not read again.
    const FolderListed listed = [&linter](const QString& folder, const QStringList& names) {
        linter.knowFolder(folder, names);
    };
    mapFiles<QList<LintFinding>>(
        args, checkOne,
        [&](const QString& path, const QList<LintFinding>& findings) {
            for (const LintFinding& finding : findings)
                ++(finding.isError() ? errors : warnings);
            if (json) {
                QJsonArray list;
                for (const LintFinding& f : findings)
                    list.append(QJsonObject{{QStringLiteral("line"), f.line},
                                            {QStringLiteral("column"), f.column},
                                            {QStringLiteral("severity"), f.severityName()},
                                            {QStringLiteral("message"), f.message},
                                            {QStringLiteral("rule"), f.rule}});
                const QJsonObject entry{{QStringLiteral("file"), path},
                                        {QStringLiteral("findings"), list}};
                m_out << (files > 0 ? "," : "")
                      << QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
            } else {
                if (!findings.isEmpty())
                    endProgress();
                for (const LintFinding& finding : findings)
                    m_out << finding.toLine(path) << '\n';
            }
            ++files;
            showProgress(files, path);
        },
        listed);
    endProgress();
    if (json) {
        m_out << "],\"summary\":"
              << QString::fromUtf8(
                     QJsonDocument(QJsonObject{{QStringLiteral("files"), files},
                                               {QStringLiteral("errors"), errors},
                                               {QStringLiteral("warnings"), warnings}})
                         .toJson(QJsonDocument::Compact))
              << "}\n";
    } else {
        m_out << files << (files == 1 ? " file" : " files") << " checked: " << errors
              << (errors == 1 ? " error, " : " errors, ") << warnings
              << (warnings == 1 ? " warning\n" : " warnings\n");
    }
    // The linter's own codes: 0 clean, 1 warnings only, 2 errors.
    return errors > 0     ? ExitCode::CheckErrors
           : warnings > 0 ? ExitCode::CheckWarnings
                          : ExitCode::Success;
}

namespace {

// A cell of a table: tab-separated cells lose their tabs and line breaks; CSV cells are
// quoted when they hold a comma, a quote or a line break.
QString cell(const QString& text, bool csv)
{
    if (!csv) {
        // Copied only when there is something to change.
        if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        QString plain = text;
        for (QChar& c : plain) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        }
        return plain;
    }
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

ExitCode::Meaning CommandLineTool::table(const QStringList& arguments)
{
    QStringList args = arguments;
    QString configPath = ConfigurationFile::defaultPath();
    QString format = QStringLiteral("tsv");
    QString wanted;
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(*m_command, QStringLiteral("--config takes a path"));
    if (!takeOption(args, QStringLiteral("--format"), &format) ||
        (format != QStringLiteral("tsv") && format != QStringLiteral("csv")))
        return usageError(*m_command, QStringLiteral("--format takes tsv or csv"));
    if (!takeOption(args, QStringLiteral("--params"), &wanted))
        return usageError(*m_command,
                          QStringLiteral("--params takes parameter names, comma-separated"));
    if (args.isEmpty())
        return usageError(*m_command, QStringLiteral("takes one or more files or folders"));
    const bool csv = format == QStringLiteral("csv");

    const ConfigurationFile configuration = loadConfiguration(configPath);
    const OptionValue config = configuration.configSection();
    initCatalogue(configuration);
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    // The columns: the parameters named, in that order, or all in the editor's order.
    // Each definition is read once, not once per file.
    QList<PreparedParameter> columns;
    if (wanted.isEmpty()) {
        for (const SortedParameterList::Item& item : list.items())
            columns.append({item.name, Traitement::definitionAt(config, item.position)});
    } else {
        for (const QString& name : wanted.split(u',', Qt::SkipEmptyParts)) {
            const SortedParameterList::Item* found = list.find(name.trimmed());
            if (!found)
                return usageError(*m_command,
                                  QStringLiteral("no parameter named \"%1\" in the configuration")
                                      .arg(name.trimmed()));
            columns.append({found->name, Traitement::definitionAt(config, found->position)});
        }
    }
    const QChar separator = csv ? u',' : u'\t';
    QStringList header{QStringLiteral("file")};
    for (const PreparedParameter& column : std::as_const(columns))
        header << cell(column.name(), csv);
    m_out << header.join(separator) << '\n';

    ExitCode::Meaning result = ExitCode::Success;
    int files = 0;
    m_clock.start();
    // A row, or why the file could not be read.
    struct Row
    {
        QString cells;
        QString error;
    };
    const std::function<Row(const QString&)> readRow = [&columns, csv, separator,
                                                        header = m_header](const QString& path) {
        VehicleDocument document;
        try {
            document.open(path, header, true, VehicleDocument::Purpose::Reading);
        } catch (const Error& e) {
            return Row{
                QString(),
                QStringLiteral("error %1: %2").arg(e.number()).arg(firstLine(e.description()))};
        }
        // Effective values: what the vehicle has once its includes are combined.
        QStringList row{cell(path, csv)};
        for (const PreparedParameter& column : std::as_const(columns)) {
            const ParameterEdit::FileValue value = column.valueIn(document);
            row << cell(value.origin == ParameterEdit::Origin::File
                            ? oneLine(column.shownValue(value))
                            : QString(),
                        csv);
        }
        return Row{row.join(separator), QString()};
    };
    mapFiles<Row>(args, readRow, [&](const QString& path, const Row& row) {
        showProgress(++files, path);
        if (!row.error.isEmpty()) {
            endProgress();
            m_err << "korvane-cli: " << path << ": " << row.error << "\n";
            result = ExitCode::FileError;
            return;
        }
        m_out << row.cells << '\n';
    });
    endProgress();
    return result;
}

ExitCode::Meaning CommandLineTool::setParameterInFiles(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    QString configPath = ConfigurationFile::defaultPath();
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(*m_command, QStringLiteral("--config takes a path"));
    const qsizetype at = args.indexOf(QStringLiteral("--param"));
    if (at < 0 || at + 2 >= args.size() || args.size() < 4)
        return usageError(*m_command, QStringLiteral("takes a name, a value and files"));
    const QString name = args[at + 1];
    const QString value = args[at + 2];
    args.remove(at, 3);

    const ConfigurationFile configuration = loadConfiguration(configPath);
    const OptionValue config = configuration.configSection();
    initCatalogue(configuration);
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    const SortedParameterList::Item* found = list.find(name);
    if (!found)
        return usageError(
            *m_command, QStringLiteral("no parameter named \"%1\" in the configuration").arg(name));
    const PreparedParameter parameter(found->name,
                                      Traitement::definitionAt(config, found->position));
    const QString none = QStringLiteral("\u2014");

    int changed = 0;
    int unchanged = 0;
    int refused = 0;
    int failed = 0;
    forEachFile(args, [&](const QString& path) {
        m_messagePrefix = path + QStringLiteral(": ");
        VehicleDocument document;
        try {
            document.open(path, m_header);
        } catch (const Error& e) {
            m_err << "korvane-cli: " << path << ": error " << e.number() << ": "
                  << firstLine(e.description()) << "\n";
            ++failed;
            return;
        }
        const ParameterEdit edit = parameter.over(document);
        const QString before =
            edit.origin() == ParameterEdit::Origin::File ? oneLine(edit.shownValue()) : none;
        const ExitCode::Meaning code = setParameter(edit, document, value, force, !dryRun);
        if (code == ExitCode::ValueRefused || code == ExitCode::KeyNotFound) {
            ++refused;
            return;
        }
        if (code != ExitCode::Success) {
            ++failed;
            return;
        }
        const ParameterEdit after = parameter.over(document);
        const QString now =
            after.origin() == ParameterEdit::Origin::File ? oneLine(after.shownValue()) : none;
        if (before == now) {
            ++unchanged;
            m_out << path << ": " << found->name << ": " << before << " (unchanged)\n";
            return;
        }
        ++changed;
        m_out << path << ": " << found->name << ": " << before << " -> " << now
              << (dryRun ? " (not written: --dry-run)\n" : "\n");
    });
    m_messagePrefix.clear();
    m_out << (dryRun ? "would change " : "changed ") << changed << ", unchanged " << unchanged
          << ", refused " << refused << ", unreadable or unwritable " << failed << "\n";
    // A refused value says most about what the user must do; then files that failed.
    if (refused > 0)
        return ExitCode::ValueRefused;
    return failed > 0 ? ExitCode::FileError : ExitCode::Success;
}

ConfigurationFile CommandLineTool::loadConfiguration(const QString& path)
{
    ConfigurationFile configuration;
    configuration.load(path);
    // The program runs without a configuration, but a mistyped path should not pass unseen.
    if (!configuration.existed())
        m_err << "korvane-cli: " << path << " not found; the configuration is empty\n";
    return configuration;
}

ExitCode::Meaning CommandLineTool::params(const QStringList& arguments)
{
    QStringList args = arguments;
    QString configPath = ConfigurationFile::defaultPath();
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(*m_command, QStringLiteral("--config takes a path"));
    if (args.size() != 1)
        return usageError(*m_command, QStringLiteral("takes one file"));
    const ConfigurationFile configuration = loadConfiguration(configPath);
    const OptionValue config = configuration.configSection();
    initCatalogue(configuration);
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    VehicleDocument document;
    document.open(args[0], m_header);
    reportProblems(document);

    // What the window shows for each parameter, through the same code: the value, the
    // included file that supplies it, and the note of the value area.
    ExitCode::Meaning result = ExitCode::Success;
    for (const SortedParameterList::Item& item : list.items()) {
        try {
            const ParameterEdit edit(item.name, Traitement::definitionAt(config, item.position),
                                     document);
            QStringList columns{item.name, edit.origin() == ParameterEdit::Origin::File
                                               ? oneLine(edit.shownValue())
                                               : QStringLiteral("\u2014")};
            columns << edit.inheritedFrom()
                    << (edit.note().isEmpty()
                            ? QString()
                            : NLS_Support::instance().GetMsg(edit.note().key, edit.note().args));
            while (columns.last().isEmpty())
                columns.removeLast();
            m_out << columns.join(u'\t') << '\n';
        } catch (const Error& e) {
            m_err << "korvane-cli: parameter " << item.name << ": error " << e.number() << ": "
                  << firstLine(e.description()) << "\n";
            result = ExitCode::FileError;
        }
    }
    return result;
}

void CommandLineTool::reportProblems(const VehicleDocument& document)
{
    if (!m_catalogueReady && !document.problems().isEmpty()) {
        ConfigurationFile configuration;
        configuration.load(ConfigurationFile::defaultPath());
        initCatalogue(configuration);
    }
    for (const VehicleDocument::Problem& problem : document.problems())
        m_err << "korvane-cli: " << document.path() << ": "
              << NLS_Support::instance().GetMsg(problem.key, problem.args) << "\n";
}

void CommandLineTool::initCatalogue(const ConfigurationFile& configuration)
{
    QString builtInLanguage;
    NLS_Support::instance().Init(builtInLanguage, configuration.languageSection());
    m_catalogueReady = true;
}

ExitCode::Meaning CommandLineTool::messages(const QStringList& arguments)
{
    QStringList args = arguments;
    QString configPath = ConfigurationFile::defaultPath();
    QString language;
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(*m_command, QStringLiteral("--config takes a path"));
    const bool chosen = args.contains(QStringLiteral("--language"));
    if (!takeOption(args, QStringLiteral("--language"), &language))
        return usageError(*m_command, QStringLiteral("--language takes a name"));
    if (!args.isEmpty())
        return usageError(*m_command, QStringLiteral("takes no file"));
    const ConfigurationFile configuration = loadConfiguration(configPath);
    const OptionValue languages = configuration.languageSection();
    NLS_Support& catalogue = NLS_Support::instance();
    QString builtInLanguage;
    catalogue.Init(builtInLanguage, languages);
    if (chosen) {
        // The built-in language, and those the configuration holds a table for.
        QStringList known{builtInLanguage};
        const OptionValue tables =
            languages.isList()
                ? TokenUtils::GetValue(languages, catalogue.GetMsg(QStringLiteral("*AppName")),
                                       OptionValue::null())
                : OptionValue::null();
        if (tables.isList()) {
            const cOptions& list = *tables.list();
            for (int i = 1; i <= list.Count(); ++i) {
                if (list.Value(i).isList() && list.Name(i) != QStringLiteral("\"\""))
                    known << list.Name(i);
            }
        }
        if (!known.contains(language))
            return usageError(*m_command, QStringLiteral("no language \"%1\"; the configuration "
                                                         "holds: %2")
                                              .arg(language, known.join(QStringLiteral(", "))));
        catalogue.SetCurrentLanguage(language, languages);
    }

    const cOptions& keys = *catalogue.builtInTable().list();
    for (int i = 1; i <= keys.Count(); ++i) {
        const QString text = Quoting::unquoted(catalogue.storedText(keys.Name(i)));
        m_out << keys.Name(i) << '\t' << text << '\n';
    }
    return ExitCode::Success;
}

} // namespace korvane
