#include "mail/MailText.h"

#include <QLocale>
#include <QStringList>

namespace korvane {

namespace {

// Header lines must stay under 998 characters; the longest header name is 10.
constexpr qsizetype MaxPlainValue = 900;
// An encoded word is at most 75 characters: "=?UTF-8?B?" and "?=" leave 63 for Base64,
// which carries 45 bytes (47 would need 64).
constexpr qsizetype MaxWordBytes = 45;

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool isPrintableAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QString withoutControls(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (isControl(c))
            c = QLatin1Char(' ');
    }
    return result;
}

bool isAtomText(QChar c)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           specials.contains(c);
}

} // namespace

QByteArray MailText::bodyData(const QString& body)
{
    QString text;
    text.reserve(body.size() + body.size() / 16 + 2);
    bool lineStart = true;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < body.size() &&
                body.at(i + 1) == QLatin1Char('\n'))
                ++i;
            text += QLatin1String("\r\n");
            lineStart = true;
            continue;
        }
        if (lineStart && c == QLatin1Char('.'))
            text += QLatin1Char('.');
        text += c;
        lineStart = false;
    }
    return text.toUtf8();
}

QString MailText::dateValue(const QDateTime& when)
{
    const int offset = when.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return QLocale::c().toString(when, QStringLiteral("ddd, d MMM yyyy HH:mm:ss")) +
           QStringLiteral(" %1%2%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString MailText::unstructuredValue(const QString& text)
{
    const QString clean = withoutControls(text);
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
    bool atoms = !clean.startsWith(QLatin1Char(' ')) && !clean.endsWith(QLatin1Char(' '));
    for (QChar c : clean) {
        if (c != QLatin1Char(' ') && !isAtomText(c))
            atoms = false;
    }
    if (atoms)
        return clean;
    QString quoted = QStringLiteral("\"");
    for (QChar c : clean) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

bool MailText::isSafeAddress(const QString& address)
{
    for (QChar c : address) {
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
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        if (bytes.size() + character.size() > MaxWordBytes) {
            words << QStringLiteral("=?UTF-8?B?%1?=").arg(QLatin1String(bytes.toBase64()));
            bytes.clear();
        }
        bytes += character;
        i += length;
    }
    if (!bytes.isEmpty() || words.isEmpty())
        words << QStringLiteral("=?UTF-8?B?%1?=").arg(QLatin1String(bytes.toBase64()));
    return words.join(QLatin1String("\r\n "));
}

} // namespace korvane
