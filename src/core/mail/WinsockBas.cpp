// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/WinsockBas.h"

#include "mail/MessageWindow.h"

#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <limits>
#include <memory>

// The POSIX calls of the mail transport are all in this file. QTcpSocket is not enough here:
// it folds a connection reset into an ordinary close and tells unreachable hosts only as text,
// while the notifications must carry the exact codes. A Windows build would put Windows
// Sockets' own calls here (they share names and shapes) and keep everything else.
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane {

namespace {

// One socket opened here, with what the notifications need.
struct SocketRecord
{
    // The descriptor is also the key in sockets() and the handle callers pass back.
    int fd = -1;
    // QPointer turns null when the window is destroyed, and deliver then drops the notification.
    QPointer<MessageWindow> window;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    // The bytes still to send are those from pendingOffset on; flushPending advances the offset
    // rather than cutting the front of the array each time.
    QByteArray pending; // accepted by SendOnSocket, not yet taken by the connection
    qsizetype pendingOffset = 0;
    // Cleared by CloseSocket; queued timers and notifier signals still hold the record and check
    // this before acting.
    bool open = true;
    // True from the start of an asynchronous connect until finishConnect; meanwhile SendOnSocket
    // refuses and ReceiveFromSocket does not re-arm reading.
    bool connecting = false;
    // Set by a failed connect, a failed send or a read error; from then on SendOnSocket returns
    // -1.
    bool broken = false;
    // Once the close event has gone out, ReceiveFromSocket stops re-arming the read notifier, so a
    // socket reports its close at most once.
    bool closeReported = false;
};

using RecordPtr = std::shared_ptr<SocketRecord>;

bool s_started = false;

// Maps each handle to its record: registerSocket inserts, CloseSocket takes out, and only handles
// found here are acted on.
QHash<qint32, RecordPtr>& sockets()
{
    // Never destroyed: sockets still open at exit are released by the system.
    static auto* table = new QHash<qint32, RecordPtr>;
    return *table;
}

RecordPtr findSocket(qint32 socket)
{
    // An unknown handle yields a null pointer, which every caller tests.
    return sockets().value(socket);
}

void deliver(const RecordPtr& record, qint32 event, qint32 error)
{
    // Nothing is delivered after CloseSocket or once the receiver is gone.
    if (!record->open || !record->window)
        return;
    // A connect refused with 10061 gives 16 | (10061 << 16) = 659357712: event in the low 16 bits,
    // error in the high 16.
    const qint32 lParam = qint32(quint32(event) | (quint32(error) << 16));
    // The handler runs synchronously and may close the socket; callers hold a RecordPtr, so the
    // record outlives the call.
    record->window->sendMessage(WinsockBas::SocketMessage, record->fd, lParam);
}

bool wouldBlock(int error)
{
    // An interrupted call is treated like a full buffer: the caller waits for the next
    // notification instead of retrying.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

void flushPending(const RecordPtr& record)
{
    while (record->pendingOffset < record->pending.size()) {
        const char* data = record->pending.constData() + record->pendingOffset;
        const size_t size = size_t(record->pending.size() - record->pendingOffset);
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE; the failure comes back as EPIPE
        // and marks the socket broken below.
        const ssize_t sent = ::send(record->fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            record->pendingOffset += sent;
            continue;
        }
        // A zero-byte send for a non-empty remainder, or any other error, falls through to broken.
        if (sent < 0 && wouldBlock(errno))
            break;
        // The connection is broken: what is left cannot go out, and the read side reports
        // the close with its error.
        record->broken = true;
        break;
    }
    // Once everything has gone out, or nothing more can, the buffer and offset are reset so the
    // next SendOnSocket tries a direct send.
    if (record->broken || record->pendingOffset >= record->pending.size()) {
        record->pending.clear();
        record->pendingOffset = 0;
    }
    // The write notifier stays armed only while bytes wait; a writable socket with nothing to send
    // would otherwise keep firing it.
    record->writeNotifier->setEnabled(!record->pending.isEmpty());
}

void finishConnect(const RecordPtr& record, int platformError)
{
    // Guards against a second outcome, and against a posted finishConnect running after
    // CloseSocket.
    if (!record->open || !record->connecting)
        return;
    record->connecting = false;
    // During connecting the write notifier only detects completion; after it, flushPending arms it
    // when needed.
    record->writeNotifier->setEnabled(false);
    if (platformError != 0) {
        record->broken = true;
        // The platform's error is reported in its mapped form, so ECONNREFUSED arrives as 10061.
        deliver(record, WinsockBas::EventConnect, WinsockBas::errorFromPlatform(platformError));
        return;
    }
    // Reading is armed only once the connection is up.
    record->readNotifier->setEnabled(true);
    deliver(record, WinsockBas::EventConnect, 0);
    // A connected socket can be written to, which the write event tells.
    deliver(record, WinsockBas::EventWrite, 0);
}

void onWritable(const RecordPtr& record)
{
    if (!record->open)
        return;
    if (record->connecting) {
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the connect's outcome, 0 when it succeeded; if getsockopt itself fails,
        // its errno stands in.
        if (::getsockopt(record->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        finishConnect(record, error);
        return;
    }
    // Once connected, writability means queued bytes can go out.
    flushPending(record);
}

void onReadable(const RecordPtr& record)
{
    if (!record->open)
        return;
    char probe;
    // Peeking one byte tells data (1), an orderly end (0) and an error (-1) apart without
    // consuming anything ReceiveFromSocket should return.
    const ssize_t peeked = ::recv(record->fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    // A wake-up with nothing to read leaves the notifier armed.
    if (peeked < 0 && wouldBlock(errno))
        return;
    // Like Windows Sockets, one read event until the data is read, one close event at all.
    record->readNotifier->setEnabled(false);
    if (peeked > 0) {
        deliver(record, WinsockBas::EventRead, 0);
        return;
    }
    // An orderly end keeps error 0; a failed peek, such as a reset, carries its mapped code, and
    // the queued bytes are dropped since they can no longer be sent.
    int error = 0;
    if (peeked < 0) {
        error = WinsockBas::errorFromPlatform(errno);
        record->broken = true;
        record->pending.clear();
        record->pendingOffset = 0;
        record->writeNotifier->setEnabled(false);
    }
    // Set before delivering, because the handler may call ReceiveFromSocket from inside deliver,
    // which must then not re-arm reading.
    record->closeReported = true;
    deliver(record, WinsockBas::EventClose, error);
}

RecordPtr registerSocket(int fd, MessageWindow* window)
{
    // Both notifiers start disabled; the caller arms what its mode needs.
    auto record = std::make_shared<SocketRecord>();
    record->fd = fd;
    record->window = window;
    // The notifiers have no parent; only CloseSocket's deleteLater removes them.
    record->readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    record->writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write);
    record->readNotifier->setEnabled(false);
    record->writeNotifier->setEnabled(false);
    // The notifiers hold the record; closing the socket deletes them and so frees it.
    QObject::connect(record->readNotifier, &QSocketNotifier::activated, record->readNotifier,
                     [record] { onReadable(record); });
    QObject::connect(record->writeNotifier, &QSocketNotifier::activated, record->writeNotifier,
                     [record] { onWritable(record); });
    sockets().insert(fd, record);
    return record;
}

int createSocket()
{
    // SOCK_CLOEXEC keeps the descriptor out of child processes.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd == 0) {
        // 0 means "no socket" to the mail client; move off it (only when stdin was closed).
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        // F_DUPFD_CLOEXEC with 1 takes the lowest free descriptor from 1 up; if it fails, moved is
        // -1 and the caller treats that as failure.
        fd = moved;
    }
    return fd;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    // The existing flags are kept and O_NONBLOCK is added to them.
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
}

// 0 when connected, else the error number (EINPROGRESS while a non-blocking one goes on).
int connectSocket(int fd, const sockaddr_in& address, bool blocking)
{
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return 0;
        // An interrupted blocking connect is tried again; a non-blocking one goes on anyway.
        if (errno != EINTR)
            return errno;
        // An interrupted non-blocking connect goes on in the background, so it is reported as in
        // progress and the write notifier learns its outcome.
        if (!blocking)
            return EINPROGRESS;
    }
}

} // namespace

bool WinsockBas::StartSockets(QString& oDescription)
{
    // POSIX sockets need no start-up; the flag only mirrors the call's contract.
    s_started = true;
    oDescription = QStringLiteral("Korvane sockets 1.1 (POSIX sockets, Qt event notifiers)");
    return true;
}

qint32 WinsockBas::OpenConnection(const QString& iHost, qint16 iPort, QString& oPeer,
                                  MessageWindow* iWindow, bool iAsync)
{
    // iPort arrives signed and is cast back: -1 becomes 65535 and is refused, 587 stays 587.
    const quint16 port = quint16(iPort);
    if (port == 0xFFFF)
        return InvalidSocket;
    // The lookup, which can block on a name, happens before any socket exists, so a failed lookup
    // leaves no descriptor behind.
    const qint32 address = ResolveHost(iHost);
    if (address == NoAddress)
        return InvalidSocket;
    // oPeer is filled before the socket is made, so it holds the target even when a later step
    // fails.
    oPeer = AddressToText(address) + QLatin1Char(':') + QString::number(port);

    const int fd = createSocket();
    if (fd < 0)
        return InvalidSocket;
    // Nobody would hear about the connection without a receiver.
    if (SetLinger(fd, 1, 0) == -1 || !iWindow) {
        ::close(fd);
        // Per the header, linger on with 0 seconds makes CloseSocket drop the connection at once.
        return InvalidSocket;
    }

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // ResolveHost already gives network byte order, so the address goes in as it is; only the port
    // needs htons.
    target.sin_addr.s_addr = quint32(address);

    if (iAsync) {
        if (!setNonBlocking(fd)) {
            ::close(fd);
            return InvalidSocket;
        }
        // Registering before connecting means the record and its notifiers exist whatever way the
        // attempt ends.
        const RecordPtr record = registerSocket(fd, iWindow);
        record->connecting = true;
        const int error = connectSocket(fd, target, false);
        if (error == EINPROGRESS) {
            // A connecting socket turns writable when the attempt ends, which onWritable resolves
            // through SO_ERROR.
            record->writeNotifier->setEnabled(true);
        } else {
            // Done at once, well or badly (loopback can do either): the outcome is still told
            // by a connect notification, after this call has returned the socket.
            QTimer::singleShot(0, record->readNotifier,
                               [record, error] { finishConnect(record, error); });
        }
        // The socket is returned even when the connect has already failed; the failure arrives
        // afterwards as a connect notification.
        return fd;
    }

    // The connect blocks, and the socket then becomes non-blocking so that later sends and reads
    // never wait.
    if (connectSocket(fd, target, true) != 0 || !setNonBlocking(fd)) {
        ::close(fd);
        return InvalidSocket;
    }
    const RecordPtr record = registerSocket(fd, iWindow);
    // The socket is already connected, so reading is armed at once.
    record->readNotifier->setEnabled(true);
    // This mode sends no connect event; the write event is posted to the event loop, so it arrives
    // after the handle has been returned.
    QTimer::singleShot(0, record->readNotifier, [record] { deliver(record, EventWrite, 0); });
    return fd;
}

// The option is set and read back; either call failing gives -1, and the value read back is not
// compared.
int WinsockBas::SetLinger(qint32 iSocket, qint16 iOnOff, qint16 iSeconds)
{
    linger option{};
    option.l_onoff = iOnOff;
    option.l_linger = iSeconds;
    if (::setsockopt(iSocket, SOL_SOCKET, SO_LINGER, &option, sizeof option) != 0)
        return -1;
    socklen_t length = sizeof option;
    if (::getsockopt(iSocket, SOL_SOCKET, SO_LINGER, &option, &length) != 0)
        return -1;
    return 0;
}

qint32 WinsockBas::ResolveHost(const QString& iHost)
{
    // inet_addr accepts a dotted address and returns it in network order; anything else goes to
    // QHostInfo::fromName, which waits for the lookup.
    const in_addr_t dotted = ::inet_addr(iHost.toUtf8().constData());
    if (dotted != INADDR_NONE)
        return qint32(dotted);
    const QHostInfo info = QHostInfo::fromName(iHost);
    if (info.error() != QHostInfo::NoError)
        return NoAddress;
    // The first IPv4 address in the lookup's order is used; a name with only IPv6 addresses gives
    // NoAddress.
    for (const QHostAddress& address : info.addresses()) {
        bool isIPv4 = false;
        const quint32 hostOrder = address.toIPv4Address(&isIPv4);
        // toIPv4Address gives host order, converted here to match the network-order result of
        // inet_addr.
        if (isIPv4)
            return qint32(qToBigEndian(hostOrder));
    }
    return NoAddress;
}

QString WinsockBas::AddressToText(qint32 iAddress)
{
    in_addr address{};
    address.s_addr = quint32(iAddress);
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &address, text, sizeof text))
        return QStringLiteral("255.255.255.255");
    return QString::fromLatin1(text).left(32);
}

