// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <functional>

namespace korvane {

// Cuts structured text into tokens: "(", ")", "+" and words. A word keeps its
// double-quoted stretches with their quotes; inside quotes blanks and parentheses are
// ordinary characters. Escapes: \" gives a bare quote, \\ and \n stay as written, any
// other escape raises ErrorNumber::BadEscape, 4765 (see simulatorEscapes for files that have
// one).
class WordReader
{
public:
    // Appends up to `count` further characters of a text that arrives in pieces to `text`
    // and says how many it appended: 0 once the text has ended.
    using MoreText = std::function<qsizetype(QString& text, qsizetype count)>;

    // The unread rest of the text; the position does not move. Not for a text in pieces.
    QString ReadToEnd() const;
    void SetText(const QString& text);
    // A text that arrives in pieces (a large file decoded as it is read), so that it is
    // never held whole. Only the strict reading of quotes reads such a text.
    void SetStream(MoreText more);
    // A token ran into the end of the pieces read so far: ReadView gave nothing and did not
    // move. The caller makes copies of the views it holds (the text moves), calls ReadMore
    // and reads the token again.
    bool cutShort() const { return m_cutShort; }
    void ReadMore();
    // The next token, or the empty text when only separators are left.
    QString ReadItem();
    // The same token as a view, valid until the next call: most tokens are slices of the
    // text (isSlice), the others are built in a buffer that the next call reuses.
    QStringView ReadView();
    bool isSlice(QStringView token) const
    {
        const std::less<const QChar*> before;
        return !token.isEmpty() && !before(token.data(), m_text.constData()) &&
               before(token.data(), m_text.constData() + m_text.size());
    }

    // Simulator mode, for text whose quotes do not pair up (a typo such as ""..\x.sms"
    // or full" )): quotes are read as Open Rails reads them. A quote inside a bare word
    // ends the word and is dropped; a quoted stretch ends at its next quote whatever
    // follows. A stretch that still runs to the end of the text (the simulator would
    // swallow the rest) has its quote taken as an ordinary character, so that the rest
    // of the text keeps its structure.
    void setSimulatorQuotes(bool simulator) { m_simulator = simulator; }
    // True once a backslash stood before a blank or a parenthesis outside quotes: it
    // escapes nothing, and no token holds it.
    bool escapeDropped() const { return m_escapeDropped; }
    // True when a token ended at the end of the text inside a quoted stretch.
    bool endedInOpenQuote() const { return m_endedInOpenQuote; }

    // True for the escapes the reader accepts after a backslash: \" \\ \n.
    static bool isKnownEscape(QChar c) { return c == u'"' || c == u'\\' || c == u'n'; }
    // The text with every escape the reader refuses replaced by what the simulator reads
    // there: \t a tab, any other \x the character x. Accepted escapes stay as written.
    static QString simulatorEscapes(const QString& text);
    // Where the last token read stands in the text: its first character and the position
    // just after its last one. A quote that ended a bare word in simulator mode (and was
    // dropped) counts as part of the token; the separator after a token does not. The
    // empty token at the end of the text stands at the end.
    qsizetype tokenStart() const { return m_base + m_tokenStart; }
    qsizetype tokenEnd() const { return m_base + m_tokenEnd; }

    // The last token was read as it stands in the text, and holds no quote, backslash or
    // line feed (most words and every parenthesis): a tool looking at its characters again
    // can pass over it.
    bool tokenWasPlain() const { return m_plainToken; }
    // Where such a token starts, from the token itself: a slice of the text.
    qsizetype startOf(QStringView plainToken) const
    {
        return m_base + (plainToken.data() - m_text.constData());
    }

    static bool isSeparator(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0;
    }
    static bool isParenthesis(QChar c) { return c == u'(' || c == u')'; }
    // Neither a separator, a parenthesis, a quote nor a backslash.
    static bool isPlain(QChar c)
    {
        const char16_t u = c.unicode();
        return u > u'\\' || kSpecial[u] == 0;
    }

private:
    QStringView readInText();

    // Neither a quote (unless quotes are literal) nor a backslash, nor outside quotes a
    // separator or a parenthesis: a character that is simply part of the token.
    bool isOrdinary(QChar c, bool quoted) const
    {
        const char16_t u = c.unicode();
        if (u > u'\\') // above every special character
            return true;
        // Characters below the backslash: a table says which ones are special.
        const unsigned char special = kSpecial[u];
        if (special == 0)
            return true;
        if (special == kQuote)
            return m_quotesAreLiteral;
        return quoted && special != kBackslash;
    }

    // Kinds of the special characters, all at or below the backslash.
    static constexpr unsigned char kSeparatorOrParenthesis = 1;
    static constexpr unsigned char kQuote = 2;
    static constexpr unsigned char kBackslash = 3;
    static constexpr auto kSpecial = [] {
        std::array<unsigned char, 0x5D> table{};
        for (const char16_t c : {u' ', u'\t', u'\r', u'\n', u'\0', u'(', u')'})
            table[c] = kSeparatorOrParenthesis;
        table[u'"'] = kQuote;
        table[u'\\'] = kBackslash;
        return table;
    }();

    QString m_text;
    MoreText m_more;         // set for a text in pieces
    qsizetype m_base = 0;    // where m_text stands in a text in pieces
    bool m_moreLeft = false; // the pieces have not all been read
    bool m_cutShort = false;
    QString m_token;          // the token being built when it is no slice
    qsizetype m_position = 0; // 0-based index of the next unread character
    qsizetype m_tokenStart = 0;
    qsizetype m_tokenEnd = 0;
    bool m_plainToken = false;
    bool m_simulator = false;
    bool m_quotesAreLiteral = false; // set once a quote ran to the end in simulator mode
    bool m_endedInOpenQuote = false;
    bool m_escapeDropped = false;
};

} // namespace korvane
