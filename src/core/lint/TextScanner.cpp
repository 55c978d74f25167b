// SPDX-License-Identifier: GPL-3.0-or-later
#include "lint/TextScanner.h"

#include "text/NameKey.h"
#include "text/Quoting.h"
#include "text/WordReader.h"

#include <array>

namespace korvane {

namespace {

// Of the names entries after the vehicle's block closed, at most this many are named.
constexpr int kNamedFallen = 3;

// The blocks that make up a vehicle: everything of it stands inside one of them.
bool isVehicleBlock(QStringView name)
{
    return NameKey::sameName(name, "wagon") || NameKey::sameName(name, "engine");
}

} // namespace

const TextScanner::Entry* TextScanner::Entry::lastChild(QStringView childName) const
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (it->name.compare(childName, Qt::CaseInsensitive) == 0)
            return &*it;
    }
    return nullptr;
}

bool TextScanner::isComment(QStringView name)
{
    return NameKey::sameName(name, "comment") || NameKey::sameName(name, "skip") ||
           name.startsWith(u'#') || name.startsWith(u'_');
}

void TextScanner::add(Place place, LintFinding::Severity severity, const QString& message,
                      const char* rule)
{
    m_findings.append({place.line, place.column, severity, message, QString::fromLatin1(rule)});
}

void TextScanner::advance()
{
    if (m_text[m_position] == u'\n') {
        ++m_line;
        m_lineStart = m_position + 1;
    }
    ++m_position;
}

inline TextScanner::Token TextScanner::next()
{
    return m_spans ? nextSpan() : nextInText();
}

void TextScanner::moveTo(qsizetype position)
{
    const QChar* const data = m_text.data();
    for (qsizetype i = m_position; i < position; ++i) {
        if (data[i] == u'\n') {
            ++m_line;
            m_lineStart = i + 1;
        }
    }
    m_position = position;
}

TextScanner::Token TextScanner::nextSpan()
{
    const std::vector<TokenSpans::Span>& spans = *m_spans;
    if (m_nextSpan == spans.size()) {
        moveTo(m_text.size());
        return {Kind::End, {}, here()};
    }
    const TokenSpans::Span span = spans[m_nextSpan++];
    moveTo(span.start);
    const Place start = here();
    const QStringView raw = m_text.sliced(span.start, span.end - span.start);
    m_position = span.end;
    if (raw.size() == 1 && WordReader::isParenthesis(raw[0]))
        return {raw[0] == u'(' ? Kind::Open : Kind::Close, raw, start};
    if (span.plain)
        return {Kind::Word, raw, start};
    // The strict reading accepted the word: its escapes are known ones and its quoted
    // stretches close. A quote that opens a stretch inside it is still worth a finding.
    // Line feeds (in quoted stretches) are counted on the way.
    static constexpr auto kNotPlain = [] {
        std::array<bool, u'\\' + 1> table{};
        table[u'\n'] = table[u'"'] = table[u'\\'] = true;
        return table;
    }();
    const QChar* const data = m_text.data();
    bool quoted = false;
    for (qsizetype i = span.start; i < span.end; ++i) {
        const char16_t c = data[i].unicode();
        if (c > u'\\' || !kNotPlain[c])
            continue;
        if (c == u'\n') {
            ++m_line;
            m_lineStart = i + 1;
        } else if (c == u'\\') {
            if (i + 1 < span.end && !WordReader::isKnownEscape(data[i + 1])) {
                m_spansMisled = true;
                return {Kind::End, {}, start};
            }
            ++i;
        } else {
            if (!quoted && i > span.start)
                add({m_line, int(i - m_lineStart) + 1}, LintFinding::Severity::Warning,
                    QStringLiteral("a quote inside a word: the simulator ends the word here and "
                                   "drops the quote"),
                    "quote-in-word");
            quoted = !quoted;
        }
    }
    if (quoted) {
        m_spansMisled = true;
        return {Kind::End, {}, start};
    }
    return {Kind::Word, raw, start};
}

