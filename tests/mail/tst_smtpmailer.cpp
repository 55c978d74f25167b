// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedSmtpServer.h"
#include "SocketFixture.h"
#include "mail/MessageWindow.h"
#include "mail/WinsockBas.h"
#include "mail/smtpmailer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

using namespace korvane;
using After = ScriptedSmtpServer::After;
using Reply = ScriptedSmtpServer::Reply;

Q_DECLARE_METATYPE(ScriptedSmtpServer::Reply)
// The replies of a scripted dialogue, by step.
using Script = QMap<QByteArray, ScriptedSmtpServer::Reply>;
Q_DECLARE_METATYPE(Script)

namespace {

const QString From = QStringLiteral("jean@example.org");
const QString To = QStringLiteral("author@example.net");

QByteArray decodeWords(const QByteArray& value)
{
    QByteArray result;
    for (const QByteArray& word : value.split(' ')) {
        if (word.startsWith("=?UTF-8?B?") && word.endsWith("?="))
            result += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    return result;
}

} // namespace

class SmtpMailerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullDialogue();
    void replyShapes_data();
    void replyShapes();
    void failures_data();
    void failures();
    void transferByServer_data();
    void transferByServer();
    void timeoutBoundsEachWait();
    void connectionRefused();
    void failsAtOnce_data();
    void failsAtOnce();
    void unsafeAddressIsRefused();
    void headersCannotBeInjected();
    void textBeyondAsciiIsDeclared();
    void freshSocketAfterTimeout();
    void serverCloseAfterSuccessClosesSocket();
    void waitsSleep();
    void handlerChainsToPreviousHandler();
    void notAttachedFails();
    void highWord_data();
    void highWord();
    void randomBetween();
    void makeMessageId();
    void traceIsSilentWhenOff();

private:
    qint16 send(quint16 port, const QString& body = QStringLiteral("Hello"),
                const QString& subject = QStringLiteral("Korvane v1.0.1"),
                const QString& fromName = QStringLiteral("Jean Dupont"),
                const QString& server = QStringLiteral("127.0.0.1"));
    QString lastTrace() const { return m_trace.isEmpty() ? QString() : m_trace.last(); }

    MessageWindow* m_window = nullptr;
    QStringList m_trace;
};

void SmtpMailerTest::initTestCase()
{
    QString description;
    QVERIFY(WinsockBas::StartSockets(description));
}

void SmtpMailerTest::init()
{
    m_trace.clear();
    smtpmailer::setTraceSink([this](const QString& line) { m_trace << line; });
    smtpmailer::setConnectDeadline(2000);
    smtpmailer::setReplyDeadline(2000);
    m_window = new MessageWindow;
    smtpmailer::AttachMessageHandler(m_window);
}

void SmtpMailerTest::cleanup()
{
    smtpmailer::closeSocket();
    smtpmailer::DetachMessageHandler(m_window);
    delete m_window;
    m_window = nullptr;
    smtpmailer::setTraceSink({});
    smtpmailer::setConnectDeadline(smtpmailer::DefaultDeadlineMs);
    smtpmailer::setReplyDeadline(smtpmailer::DefaultDeadlineMs);
}

qint16 SmtpMailerTest::send(quint16 port, const QString& body, const QString& subject,
                            const QString& fromName, const QString& server)
{
    return smtpmailer::SendMailMessage(server, qint16(port), From, To, fromName,
                                       QStringLiteral("Korvane Author"), From, subject, body);
}

