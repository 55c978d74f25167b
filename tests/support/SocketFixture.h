// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SocketRecorder.h"

#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace korvane {

// A connection through the socket layer to a server of the test's own on 127.0.0.1. The
// server listens as soon as the fixture exists; open() connects to it through WinsockBas
// with every notification recorded in window(); accept() hands over the server's end.
class SocketFixture
{
public:
    SocketFixture();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QTcpServer& server() { return m_server; }
    SocketRecorder& window() { return m_window; }

    // WinsockBas::OpenConnection to the server with window() as the receiver; returns the
    // socket (-1 when it could not be opened). peer() then holds "address:port".
    qint32 open(const QString& host = QStringLiteral("127.0.0.1"), bool asynchronous = true);
    qint32 socket() const { return m_socket; }
    const QString& peer() const { return m_peer; }

    // Waits for the connect notification (asynchronous connections only) and for the
    // server's end of the connection, which it returns (owned by the server); nullptr when
    // either does not come.
    QTcpSocket* accept();

    // A port on 127.0.0.1 where nobody listens: one a server had a moment ago.
    static quint16 closedPort();

private:
    QTcpServer m_server;
    SocketRecorder m_window;
    qint32 m_socket = -1;
    QString m_peer;
    bool m_asynchronous = true;
};

} // namespace korvane
