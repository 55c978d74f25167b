#include "editor/CommandLineTool.h"

#include "editor/ConfigurationFile.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "editor/TreeFileWriter.h"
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
        "  get FILE KEY           the value at key path KEY\n"
        "  set FILE KEY VALUE     store VALUE at KEY and save FILE (backup FILE.bak)\n"
        "  write FILE OUT         write FILE's tree to OUT in the .eng layout\n"
        "  check FILE...          read each file and report errors\n"
        "  params FILE [--config PATH]\n"
        "                         every parameter of the configuration with its value in\n"
        "                         FILE (\"\u2014\" when absent), in the editor's list order\n"
        "  messages [--config PATH] [--language NAME]\n"
        "                         every message key with its stored text in that language\n"
        "                         (default: the configuration's start language)\n"
        "  send-mail --server H --port P --from ADDR --to ADDR [--from-name N]\n"
        "            [--to-name N] [--subject S] --body-file F [--timeout S] [--trace]\n"
        "                         send one mail over SMTP (exit 0 sent, 1 refused,\n"
        "                         4 no answer in time)\n"
        "  --version              the program's version\n"
        "Options:\n"
        "  --no-header            files have no header line and are written as 8-bit text\n"
        "                         (as Configuration.txt)\n"
        "  --config PATH          (params, messages) the configuration file; default:\n"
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

int CommandLineTool::get(const QStringList& args)
{
    if (args.size() != 2)
        return usageError(QStringLiteral("get takes a file and a key"));
    const OptionValue tree = TokenUtils::ReadFile(args[0], m_header);
    try {
        m_out << TokenUtils::displayText(TokenUtils::GetValue(tree, args[1])) << "\n";
    } catch (const Error& e) {
        m_err << "korvane-cli: " << firstLine(e.description()) << "\n";
        return KeyNotFound;
    }
    return Success;
}

int CommandLineTool::set(const QStringList& args)
{
    if (args.size() != 3)
        return usageError(QStringLiteral("set takes a file, a key and a value"));
    const QString& path = args[0];
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    TextLayout layout;
    OptionValue tree = TokenUtils::ReadFile(path, m_header, &encoding, &layout);
    if (!TokenUtils::SetValue(tree, args[1], OptionValue(args[2]), true, true)) {
        // Unchanged: either the value was already there or the key leads nowhere.
        if (TokenUtils::GetValue(tree, args[1], OptionValue::null()).isNull()) {
            m_err << "korvane-cli: key \"" << args[1] << "\" was not found in " << path
                  << "; nothing was written\n";
            return KeyNotFound;
        }
        return Success;
    }
    // The file keeps its layout: only the changed value is replaced in its text.
    const bool written =
        m_header ? TreeFileWriter::WriteTreeFile(path, tree, layout, true, true)
                 : TreeFileWriter::WriteTreeFile(path, tree, layout, false, false,
                                                 encoding == TextCodec::Encoding::Utf16LE
                                                     ? TextCodec::Encoding::Windows1252
                                                     : encoding);
    if (!written) {
        m_err << "korvane-cli: " << path << " could not be written\n";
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
    if (!TreeFileWriter::WriteTreeFile(args[1], tree, m_header, m_header, narrow)) {
        m_err << "korvane-cli: " << args[1] << " could not be written\n";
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
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    const OptionValue tree = TokenUtils::ReadFile(args[0], m_header);

    int result = Success;
    for (const SortedParameterList::Item& item : list.items()) {
        try {
            const OptionValue definition = Traitement::definitionAt(config, item.position);
            const QString key = TokenUtils::GetText(
                TokenUtils::GetValue(definition, QStringLiteral("Key")), 0, false);
            const OptionValue value = key.isEmpty()
                                          ? OptionValue::null()
                                          : TokenUtils::GetValue(tree, key, OptionValue::null());
            m_out << item.name << '\t'
                  << (value.isNull() ? QStringLiteral("\u2014")
                                     : oneLine(TokenUtils::displayText(value)))
                  << '\n';
        } catch (const Error& e) {
            m_err << "korvane-cli: parameter " << item.name << ": error " << e.number() << ": "
                  << firstLine(e.description()) << "\n";
            result = FileError;
        }
    }
    return result;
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