void SmtpMailerTest::fullDialogue()
{
    ScriptedSmtpServer server;
    const QString body =
        QStringLiteral("Question 1 sur 5\r\n.\nLine with .dot\r..two\n\nPère Noël ✓");
    QCOMPARE(send(server.port(), body), qint16(1));
    QCOMPARE(lastTrace(), QStringLiteral("Mail sent succesfully"));
    QTRY_COMPARE(server.lines().size(), 22);

    const QList<QByteArray> lines = server.lines();
    const QList<QByteArray> expected = {
        "EHLO example.org",
        // The server offers 8BITMIME and the text is not ASCII.
        "MAIL FROM:<jean@example.org> BODY=8BITMIME",
        "RCPT TO:<author@example.net>",
        "DATA",
        "", // Message-ID, checked below
        "", // DATE, checked below
        "FROM: Jean Dupont <jean@example.org>",
        "TO: Korvane Author <author@example.net>",
        "Reply-to: <jean@example.org>",
        "SUBJECT: Korvane v1.0.1",
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=UTF-8",
        "Content-Transfer-Encoding: 8bit",
        "", // end of the headers; the body follows at once
        "Question 1 sur 5",
        "..",
        "Line with .dot",
        "...two",
        "",
        "P\xC3\xA8re No\xC3\xABl \xE2\x9C\x93",
        ".",
        "QUIT",
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (i == 4 || i == 5)
            continue;
        QCOMPARE(lines.at(i), expected.at(i));
    }
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Message-ID: <\\d{14}\\.\\d{5}\\.qmail@example\\.org>$"))
            .match(QString::fromLatin1(lines.at(4)))
            .hasMatch(),
        lines.at(4).constData());
    QVERIFY(lines.at(5).startsWith("DATE: "));
    const QDateTime date =
        QDateTime::fromString(QString::fromLatin1(lines.at(5).mid(6)), Qt::RFC2822Date);
    QVERIFY2(date.isValid(), lines.at(5).constData());
    QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 600);
    QCOMPARE(lines.size(), expected.size());
    // The server undoes the doubled dots and gets the text back, line by line.
    QVERIFY(server.message().endsWith(
        "8bit\r\n\r\nQuestion 1 sur 5\r\n.\r\nLine with .dot\r\n..two\r\n\r\n"
        "P\xC3\xA8re No\xC3\xABl \xE2\x9C\x93\r\n"));
}

void SmtpMailerTest::replyShapes_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<Reply>("reply");

    QTest::newRow("multi-line greeting in one read")
        << QByteArray("GREETING")
        << Reply{{"220-test.local ESMTP\r\n220-No spam here\r\n220 ready\r\n"}, 0, After::Nothing};
    QTest::newRow("multi-line greeting, a line per read")
        << QByteArray("GREETING")
        << Reply{{"220-test.local\r\n", "220-second\r\n", "220 ready\r\n"}, 30, After::Nothing};
    QTest::newRow("greeting split inside its line")
        << QByteArray("GREETING") << Reply{{"22", "0 rea", "dy\r\n"}, 30, After::Nothing};
    QTest::newRow("reply split across reads")
        << QByteArray("EHLO") << Reply{{"25", "0 test.local\r", "\n"}, 30, After::Nothing};
    QTest::newRow("multi-line reply to EHLO split in a line")
        << QByteArray("EHLO")
        << Reply{{"250-test.local\r\n250-PIPEL", "INING\r\n250 8BITMIME\r\n"}, 30, After::Nothing};
    // Only servers that do not know EHLO are asked HELO.
    QTest::newRow("EHLO unknown") << QByteArray("EHLO")
                                  << Reply{{"500 5.5.1 What?\r\n"}, 0, After::Nothing};
    QTest::newRow("EHLO not implemented")
        << QByteArray("EHLO") << Reply{{"502 5.5.1 Not implemented\r\n"}, 0, After::Nothing};
    QTest::newRow("recipient will be forwarded")
        << QByteArray("RCPT") << Reply{{"251 User not local; will forward\r\n"}, 0, After::Nothing};
    // The message was taken: a server that then closes without a word has the mail.
    QTest::newRow("closed after taking the message")
        << QByteArray("END") << Reply{{"250 Ok: queued\r\n"}, 0, After::Close};
    QTest::newRow("multi-line reply split between its lines")
        << QByteArray("MAIL")
        << Reply{{"250-first\r\n250-sec", "ond\r\n250 Ok\r\n"}, 30, After::Nothing};
    // The server says goodbye with its last reply: both count, and the dialogue ends well.
    QTest::newRow("two replies in one read")
        << QByteArray("END") << Reply{{"250 Ok: queued\r\n221 Bye\r\n"}, 0, After::Nothing};
}