QString WinsockBas::SocketErrorText(qint32 iCode)
{
    switch (iCode) {
    case 10004:
        return QStringLiteral("Interrupted system call.");
    case 10009:
        // Codes missing from this table, 0 included, give an empty string.
        return QStringLiteral("Bad file number.");
    case 10013:
        return QStringLiteral("Permission Denied.");
    case 10014:
        return QStringLiteral("Bad Address.");
    case 10022:
        return QStringLiteral("Invalid Argument.");
    case 10024:
        return QStringLiteral("Too many open files.");
    case 10035:
        return QStringLiteral("Operation would block.");
    case 10036:
        return QStringLiteral("Operation now in progress.");
    case 10037:
        return QStringLiteral("Operation already in progress.");
    case 10038:
        return QStringLiteral("Socket operation on nonsocket.");
    case 10039:
        return QStringLiteral("Destination address required.");
    case 10040:
        return QStringLiteral("Message too long.");
    case 10041:
        return QStringLiteral("Protocol wrong type for socket.");
    case 10042:
        return QStringLiteral("Protocol not available.");
    case 10043:
        return QStringLiteral("Protocol not supported.");
    case 10044:
        return QStringLiteral("Socket type not supported.");
    case 10045:
        return QStringLiteral("Operation not supported on socket.");
    case 10046:
        return QStringLiteral("Protocol family not supported.");
    case 10047:
        return QStringLiteral("Address family not supported by protocol family.");
    case 10048:
        return QStringLiteral("Address already in use.");
    case 10049:
        return QStringLiteral("Can't assign requested address.");
    case 10050:
        return QStringLiteral("Network is down.");
    case 10051:
        return QStringLiteral("Network is unreachable.");
    case 10052:
        return QStringLiteral("Network dropped connection.");
    case 10053:
        return QStringLiteral("Software caused connection abort.");
    case 10054:
        return QStringLiteral("Connection reset by peer.");
    case 10055:
        return QStringLiteral("No buffer space available.");
    case 10056:
        return QStringLiteral("Socket is already connected.");
    case 10057:
        return QStringLiteral("Socket is not connected.");
    case 10058:
        return QStringLiteral("Can't send after socket shutdown.");
    case 10059:
        return QStringLiteral("Too many references: can't splice.");
    case 10060:
        return QStringLiteral("Connection timed out.");
    case 10061:
        return QStringLiteral("Connection refused.");
    case 10062:
        return QStringLiteral("Too many levels of symbolic links.");
    case 10063:
        return QStringLiteral("File name too long.");
    case 10064:
        return QStringLiteral("Host is down.");
    case 10065:
        return QStringLiteral("No route to host.");
    case 10066:
        return QStringLiteral("Directory not empty.");
    case 10067:
        return QStringLiteral("Too many processes.");
    case 10068:
        return QStringLiteral("Too many users.");
    case 10069:
        return QStringLiteral("Disk quota exceeded.");
    case 10070:
        return QStringLiteral("Stale NFS file handle.");
    case 10071:
        return QStringLiteral("Too many levels of remote in path.");
    case 10091:
        return QStringLiteral("Network subsystem is unusable.");
    case 10092:
        return QStringLiteral("Winsock DLL cannot support this application.");
    case 10093:
        return QStringLiteral("Winsock not initialized.");
    case 10101:
        return QStringLiteral("Disconnect.");
    case 11001:
        return QStringLiteral("Host not found.");
    case 11002:
        return QStringLiteral("Nonauthoritative host not found.");
    case 11003:
        return QStringLiteral("Nonrecoverable error.");
    case 11004:
        return QStringLiteral("Valid name, no data record of requested type.");
    default:
        return QString();
    }
}

