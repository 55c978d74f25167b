// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailText.h"

#include <QLocale>
#include <QStringList>

namespace korvane {

namespace {

// Header lines must stay under 998 characters; the longest header name is 10.
constexpr qsizetype MaxPlainValue = 900;
// RFC 5321 4.5.3.1: a text line is at most 998 octets before its CRLF; an address at most
// 254 characters (a path of 256 with its brackets), its local part 64, its domain 255 and
// each label of the domain 63.
constexpr qsizetype MaxLineOctets = 998;
constexpr qsizetype MaxAddress = 254;
constexpr qsizetype MaxLocalPart = 64;
constexpr qsizetype MaxDomain = 255;
constexpr qsizetype MaxLabel = 63;
// RFC 2045 6.7: encoded lines are at most 76 characters.
constexpr qsizetype MaxEncodedLine = 76;
// An encoded word is at most 75 characters: "=?UTF-8?B?" and "?=" leave 63 for Base64,
// which carries 45 bytes (47 would need 64).
constexpr qsizetype MaxWordBytes = 45;

// C0 controls and DEL only; characters above 0x7F are not controls here, so non-ASCII text keeps
// them.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Blank to tilde only, so a tab fails; an empty text counts as printable.
bool isPrintableAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Each control becomes one blank and the length is kept: "a\r\nb" gives "a  b".
QString withoutControls(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (isControl(c))
            c = QLatin1Char(' ');
    }
    return result;
}

// The atext set of RFC 5322; dot and blank are not in it, and callers allow them where they may
// stand.
bool isAtomText(QChar c)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           specials.contains(c);
}

} // namespace

// Counts the UTF-8 octets of each line; the first line over 998 decides quoted-printable at once,
// whatever the server takes.
MailText::Transfer MailText::transferFor(const QString& body, bool serverTakesEightBit)
{
    bool ascii = true;
    qsizetype lineOctets = 0;
    for (const QChar c : body) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lineOctets = 0;
            continue;
        }
        const char16_t u = c.unicode();
        ascii = ascii && u < 0x80;
        // A surrogate is half of a 4-octet character.
        lineOctets += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
        if (lineOctets > MaxLineOctets)
            return Transfer::QuotedPrintable;
    }
    // An empty body is ASCII and so goes as 7bit.
    if (ascii)
        return Transfer::SevenBit;
    return serverTakesEightBit ? Transfer::EightBit : Transfer::QuotedPrintable;
}

QString MailText::transferName(Transfer transfer)
{
    switch (transfer) {
    case Transfer::SevenBit:
        return QStringLiteral("7bit");
    case Transfer::EightBit:
        return QStringLiteral("8bit");
    case Transfer::QuotedPrintable:
        // Falls through to the return after the switch, which also covers any value outside the
        // enum.
        break;
    }
    return QStringLiteral("quoted-printable");
}

QByteArray MailText::bodyData(const QString& body, Transfer transfer)
{
    // The lines of the text, without their breaks and without NULs (which no mail may carry).
    QList<QByteArray> lines;
    QString line;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF is one break, and a lone CR or LF each ends a line: "a\r\r\nb" gives "a", ""
            // and "b".
            if (c == QLatin1Char('\r') && i + 1 < body.size() &&
                body.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << line.toUtf8();
            line.clear();
        } else if (c.unicode() != 0) {
            line += c;
        }
    }
    // A last line without a break is kept; a text ending in a break adds no empty line, and an
    // empty body gives no data.
    if (!line.isEmpty())
        lines << line.toUtf8();

    QByteArray data;
    // An estimate only, with an eighth extra for escapes; the array grows past it when needed.
    data.reserve(body.size() + body.size() / 8 + 2);
    const auto appendLine = [&data](const QByteArray& text) {
        // Dot stuffing runs on each line as sent, soft-broken pieces included, so a piece that
        // begins with "." is stuffed too.
        if (text.startsWith('.'))
            data += '.';
        data += text;
        data += "\r\n";
    };
    for (const QByteArray& text : std::as_const(lines)) {
        // 7bit and 8bit lines go as their UTF-8 bytes unchanged, whatever their length.
        if (transfer != Transfer::QuotedPrintable) {
            appendLine(text);
            continue;
        }
        // RFC 2045 6.7: "=XX" for what is not printable ASCII, for "=" and for a blank that
        // ends the line; soft breaks ("=" at the end) keep encoded lines to 76 characters.
        QByteArray encoded;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const uchar c = uchar(text.at(i));
            // Only a blank or tab that is the last byte of the line is escaped, as "=20" or "=09".
            const bool blankAtEnd = (c == ' ' || c == '\t') && i + 1 == text.size();
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !blankAtEnd))
                piece = QByteArray(1, char(c));
            else
                piece = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // The limit is 75 so that the soft-break "=" makes 76, and an escape is never split;
            // 80 "a"s go out as 75 plus "=", then 5.
            if (encoded.size() + piece.size() > MaxEncodedLine - 1) {
                appendLine(encoded + '=');
                encoded.clear();
            }
            encoded += piece;
        }
        // An empty line gives an empty encoded line, so its break is kept.
        appendLine(encoded);
    }
    return data;
}