void SmtpMailerTest::replyShapes()
{
    QFETCH(QByteArray, key);
    QFETCH(Reply, reply);
    ScriptedSmtpServer server;
    server.setReply(key, reply);
    if (key == "END")
        server.setReply("QUIT", QByteArray());

    QCOMPARE(send(server.port(), QStringLiteral("first line\n.\nlast line")), qint16(1));
    QTRY_VERIFY(server.lines().contains("QUIT"));
    // Every command went at its turn: the message went in data mode, after the 354.
    const QList<QByteArray> lines = server.lines();
    const bool helo = key == "EHLO" && reply.chunks.first().startsWith('5');
    QList<QByteArray> commands{"EHLO example.org", "MAIL FROM:<jean@example.org>",
                               "RCPT TO:<author@example.net>", "DATA"};
    if (helo)
        commands.insert(1, "HELO example.org");
    QCOMPARE(lines.mid(0, commands.size()), commands);
    QVERIFY(server.message().endsWith("7bit\r\n\r\nfirst line\r\n.\r\nlast line\r\n"));
    QCOMPARE(lines.last(), QByteArray("QUIT"));
}

void SmtpMailerTest::failures_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("traced");

    const auto reply = [](const char* text, After after = After::Nothing) {
        return Reply{{QByteArray(text)}, 0, after};
    };
    const Reply silent{{}, 0, After::Nothing};
    // At every step a refusal (4xx, 5xx) or a reply that is not the one expected there ends
    // the dialogue at once; so does a server that closes the connection.
    QTest::newRow("greeting 421") << Script{{"GREETING", reply("421 Busy\r\n")}} << -1
                                  << "error code is 421";
    QTest::newRow("greeting 554") << Script{{"GREETING", reply("554 No service\r\n")}} << -1
                                  << "error code is 554";
    QTest::newRow("greeting 250") << Script{{"GREETING", reply("250 Hello\r\n")}} << -1
                                  << "Unexpected reply 250 at progress step 0";
    QTest::newRow("greeting, then close")
        << Script{{"GREETING", reply("", After::Close)}} << -1 << "Connection closed by the server";
    QTest::newRow("EHLO 421") << Script{{"EHLO", reply("421 Closing\r\n")}} << -1
                              << "error code is 421";
    QTest::newRow("EHLO 500, HELO 501")
        << Script{{"EHLO", reply("500 What?\r\n")}, {"HELO", reply("501 Bad domain\r\n")}} << -1
        << "error code is 501";
    QTest::newRow("500 inside a multi-line reply to EHLO and HELO")
        << Script{{"EHLO", reply("500-What?\r\n500 Unknown\r\n")}, {"HELO", reply("500 No\r\n")}}
        << -1 << "error code is 500";
    QTest::newRow("EHLO 354") << Script{{"EHLO", reply("354 Go on\r\n")}} << -1
                              << "Unexpected reply 354 at progress step 0";
    QTest::newRow("MAIL 530") << Script{{"MAIL", reply("530 5.7.0 Authentication required\r\n")}}
                              << -1 << "error code is 530";
    QTest::newRow("MAIL 450") << Script{{"MAIL", reply("450 Try later\r\n")}} << -1
                              << "error code is 450";
    QTest::newRow("MAIL 221") << Script{{"MAIL", reply("221 Bye\r\n")}} << -1
                              << "Unexpected reply 221 at progress step 1";
    QTest::newRow("RCPT 550") << Script{{"RCPT", reply("550 5.1.1 No such user\r\n")}} << -1
                              << "error code is 550";
    QTest::newRow("RCPT 503") << Script{{"RCPT", reply("503 Bad sequence\r\n")}} << -1
                              << "error code is 503";
    QTest::newRow("DATA 451") << Script{{"DATA", reply("451 Local error\r\n")}} << -1
                              << "error code is 451";
    QTest::newRow("DATA 250") << Script{{"DATA", reply("250 Ok\r\n")}} << -1
                              << "Unexpected reply 250 at progress step 3";
    QTest::newRow("message 452") << Script{{"END", reply("452 Mailbox full\r\n")}} << -1
                                 << "error code is 452";
    QTest::newRow("message 354") << Script{{"END", reply("354 More\r\n")}} << -1
                                 << "Unexpected reply 354 at progress step 4";
    QTest::newRow("message 221") << Script{{"END", reply("221 Bye\r\n")}} << -1
                                 << "Unexpected reply 221 at progress step 4";
    QTest::newRow("closed after EHLO")
        << Script{{"MAIL", reply("", After::Close)}} << -1 << "Connection closed by the server";
    QTest::newRow("closed instead of 354")
        << Script{{"DATA", reply("", After::Close)}} << -1 << "Connection closed by the server";
    QTest::newRow("closed before taking the message")
        << Script{{"END", reply("", After::Close)}} << -1 << "Connection closed by the server";
    QTest::newRow("reset after MAIL")
        << Script{{"MAIL", Reply{{}, 0, After::Reset}}} << -1
        << "Error String returned -> 10054 - Connection reset by peer.";
    QTest::newRow("reset after a partial reply")
        << Script{{"RCPT", Reply{{"25"}, 0, After::Reset}}} << -1
        << "Error String returned -> 10054 - Connection reset by peer.";
    // Only silence waits, and then for one reply deadline.
    QTest::newRow("silent after the greeting")
        << Script{{"EHLO", silent}} << 0 << "Timeout at progress step 0";
    QTest::newRow("silent after DATA")
        << Script{{"DATA", silent}} << 0 << "Timeout at progress step 3";
}