qint32 WinsockBas::SendOnSocket(qint32 iSocket, const QByteArray& iData)
{
    // Empty data returns 0 before the handle is looked up, so even an unknown handle gives 0 here.
    if (iData.isEmpty())
        return 0;
    const RecordPtr record = findSocket(iSocket);
    if (!record || record->connecting || record->broken)
        return -1;
    // Data longer than qint32 can count is cut at that size, and the count returned covers only
    // the part taken.
    const qint32 total = qint32(qMin<qsizetype>(iData.size(), std::numeric_limits<qint32>::max()));
    if (!record->pending.isEmpty()) {
        // Keep the order: these bytes go after the ones still waiting.
        record->pending.append(iData.constData(), total);
        return total;
    }
    // With nothing waiting, a direct send is tried first.
    ssize_t sent = ::send(iSocket, iData.constData(), size_t(total), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (!wouldBlock(errno))
            return -1;
        // A full socket buffer counts as nothing sent, so all the bytes are queued.
        sent = 0;
    }
    // For 1000 bytes of which the connection takes 600, the last 400 are queued, the write
    // notifier is armed, and 1000 is returned.
    if (sent < total) {
        record->pending = iData.mid(sent, total - sent);
        record->pendingOffset = 0;
        record->writeNotifier->setEnabled(true);
    }
    return total;
}

