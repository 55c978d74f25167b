// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/WordReader.h"

#include "util/Error.h"

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

Error escapeError(QChar c)
{
    // A control character would not show (a NUL would end the message where it is printed).
    const QString shown = c.unicode() == 0 ? QStringLiteral("\\0")
                          : c.unicode() < 0x20 || c.unicode() == 0x7F
                              ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                              : QString(c);
    return Error(ErrorNumber::BadEscape, QStringLiteral("WordReader.ReadItem"),
                 QStringLiteral("Car = \\%1 (ASCII %2)").arg(shown).arg(c.unicode()));
}

} // namespace

QString WordReader::ReadToEnd() const
{
    return m_text.mid(m_position);
}

void WordReader::SetText(const QString& text)
{
    m_text = text;
    m_more = nullptr;
    m_base = 0;
    m_moreLeft = m_cutShort = false;
    m_position = 0;
    m_tokenStart = m_tokenEnd = 0;
    m_quotesAreLiteral = false;
    m_endedInOpenQuote = false;
    m_escapeDropped = false;
}

void WordReader::SetStream(MoreText more)
{
    SetText(QString());
    m_more = std::move(more);
    m_simulator = false;
    m_moreLeft = true;
    ReadMore();
}

void WordReader::ReadMore()
{
    // A piece is as long as the unread rest at least: a token longer than a piece is
    // read again only a few times, each time with twice the text.
    constexpr qsizetype kPiece = 1 << 16;
    const qsizetype rest = m_text.size() - m_position;
    const qsizetype wanted = std::max(kPiece, rest);
    QString text = QStringView(m_text).sliced(m_position).toString();
    m_moreLeft = m_more(text, wanted) > 0;
    m_base += m_position;
    m_tokenStart -= m_position;
    m_tokenEnd -= m_position;
    m_position = 0;
    m_text = std::move(text);
    m_cutShort = false;
}

QString WordReader::simulatorEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == length) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (isKnownEscape(next)) {
            out += c;
            out += next;
        } else {
            out += next == u't' ? QChar(u'\t') : next;
        }
    }
    return out;
}

QString WordReader::ReadItem()
{
    return ReadView().toString();
}

QStringView WordReader::ReadView()
{
    if (!m_moreLeft)
        return readInText();
    // A token is whole only when the reading stopped before the end of the pieces read.
    const qsizetype from = m_position;
    const QStringView token = readInText();
    if (m_position < m_text.size())
        return token;
    m_position = from;
    m_endedInOpenQuote = false;
    m_cutShort = true;
    return {};
}