void SmtpMailerTest::failures()
{
    QFETCH(Script, script);
    QFETCH(int, result);
    QFETCH(QString, traced);
    smtpmailer::setReplyDeadline(400);

    ScriptedSmtpServer server;
    for (auto it = script.cbegin(); it != script.cend(); ++it)
        server.setReply(it.key(), it.value());
    QCOMPARE(send(server.port()), qint16(result));
    QVERIFY2(m_trace.contains(traced), qPrintable(m_trace.join(QLatin1Char('|'))));
    QCOMPARE(lastTrace(), result == 0 ? traced : QStringLiteral("Error in between smtp - fatal"));
    // Nothing more is said after the failure, and the connection is dropped.
    QVERIFY(!server.lines().contains("QUIT"));
    QCOMPARE(smtpmailer::socketHandle(), 0);
}

void SmtpMailerTest::transferByServer_data()
{
    QTest::addColumn<QByteArray>("ehlo");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("mailFrom");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bodyLine");
    const QString accents = QStringLiteral("Très bien");
    QTest::newRow("8BITMIME offered") << QByteArray("250-test.local\r\n250 8BITMIME\r\n") << accents
                                      << QByteArray("MAIL FROM:<jean@example.org> BODY=8BITMIME")
                                      << QByteArray("8bit") << QByteArray("Tr\xC3\xA8s bien");
    QTest::newRow("8BITMIME not offered")
        << QByteArray("250-test.local\r\n250 PIPELINING\r\n") << accents
        << QByteArray("MAIL FROM:<jean@example.org>") << QByteArray("quoted-printable")
        << QByteArray("Tr=C3=A8s bien");
    QTest::newRow("HELO server") << QByteArray("502 Not implemented\r\n") << accents
                                 << QByteArray("MAIL FROM:<jean@example.org>")
                                 << QByteArray("quoted-printable") << QByteArray("Tr=C3=A8s bien");
    QTest::newRow("ASCII") << QByteArray("250 test.local\r\n") << QStringLiteral("Good")
                           << QByteArray("MAIL FROM:<jean@example.org>") << QByteArray("7bit")
                           << QByteArray("Good");
    QTest::newRow("line too long for SMTP")
        << QByteArray("250-test.local\r\n250 8BITMIME\r\n") << QString(1200, u'x')
        << QByteArray("MAIL FROM:<jean@example.org>") << QByteArray("quoted-printable")
        << QByteArray(75, 'x') + '=';
}

