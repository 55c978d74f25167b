// SPDX-License-Identifier: GPL-3.0-or-later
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
    // How the body travels: as it stands when it is ASCII in lines short enough; as 8-bit
    // UTF-8 when the server takes 8-bit data (8BITMIME) and no line is too long; otherwise
    // quoted-printable, which is ASCII in short lines whatever the text.
    enum class Transfer
    {
        SevenBit,
        EightBit,
        QuotedPrintable
    };
    static Transfer transferFor(const QString& body, bool serverTakesEightBit);
    // The Content-Transfer-Encoding value: "7bit", "8bit" or "quoted-printable".
    static QString transferName(Transfer transfer);

    // The body as it goes between DATA and the final dot: UTF-8 without its NUL characters,
    // every line break (CR, LF or CRLF) made CRLF and every line ended by one (no line is
    // added before or after the text), encoded as `transfer` says, and every line that
    // begins with "." given one more at its start (RFC 5321 4.5.2), so that no line of the
    // text can be taken for the end of the data.
    static QByteArray bodyData(const QString& body, Transfer transfer = Transfer::EightBit);

    // A full date and time with its zone, as RFC 5322 writes it ("Tue, 3 Sep 2024 09:05:07 +0200").
    static QString dateValue(const QDateTime& when);

    // A header text such as the subject: printable ASCII as it stands, anything else as UTF-8
    // encoded words (RFC 2047). Control characters, line breaks included, become blanks.
    static QString unstructuredValue(const QString& text);

    // The name before "<address>": as it stands when it is made of atoms, else a quoted
    // string, or encoded words when it is not ASCII.
    static QString displayName(const QString& name);

    // Why an address cannot be used (empty when it can): it must be local-part@domain in
    // ASCII, without blanks, control characters or brackets, within the lengths of
    // RFC 5321 (64 for the local part, 255 for the domain, 254 in all).
    static QString addressProblem(const QString& address);

    // Whether an address can go into a command line and a header without changing their
    // meaning: no control characters (CR and LF would start new commands) and no angle brackets.
    static bool isSafeAddress(const QString& address);

private:
    static QString encodedWords(const QString& text);
};

} // namespace korvane
