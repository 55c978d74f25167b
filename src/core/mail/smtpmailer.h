// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace korvane {

class MessageWindow;

// Sends one plain-text mail to one recipient over SMTP: EHLO (HELO when the server does not
// know it), one sender, one recipient, the message, QUIT; no authentication, no encryption.
// The body goes as 8-bit text only to a server that offers 8BITMIME, else quoted-printable.
// Any reply but the expected one ends the dialogue at once with a failure, and so does a
// connection the server closes before it has taken the message.
//
// It learns of the connection, of the server's replies and of socket errors through the
// socket layer's notifications, which reach it through the MessageWindow it is attached to.
// SendMailMessage does not return until the dialogue has ended; its waits sleep in the event
// loop of the calling (GUI) thread, so the windows stay alive and no processor time is burnt.
//
// There is one set of state for the whole process, and one send at a time.
class smtpmailer
{
public:
    static constexpr int DefaultDeadlineMs = 60000;

    // Routes the socket notifications that window receives to SocketMessageHandler, which
    // passes every message on to the handler the window had before.
    static void AttachMessageHandler(MessageWindow* iWindow);
    // Gives the window its previous handler back.
    static void DetachMessageHandler(MessageWindow* iWindow);
    static qintptr SocketMessageHandler(MessageWindow* iWindow, quint32 iMessage, qintptr iParam1,
                                        qintptr iParam2);

    // 1 when the server accepted the mail, -1 on a failure, 0 when a deadline passed.
    static qint16 SendMailMessage(const QString& iServer, qint16 iPort, const QString& iFromAddress,
                                  const QString& iToAddress, const QString& iFromName,
                                  const QString& iToName, const QString& iReplyAddress,
                                  const QString& iSubject, const QString& iBody);

    // The complete "Message-ID: <...>" header line for the mail domain.
    static QString MakeMessageId(const QString& iDomain);
    // A whole number from iLow + 1 to iHigh.
    static double RandomBetween(double iLow, double iHigh);
    static qint16 HighWord(qint32 iValue);
    // One line of the diagnostic trace; nothing happens unless a trace sink is set.
    static void TraceLine(const QString& iText);

    // Where the trace goes (an empty sink turns it off, the default); returns the previous one.
    using TraceSink = std::function<void(const QString& line)>;
    static TraceSink setTraceSink(TraceSink sink);
    static bool isTracing();

    // How long the connection may take, and how long each wait for a reply after it.
    static void setConnectDeadline(int milliseconds);
    static int connectDeadline();
    static void setReplyDeadline(int milliseconds);
    static int replyDeadline();

    // The connected socket (0 for none), and closing it, as the window hosting the client
    // does when it goes away.
    static qint32 socketHandle();
    static void closeSocket();
};

} // namespace korvane