TextScanner::Token TextScanner::nextInText()
{
    const qsizetype length = m_text.size();
    const QChar* const data = m_text.data();
    // Blanks and line ends between tokens, in a loop of their own: only a line feed
    // moves the line.
    qsizetype position = m_position;
    while (position < length && WordReader::isSeparator(data[position])) {
        if (data[position] == u'\n') {
            ++m_line;
            m_lineStart = position + 1;
        }
        ++position;
    }
    m_position = position;
    if (m_position >= length)
        return {Kind::End, {}, here()};
    const Place start = here();
    const qsizetype from = m_position;
    const QStringView text(m_text);
    if (WordReader::isParenthesis(m_text[from])) {
        advance();
        return {m_text[from] == u'(' ? Kind::Open : Kind::Close, text.mid(from, 1), start};
    }

    bool quoted = false;
    qsizetype openQuote = -1;
    Place openPlace;
    int openLine = 0;
    qsizetype openLineStart = 0;
    qsizetype end = -1;
    while (end < 0) {
        // Most characters mean nothing here: they are passed over in one run. A bare word
        // holds no line feed; a quoted one may.
        if (!quoted) {
            while (m_position < length && WordReader::isPlain(data[m_position]))
                ++m_position;
        } else {
            while (m_position < length && data[m_position] != u'"' && data[m_position] != u'\\')
                advance();
        }
        if (m_position >= length) {
            if (!quoted) {
                end = m_position;
                break;
            }
            add(openPlace, LintFinding::Severity::Error,
                QStringLiteral("this quote is never closed: the simulator reads the rest of "
                               "the file as one text"),
                "quote-open");
            if (!m_simulator) {
                end = m_position;
                break;
            }
            // As the reader does: the quote becomes an ordinary character and the text is
            // read on from just after it.
            m_quotesAreLiteral = true;
            quoted = false;
            m_position = openQuote + 1;
            m_line = openLine;
            m_lineStart = openLineStart;
            continue;
        }
        const QChar c = m_text[m_position];
        if (!quoted && (WordReader::isSeparator(c) || WordReader::isParenthesis(c))) {
            end = m_position;
            break;
        }
        if (c == u'\\') {
            const bool last = m_position + 1 >= length;
            const QChar escaped = last ? QChar() : m_text[m_position + 1];
            if (!last && !WordReader::isKnownEscape(escaped)) {
                // A character that shows nothing (a NUL, a control) is named by its code.
                const QString shown =
                    escaped.isPrint() && escaped != u' '
                        ? QString(escaped)
                        : QStringLiteral("\\x%1").arg(escaped.unicode(), 2, 16, QLatin1Char('0'));
                const QString read = escaped == u't' ? QStringLiteral("a tab")
                                                     : QStringLiteral("\u201c%1\u201d").arg(shown);
                add(here(), LintFinding::Severity::Warning,
                    QStringLiteral("\\%1 is no escape of this format: the simulator reads %2")
                        .arg(shown, read),
                    "escape");
            }
            advance();
            // Outside quotes a blank or a parenthesis still ends the word.
            if (!last && (quoted || !(WordReader::isSeparator(escaped) ||
                                      WordReader::isParenthesis(escaped))))
                advance();
            continue;
        }
        if (c == u'"' && !m_quotesAreLiteral) {
            if (quoted) {
                advance();
                end = m_position;
                break;
            }
            if (m_position > from) {
                add(here(),
                    m_simulator ? LintFinding::Severity::Error : LintFinding::Severity::Warning,
                    m_simulator ? QStringLiteral("a quote inside a word leaves the file's quotes "
                                                 "unpaired: the simulator ends the word here "
                                                 "and drops the quote")
                                : QStringLiteral("a quote inside a word: the simulator ends the "
                                                 "word here and drops the quote"),
                    "quote-in-word");
                if (m_simulator) {
                    end = m_position;
                    advance();
                    break;
                }
            }
            quoted = true;
            openQuote = m_position;
            openPlace = here();
            openLine = m_line;
            openLineStart = m_lineStart;
        }
        advance();
    }
    return {Kind::Word, text.mid(from, end - from), start};
}

void TextScanner::closeFallenOut()
{
    if (m_fallenNames.isEmpty())
        return;
    QStringList named = m_fallenNames.mid(0, kNamedFallen);
    if (m_fallenNames.size() > kNamedFallen)
        named << QStringLiteral("%1 more").arg(m_fallenNames.size() - kNamedFallen);
    add(m_firstFallen, LintFinding::Severity::Error,
        QStringLiteral("%1 stand after the block %2 closed (line %3): the simulator does not "
                       "read them as part of %2")
            .arg(named.join(QStringLiteral(", ")), m_closedBlock)
            .arg(m_closedAt.line),
        "outside-block");
    m_fallenNames.clear();
}

void TextScanner::scan(const QString& text, const TokenSpans* spans)
{
    if (spans && spans->covers(text) && run(text, &spans->spans()))
        return;
    run(text, nullptr);
}

