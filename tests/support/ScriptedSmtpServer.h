// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace korvane {

// An SMTP server of the tests' own on 127.0.0.1 that answers each command with a scripted
// reply, which can come in pieces, late, or be followed by a close or a reset. It runs on the
// test's thread: it moves while the client under test waits in the event loop.
class ScriptedSmtpServer : public QObject
{
public:
    enum class After
    {
        Nothing,
        Close,
        Reset
    };
    struct Reply
    {
        QList<QByteArray> chunks; // each written on its own; none means no answer
        int gapMs = 0;            // pause before each chunk after the first
        After after = After::Nothing;
    };

    ScriptedSmtpServer();

    quint16 port() const { return m_server.serverPort(); }

    // Keys: GREETING, EHLO (offering 8BITMIME unless set), HELO, MAIL, RCPT, DATA, END (after
    // the final dot), QUIT.
    void setReply(const QByteArray& key, Reply reply);
    void setReply(const QByteArray& key, const QByteArray& text, After after = After::Nothing);

    // Every line the client sent, without its CRLF, over all connections.
    const QList<QByteArray>& lines() const { return m_lines; }
    // The message between DATA and the final dot, with the dot-stuffing undone.
    const QByteArray& message() const { return m_message; }
    int connectionCount() const { return m_connections; }
    // Whether the client ended the latest connection.
    bool clientClosed() const { return m_clientClosed; }

private:
    void onNewConnection();
    void onReadyRead();
    void answer(const QByteArray& key);

    QTcpServer m_server;
    QPointer<QAbstractSocket> m_socket; // not QTcpSocket: also read while it is being destroyed
    QHash<QByteArray, Reply> m_replies;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    QByteArray m_message;
    bool m_inData = false;
    bool m_clientClosed = false;
    bool m_closing = false;
    int m_connections = 0;
};

} // namespace korvane
