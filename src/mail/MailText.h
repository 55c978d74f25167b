#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace korvane {

// Turns the parts of a mail into what may travel in an SMTP dialogue: header values that are
// valid RFC 5322 whatever the user typed, and a body that cannot end the message early.
class MailText
{
public:
    // The body as UTF-8 with every line break (CR, LF or CRLF) made CRLF, and every line that
    // begins with "." given one more at its start (RFC 5321 4.5.2), so that no line of the
    // text can be taken for the end of the data.
    static QByteArray bodyData(const QString& body);

    // A full date and time with its zone, as RFC 5322 writes it ("Tue, 3 Sep 2024 09:05:07 +0200").
    static QString dateValue(const QDateTime& when);

    // A header text such as the subject: printable ASCII as it stands, anything else as UTF-8
    // encoded words (RFC 2047). Control characters, line breaks included, become blanks.
    static QString unstructuredValue(const QString& text);

    // The name before "<address>": as it stands when it is made of atoms, else a quoted
    // string, or encoded words when it is not ASCII.
    static QString displayName(const QString& name);

    // Whether an address can go into a command line and a header without changing their
    // meaning: no control characters (CR and LF would start new commands) and no angle brackets.
    static bool isSafeAddress(const QString& address);

private:
    static QString encodedWords(const QString& text);
};

} // namespace korvane