bool TextScanner::run(const QString& text, const std::vector<TokenSpans::Span>* spans)
{
    m_source = text;
    m_text = m_source;
    m_position = 0;
    m_lineStart = 0;
    m_line = 1;
    m_quotesAreLiteral = false;
    m_spans = spans;
    m_nextSpan = 0;
    m_spansMisled = false;
    // The spans are those of a strict reading, whose quotes pair up.
    m_simulator = !spans && Quoting::leftOpen(text);
    m_root = Entry();
    m_words.clear();
    // Most tokens of a file are words of an entry.
    constexpr qsizetype kCharactersPerWord = 8;
    m_words.reserve(std::size_t(text.size() / kCharactersPerWord));
    m_findings.clear();
    m_closedBlock.clear();
    m_fallenNames.clear();

    // One block being read: its words, the last of which may yet name a block, and a "+"
    // waiting for the word after it.
    struct Frame
    {
        Entry* entry = nullptr;
        std::vector<Word> own;
        Word last;            // the last word read, when hasLast
        bool hasLast = false; // it becomes the name of a block should "(" follow
        bool lastQuoted = false;
        bool afterPlus = false;
        bool plusAfterQuoted = false;
        Place plusPlace;

        void keepLast()
        {
            if (hasLast)
                own.push_back(last);
            hasLast = false;
        }
        // Field by field: a word made whole first and then copied is read back before its
        // parts are written, which stalls the processor on every word.
        void read(QStringView text, bool quoted, Place place)
        {
            keepLast();
            last.text = text;
            last.quoted = quoted;
            last.place = place;
            hasLast = true;
        }
    };
    // The block's words go into the list of all words, together, when it ends.
    const auto finish = [this](Frame& frame) {
        frame.keepLast();
        frame.entry->m_firstWord = qsizetype(m_words.size());
        frame.entry->m_wordCount = qsizetype(frame.own.size());
        m_words.insert(m_words.end(), frame.own.begin(), frame.own.end());
        frame.own.clear();
    };
    // Frames are kept from block to block (depth says how many are open), so that their
    // lists keep their room.
    std::vector<Frame> frames(1);
    frames[0].entry = &m_root;
    std::size_t depth = 1;

    for (;;) {
        const Token t = next();
        Frame& f = frames[depth - 1];
        if (t.kind == Kind::Word) {
            const bool quoted = Quoting::isQuoted(t.raw) && !m_quotesAreLiteral;
            if (!quoted && t.raw == u"+") {
                f.afterPlus = true;
                f.plusAfterQuoted = f.lastQuoted;
                f.plusPlace = t.place;
                f.lastQuoted = false;
                continue;
            }
            if (f.afterPlus && !(f.plusAfterQuoted && quoted))
                add(f.plusPlace, LintFinding::Severity::Warning,
                    QStringLiteral("+ joins two quoted texts; here it stands between other words"),
                    "plus");
            f.afterPlus = false;
            f.lastQuoted = quoted;
            f.read(quoted ? Quoting::unquoted(t.raw) : t.raw, quoted, t.place);
            continue;
        }
        if (f.afterPlus)
            add(f.plusPlace, LintFinding::Severity::Warning,
                QStringLiteral("+ joins two quoted texts; here no text follows it"), "plus");
        f.afterPlus = false;
        f.lastQuoted = false;

        if (t.kind == Kind::Open) {
            Word name{QStringView(), false, t.place};
            if (f.hasLast) {
                name = f.last;
                f.hasLast = false;
            }
            if (depth == 1) {
                if (isVehicleBlock(name.text)) {
                    closeFallenOut();
                } else if (!m_closedBlock.isEmpty() && !isComment(name.text) &&
                           !NameKey::sameName(name.text, "include")) {
                    if (m_fallenNames.isEmpty())
                        m_firstFallen = name.place;
                    m_fallenNames << name.text.toString();
                }
            }
            Entry& child = f.entry->children.emplace_back();
            child.name = name.text;
            child.place = name.place;
            if (depth == frames.size())
                frames.emplace_back();
            Frame& block = frames[depth++];
            block.entry = &child;
            block.hasLast = false;
            block.own.clear();
            block.lastQuoted = block.afterPlus = block.plusAfterQuoted = false;
            continue;
        }
        if (t.kind == Kind::Close) {
            if (depth == 1) {
                add(t.place, LintFinding::Severity::Warning,
                    QStringLiteral(") closes no block: the simulator passes over it"),
                    "stray-paren");
                continue;
            }
            finish(f);
            f.entry->closedAt = t.place;
            const QStringView closedName = f.entry->name;
            --depth;
            if (depth == 1 && isVehicleBlock(closedName)) {
                closeFallenOut();
                m_closedBlock = closedName.toString();
                m_closedAt = t.place;
            }
            continue;
        }
        // The end of the text.
        finish(frames.front());
        closeFallenOut();
        for (std::size_t i = depth - 1; i >= 1; --i) {
            Entry& open = *frames[i].entry;
            finish(frames[i]);
            add(open.place, LintFinding::Severity::Error,
                QStringLiteral("the block %1 is never closed").arg(open.name), "unclosed-block");
        }
        break;
    }
    placeWords(m_root);
    m_text = QStringView();
    m_spans = nullptr;
    return !m_spansMisled;
}

void TextScanner::placeWords(Entry& entry)
{
    entry.words =
        std::span<const Word>(m_words.data() + entry.m_firstWord, std::size_t(entry.m_wordCount));
    for (Entry& child : entry.children)
        placeWords(child);
}

} // namespace korvane
