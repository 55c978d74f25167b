// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendMailCommand.h"

#include "mail/MailSession.h"
#include "mail/MailText.h"
#include "mail/smtpmailer.h"
#include "util/TextCodec.h"

#include <QCommandLineParser>
#include <QFile>

#include <cmath>

namespace korvane {

namespace {

// Puts a setting back when the command ends, however it ends.
class Restore
{
public:
    // Takes the undo action at construction and runs it from the destructor, so the setting is
    // restored on every return from send once the Restore has been built, early error returns
    // included.
    explicit Restore(std::function<void()> undo) : m_undo(std::move(undo)) {}
    // The destructor calls m_undo without testing it, so each Restore must be given a callable;
    // both uses in send pass a lambda.
    ~Restore() { m_undo(); }
    // Copying is deleted so that one undo action cannot run twice from two copies.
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
        "                 [--to-name N] [--subject S] --body-file F [--timeout S] [--trace]\n"
        "  --timeout S: the longest wait for the connection and for each reply (default 60)\n");
}

int SendMailCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    return ExitCode::number(send(args, out, err));
}

ExitCode::Meaning SendMailCommand::send(const QStringList& args, QTextStream& out, QTextStream& err)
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
    // With ParseAsLongOptions a single dash is read as a long option, so "-server" means the same
    // as "--server" and is not split into one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // The parser skips the first word as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("send-mail")} + args)) {
        err << parser.errorText() << '\n' << usage();
        return ExitCode::UsageError;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "unexpected argument: " << parser.positionalArguments().first() << '\n' << usage();
        return ExitCode::UsageError;
    }
    // The required options are checked in this order and only the first missing one is reported;
    // with neither --server nor --to given, the message is "missing --server".
    for (const QCommandLineOption* required : {&server, &port, &from, &to, &bodyFile}) {
        if (!parser.isSet(*required)) {
            err << "missing --" << required->names().first() << '\n' << usage();
            return ExitCode::UsageError;
        }
    }
    bool portOk = false;
    // toUInt fails on signs and text, so "587" passes while "-1" or "smtp" leave portOk false;
    // 70000 parses but fails the range test below.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "--port must be a number from 0 to 65535\n";
        return ExitCode::UsageError;
    }
    int deadlineMs = smtpmailer::DefaultDeadlineMs;
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        // !(seconds > 0) also rejects NaN, which compares false with everything; the cap of 86400
        // seconds keeps seconds * 1000 well inside int.
        if (!ok || !(seconds > 0) || seconds > 24 * 3600) {
            err << "--timeout must be a number of seconds above 0\n";
            return ExitCode::UsageError;
        }
        // 2.5 seconds gives 2500 ms; 0.0004 seconds rounds to 0 ms and qMax lifts it to 1, so a
        // positive timeout never turns into 0.
        deadlineMs = qMax(1, int(std::lround(seconds * 1000)));
    }

    // A refused address is named with the reason before anything is sent.
    for (const QCommandLineOption* address : {&from, &to}) {
        // An empty text means the address is accepted; a refusal exits with MailRefused, the same
        // code a refusing server gives, before any connection is opened.
        const QString problem = MailText::addressProblem(parser.value(*address));
        if (!problem.isEmpty()) {
            err << "--" << address->names().first() << " " << parser.value(*address) << ": "
                << problem << '\n';
            return ExitCode::MailRefused;
        }
    }

    QFile file(parser.value(bodyFile));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read the body file " << file.fileName() << ": " << file.errorString()
            << '\n';
        return ExitCode::MailBodyUnreadable;
    }
    const QString body = TextCodec::decode(file.readAll());
    file.close();

    // The deadlines are process-wide smtpmailer settings: the previous values are saved first,
    // then replaced, and the Restore below puts them back when send returns.
    const int connectBefore = smtpmailer::connectDeadline();
    const int replyBefore = smtpmailer::replyDeadline();
    smtpmailer::setConnectDeadline(deadlineMs);
    smtpmailer::setReplyDeadline(deadlineMs);
    const Restore deadlines([=] {
        smtpmailer::setConnectDeadline(connectBefore);
        smtpmailer::setReplyDeadline(replyBefore);
    });

    // setTraceSink returns the sink it replaces; without --trace an empty sink is installed, so a
    // sink left by an earlier caller receives nothing from this send.
    smtpmailer::TraceSink traceBefore;
    if (parser.isSet(traceOption)) {
        traceBefore = smtpmailer::setTraceSink([&err](const QString& line) {
            err << line << '\n';
            err.flush();
        });
    } else {
        traceBefore = smtpmailer::setTraceSink({});
    }
    // Captures by reference, which works because locals are destroyed in reverse order: this
    // Restore runs before traceBefore goes away, and before the deadlines are restored.
    const Restore traceSink([&] { smtpmailer::setTraceSink(std::move(traceBefore)); });

    MailSession session;
    // The port travels as qint16 through quint16: 587 stays 587, while 65535 becomes -1, which
    // OpenConnection refuses.
    const qint16 result = smtpmailer::SendMailMessage(
        parser.value(server), qint16(quint16(portNumber)), parser.value(from), parser.value(to),
        parser.value(fromName), parser.value(toName), parser.value(from), parser.value(subject),
        body);
    // As the questionnaire does when it closes: drop the connection, give the window back.
    session.end();

    // The raw result is printed before it is mapped, so a caller can read it from out as well as
    // from the exit code.
    out << result << '\n';
    out.flush();
    // Only 1 and 0 have their own exit codes; every other value counts as refused.
    switch (result) {
    case 1:
        return ExitCode::Success;
    case 0:
        return ExitCode::MailTimedOut;
    default:
        return ExitCode::MailRefused;
    }
}

} // namespace korvane