qint32 WinsockBas::SendOnSocket(qint32 iSocket, const QString& iData)
{
    return SendOnSocket(iSocket, iData.toUtf8());
}

qint32 WinsockBas::ReceiveFromSocket(qint32 iSocket, char* oBuffer, qint32 iLength)
{
    const RecordPtr record = findSocket(iSocket);
    if (!record || iLength < 0)
        return -1;
    ssize_t received;
    do {
        // Retries only on interruption; a would-block comes back as -1, the same as an error.
        received = ::recv(iSocket, oBuffer, size_t(iLength), MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    // Each read re-arms the read notifier, which onReadable disabled, so the next data brings a
    // new read event; not while connecting, nor after the close was reported.
    if (!record->connecting && !record->closeReported)
        record->readNotifier->setEnabled(true);
    return received < 0 ? -1 : qint32(received);
}

int WinsockBas::CloseSocket(qint32 iSocket)
{
    // Taking the entry out first makes a later call with the same handle fail with -1 rather than
    // act on a descriptor number the system has reused.
    const RecordPtr record = sockets().take(iSocket);
    if (!record)
        return -1;
    // Posted timers and notifier signals still holding the record see this and do nothing.
    record->open = false;
    // The notifiers go before the descriptor, and later: this may run inside their signal.
    record->readNotifier->setEnabled(false);
    record->writeNotifier->setEnabled(false);
    record->readNotifier->deleteLater();
    record->writeNotifier->deleteLater();
    ::close(record->fd);
    return 0;
}

qint32 WinsockBas::errorFromPlatform(int platformError)
{
    switch (platformError) {
    case 0:
        return 0;
    case EINTR:
        return 10004;
    case EBADF:
        return 10009;
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    // EWOULDBLOCK often equals EAGAIN; the #if avoids a duplicate case label where they are the
    // same.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
    case EPIPE:
        return 10058;
    case ETOOMANYREFS:
        return 10059;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case ELOOP:
        return 10062;
    case ENAMETOOLONG:
        return 10063;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    case ENOTEMPTY:
        return 10066;
#ifdef EPROCLIM
    // EPROCLIM is defined on some platforms only, hence the #ifdef.
    case EPROCLIM:
        return 10067;
#endif
    case EUSERS:
        return 10068;
    case EDQUOT:
        return 10069;
    case ESTALE:
        return 10070;
    case EREMOTE:
        return 10071;
    default:
        // Still an error: a notification must never read as a success.
        return 10022;
    }
}

} // namespace korvane
