// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketFixture.h"
#include "mail/WinsockBas.h"

#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <sys/socket.h>

using namespace korvane;

// Exercises the WinsockBas socket layer on a POSIX system. It checks the Winsock-style error
// texts, the mapping of errno values to those codes, host resolution and address formatting, and
// connections opened against a local SocketFixture listener. In asynchronous mode the layer
// reports connect, write, read and close events to a SocketRecorder, each with the socket and an
// error code. These reports arrive only after the call returns, so the tests wait with QTRY
// macros. In synchronous mode the open blocks until connected and fails at once on refusal.
// Handles the layer did not open, or has already closed, are refused with -1.
class WinsockBasTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void socketErrorText_data();
    void socketErrorText();
    void errorFromPlatform_data();
    void errorFromPlatform();
    void resolveHost_data();
    void resolveHost();
    void addressToText();
    void port65535FailsBeforeAnything();
    void noReceiverFails();
    void asyncConnectReadAndClose();
    void resetIsReportedWithItsCode();
    void refusedIsReportedOnConnect();
    void synchronousMode();
    void sendOnSocket();
    void largeSendArrivesWhole();
    void setLingerAndUnknownSockets();
};

void WinsockBasTest::initTestCase()
{
    QString description;
    QVERIFY(WinsockBas::StartSockets(description));
    // A successful start also fills in a description, which must not be empty.
    QVERIFY(!description.isEmpty());
    QVERIFY(WinsockBas::StartSockets(description)); // a second start is harmless
}

void WinsockBasTest::socketErrorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Each known code is paired with its exact text. The last six rows are codes outside the
    // table, for which the text must be empty.
    const QList<QPair<int, const char*>> table = {
        {10004, "Interrupted system call."},
        {10009, "Bad file number."},
        {10013, "Permission Denied."},
        {10014, "Bad Address."},
        {10022, "Invalid Argument."},
        {10024, "Too many open files."},
        {10035, "Operation would block."},
        {10036, "Operation now in progress."},
        {10037, "Operation already in progress."},
        {10038, "Socket operation on nonsocket."},
        {10039, "Destination address required."},
        {10040, "Message too long."},
        {10041, "Protocol wrong type for socket."},
        {10042, "Protocol not available."},
        {10043, "Protocol not supported."},
        {10044, "Socket type not supported."},
        {10045, "Operation not supported on socket."},
        {10046, "Protocol family not supported."},
        {10047, "Address family not supported by protocol family."},
        {10048, "Address already in use."},
        {10049, "Can't assign requested address."},
        {10050, "Network is down."},
        {10051, "Network is unreachable."},
        {10052, "Network dropped connection."},
        {10053, "Software caused connection abort."},
        {10054, "Connection reset by peer."},
        {10055, "No buffer space available."},
        {10056, "Socket is already connected."},
        {10057, "Socket is not connected."},
        {10058, "Can't send after socket shutdown."},
        {10059, "Too many references: can't splice."},
        {10060, "Connection timed out."},
        {10061, "Connection refused."},
        {10062, "Too many levels of symbolic links."},
        {10063, "File name too long."},
        {10064, "Host is down."},
        {10065, "No route to host."},
        {10066, "Directory not empty."},
        {10067, "Too many processes."},
        {10068, "Too many users."},
        {10069, "Disk quota exceeded."},
        {10070, "Stale NFS file handle."},
        {10071, "Too many levels of remote in path."},
        {10091, "Network subsystem is unusable."},
        {10092, "Winsock DLL cannot support this application."},
        {10093, "Winsock not initialized."},
        {10101, "Disconnect."},
        {11001, "Host not found."},
        {11002, "Nonauthoritative host not found."},
        {11003, "Nonrecoverable error."},
        {11004, "Valid name, no data record of requested type."},
        // Outside the table.
        {0, ""},
        {-1, ""},
        {10000, ""},
        {10072, ""},
        {10090, ""},
        {11005, ""},
    };
    // Rows are named after the code, so a failing row points straight at the code it covers.
    for (const auto& [code, text] : table)
        QTest::addRow("%d", code) << code << QString::fromLatin1(text);
}

void WinsockBasTest::socketErrorText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(WinsockBas::SocketErrorText(code), text);
}