void SmtpMailerTest::transferByServer()
{
    QFETCH(QByteArray, ehlo);
    QFETCH(QString, body);
    QFETCH(QByteArray, mailFrom);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bodyLine);
    ScriptedSmtpServer server;
    server.setReply("EHLO", ehlo);
    QCOMPARE(send(server.port(), body), qint16(1));
    QTRY_VERIFY(server.lines().contains("QUIT"));
    const QList<QByteArray> lines = server.lines();
    QVERIFY(lines.contains(mailFrom));
    QVERIFY(lines.contains("Content-Transfer-Encoding: " + encoding));
    QVERIFY(lines.contains(bodyLine));
    for (const QByteArray& line : lines)
        QVERIFY(line.size() <= 998);
}

void SmtpMailerTest::timeoutBoundsEachWait()
{
    // Four replies each come after 150 ms: longer together than the deadline of 250 ms,
    // which bounds each wait.
    smtpmailer::setReplyDeadline(250);
    ScriptedSmtpServer server;
    for (const QByteArray key : {"EHLO", "MAIL", "RCPT", "END"}) {
        const QByteArray text = key == "EHLO" ? "250 test.local\r\n" : "250 Ok\r\n";
        server.setReply(key, Reply{{QByteArray(), text}, 150, After::Nothing});
    }
    QCOMPARE(send(server.port()), qint16(1));
    QCOMPARE(lastTrace(), QStringLiteral("Mail sent succesfully"));
}

void SmtpMailerTest::connectionRefused()
{
    const quint16 port = SocketFixture::closedPort();
    QVERIFY(port != 0);
    QCOMPARE(send(port), qint16(-1));
    QCOMPARE(lastTrace(), QStringLiteral("Error .. No connection"));
    QVERIFY(
        m_trace.contains(QStringLiteral("Error String returned -> 10061 - Connection refused.")));
    QCOMPARE(smtpmailer::socketHandle(), 0);
}

void SmtpMailerTest::failsAtOnce_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::newRow("unresolvable host") << "no such host" << 25;
    QTest::newRow("empty host") << "" << 25;
    QTest::newRow("port 65535") << "127.0.0.1" << 65535;
    QTest::newRow("broadcast address") << "255.255.255.255" << 25;
}

void SmtpMailerTest::failsAtOnce()
{
    QFETCH(QString, server);
    QFETCH(int, port);
    QCOMPARE(
        send(quint16(port), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("n"), server),
        qint16(-1));
    // Failing before any connection means failing before any wait.
    QCOMPARE(lastTrace(), QStringLiteral("Error -Invalid Socket"));
    QVERIFY(m_trace.contains(QStringLiteral("Connect socket return value-1")));
    QVERIFY(!m_trace.contains(QStringLiteral("Connection Established...")));
}

void SmtpMailerTest::unsafeAddressIsRefused()
{
    ScriptedSmtpServer server;
    const qint16 result = smtpmailer::SendMailMessage(
        QStringLiteral("127.0.0.1"), qint16(server.port()), From,
        QStringLiteral("author@example.net>\r\nRCPT TO: <evil@example.com"), QString(), QString(),
        From, QStringLiteral("s"), QStringLiteral("b"));
    QCOMPARE(result, qint16(-1));
    QCOMPARE(lastTrace(),
             QStringLiteral("Error -Invalid address: the address holds a blank or a control "
                            "character"));
    QTest::qWait(50);
    QCOMPARE(server.connectionCount(), 0);
}

void SmtpMailerTest::headersCannotBeInjected()
{
    ScriptedSmtpServer server;
    QCOMPARE(send(server.port(), QStringLiteral("body"),
                  QStringLiteral("Hi\r\nBcc: evil@example.com"),
                  QStringLiteral("Jean\r\nX-Evil: 1")),
             qint16(1));
    QTRY_VERIFY(server.lines().contains("QUIT"));
    QVERIFY(server.lines().contains("SUBJECT: Hi  Bcc: evil@example.com"));
    QVERIFY(server.lines().contains("FROM: \"Jean  X-Evil: 1\" <jean@example.org>"));
    for (const QByteArray& line : server.lines()) {
        QVERIFY(!line.startsWith("Bcc:"));
        QVERIFY(!line.startsWith("X-Evil:"));
    }
}

