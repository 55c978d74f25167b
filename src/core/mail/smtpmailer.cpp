// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/smtpmailer.h"

#include "mail/MailText.h"
#include "mail/MessageWindow.h"
#include "mail/WinsockBas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace korvane {

namespace {

// A reply line this long without an end is no SMTP server talking (the limit is 512).
constexpr qsizetype MaxReplyLine = 64 * 1024;
constexpr qint32 ReceiveSize = 1000;

// One whole reply: its code, and the text of each of its lines (after "250-" or "250 ").
struct Reply
{
    qint16 code = 0;
    QByteArrayList lines;
};

struct MailerState
{
    qint32 socketHandle = 0;
    MessageWindow::Handler previousHandler;
    QPointer<MessageWindow> notifyWindow;
    bool attached = false;
    qint16 stepCount = 0;
    bool errorSeen = false; // a socket error, or a reply line no server would send
    bool closed = false;    // the server closed the connection
    bool sending = false;
    QByteArray replyBuffer;    // the part of a reply line that has not ended yet
    QByteArrayList extraLines; // the texts of the lines of a reply that goes on
    QList<Reply> replies;      // replies that came and were not taken yet, in order
    smtpmailer::TraceSink traceSink;
    int connectDeadlineMs = smtpmailer::DefaultDeadlineMs;
    int replyDeadlineMs = smtpmailer::DefaultDeadlineMs;
};

MailerState& state()
{
    static MailerState s;
    return s;
}

// The text is only built when someone reads the trace.
template <typename MakeText> void traceBuilt(MakeText&& makeText)
{
    if (state().traceSink)
        smtpmailer::TraceLine(makeText());
}

void trace(const char* text)
{
    if (state().traceSink)
        smtpmailer::TraceLine(QString::fromLatin1(text));
}

// The number the first three characters spell (leading digits only, 0 when there are none).
qint16 replyCode(const QByteArray& line)
{
    qint16 code = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(3, line.size()); ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9')
            break;
        code = qint16(code * 10 + (c - '0'));
    }
    return code;
}

// Replies are taken line by line, whatever the reads cut them into: "250-" lines continue a
// reply and its last line ends it, so a multi-line reply is one reply, two replies in one
// read are two, and a reply split over reads waits for its end.
void readReplies()
{
    MailerState& s = state();
    char buffer[ReceiveSize];
    const qint32 received = WinsockBas::ReceiveFromSocket(s.socketHandle, buffer, ReceiveSize);
    if (received <= 0)
        return;
    const QByteArray data(buffer, received);
    traceBuilt([&] {
        QString text = QString::fromUtf8(data);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text;
    });
    s.replyBuffer += data;
    for (qsizetype end; (end = s.replyBuffer.indexOf('\n')) >= 0;) {
        QByteArray line = s.replyBuffer.left(end);
        s.replyBuffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        s.extraLines << line.mid(4);
        if (line.size() > 3 && line.at(3) == '-')
            continue;
        s.replies.append(Reply{replyCode(line), std::exchange(s.extraLines, {})});
    }
    if (s.replyBuffer.size() > MaxReplyLine) {
        trace("Reply line too long");
        s.replyBuffer.clear();
        s.errorSeen = true;
    }
}

enum class WaitOutcome
{
    Ready,
    Failed,
    Closed,
    TimedOut
};

// Sleeps in the event loop until the condition holds, an error is seen, the server closes
// the connection or the deadline passes. Every notification and every window event wakes
// it; a timer wakes it at the deadline. In between, the thread sleeps.
template <typename Condition>
WaitOutcome waitUntil(Condition&& ready, const QDeadlineTimer& deadline)
{
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (ready())
            return WaitOutcome::Ready;
        if (!wakeUp.isActive())
            wakeUp.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (ready())
            return WaitOutcome::Ready;
        if (state().errorSeen)
            return WaitOutcome::Failed;
        if (state().closed)
            return WaitOutcome::Closed;
        if (deadline.hasExpired())
            return WaitOutcome::TimedOut;
    }
}

void send(const QString& text)
{
    WinsockBas::SendOnSocket(state().socketHandle, text);
}

// A header line: traced without, sent with its line break.
void sendLine(const QString& line)
{
    traceBuilt([&] { return line; });
    send(line + QLatin1String("\r\n"));
}

QString secondsText(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}

