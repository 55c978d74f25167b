// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedSmtpServer.h"
#include "mail/SendMailCommand.h"
#include "mail/WinsockBas.h"
#include "mail/smtpmailer.h"

#include <QTest>

using namespace korvane;

namespace {

const QString DataDir = QStringLiteral(KORVANE_TEST_DATA "/mail/");

struct Outcome
{
    int exitCode;
    QString out;
    QString err;
};

Outcome runCommand(const QStringList& args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int exitCode = SendMailCommand::run(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {exitCode, out, err};
}

QStringList basicArgs(quint16 port, const QString& bodyFile = DataDir + "body-dot-lines.txt")
{
    return {"--server",    "127.0.0.1",
            "--port",      QString::number(port),
            "--from",      "jean@example.org",
            "--to",        "author@example.net",
            "--body-file", bodyFile};
}

} // namespace

class SendMailCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void resultAndExitCode_data();
    void resultAndExitCode();
    void commandLineErrors_data();
    void commandLineErrors();
    void unreadableBodyFile();
    void everyOptionReachesTheMail();
    void bodyFileEncodings_data();
    void bodyFileEncodings();
    void addressRefusalSaysWhy_data();
    void addressRefusalSaysWhy();
    void traceGoesToErr();
    void settingsAreRestored();
};

void SendMailCommandTest::resultAndExitCode_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::newRow("accepted") << QByteArray() << QByteArray() << 0 << "1\n";
    QTest::newRow("refused recipient")
        << QByteArray("RCPT") << QByteArray("550 No such user\r\n") << 1 << "-1\n";
    QTest::newRow("authentication asked")
        << QByteArray("MAIL") << QByteArray("530 Authentication required\r\n") << 1 << "-1\n";
    QTest::newRow("no answer") << QByteArray("MAIL") << QByteArray() << 4 << "0\n";
}

void SendMailCommandTest::resultAndExitCode()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, reply);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    ScriptedSmtpServer server;
    if (!key.isEmpty())
        server.setReply(key, reply);
    const Outcome outcome = runCommand(basicArgs(server.port()) + QStringList{"--timeout", "0.4"});
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(outcome.out, printed);
    QCOMPARE(outcome.err, QString());
}

void SendMailCommandTest::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QStringList good = basicArgs(2525);
    QTest::newRow("nothing") << QStringList() << "missing --server";
    QTest::newRow("no body file") << good.mid(0, 8) << "missing --body-file";
    QTest::newRow("no recipient") << (good.mid(0, 6) + good.mid(8)) << "missing --to";
    QTest::newRow("port too big") << (QStringList{"--port", "65536"} + good.mid(2)) << "--port";
    QTest::newRow("port not a number") << (QStringList{"--port", "smtp"} + good.mid(2)) << "--port";
    QTest::newRow("negative port") << (QStringList{"--port", "-1"} + good.mid(2)) << "--port";
    QTest::newRow("unknown option") << (good + QStringList{"--bcc", "x@y"}) << "bcc";
    QTest::newRow("stray word") << (good + QStringList{"extra"}) << "unexpected argument: extra";
    QTest::newRow("zero timeout") << (good + QStringList{"--timeout", "0"}) << "--timeout";
    QTest::newRow("bad timeout") << (good + QStringList{"--timeout", "soon"}) << "--timeout";
    QTest::newRow("value missing") << (good + QStringList{"--subject"}) << "subject";
}

void SendMailCommandTest::commandLineErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Outcome outcome = runCommand(args);
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QString());
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
}

void SendMailCommandTest::unreadableBodyFile()
{
    ScriptedSmtpServer server;
    const Outcome outcome = runCommand(basicArgs(server.port(), DataDir + "no-such-body.txt"));
    QCOMPARE(outcome.exitCode, 3);
    QCOMPARE(outcome.out, QString());
    QVERIFY(outcome.err.contains(QLatin1String("no-such-body.txt")));
    QTest::qWait(20);
    QCOMPARE(server.connectionCount(), 0);
}

