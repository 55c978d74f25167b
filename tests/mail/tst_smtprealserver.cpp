// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketFixture.h"
#include "mail/MessageWindow.h"
#include "mail/WinsockBas.h"
#include "mail/smtpmailer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace korvane;

namespace {

// Debian's interpreter: the one on PATH may not see Debian's Python packages.
const QString Python = QStringLiteral("/usr/bin/python3");

// Runs the SMTP client end to end against an aiosmtpd server started through /usr/bin/python3,
// then checks the stored message byte for byte. initTestCase skips every test when that
// interpreter cannot import aiosmtpd, and otherwise starts the socket layer. messageArrivesWhole
// starts the server on a loopback port and polls until it accepts connections. It then sends one
// message with short deadlines and a trace sink, restores the mailer's global settings, and reads
// the single file found under maildir/new. cleanup stops the server after each test, first with
// terminate and then with kill.
bool aiosmtpdAvailable()
{
    if (!QFileInfo(Python).isExecutable())
        return false;
    QProcess probe;
    probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
    // The 20 second limit leaves room for a slow first import. A crash or a nonzero exit both
    // count as unavailable.
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

bool waitUntilListening(quint16 port, QProcess& server)
{
    const QDeadlineTimer deadline(20000);
    // The loop also stops as soon as the server process exits, so a server that fails at startup
    // does not cost the full 20 seconds.
    while (!deadline.hasExpired() && server.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // Each attempt uses a fresh socket and waits 200 ms, then pauses 100 ms while still
        // processing events.
        if (probe.waitForConnected(200))
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

// The client against a real SMTP server (aiosmtpd, Debian's python3-aiosmtpd), started on a
// free loopback port for the test and stopped after it.
class SmtpRealServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void messageArrivesWhole();
    void cleanup();

private:
    // Kept as a member rather than a local so that cleanup can still stop the server when a failed
    // check leaves the test function early.
    QProcess m_server;
};

void SmtpRealServerTest::initTestCase()
{
    // A QSKIP in initTestCase skips the whole test case, not just one function.
    if (!aiosmtpdAvailable())
        QSKIP("/usr/bin/python3 cannot import aiosmtpd (Debian package python3-aiosmtpd)");
    QString description;
    // The socket layer must be started before the mailer opens any connection.
    QVERIFY(WinsockBas::StartSockets(description));
}

void SmtpRealServerTest::messageArrivesWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString maildir = dir.filePath(QStringLiteral("maildir"));
    // The server is told to listen on this port, and waitUntilListening polls the same port.
    const quint16 port = SocketFixture::closedPort();
    // Merging stderr into stdout lets the failure message below show the server's error output as
    // well.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(Python,
                   {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                    QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(port),
                    QStringLiteral("-c"), QStringLiteral("aiosmtpd.handlers.Mailbox"), maildir});
    QVERIFY(m_server.waitForStarted(10000));
    // If the server never listens, everything it printed becomes the failure message.
    QVERIFY2(waitUntilListening(port, m_server), m_server.readAll().constData());

    QStringList trace;
    // The trace lines are kept only so they can be shown if sending fails.
    smtpmailer::setTraceSink([&trace](const QString& line) { trace << line; });
    smtpmailer::setConnectDeadline(5000);
    smtpmailer::setReplyDeadline(5000);
    MessageWindow window;
    smtpmailer::AttachMessageHandler(&window);
    const QString body = QStringLiteral(
        "Question 1 sur 5\r\n=> Trouvez-vous qu'il est utile ?\r\n\r\n(2) : Assez utile\r\n"
        ".\r\n..deux points\r\nCommentaire : très bien, merci ✓\r\nfin");
    // A port above 32767 becomes negative in qint16. The mailer receives the same bits, as the
    // 65535 case in the WinsockBas tests shows.
    const qint16 result = smtpmailer::SendMailMessage(
        QStringLiteral("127.0.0.1"), qint16(port), QStringLiteral("jean@example.org"),
        QStringLiteral("author@example.net"), QStringLiteral("Jean Dupont"),
        QStringLiteral("Korvane Author"), QStringLiteral("jean@example.org"),
        QStringLiteral("Korvane v1.0.1"), body);
    // The mailer's global state is reset before the result is checked. A failing QVERIFY2 returns
    // at once, and that would otherwise leave the sink holding a reference to the local trace
    // list.
    smtpmailer::closeSocket();
    smtpmailer::DetachMessageHandler(&window);
    smtpmailer::setTraceSink({});
    smtpmailer::setConnectDeadline(smtpmailer::DefaultDeadlineMs);
    smtpmailer::setReplyDeadline(smtpmailer::DefaultDeadlineMs);
    QVERIFY2(result == 1, qPrintable(trace.join(QLatin1Char('\n'))));

    const QDir received(maildir + QStringLiteral("/new"));
    // The server may write the file after the SMTP reply, so the check polls for up to 10 seconds
    // for exactly one file.
    QTRY_COMPARE_WITH_TIMEOUT(received.entryList(QDir::Files).size(), 1, 10000);
    QFile file(received.filePath(received.entryList(QDir::Files).first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray stored = file.readAll();
    // Line endings are normalised to LF so the checks do not depend on how the server stores line
    // breaks.
    stored.replace("\r\n", "\n");

    // The first empty line ends the headers, and a position above zero means at least one header
    // line exists.
    const qsizetype split = stored.indexOf("\n\n");
    QVERIFY(split > 0);
    const QList<QByteArray> headers = stored.left(split).split('\n');
    QVERIFY(headers.contains("X-MailFrom: jean@example.org"));
    QVERIFY(headers.contains("X-RcptTo: author@example.net"));
    QVERIFY(headers.contains("FROM: Jean Dupont <jean@example.org>"));
    QVERIFY(headers.contains("TO: Korvane Author <author@example.net>"));
    QVERIFY(headers.contains("SUBJECT: Korvane v1.0.1"));
    QVERIFY(headers.contains("Content-Type: text/plain; charset=UTF-8"));
    QVERIFY(headers.contains("Content-Transfer-Encoding: 8bit"));
    bool messageId = false;
    for (const QByteArray& header : headers)
        messageId = messageId ||
                    (header.startsWith("Message-ID: <") && header.endsWith(".qmail@example.org>"));
    QVERIFY(messageId);

    // The whole text, its dot lines restored by the server, right after the empty line that
    // ends the headers, and nothing after its last line.
    QByteArray expected = body.toUtf8();
    expected.replace("\r\n", "\n");
    // The extra trailing newline is the line break that ends the last body line ("fin"). Without
    // it the stored text would not end in a complete line.
    QCOMPARE(stored.mid(split + 2), expected + "\n");
}

// Runs after each test function, so a server left running by a failed test is still stopped. After
// a 5 second wait, a process that ignores terminate is killed.
void SmtpRealServerTest::cleanup()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

// A core application without a GUI, which still provides the event loop that qWait and the QTRY
// macros rely on.
QTEST_GUILESS_MAIN(SmtpRealServerTest)
#include "tst_smtprealserver.moc"
