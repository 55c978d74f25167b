// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketFixture.h"

#include "mail/WinsockBas.h"

#include <QTcpSocket>
#include <QTest>

namespace korvane {

SocketFixture::SocketFixture()
{
    // Port 0 lets the system choose the port, so fixtures running side by side do not clash.
    m_server.listen(QHostAddress::LocalHost, 0);
}

qint32 SocketFixture::open(const QString& host, bool asynchronous)
{
    // accept() reads this to decide whether to wait for the connect notification.
    m_asynchronous = asynchronous;
    m_socket = WinsockBas::OpenConnection(host, qint16(port()), m_peer, &m_window, asynchronous);
    return m_socket;
}

QTcpSocket* SocketFixture::accept()
{
    // Each wait uses QTest::qWaitFor's default timeout.
    if (m_asynchronous &&
        !QTest::qWaitFor([this] { return m_window.has(WinsockBas::EventConnect); }))
        return nullptr;
    if (!QTest::qWaitFor([this] { return m_server.hasPendingConnections(); }))
        return nullptr;
    return m_server.nextPendingConnection();
}

quint16 SocketFixture::closedPort()
{
    // The port is free again after close, but another program could take it before the test uses
    // it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace korvane