void SmtpMailerTest::textBeyondAsciiIsDeclared()
{
    ScriptedSmtpServer server;
    const QString subject = QStringLiteral("Korvane v1.0 – questionnaire «rempli»");
    QCOMPARE(send(server.port(), QStringLiteral("Ça marche très bien ✓"), subject,
                  QStringLiteral("Jérôme Müller")),
             qint16(1));
    QTRY_VERIFY(server.lines().contains("QUIT"));
    const QList<QByteArray> lines = server.lines();
    QVERIFY(lines.contains("Content-Type: text/plain; charset=UTF-8"));
    QVERIFY(lines.contains("Content-Transfer-Encoding: 8bit"));
    QVERIFY(lines.contains(QStringLiteral("Ça marche très bien ✓").toUtf8()));
    // Header lines carry ASCII only; the texts come back from their encoded words.
    QByteArray subjectLine, fromLine;
    for (const QByteArray& line : lines) {
        if (line.startsWith("SUBJECT: "))
            subjectLine = line.mid(9);
        if (line.startsWith("FROM: "))
            fromLine = line.mid(6);
    }
    QCOMPARE(QString::fromUtf8(decodeWords(subjectLine)), subject);
    QVERIFY(fromLine.endsWith(" <jean@example.org>"));
    QCOMPARE(QString::fromUtf8(decodeWords(fromLine.left(fromLine.indexOf(" <")))),
             QStringLiteral("Jérôme Müller"));
    for (qsizetype i = 4; i < 14; ++i) {
        for (char c : lines.at(i))
            QVERIFY2(uchar(c) < 0x80, lines.at(i).constData());
    }
}

void SmtpMailerTest::freshSocketAfterTimeout()
{
    smtpmailer::setReplyDeadline(300);
    ScriptedSmtpServer server;
    server.setReply("MAIL", QByteArray());
    QCOMPARE(send(server.port()), qint16(0));
    QTRY_VERIFY(server.clientClosed());

    server.setReply("MAIL", "250 Ok\r\n");
    QCOMPARE(send(server.port()), qint16(1));
    QCOMPARE(server.connectionCount(), 2);
}

void SmtpMailerTest::serverCloseAfterSuccessClosesSocket()
{
    ScriptedSmtpServer server; // closes after its 221
    QCOMPARE(send(server.port()), qint16(1));
    QVERIFY(smtpmailer::socketHandle() > 0);
    QTRY_COMPARE(smtpmailer::socketHandle(), 0);
}

void SmtpMailerTest::waitsSleep()
{
    // A silent server and a one-second deadline: a wait that spun would burn the whole second.
    smtpmailer::setReplyDeadline(1000);
    ScriptedSmtpServer server;
    server.setReply("EHLO", QByteArray());
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuBefore = std::clock();
    QCOMPARE(send(server.port()), qint16(0));
    const double cpuMs = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const qint64 wallMs = wall.elapsed();
    QVERIFY(wallMs >= 1000);
    QVERIFY2(cpuMs < 0.25 * double(wallMs),
             qPrintable(QStringLiteral("%1 ms of processor time in %2 ms").arg(cpuMs).arg(wallMs)));
}