QString MailText::dateValue(const QDateTime& when)
{
    // The offset is in seconds and its sign is taken apart, so a zone of -03:30 (-12600) gives
    // "-0330", with no sign on each part.
    const int offset = when.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    // The C locale keeps the day and month names in English whatever the user's language.
    return QLocale::c().toString(when, QStringLiteral("ddd, d MMM yyyy HH:mm:ss")) +
           QStringLiteral(" %1%2%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString MailText::unstructuredValue(const QString& text)
{
    const QString clean = withoutControls(text);
    // A plain text over 900 characters is encoded as well, since encoded words are folded onto
    // several lines.
    if (isPrintableAscii(clean) && clean.size() <= MaxPlainValue)
        return clean;
    return encodedWords(clean);
}

QString MailText::displayName(const QString& name)
{
    const QString clean = withoutControls(name);
    if (clean.isEmpty())
        return clean;
    if (!isPrintableAscii(clean) || clean.size() > MaxPlainValue)
        return encodedWords(clean);
    // Blanks may only separate atoms, so one at either end forces the quoted form, as does any
    // character outside atext, such as the "." in "J. Doe".
    bool atoms = !clean.startsWith(QLatin1Char(' ')) && !clean.endsWith(QLatin1Char(' '));
    for (QChar c : clean) {
        if (c != QLatin1Char(' ') && !isAtomText(c))
            atoms = false;
    }
    if (atoms)
        return clean;
    QString quoted = QStringLiteral("\"");
    for (QChar c : clean) {
        // Inside the quotes only the quote and the backslash are escaped: Say "Hi" becomes "Say
        // \"Hi\"".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString MailText::addressProblem(const QString& address)
{
    if (address.isEmpty())
        return QStringLiteral("the address is empty");
    if (address.size() > MaxAddress)
        return QStringLiteral("the address is longer than %1 characters").arg(MaxAddress);
    for (const QChar c : address) {
        // Anything above tilde is refused before the control test, so DEL gets the non-ASCII
        // message.
        if (c.unicode() > 0x7E)
            return QStringLiteral("the address holds characters beyond ASCII");
        if (isControl(c) || c == QLatin1Char(' '))
            return QStringLiteral("the address holds a blank or a control character");
    }
    // The last "@" splits the address, so any earlier "@" falls into the local part, where the
    // atext test refuses it.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return QStringLiteral("the address has no \"@\"");
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    if (local.isEmpty() || local.size() > MaxLocalPart)
        return QStringLiteral("the part before \"@\" must have 1 to %1 characters")
            .arg(MaxLocalPart);
    // Dot-atom form: "a.b" passes, while ".a", "a." and "a..b" do not.
    if (local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) ||
        local.contains(QLatin1String("..")))
        return QStringLiteral("the part before \"@\" has a misplaced dot");
    for (const QChar c : local) {
        if (!isAtomText(c) && c != QLatin1Char('.'))
            return QStringLiteral("the part before \"@\" holds \"%1\"").arg(c);
    }
    if (domain.isEmpty() || domain.size() > MaxDomain)
        return QStringLiteral("the domain must have 1 to %1 characters").arg(MaxDomain);
    // A trailing dot, as in "example.com.", leaves an empty label and is refused.
    for (const QStringView label : domain.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > MaxLabel)
            return QStringLiteral("the domain has an empty or overlong part");
        if (label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return QStringLiteral("a part of the domain begins or ends with \"-\"");
        for (const QChar c : label) {
            // Non-ASCII was already refused, so this admits ASCII letters, digits and "-" only; an
            // underscore fails here.
            if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
                return QStringLiteral("the domain holds \"%1\"").arg(c);
        }
    }
    return QString();
}

bool MailText::isSafeAddress(const QString& address)
{
    for (QChar c : address) {
        // Looser than addressProblem: blanks and non-ASCII pass, and only what could split a
        // command or break the brackets around the address is refused.
        if (isControl(c) || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

QString MailText::encodedWords(const QString& text)
{
    // Each word holds whole characters (RFC 2047 forbids splitting one), and the words are
    // folded onto lines of their own so that no header line grows too long.
    QStringList words;
    QByteArray bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken whole so no character is split between words; a high surrogate
        // at the very end goes alone.
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        // 45 bytes make 60 Base64 characters, 72 with the 12 of the frame; 22 "é" (44 bytes) fill
        // one word and the 23rd starts the next.
        if (bytes.size() + character.size() > MaxWordBytes) {
            words << QStringLiteral("=?UTF-8?B?%1?=").arg(QLatin1String(bytes.toBase64()));
            bytes.clear();
        }
        bytes += character;
        i += length;
    }
    // An empty text still yields one word, with no Base64 in it.
    if (!bytes.isEmpty() || words.isEmpty())
        words << QStringLiteral("=?UTF-8?B?%1?=").arg(QLatin1String(bytes.toBase64()));
    // CRLF and a blank fold the header, putting each word after the first on a continuation line.
    return words.join(QLatin1String("\r\n "));
}

} // namespace korvane