void WinsockBasTest::errorFromPlatform_data()
{
    QTest::addColumn<int>("platformError");
    QTest::addColumn<int>("code");
    // Zero means no error and must map to zero, not to a failure code.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("refused") << int(ECONNREFUSED) << 10061;
    QTest::newRow("reset") << int(ECONNRESET) << 10054;
    QTest::newRow("timed out") << int(ETIMEDOUT) << 10060;
    QTest::newRow("network unreachable") << int(ENETUNREACH) << 10051;
    QTest::newRow("host unreachable") << int(EHOSTUNREACH) << 10065;
    QTest::newRow("aborted") << int(ECONNABORTED) << 10053;
    QTest::newRow("would block") << int(EAGAIN) << 10035;
    QTest::newRow("in progress") << int(EINPROGRESS) << 10036;
    QTest::newRow("address in use") << int(EADDRINUSE) << 10048;
    QTest::newRow("not connected") << int(ENOTCONN) << 10057;
    QTest::newRow("firewall") << int(EPERM) << 10013;
    // No Windows counterpart: still an error, never a success.
    QTest::newRow("unknown") << int(EIO) << 10022;
}

void WinsockBasTest::errorFromPlatform()
{
    QFETCH(int, platformError);
    QFETCH(int, code);
    QCOMPARE(WinsockBas::errorFromPlatform(platformError), code);
}

void WinsockBasTest::resolveHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address"); // empty: resolution fails with -1
    QTest::newRow("dotted") << "127.0.0.1"
                            << "127.0.0.1";
    QTest::newRow("dotted private") << "10.1.2.3"
                                    << "10.1.2.3";
    // In the classic dotted notation the last number fills the remaining bytes, so 127.1 reads as
    // 127.0.0.1.
    QTest::newRow("short dotted form") << "127.1"
                                       << "127.0.0.1";
    QTest::newRow("name from hosts file") << "localhost"
                                          << "127.0.0.1";
    // All ones is also the failure value: looked up as a name, it still means failure.
    QTest::newRow("broadcast") << "255.255.255.255"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not a host name") << "no such host"
                                     << "";
}

void WinsockBasTest::resolveHost()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    const qint32 resolved = WinsockBas::ResolveHost(host);
    // An empty expected address means resolution must return NoAddress. Otherwise the result must
    // be a real address that formats back to the expected text.
    if (address.isEmpty()) {
        QCOMPARE(resolved, WinsockBas::NoAddress);
    } else {
        QVERIFY(resolved != WinsockBas::NoAddress);
        QCOMPARE(WinsockBas::AddressToText(resolved), address);
    }
}

void WinsockBasTest::addressToText()
{
    // The address is in network byte order.
    QCOMPARE(WinsockBas::AddressToText(qint32(qToBigEndian(quint32(0xC0A80001)))),
             QStringLiteral("192.168.0.1"));
    QCOMPARE(WinsockBas::AddressToText(0), QStringLiteral("0.0.0.0"));
    // -1 has every bit set, so each of the four octets prints as 255.
    QCOMPARE(WinsockBas::AddressToText(-1), QStringLiteral("255.255.255.255"));
}

void WinsockBasTest::port65535FailsBeforeAnything()
{
    SocketRecorder window;
    QString peer = QStringLiteral("untouched");
    // 65535 travels in the 16-bit argument as -1.
    QCOMPARE(
        WinsockBas::OpenConnection(QStringLiteral("127.0.0.1"), qint16(-1), peer, &window, true),
        WinsockBas::InvalidSocket);
    // The peer text is left as it was, which shows the call gave up before resolving or
    // connecting.
    QCOMPARE(peer, QStringLiteral("untouched"));
    // The short wait gives any queued notification time to arrive before the check that none came.
    QTest::qWait(20);
    QVERIFY(window.notes.isEmpty());
}

void WinsockBasTest::noReceiverFails()
{
    // A listener exists here, yet the asynchronous open with no window to notify still fails.
    SocketFixture fixture;
    QVERIFY(fixture.isListening());
    QString peer;
    QCOMPARE(WinsockBas::OpenConnection(QStringLiteral("127.0.0.1"), qint16(fixture.port()), peer,
                                        nullptr, true),
             WinsockBas::InvalidSocket);
}

