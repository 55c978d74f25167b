#include "editor/CommandLineTool.h"

#include "editor/ConfigurationFile.h"
#include "editor/ParameterEdit.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "editor/TreeFileWriter.h"
#include "editor/VehicleDocument.h"
#include "mail/SendMailCommand.h"
#include "nls/Console.h"
#include "nls/NLS_Support.h"
#include "nls/StreamConsoleSink.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QFileInfo>
#include <QScopeGuard>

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

QString CommandLineTool::usage()
{
    return QStringLiteral(
        "Usage: korvane-cli [--no-header] COMMAND ...\n"
        "  dump FILE              the file's tree, as the editor shows values\n"
        "  get [--raw] [--effective] FILE KEY\n"
        "                         the value at KEY, as typed (--raw: as the file writes it);\n"
        "                         --effective: in the vehicle as the simulator combines it\n"
        "                         (includes, the last of duplicates)\n"
        "  set FILE KEY VALUE [--force] [--effective] [--config PATH]\n"
        "                         store VALUE (as get shows it) at KEY and save FILE (backup\n"
        "                         FILE.bak); a key that a parameter edits takes VALUE as the\n"
        "                         editor does and checks it (exit 4 when refused; --force\n"
        "                         stores it anyway); --effective: where the simulator will\n"
        "                         use it, as the editor does (never into an included file)\n"
        "  write FILE OUT         write FILE's tree to OUT in the .eng layout\n"
        "  check FILE...          read each file and report errors\n"
        "  params FILE [--config PATH]\n"
        "                         every parameter of the configuration as the editor shows\n"
        "                         it in FILE: name, value (\"\u2014\" when absent), the\n"
        "                         included file that supplies it, the note of the value\n"
        "                         area (empty columns at the end left out); in list order\n"
        "  messages [--config PATH] [--language NAME]\n"
        "                         every message key with its stored text in that language\n"
        "                         (default: the configuration's start language)\n"
        "  send-mail --server H --port P --from ADDR --to ADDR [--from-name N]\n"
        "            [--to-name N] [--subject S] --body-file F [--timeout S] [--trace]\n"
        "                         send one mail over SMTP (exit 0 sent, 1 refused,\n"
        "                         4 no answer in time; --timeout bounds each wait)\n"
        "  --version              the program's version\n"
        "Options:\n"
        "  --no-header            files have no header line and are written as 8-bit text\n"
        "                         (as Configuration.txt)\n"
        "  --config PATH          (set, params, messages) the configuration file; default:\n"
        "                         the first Configuration.txt next to korvane-cli, in\n"
        "                         $XDG_CONFIG_HOME/Korvane/ or in <prefix>/share/korvane/\n");
}

int CommandLineTool::usageError(const QString& message)
{
    if (!message.isEmpty())
        m_err << "korvane-cli: " << message << "\n";
    m_err << usage();
    m_err.flush();
    return UsageError;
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
        return usageError(QString());
    const QString command = args.takeFirst();
    // Notices of the catalogue go to stderr while the command runs.
    StreamConsoleSink notices(m_err, QStringLiteral("korvane-cli: "));
    ConsoleSink* const previous = Console::instance().setSink(&notices);
    const auto restore = qScopeGuard([previous] { Console::instance().setSink(previous); });
    try {
        if (command == QStringLiteral("dump"))
            return dump(args);
        if (command == QStringLiteral("get"))
            return get(args);
        if (command == QStringLiteral("set"))
            return set(args);
        if (command == QStringLiteral("write"))
            return write(args);
        if (command == QStringLiteral("check"))
            return check(args);
        if (command == QStringLiteral("params"))
            return params(args);
        if (command == QStringLiteral("messages"))
            return messages(args);
        if (command == QStringLiteral("send-mail"))
            return SendMailCommand::run(args, m_out, m_err);
        if (command == QStringLiteral("--version")) {
            m_out << "korvane-cli " << KORVANE_VERSION << "\n";
            return Success;
        }
        if (command == QStringLiteral("--help") || command == QStringLiteral("help")) {
            m_out << usage();
            return Success;
        }
    } catch (const Error& e) {
        m_err << "korvane-cli: error " << e.number() << ": " << e.description() << "\n";
        return FileError;
    }
    return usageError(QStringLiteral("unknown command: ") + command);
}

int CommandLineTool::dump(const QStringList& args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("dump takes one file"));
    const OptionValue tree = TokenUtils::ReadFile(args[0], m_header);
    m_out << TokenUtils::GetText(tree, 0, false);
    return Success;
}

int CommandLineTool::get(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool effective = args.removeAll(QStringLiteral("--effective")) > 0;
    const bool raw = args.removeAll(QStringLiteral("--raw")) > 0;
    if (args.size() != 2)
        return usageError(QStringLiteral("get takes a file and a key"));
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
        return KeyNotFound;
    }
    return Success;
}

int CommandLineTool::set(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    const bool effective = args.removeAll(QStringLiteral("--effective")) > 0;
    QString configPath = ConfigurationFile::defaultPath();
    const bool configGiven = args.contains(QStringLiteral("--config"));
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(QStringLiteral("--config takes a path"));
    if (args.size() != 3)
        return usageError(QStringLiteral("set takes a file, a key and a value"));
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
                                   : TokenUtils::SetValue(document.tree(), key,
                                                          OptionValue(stored), true, true, &refusal);
    if (!changed) {
        // Unchanged: either the value was already there or the key leads nowhere.
        if (!refusal.isEmpty()) {
            m_err << "korvane-cli: key \"" << key << "\" cannot be set in " << path << ": "
                  << refusal << "; nothing was written\n";
            return KeyNotFound;
        }
        if (TokenUtils::GetValue(effective ? document.effectiveTree() : document.tree(), key,
                                 OptionValue::null())
                .isNull()) {
            m_err << "korvane-cli: key \"" << key << "\" was not found in " << path
                  << "; nothing was written\n";
            return KeyNotFound;
        }
        return Success;
    }
    return saveDocument(document);
}

