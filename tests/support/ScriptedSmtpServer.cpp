// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedSmtpServer.h"

#include <QTimer>

#include <sys/socket.h>

namespace korvane {

// By default each key has a reply that accepts it, and the server closes the connection after
// answering QUIT.
ScriptedSmtpServer::ScriptedSmtpServer()
{
    setReply("GREETING", "220 test.local ESMTP ready\r\n");
    setReply("EHLO", "250-test.local\r\n250-PIPELINING\r\n250 8BITMIME\r\n");
    setReply("HELO", "250 test.local\r\n");
    setReply("MAIL", "250 2.1.0 Ok\r\n");
    setReply("RCPT", "250 2.1.5 Ok\r\n");
    setReply("DATA", "354 End data with <CR><LF>.<CR><LF>\r\n");
    setReply("END", "250 2.0.0 Ok: queued\r\n");
    setReply("QUIT", "221 2.0.0 Bye\r\n", After::Close);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedSmtpServer::onNewConnection);
    // Port 0 lets the system choose a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

void ScriptedSmtpServer::setReply(const QByteArray& key, Reply reply)
{
    m_replies.insert(key, std::move(reply));
}

// Empty text gives a reply with no chunks: nothing is written, but `after` still takes effect.
void ScriptedSmtpServer::setReply(const QByteArray& key, const QByteArray& text, After after)
{
    Reply reply;
    if (!text.isEmpty())
        reply.chunks << text;
    reply.after = after;
    setReply(key, reply);
}

void ScriptedSmtpServer::onNewConnection()
{
    // Each new connection becomes the current one and resets the state kept per connection.
    // m_lines and m_message are not reset, so they build up over all connections.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        m_socket = socket;
        m_buffer.clear();
        m_inData = false;
        m_clientClosed = false;
        m_closing = false;
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedSmtpServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // This counts as the client's close only on the current socket, and only if answer()
            // has not begun a close of its own.
            if (socket == m_socket && !m_closing)
                m_clientClosed = true;
            socket->deleteLater();
        });
        // The greeting is sent as soon as the client connects.
        answer("GREETING");
    }
}

void ScriptedSmtpServer::onReadyRead()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // Data from earlier connections is ignored.
    if (!socket || socket != m_socket)
        return;
    m_buffer += socket->readAll();
    // Only complete lines are taken. A partial line stays in m_buffer until the next read
    // completes it.
    for (qsizetype end; (end = m_buffer.indexOf("\r\n")) >= 0;) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        m_lines << line;
        if (m_inData) {
            // A lone dot ends the message. Any other line loses one leading dot, so "..x" is
            // stored as ".x".
            if (line == ".") {
                m_inData = false;
                answer("END");
            } else {
                m_message += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            }
            continue;
        }
        // The verb is the first four characters in upper case, so "mail FROM:<a>" gives "MAIL". A
        // verb that is not a key is answered with the UNKNOWN reply, or with the default 500 reply
        // when UNKNOWN is not set.
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "DATA") {
            const Reply& reply = m_replies.value("DATA");
            // Data mode starts only if the scripted DATA reply begins with 354. With any other
            // reply, the lines that follow are still read as commands.
            m_inData = !reply.chunks.isEmpty() && reply.chunks.first().startsWith("354");
        }
        answer(m_replies.contains(verb) ? verb : QByteArray("UNKNOWN"));
    }
}

void ScriptedSmtpServer::answer(const QByteArray& key)
{
    const Reply reply =
        m_replies.value(key, Reply{{"500 5.5.2 Error: command not recognized\r\n"}});
    // Holding the socket through a QPointer means the delayed writes skip it if it has been
    // deleted in the meantime.
    QPointer<QAbstractSocket> socket = m_socket;
    int delay = 0;
    for (qsizetype i = 0; i < reply.chunks.size(); ++i) {
        if (i > 0)
            delay += reply.gapMs;
        const QByteArray chunk = reply.chunks.at(i);
        QTimer::singleShot(delay, this, [socket, chunk] {
            if (socket) {
                socket->write(chunk);
                socket->flush();
            }
        });
    }
    if (reply.after == After::Nothing)
        return;
    // The close comes 20 ms after the last chunk (220 ms in the example above), so that chunk is
    // written first.
    QTimer::singleShot(delay + 20, this, [this, socket, after = reply.after] {
        if (!socket)
            return;
        // Set before the close, so the disconnected handler does not take the close for the
        // client's.
        m_closing = true;
        if (after == After::Reset) {
            // Linger on with no time: closing sends a reset instead of the normal close.
            const linger option{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option,
                         sizeof option);
            socket->abort();
        } else {
            // Closes the connection once any pending data has been written.
            socket->disconnectFromHost();
        }
    });
}

} // namespace korvane