void WinsockBasTest::asyncConnectReadAndClose()
{
    SocketFixture fixture;
    QVERIFY(fixture.isListening());
    SocketRecorder& window = fixture.window();
    const qint32 socket = fixture.open(QStringLiteral("localhost"));
    QVERIFY(socket > 0);
    // The peer text gives the resolved address with the port, even when the host was given by
    // name.
    QCOMPARE(fixture.peer(), QStringLiteral("127.0.0.1:%1").arg(fixture.port()));
    // Nothing is told from inside the call itself.
    QVERIFY(window.notes.isEmpty());

    // Events are delivered later through the event loop, so each check polls until the event shows
    // up.
    QTRY_VERIFY(window.has(WinsockBas::EventConnect));
    QCOMPARE(window.of(WinsockBas::EventConnect).socket, socket);
    QCOMPARE(window.of(WinsockBas::EventConnect).error, 0);
    QTRY_VERIFY(window.has(WinsockBas::EventWrite));
    // The connect event must be recorded before the first write event.
    QVERIFY(window.indexOf(WinsockBas::EventConnect) < window.indexOf(WinsockBas::EventWrite));

    QTcpSocket* client = fixture.accept();
    QVERIFY(client);
    client->write("220 hello\r\n");
    QTRY_VERIFY(window.has(WinsockBas::EventRead));
    QCOMPARE(window.of(WinsockBas::EventRead).socket, socket);
    char buffer[100];
    // "220 hello\r\n" is 3 + 1 + 5 + 2 = 11 bytes, all of which are returned by one receive.
    QCOMPARE(WinsockBas::ReceiveFromSocket(socket, buffer, 100), 11);
    QCOMPARE(QByteArray(buffer, 11), QByteArray("220 hello\r\n"));

    // One read event per arrival: after the data is read, more data brings another one.
    window.notes.clear();
    client->write("250 ok\r\n");
    QTRY_VERIFY(window.has(WinsockBas::EventRead));
    QCOMPARE(WinsockBas::ReceiveFromSocket(socket, buffer, 3), 3);
    QCOMPARE(QByteArray(buffer, 3), QByteArray("250"));
    // Only 3 of the 8 bytes of "250 ok\r\n" were read, so a second read event follows for the
    // remaining 5.
    QTRY_COMPARE(window.notes.size(), 2); // the rest is still there
    QCOMPARE(WinsockBas::ReceiveFromSocket(socket, buffer, 100), 5);

    // The server's normal close is a close event without error, told once.
    window.notes.clear();
    client->disconnectFromHost();
    QTRY_VERIFY(window.has(WinsockBas::EventClose));
    QCOMPARE(window.of(WinsockBas::EventClose).error, 0);
    QCOMPARE(window.of(WinsockBas::EventClose).socket, socket);
    // Waiting 50 ms and then counting one note shows the close is not reported a second time.
    QTest::qWait(50);
    QCOMPARE(window.notes.size(), 1);

    QCOMPARE(WinsockBas::CloseSocket(socket), 0);
    // After a close the handle is unknown to the layer, so a second close and any later receive
    // both return -1.
    QCOMPARE(WinsockBas::CloseSocket(socket), -1);
    QCOMPARE(WinsockBas::ReceiveFromSocket(socket, buffer, 100), -1);
}

void WinsockBasTest::resetIsReportedWithItsCode()
{
    SocketFixture fixture;
    QVERIFY(fixture.isListening());
    SocketRecorder& window = fixture.window();
    const qint32 socket = fixture.open();
    QVERIFY(socket > 0);
    QTcpSocket* client = fixture.accept();
    QVERIFY(client);
    // A linger time of zero makes abort reset the connection instead of closing it normally. The
    // layer must then report a close with error 10054, "Connection reset by peer."
    const linger option{1, 0};
    QCOMPARE(::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option,
                          sizeof option),
             0);
    client->abort();
    QTRY_VERIFY(window.has(WinsockBas::EventClose));
    QCOMPARE(window.of(WinsockBas::EventClose).error, 10054);
    // A broken connection takes nothing more.
    QCOMPARE(WinsockBas::SendOnSocket(socket, QByteArray("QUIT\r\n")), -1);
    // A connection that was reset still belongs to the layer until it is closed, so the close
    // succeeds.
    QCOMPARE(WinsockBas::CloseSocket(socket), 0);
}

void WinsockBasTest::refusedIsReportedOnConnect()
{
    SocketRecorder window;
    QString peer;
    const quint16 port = SocketFixture::closedPort();
    const qint32 socket =
        WinsockBas::OpenConnection(QStringLiteral("127.0.0.1"), qint16(port), peer, &window, true);
    // An asynchronous open returns a handle even when the port refuses. The refusal arrives later
    // as a connect event with error 10061, "Connection refused."
    QVERIFY(socket > 0);
    QTRY_VERIFY(window.has(WinsockBas::EventConnect));
    QCOMPARE(window.of(WinsockBas::EventConnect).error, 10061);
    QCOMPARE(window.of(WinsockBas::EventConnect).socket, socket);
    QTest::qWait(20);
    // A failed connect is never followed by a write event, and sending on that socket fails.
    QVERIFY(!window.has(WinsockBas::EventWrite));
    QCOMPARE(WinsockBas::SendOnSocket(socket, QByteArray("HELO x\r\n")), -1);
    QCOMPARE(WinsockBas::CloseSocket(socket), 0);

    // The synchronous mode fails at once instead.
    QCOMPARE(
        WinsockBas::OpenConnection(QStringLiteral("127.0.0.1"), qint16(port), peer, &window, false),
        WinsockBas::InvalidSocket);
}