int CommandLineTool::setParameter(const ParameterEdit& edit, VehicleDocument& document,
                                  const QString& value, bool force)
{
    NLS_Support& catalogue = NLS_Support::instance();
    int choice = -1;
    if (edit.editor() == ParameterEdit::Editor::Choices) {
        for (int i = 0; i < edit.choices().size(); ++i) {
            if (edit.choices()[i].compare(value, Qt::CaseInsensitive) == 0)
                choice = i;
        }
        if (choice < 0 && !force) {
            m_err << "korvane-cli: " << edit.name() << ": "
                  << catalogue.GetMsg(QStringLiteral("MessageChoiceNotListed"), {value})
                  << "; nothing was written (--force stores it anyway)\n";
            return ValueRefused;
        }
        if (choice < 0) {
            document.setValue(edit.key(), TokenUtils::storedText(value));
            return saveDocument(document);
        }
    }
    const ParameterEdit::Result result = edit.commit(document, value, choice, force);
    switch (result.outcome) {
    case ParameterEdit::Outcome::Stored:
        return saveDocument(document);
    case ParameterEdit::Outcome::Unchanged:
        return Success;
    case ParameterEdit::Outcome::NeedsConfirmation:
        m_err << "korvane-cli: " << edit.name() << ": "
              << catalogue.GetMsg(QStringLiteral("MessageFileNotFound"), {value})
              << "; nothing was written (--force stores it anyway)\n";
        return ValueRefused;
    case ParameterEdit::Outcome::Rejected:
        m_err << "korvane-cli: " << edit.name() << ": "
              << catalogue.GetMsg(result.reason.key, result.reason.args)
              << "; nothing was written (--force stores it anyway)\n";
        return ValueRefused;
    case ParameterEdit::Outcome::NotStored:
        break;
    }
    m_err << "korvane-cli: " << edit.name() << ": "
          << catalogue.GetMsg(result.reason.key, result.reason.args) << "; nothing was written\n";
    return KeyNotFound;
}

int CommandLineTool::saveDocument(VehicleDocument& document)
{
    if (!document.save()) {
        m_err << "korvane-cli: " << document.path()
              << " could not be written: " << document.writeError() << "\n";
        return FileError;
    }
    return Success;
}

int CommandLineTool::write(const QStringList& args)
{
    if (args.size() != 2)
        return usageError(QStringLiteral("write takes a file and an output file"));
    const QFileInfo in(args[0]);
    const QFileInfo out(args[1]);
    if (out.exists() && in.exists() && in.canonicalFilePath() == out.canonicalFilePath())
        return usageError(QStringLiteral("the output file must not be the file read"));
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    const OptionValue tree = TokenUtils::ReadFile(args[0], m_header, &encoding);
    const TextCodec::Encoding narrow =
        encoding == TextCodec::Encoding::Utf16LE ? TextCodec::Encoding::Windows1252 : encoding;
    QString why;
    if (!TreeFileWriter::WriteTreeFile(args[1], tree, m_header, m_header, narrow, &why)) {
        m_err << "korvane-cli: " << args[1] << " could not be written: " << why << "\n";
        return FileError;
    }
    return Success;
}

int CommandLineTool::check(const QStringList& args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("check takes one or more files"));
    int result = Success;
    for (const QString& path : args) {
        try {
            TokenUtils::ReadFile(path, m_header);
            m_out << path << ": ok\n";
        } catch (const Error& e) {
            m_out << path << ": error " << e.number() << ": " << e.description() << "\n";
            result = FileError;
        }
    }
    return result;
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

int CommandLineTool::params(const QStringList& arguments)
{
    QStringList args = arguments;
    QString configPath = ConfigurationFile::defaultPath();
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(QStringLiteral("--config takes a path"));
    if (args.size() != 1)
        return usageError(QStringLiteral("params takes one file"));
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
    int result = Success;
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
            result = FileError;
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

int CommandLineTool::messages(const QStringList& arguments)
{
    QStringList args = arguments;
    QString configPath = ConfigurationFile::defaultPath();
    QString language;
    if (!takeOption(args, QStringLiteral("--config"), &configPath))
        return usageError(QStringLiteral("--config takes a path"));
    const bool chosen = args.contains(QStringLiteral("--language"));
    if (!takeOption(args, QStringLiteral("--language"), &language))
        return usageError(QStringLiteral("--language takes a name"));
    if (!args.isEmpty())
        return usageError(QStringLiteral("messages takes no file"));
    const ConfigurationFile configuration = loadConfiguration(configPath);
    const OptionValue languages = configuration.languageSection();
    NLS_Support& catalogue = NLS_Support::instance();
    QString builtInLanguage;
    catalogue.Init(builtInLanguage, languages);
    if (chosen)
        catalogue.SetCurrentLanguage(language, languages);

    const cOptions& keys = *catalogue.builtInTable().list();
    for (int i = 1; i <= keys.Count(); ++i) {
        QString text = catalogue.storedText(keys.Name(i));
        if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
            text = text.mid(1, text.size() - 2);
        m_out << keys.Name(i) << '\t' << text << '\n';
    }
    return Success;
}

} // namespace korvane
