// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

class MessageWindow;

// The program's only network code: outgoing TCP connections whose progress is reported to a
// MessageWindow, plus sending, name resolution and error texts.
//
// Notifications keep the shape the mail client was written against: message 1025, the socket
// as first parameter, and as second parameter the event in the low 16 bits (read 1, write 2,
// connect 16, close 32) and a Windows Sockets error code in the high 16 bits (10061 refused,
// 10054 reset ...), mapped from the platform's error numbers. They are delivered from the event
// loop of the thread that opened the connection, never from inside one of these calls.
//
// Socket handles are the platform's descriptors, always above 0. Only sockets opened here are
// acted on: closing or reading an unknown handle fails instead of touching another descriptor.
class WinsockBas
{
public:
    static constexpr quint32 SocketMessage = 1025;
    static constexpr qint32 EventRead = 1;
    static constexpr qint32 EventWrite = 2;
    static constexpr qint32 EventConnect = 16;
    static constexpr qint32 EventClose = 32;
    static constexpr qint32 EventMask = 0x33;
    static constexpr qint32 InvalidSocket = -1;
    static constexpr qint32 NoAddress = -1;

    // Starts the layer once per process; the description names what lies underneath.
    static bool StartSockets(QString& oDescription);

    // Opens a TCP connection to iHost (dotted address or name) and iPort (65535 travels as -1
    // and is refused). oPeer receives "address:port". In the asynchronous mode the connection
    // goes on in the background and its outcome arrives as a connect notification; in the
    // synchronous mode it is made before returning. Returns the socket, or -1.
    static qint32 OpenConnection(const QString& iHost, qint16 iPort, QString& oPeer,
                                 MessageWindow* iWindow, bool iAsync);

    // Linger on with a time of 0 makes closing drop the connection at once. 0 or -1.
    static int SetLinger(qint32 iSocket, qint16 iOnOff, qint16 iSeconds);

    // The IPv4 address in network byte order, or -1 (so "255.255.255.255" cannot be told from
    // a failure, and is looked up as a name).
    static qint32 ResolveHost(const QString& iHost);
    static QString AddressToText(qint32 iAddress);
    static QString SocketErrorText(qint32 iCode);

    // Queues all the bytes for sending and returns their number, 0 when there is nothing to
    // send, -1 when the socket is unknown, not connected or broken. Bytes the connection
    // cannot take at once are sent as it drains, never dropped.
    static qint32 SendOnSocket(qint32 iSocket, const QByteArray& iData);
    // Text goes out as UTF-8.
    static qint32 SendOnSocket(qint32 iSocket, const QString& iData);

    // Reads at most iLength bytes without waiting: their number, 0 at the end of the stream,
    // -1 on an error or when nothing is there. Reading re-arms the read notification.
    static qint32 ReceiveFromSocket(qint32 iSocket, char* oBuffer, qint32 iLength);

    // Closes the socket (dropping the connection when linger is 0). 0, or -1 when unknown.
    static int CloseSocket(qint32 iSocket);

    // The Windows Sockets code for one of this platform's error numbers (errno).
    static qint32 errorFromPlatform(int platformError);
};

} // namespace korvane