void SendMailCommandTest::everyOptionReachesTheMail()
{
    ScriptedSmtpServer server;
    const Outcome outcome = runCommand(
        basicArgs(server.port()) + QStringList{"--from-name", "Jean Dupont", "--to-name",
                                               "Korvane Author", "--subject", "Korvane v1.0.1"});
    QCOMPARE(outcome.exitCode, 0);
    QTRY_VERIFY(server.lines().contains("QUIT"));
    const QList<QByteArray> lines = server.lines();
    QVERIFY(lines.contains("EHLO example.org"));
    QVERIFY(lines.contains("MAIL FROM:<jean@example.org>"));
    QVERIFY(lines.contains("RCPT TO:<author@example.net>"));
    QVERIFY(lines.contains("FROM: Jean Dupont <jean@example.org>"));
    QVERIFY(lines.contains("TO: Korvane Author <author@example.net>"));
    QVERIFY(lines.contains("Reply-to: <jean@example.org>"));
    QVERIFY(lines.contains("SUBJECT: Korvane v1.0.1"));
    // The file's lone dot and its ".signature" line arrive as text, not as the end of data.
    QVERIFY(server.message().endsWith("\r\n\r\nQuestion 1 sur 5\r\n=> Trouvez-vous qu'il est "
                                      "utile ?\r\n\r\n.\r\n.signature\r\nQUIT\r\n"));
    // One "QUIT" line belongs to the text, the other one ends the dialogue.
    QCOMPARE(lines.count("QUIT"), 2);
    QCOMPARE(lines.last(), QByteArray("QUIT"));
}

void SendMailCommandTest::bodyFileEncodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("Windows-1252") << "body-cp1252.txt" << QStringLiteral("Café € 5 “ok”");
    QTest::newRow("UTF-16LE") << "body-utf16le.txt" << QStringLiteral("Café 😀");
    QTest::newRow("UTF-8 with its mark") << "body-utf8-bom.txt" << QStringLiteral("Café €");
}

void SendMailCommandTest::bodyFileEncodings()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    ScriptedSmtpServer server;
    QCOMPARE(runCommand(basicArgs(server.port(), DataDir + file)).exitCode, 0);
    QTRY_VERIFY(server.lines().contains("QUIT"));
    // The file's own last line break ends the body: no line is added after it.
    QVERIFY(server.message().endsWith("\r\n\r\n" + text.toUtf8() + "\r\n"));
}

void SendMailCommandTest::addressRefusalSaysWhy_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no at sign") << "--to"
                                << "author"
                                << "--to author: the address has no \"@\"";
    QTest::newRow("blank") << "--from"
                           << "jean dupont@example.org"
                           << "--from jean dupont@example.org: the address holds a blank";
    QTest::newRow("domain") << "--to"
                            << "a@exa_mple.org"
                            << "the domain holds \"_\"";
}

void SendMailCommandTest::addressRefusalSaysWhy()
{
    QFETCH(QString, option);
    QFETCH(QString, address);
    QFETCH(QString, reason);
    ScriptedSmtpServer server;
    QStringList args = basicArgs(server.port());
    args[args.indexOf(option) + 1] = address;
    const Outcome outcome = runCommand(args);
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.err.contains(reason), qPrintable(outcome.err));
    QVERIFY(!outcome.out.contains(QStringLiteral("-1")));
    QTest::qWait(20);
    QCOMPARE(server.connectionCount(), 0);
}

void SendMailCommandTest::traceGoesToErr()
{
    ScriptedSmtpServer server;
    const Outcome traced = runCommand(basicArgs(server.port()) + QStringList{"--trace"});
    QCOMPARE(traced.exitCode, 0);
    QCOMPARE(traced.out, QStringLiteral("1\n"));
    const QStringList lines = traced.err.split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("Connection Established...")));
    QVERIFY(lines.contains(QStringLiteral("EHLO example.org")));
    QVERIFY(lines.contains(QStringLiteral("Recieved Greenlight")));
    QVERIFY(lines.contains(QStringLiteral(">>Progress becomes 6")));
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Mail sent succesfully"));

    const Outcome quiet = runCommand(basicArgs(server.port()));
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QString());
}

void SendMailCommandTest::settingsAreRestored()
{
    ScriptedSmtpServer server;
    server.setReply("MAIL", QByteArray());
    QCOMPARE(
        runCommand(basicArgs(server.port()) + QStringList{"--timeout", "0.2", "--trace"}).exitCode,
        4);
    QCOMPARE(smtpmailer::connectDeadline(), smtpmailer::DefaultDeadlineMs);
    QCOMPARE(smtpmailer::replyDeadline(), smtpmailer::DefaultDeadlineMs);
    QVERIFY(!smtpmailer::isTracing());
    QCOMPARE(smtpmailer::socketHandle(), 0);
    // Port 65535 fails at once.
    const Outcome outcome = runCommand(basicArgs(65535));
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.out, QStringLiteral("-1\n"));
}

QTEST_GUILESS_MAIN(SendMailCommandTest)
#include "tst_sendmailcommand.moc"