void WinsockBasTest::synchronousMode()
{
    SocketFixture fixture;
    QVERIFY(fixture.isListening());
    SocketRecorder& window = fixture.window();
    // Passing false selects the synchronous mode, where the open returns only once the connection
    // exists.
    const qint32 socket = fixture.open(QStringLiteral("127.0.0.1"), false);
    QVERIFY(socket > 0);
    QCOMPARE(fixture.peer(), QStringLiteral("127.0.0.1:%1").arg(fixture.port()));
    // Connected already: it can send at once, and no connect event follows.
    QCOMPARE(WinsockBas::SendOnSocket(socket, QStringLiteral("HELO é\r\n")), 9);
    QTcpSocket* client = fixture.accept();
    QVERIFY(client);
    QTRY_COMPARE(client->bytesAvailable(), 9);
    QCOMPARE(client->readAll(), QByteArray("HELO \xC3\xA9\r\n"));
    client->write("x");
    QTRY_VERIFY(window.has(WinsockBas::EventRead));
    // A write event is still recorded in synchronous mode, but a connect event never is.
    QVERIFY(window.has(WinsockBas::EventWrite));
    QVERIFY(!window.has(WinsockBas::EventConnect));
    QCOMPARE(WinsockBas::CloseSocket(socket), 0);
}

void WinsockBasTest::sendOnSocket()
{
    SocketFixture fixture;
    QVERIFY(fixture.isListening());
    const qint32 socket = fixture.open();
    QTcpSocket* client = fixture.accept();
    QVERIFY(client);

    // Sending an empty string or an empty byte array succeeds and returns 0.
    QCOMPARE(WinsockBas::SendOnSocket(socket, QString()), 0);
    QCOMPARE(WinsockBas::SendOnSocket(socket, QByteArray()), 0);
    QCOMPARE(WinsockBas::SendOnSocket(socket, QByteArray("MAIL FROM: <a@b>\r\n")), 18);
    QTRY_COMPARE(client->bytesAvailable(), 18);
    QCOMPARE(client->readAll(), QByteArray("MAIL FROM: <a@b>\r\n"));
    // A handle the layer never handed out is refused, just like one it has already closed.
    QCOMPARE(WinsockBas::SendOnSocket(socket + 1000, QByteArray("x")), -1);
    QCOMPARE(WinsockBas::CloseSocket(socket), 0);
    QCOMPARE(WinsockBas::SendOnSocket(socket, QByteArray("x")), -1);
}

void WinsockBasTest::largeSendArrivesWhole()
{
    // More than the connection takes at once: what it cannot take yet is sent as it drains.
    SocketFixture fixture;
    QVERIFY(fixture.isListening());
    const qint32 socket = fixture.open();
    QTcpSocket* client = fixture.accept();
    QVERIFY(client);

    // An 8 MiB buffer is filled with a pattern whose offset shifts every 4096 bytes. A block that
    // is lost, repeated or reordered would therefore not match.
    QByteArray first(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < first.size(); ++i)
        first[i] = char('a' + (i * 7 + i / 4096) % 26);
    const QByteArray second("\r\n.\r\n");
    // Each send returns the full size at once, even though the connection cannot take the data
    // yet.
    QCOMPARE(WinsockBas::SendOnSocket(socket, first), qint32(first.size()));
    QCOMPARE(WinsockBas::SendOnSocket(socket, second), qint32(second.size()));

    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT(
        (received += client->readAll(), received.size() >= first.size() + second.size()), 20000);
    QCOMPARE(received.size(), first.size() + second.size());
    QVERIFY(received == first + second);
    QCOMPARE(WinsockBas::CloseSocket(socket), 0);
}

void WinsockBasTest::setLingerAndUnknownSockets()
{
    // A plain descriptor made outside the layer, used to show which calls accept foreign
    // descriptors.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(fd > 0);
    // SetLinger works on any descriptor, and the option read back through getsockopt confirms it.
    QCOMPARE(WinsockBas::SetLinger(fd, 1, 0), 0);
    linger option{};
    socklen_t length = sizeof option;
    QCOMPARE(::getsockopt(fd, SOL_SOCKET, SO_LINGER, &option, &length), 0);
    QCOMPARE(option.l_onoff, 1);
    QCOMPARE(option.l_linger, 0);
    // Not opened by the layer: it refuses to close or read it.
    QCOMPARE(WinsockBas::CloseSocket(fd), -1);
    char c;
    QCOMPARE(WinsockBas::ReceiveFromSocket(fd, &c, 1), -1);
    ::close(fd);
    // A negative descriptor makes SetLinger fail with -1.
    QCOMPARE(WinsockBas::SetLinger(-5, 1, 0), -1);
}

QTEST_GUILESS_MAIN(WinsockBasTest)
#include "tst_winsockbas.moc"
