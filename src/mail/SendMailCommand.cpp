#include "mail/SendMailCommand.h"

#include "mail/MessageWindow.h"
#include "mail/WinsockBas.h"
#include "mail/smtpmailer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringDecoder>

#include <cmath>

namespace korvane {

namespace {

constexpr int ExitSent = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitBodyFile = 3;
constexpr int ExitTimedOut = 4;

// Windows-1252 characters 0x80 to 0x9F (0 where the code page leaves a hole).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A text file as the program reads text everywhere: FF FE opens UTF-16LE, valid UTF-8 (with or
// without its mark) is UTF-8, anything else was written in Windows-1252.
QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return utf16(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArray data = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    QString result;
    result.reserve(bytes.size());
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t high = b >= 0x80 && b <= 0x9F ? Cp1252High[b - 0x80] : 0;
        result += QChar(high != 0 ? high : char16_t(b));
    }
    return result;
}

// Puts a setting back when the command ends, however it ends.
class Restore
{
public:
    explicit Restore(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~Restore() { m_undo(); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    std::function<void()> m_undo;
};

} // namespace

QString SendMailCommand::usage()
{
    return QStringLiteral(
        "usage: send-mail --server H --port P --from ADDR --to ADDR [--from-name N]\n"
        "                 [--to-name N] [--subject S] --body-file F [--timeout S] [--trace]\n");
}

int SendMailCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    const QCommandLineOption server(QStringLiteral("server"), QString(), QStringLiteral("H"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("P"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("ADDR"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("ADDR"));
    const QCommandLineOption fromName(QStringLiteral("from-name"), QString(), QStringLiteral("N"));
    const QCommandLineOption toName(QStringLiteral("to-name"), QString(), QStringLiteral("N"));
    const QCommandLineOption subject(QStringLiteral("subject"), QString(), QStringLiteral("S"));
    const QCommandLineOption bodyFile(QStringLiteral("body-file"), QString(), QStringLiteral("F"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(), QStringLiteral("S"));
    const QCommandLineOption traceOption(QStringLiteral("trace"));
    parser.addOptions(
        {server, port, from, to, fromName, toName, subject, bodyFile, timeout, traceOption});
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // The parser skips the first word as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("send-mail")} + args)) {
        err << parser.errorText() << '\n' << usage();
        return ExitUsage;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "unexpected argument: " << parser.positionalArguments().first() << '\n' << usage();
        return ExitUsage;
    }
    for (const QCommandLineOption* required : {&server, &port, &from, &to, &bodyFile}) {
        if (!parser.isSet(*required)) {
            err << "missing --" << required->names().first() << '\n' << usage();
            return ExitUsage;
        }
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "--port must be a number from 0 to 65535\n";
        return ExitUsage;
    }
    int deadlineMs = smtpmailer::DefaultDeadlineMs;
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 24 * 3600) {
            err << "--timeout must be a number of seconds above 0\n";
            return ExitUsage;
        }
        deadlineMs = qMax(1, int(std::lround(seconds * 1000)));
    }

    QFile file(parser.value(bodyFile));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read the body file " << file.fileName() << ": " << file.errorString()
            << '\n';
        return ExitBodyFile;
    }
    const QString body = decodeText(file.readAll());
    file.close();

    const int connectBefore = smtpmailer::connectDeadline();
    const int replyBefore = smtpmailer::replyDeadline();
    smtpmailer::setConnectDeadline(deadlineMs);
    smtpmailer::setReplyDeadline(deadlineMs);
    const Restore deadlines([=] {
        smtpmailer::setConnectDeadline(connectBefore);
        smtpmailer::setReplyDeadline(replyBefore);
    });

    smtpmailer::TraceSink traceBefore;
    if (parser.isSet(traceOption)) {
        traceBefore = smtpmailer::setTraceSink([&err](const QString& line) {
            err << line << '\n';
            err.flush();
        });
    } else {
        traceBefore = smtpmailer::setTraceSink({});
    }
    const Restore traceSink([&] { smtpmailer::setTraceSink(std::move(traceBefore)); });

    QString description;
    WinsockBas::StartSockets(description);
    MessageWindow window;
    smtpmailer::AttachMessageHandler(&window);
    const qint16 result = smtpmailer::SendMailMessage(
        parser.value(server), qint16(quint16(portNumber)), parser.value(from), parser.value(to),
        parser.value(fromName), parser.value(toName), parser.value(from), parser.value(subject),
        body);
    // As the questionnaire does when it closes: drop the connection, give the window back.
    smtpmailer::closeSocket();
    smtpmailer::DetachMessageHandler(&window);

    out << result << '\n';
    out.flush();
    switch (result) {
    case 1:
        return ExitSent;
    case 0:
        return ExitTimedOut;
    default:
        return ExitFailed;
    }
}

} // namespace korvane