// Clears the flag of a running send however the send ends.
class SendingGuard
{
public:
    SendingGuard() { state().sending = true; }
    ~SendingGuard() { state().sending = false; }
    SendingGuard(const SendingGuard&) = delete;
    SendingGuard& operator=(const SendingGuard&) = delete;
};

} // namespace

void smtpmailer::AttachMessageHandler(MessageWindow* iWindow)
{
    MailerState& s = state();
    if (!iWindow || (s.attached && s.notifyWindow == iWindow))
        return; // attaching twice would make the handler its own predecessor
    if (s.attached)
        DetachMessageHandler(s.notifyWindow);
    s.notifyWindow = iWindow;
    s.previousHandler = iWindow->setMessageHandler(&smtpmailer::SocketMessageHandler);
    s.attached = true;
}

void smtpmailer::DetachMessageHandler(MessageWindow* iWindow)
{
    MailerState& s = state();
    if (!s.attached || s.notifyWindow != iWindow)
        return;
    if (iWindow)
        iWindow->setMessageHandler(std::move(s.previousHandler));
    s.previousHandler = {};
    s.notifyWindow = nullptr;
    s.attached = false;
}

qintptr smtpmailer::SocketMessageHandler(MessageWindow* iWindow, quint32 iMessage, qintptr iParam1,
                                         qintptr iParam2)
{
    MailerState& s = state();
    if (iMessage == WinsockBas::SocketMessage) {
        traceBuilt([&] { return QStringLiteral("1025  %1  %2").arg(iParam1).arg(iParam2); });
        const qint32 value = qint32(iParam2);
        const qint16 error = HighWord(value);
        if (error != 0) {
            traceBuilt([&] {
                return QStringLiteral("Error String returned -> %1 - %2")
                    .arg(QString::number(error), WinsockBas::SocketErrorText(error));
            });
            trace("Terminating....");
            s.errorSeen = true;
        }
        // Event and error together: a notification carrying an error matches none of these.
        switch (value) {
        case WinsockBas::EventRead:
            readReplies();
            break;
        case WinsockBas::EventConnect:
            s.socketHandle = qint32(iParam1);
            break;
        case WinsockBas::EventClose:
            // Everything the server sent was read before it closed: nothing more can come.
            WinsockBas::CloseSocket(qint32(iParam1));
            s.socketHandle = 0;
            s.replyBuffer.clear();
            s.closed = true;
            break;
        default:
            break;
        }
    }
    // The handler may have been detached meanwhile; then the window's own handler is current.
    if (s.attached && s.notifyWindow == iWindow)
        return MessageWindow::callHandler(s.previousHandler, iWindow, iMessage, iParam1, iParam2);
    return 0;
}