void SmtpMailerTest::handlerChainsToPreviousHandler()
{
    // The window's own handler keeps getting every message, socket ones included.
    smtpmailer::DetachMessageHandler(m_window);
    QList<quint32> seen;
    m_window->setMessageHandler([&seen](MessageWindow*, quint32 message, qintptr, qintptr) {
        seen << message;
        return qintptr(77);
    });
    smtpmailer::AttachMessageHandler(m_window);
    smtpmailer::AttachMessageHandler(m_window); // twice must not chain it to itself

    QCOMPARE(m_window->sendMessage(15, 0, 0), qintptr(77));
    QCOMPARE(m_window->sendMessage(WinsockBas::SocketMessage, 123, WinsockBas::EventWrite),
             qintptr(77));
    QCOMPARE(seen, (QList<quint32>{15, WinsockBas::SocketMessage}));
    QVERIFY(m_trace.contains(QStringLiteral("1025  123  2")));

    smtpmailer::DetachMessageHandler(m_window);
    m_trace.clear();
    QCOMPARE(m_window->sendMessage(WinsockBas::SocketMessage, 5, WinsockBas::EventConnect),
             qintptr(77));
    QVERIFY(m_trace.isEmpty()); // the mail client no longer hears it
    QCOMPARE(smtpmailer::socketHandle(), 0);
    QCOMPARE(seen.size(), 3);
}

void SmtpMailerTest::notAttachedFails()
{
    ScriptedSmtpServer server;
    smtpmailer::DetachMessageHandler(m_window);
    QCOMPARE(send(server.port()), qint16(-1));
    QCOMPARE(lastTrace(), QStringLiteral("Error -Invalid Socket"));
}

void SmtpMailerTest::highWord_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint16>("high");
    QTest::newRow("event only") << qint32(16) << qint16(0);
    QTest::newRow("refused connect") << qint32((10061 << 16) | 16) << qint16(10061);
    QTest::newRow("reset close") << qint32((10054 << 16) | 32) << qint16(10054);
    QTest::newRow("all ones") << qint32(-1) << qint16(-1);
    QTest::newRow("top bit") << qint32(0x80000000u) << qint16(-32768);
    QTest::newRow("largest") << qint32(0x7FFF0000) << qint16(32767);
}

void SmtpMailerTest::highWord()
{
    QFETCH(qint32, value);
    QFETCH(qint16, high);
    QCOMPARE(smtpmailer::HighWord(value), high);
}

void SmtpMailerTest::randomBetween()
{
    bool sawLowest = false, sawHighest = false;
    for (int i = 0; i < 20000; ++i) {
        const double small = smtpmailer::RandomBetween(3, 7);
        QVERIFY(small >= 4 && small <= 7);
        QCOMPARE(small, std::floor(small));
        sawLowest = sawLowest || small == 4;
        sawHighest = sawHighest || small == 7;
        const double big = smtpmailer::RandomBetween(9999999999999.0, 99999999999999.0);
        QVERIFY(big >= 10000000000000.0 && big <= 99999999999999.0);
        QCOMPARE(big, std::floor(big));
    }
    QVERIFY(sawLowest && sawHighest);
}

void SmtpMailerTest::makeMessageId()
{
    const QRegularExpression shape(
        QStringLiteral("^Message-ID: <\\d{14}\\.\\d{5}\\.qmail@example\\.org>$"));
    const QString first = smtpmailer::MakeMessageId(QStringLiteral("example.org"));
    const QString second = smtpmailer::MakeMessageId(QStringLiteral("example.org"));
    QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(shape.match(second).hasMatch(), qPrintable(second));
    // Two mails sent within the same second still get identifiers of their own.
    QVERIFY(first != second);
    QCOMPARE(smtpmailer::MakeMessageId(QStringLiteral("jean")).section(QLatin1Char('@'), 1),
             QStringLiteral("jean>"));
}

void SmtpMailerTest::traceIsSilentWhenOff()
{
    QStringList heard;
    smtpmailer::setTraceSink([&heard](const QString& line) { heard << line; });
    smtpmailer::TraceLine(QStringLiteral("one"));
    QVERIFY(smtpmailer::isTracing());
    const smtpmailer::TraceSink previous = smtpmailer::setTraceSink({});
    QVERIFY(previous);
    QVERIFY(!smtpmailer::isTracing());
    smtpmailer::TraceLine(QStringLiteral("two"));
    ScriptedSmtpServer server;
    QCOMPARE(send(server.port()), qint16(1));
    QCOMPARE(heard, QStringList{QStringLiteral("one")});
    QVERIFY(m_trace.isEmpty());
}

QTEST_GUILESS_MAIN(SmtpMailerTest)
#include "tst_smtpmailer.moc"