QStringView WordReader::readInText()
{
    const qsizetype length = m_text.size();
    const QChar* const data = m_text.constData();
    const QStringView text(m_text);

    // Most tokens are plain words or parentheses: slices of the text.
    while (m_position < length && isSeparator(data[m_position]))
        ++m_position;
    m_tokenStart = m_position;
    m_plainToken = false;
    if (m_position < length && isParenthesis(data[m_position])) {
        m_tokenEnd = m_position + 1;
        m_plainToken = true;
        return text.mid(m_position++, 1);
    }
    qsizetype end = m_position;
    while (end < length && isOrdinary(data[end], false))
        ++end;
    if (end > m_position && end < length && data[end] == u'"' && m_simulator &&
        !m_quotesAreLiteral) {
        // The simulator ends a bare word at a quote inside it and drops the quote.
        const QStringView word = text.mid(m_position, end - m_position);
        m_position = m_tokenEnd = end + 1;
        return word;
    }
    if (end > m_position && (end == length || isOrdinary(data[end], true))) {
        // The word ends at a separator (read past it), a parenthesis or the end.
        const QStringView word = text.mid(m_position, end - m_position);
        m_tokenEnd = end;
        m_position = end < length && isSeparator(data[end]) ? end + 1 : end;
        m_plainToken = !m_quotesAreLiteral;
        return word;
    }
    if (end < length && data[end] == u'"' && !m_quotesAreLiteral) {
        // A quoted stretch without escapes ends the token at its closing quote.
        qsizetype close = end + 1;
        while (close < length && data[close] != u'"' && data[close] != u'\\')
            ++close;
        if (close < length && data[close] == u'"') {
            const QStringView word = text.mid(m_position, close + 1 - m_position);
            m_position = m_tokenEnd = close + 1;
            return word;
        }
    }

    // The token is built in a buffer; when no escape changed it, the slice of the text
    // that holds the same characters stands for it.
    const qsizetype tokenStart = m_position;
    QString& token = m_token;
    token.resize(0);
    auto done = [&]() -> QStringView {
        const QStringView same = text.mid(tokenStart, token.size());
        return same == token ? same : QStringView(token);
    };
    bool quoted = false;
    bool escape = false;
    qsizetype quoteStart = -1;      // position of the quote that opened the stretch
    qsizetype tokenBeforeQuote = 0; // token length before that quote
    // Inside quotes a bad escape is reported when the stretch closes, so that a stretch
    // left open by a typo can still be read again in repair mode.
    std::optional<Error> pendingError;

    for (;;) {
        while (m_position < length) {
            const bool escaped = escape;
            escape = false;
            const QChar c = m_text.at(m_position);

            if (!quoted && escaped && (isSeparator(c) || isParenthesis(c)))
                m_escapeDropped = true;
            if (!quoted && isSeparator(c)) {
                ++m_position;
                if (!token.isEmpty()) {
                    m_tokenEnd = m_position - 1;
                    return done();
                }
                m_tokenStart = m_position;
                continue;
            }
            if (!quoted && isParenthesis(c)) {
                if (!token.isEmpty()) {
                    m_tokenEnd = m_position;
                    return done();
                }
                // A parenthesis is always a token of its own, whatever touches it.
                m_tokenStart = m_position;
                m_tokenEnd = m_position + 1;
                return text.mid(m_position++, 1);
            }
            if (c == u'\\' && !escaped) {
                escape = true;
                ++m_position;
                continue;
            }
            if (c == u'"' && !escaped && !m_quotesAreLiteral) {
                ++m_position;
                if (!quoted && m_simulator && !token.isEmpty()) {
                    m_tokenEnd = m_position;
                    return done(); // the quote ends the bare word and is dropped
                }
                token += c;
                if (!quoted) {
                    quoted = true;
                    quoteStart = m_position - 1;
                    tokenBeforeQuote = token.size() - 1;
                    continue;
                }
                if (pendingError)
                    throw *pendingError;
                m_tokenEnd = m_position;
                return done();
            }
            if (escaped) {
                if (c == u'"') {
                    token += c;
                } else if (c == u'\\' || c == u'n') {
                    token += u'\\';
                    token += c;
                } else if (quoted) {
                    if (!pendingError)
                        pendingError = escapeError(c);
                    token += u'\\';
                    token += c;
                } else {
                    throw escapeError(c);
                }
                ++m_position;
                continue;
            }
            // An ordinary character, and the run of them that follows.
            qsizetype runEnd = m_position + 1;
            while (runEnd < length && isOrdinary(data[runEnd], quoted))
                ++runEnd;
            token += QStringView(m_text).mid(m_position, runEnd - m_position);
            m_position = runEnd;
        }

        m_tokenEnd = m_position;
        if (!quoted)
            return done();
        if (!m_simulator) {
            m_endedInOpenQuote = true;
            return done();
        }
        // The stretch never closed: its opening quote was a stray one. Read on from
        // just after it with every later quote taken as an ordinary character.
        token.truncate(tokenBeforeQuote);
        token += u'"';
        m_position = quoteStart + 1;
        quoted = false;
        escape = false;
        pendingError.reset();
        m_quotesAreLiteral = true;
    }
}

} // namespace korvane