qint16 smtpmailer::SendMailMessage(const QString& iServer, qint16 iPort,
                                   const QString& iFromAddress, const QString& iToAddress,
                                   const QString& iFromName, const QString& iToName,
                                   const QString& iReplyAddress, const QString& iSubject,
                                   const QString& iBody)
{
    MailerState& s = state();
    if (s.sending || !QCoreApplication::instance()) {
        // A send started from an event handled inside another send's wait would share its
        // state; without an application there is no event loop to wait in.
        trace("Error -Send not possible now");
        return -1;
    }
    const SendingGuard guard;

    const qsizetype at = iFromAddress.lastIndexOf(QLatin1Char('@'));
    const QString domain = at < 0 ? iFromAddress : iFromAddress.mid(at + 1);

    s.stepCount = 0;
    s.errorSeen = false;
    s.closed = false;
    s.replyBuffer.clear();
    s.extraLines.clear();
    s.replies.clear();

    traceBuilt([&] {
        return QStringLiteral("Will timeout in %1 seconds").arg(secondsText(s.connectDeadlineMs));
    });
    if (s.socketHandle != 0) {
        WinsockBas::CloseSocket(s.socketHandle);
        s.socketHandle = 0;
    }

    // Checked before any connection: what goes into a command line must not be able to add
    // commands of its own, and a server would refuse a malformed address anyway.
    for (const QString* address : {&iFromAddress, &iToAddress, &iReplyAddress}) {
        const QString problem = MailText::addressProblem(*address);
        if (!problem.isEmpty()) {
            traceBuilt([&] { return QStringLiteral("Error -Invalid address: ") + problem; });
            return -1;
        }
    }

    QString peer;
    const qint32 socket = WinsockBas::OpenConnection(iServer, iPort, peer, s.notifyWindow, true);
    traceBuilt([&] { return QStringLiteral("Connect socket return value%1").arg(socket); });
    traceBuilt([&] {
        return QStringLiteral("Connected to %1 at port %2")
            .arg(iServer, QString::number(quint16(iPort)));
    });
    if (socket == WinsockBas::InvalidSocket) {
        trace("Error -Invalid Socket");
        return -1;
    }

    // A dialogue that ends early drops the connection: nothing more is said on it.
    const auto dropConnection = [&] {
        if (s.socketHandle != 0)
            WinsockBas::CloseSocket(s.socketHandle);
        s.socketHandle = 0;
    };
    const auto timedOut = [&] {
        dropConnection();
        traceBuilt([&] { return QStringLiteral("Timeout at progress step %1").arg(s.stepCount); });
        return qint16(0);
    };
    const auto failed = [&] {
        dropConnection();
        trace("Error in between smtp - fatal");
        return qint16(-1);
    };

    switch (waitUntil([&] { return s.socketHandle != 0; },
                      QDeadlineTimer(s.connectDeadlineMs, Qt::PreciseTimer))) {
    case WaitOutcome::Ready:
        break;
    case WaitOutcome::Failed:
    case WaitOutcome::Closed:
        trace("Error .. No connection");
        // A socket that never got connected is nobody's to close later.
        if (s.socketHandle != socket)
            WinsockBas::CloseSocket(socket);
        s.socketHandle = 0;
        return -1;
    case WaitOutcome::TimedOut:
        WinsockBas::CloseSocket(socket);
        s.socketHandle = 0;
        traceBuilt([&] { return QStringLiteral("Timeout at progress step %1").arg(s.stepCount); });
        return 0;
    }
    trace("Connection Established...");

    // Each wait for a reply has the whole reply deadline: a slow dialogue is not a dead one.
    Reply reply;
    const auto nextReply = [&] {
        const WaitOutcome outcome = waitUntil([&] { return !s.replies.isEmpty(); },
                                              QDeadlineTimer(s.replyDeadlineMs, Qt::PreciseTimer));
        if (outcome == WaitOutcome::Ready)
            reply = s.replies.takeFirst();
        return outcome;
    };
    const auto lost = [&](WaitOutcome outcome) {
        if (outcome == WaitOutcome::TimedOut)
            return timedOut();
        if (outcome == WaitOutcome::Closed)
            trace("Connection closed by the server");
        return failed();
    };
    // A reply other than the ones the step expects ends the dialogue: 4xx and 5xx say the
    // server will not go on, and anything else is not an answer to what was asked.
    const auto refused = [&] {
        if (reply.code >= 400) {
            trace("There was some error at the server side");
            traceBuilt([&] { return QStringLiteral("error code is %1").arg(reply.code); });
        } else {
            traceBuilt([&] {
                return QStringLiteral("Unexpected reply %1 at progress step %2")
                    .arg(reply.code)
                    .arg(s.stepCount);
            });
        }
        return failed();
    };
    const auto progress = [&] {
        ++s.stepCount;
        traceBuilt([&] { return QStringLiteral(">>Progress becomes %1").arg(s.stepCount); });
    };

    if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
        return lost(o);
    if (reply.code != 220)
        return refused();
    trace("Recieved Greenlight");

    // EHLO names the extensions the server offers, one per line after the first; a server
    // that does not know EHLO refuses it with a 5xx, and HELO is asked instead.
    sendLine(QStringLiteral("EHLO ") + domain);
    if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
        return lost(o);
    bool eightBitMime = false;
    if (reply.code == 250) {
        for (qsizetype i = 1; i < reply.lines.size(); ++i)
            eightBitMime = eightBitMime ||
                           reply.lines.at(i).trimmed().split(' ').first().toUpper() == "8BITMIME";
    } else if (reply.code >= 500 && reply.code < 600) {
        sendLine(QStringLiteral("HELO ") + domain);
        if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
            return lost(o);
        if (reply.code != 250)
            return refused();
    } else {
        return refused();
    }
    progress();

    const MailText::Transfer transfer = MailText::transferFor(iBody, eightBitMime);
    sendLine(QStringLiteral("MAIL FROM:<%1>%2")
                 .arg(iFromAddress, transfer == MailText::Transfer::EightBit
                                        ? QStringLiteral(" BODY=8BITMIME")
                                        : QString()));
    if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
        return lost(o);
    if (reply.code != 250)
        return refused();
    progress();

    sendLine(QStringLiteral("RCPT TO:<%1>").arg(iToAddress));
    if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
        return lost(o);
    if (reply.code != 250 && reply.code != 251)
        return refused();
    progress();

    sendLine(QStringLiteral("DATA"));
    if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
        return lost(o);
    if (reply.code != 354)
        return refused();
    progress();

    trace("Beginning transfer of body...");
    sendLine(MakeMessageId(domain));
    sendLine(QStringLiteral("DATE: ") + MailText::dateValue(QDateTime::currentDateTime()));
    sendLine(QStringLiteral("FROM: %1 <%2>").arg(MailText::displayName(iFromName), iFromAddress));
    sendLine(QStringLiteral("TO: %1 <%2>").arg(MailText::displayName(iToName), iToAddress));
    sendLine(QStringLiteral("Reply-to: <%1>").arg(iReplyAddress));
    sendLine(QStringLiteral("SUBJECT: ") + MailText::unstructuredValue(iSubject));
    sendLine(QStringLiteral("MIME-Version: 1.0"));
    sendLine(QStringLiteral("Content-Type: text/plain; charset=UTF-8"));
    sendLine(QStringLiteral("Content-Transfer-Encoding: ") + MailText::transferName(transfer));
    traceBuilt([&] { return iBody; });
    // The empty line ends the header block; the body's lines each end with their CRLF.
    WinsockBas::SendOnSocket(s.socketHandle,
                             QByteArray("\r\n") + MailText::bodyData(iBody, transfer));
    sendLine(QStringLiteral("."));

    if (const WaitOutcome o = nextReply(); o != WaitOutcome::Ready)
        return lost(o);
    if (reply.code != 250)
        return refused();
    progress();

    // The server has taken the mail: whatever happens from here on, it was sent.
    sendLine(QStringLiteral("QUIT"));
    if (nextReply() == WaitOutcome::Ready && reply.code == 221)
        progress();
    trace("Mail sent succesfully");
    return 1;
}

QString smtpmailer::MakeMessageId(const QString& iDomain)
{
    const double first = RandomBetween(9999999999999.0, 99999999999999.0);
    const double second = RandomBetween(9999.0, 99999.0);
    return QStringLiteral("Message-ID: <%1.%2.qmail@%3>")
        .arg(QString::number(first, 'f', 0), QString::number(second, 'f', 0), iDomain);
}

double smtpmailer::RandomBetween(double iLow, double iHigh)
{
    // One generator seeded once from the system's entropy: reseeding from the clock would give
    // two mails of the same second the same identifier.
    const double fraction = QRandomGenerator::global()->generateDouble();
    // Rounding of the product could otherwise reach iHigh + 1.
    return std::min(iHigh, iLow + std::floor(fraction * (iHigh - iLow) + 1.0));
}

qint16 smtpmailer::HighWord(qint32 iValue)
{
    return qint16(quint16(quint32(iValue) >> 16));
}

void smtpmailer::TraceLine(const QString& iText)
{
    const TraceSink& sink = state().traceSink;
    if (sink)
        sink(iText);
}

smtpmailer::TraceSink smtpmailer::setTraceSink(TraceSink sink)
{
    TraceSink previous = std::move(state().traceSink);
    state().traceSink = std::move(sink);
    return previous;
}

bool smtpmailer::isTracing()
{
    return bool(state().traceSink);
}

void smtpmailer::setConnectDeadline(int milliseconds)
{
    state().connectDeadlineMs = qMax(0, milliseconds);
}

int smtpmailer::connectDeadline()
{
    return state().connectDeadlineMs;
}

void smtpmailer::setReplyDeadline(int milliseconds)
{
    state().replyDeadlineMs = qMax(0, milliseconds);
}

int smtpmailer::replyDeadline()
{
    return state().replyDeadlineMs;
}

qint32 smtpmailer::socketHandle()
{
    return state().socketHandle;
}

void smtpmailer::closeSocket()
{
    MailerState& s = state();
    if (s.socketHandle != 0)
        WinsockBas::CloseSocket(s.socketHandle);
    s.socketHandle = 0;
    s.replyBuffer.clear();
    // A dialogue waiting for this connection ends at once (the user cancelled it).
    s.closed = true;
}

} // namespace korvane
