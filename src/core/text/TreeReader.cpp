// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TreeReader.h"

#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/ErrorNumber.h"

#include <memory>

namespace korvane {

namespace {

// The position of the ")" of a block that the end of the text closed.
constexpr qsizetype kNoClose = -1;

bool isToken(QStringView token, char16_t c)
{
    return token.size() == 1 && token[0] == c;
}

TextLayout::Entry bareEntry(const QString& words, qsizetype start, qsizetype end)
{
    TextLayout::Entry e;
    e.kind = TextLayout::Entry::Kind::Bare;
    e.name = words;
    e.nameStart = start;
    e.nameEnd = end;
    return e;
}

} // namespace

void TreeReader::Frame::reset()
{
    entries.clear();
    layoutEntries.clear();
    current.clear();
    pending.clear();
    open = -1;
    started = plusSeen = join = plusBefore = false;
}

inline void TreeReader::Frame::add(QString name, OptionValue value)
{
    entries.emplace_back(std::move(name), std::move(value));
}

void TreeReader::Frame::addPending(bool record)
{
    const qsizetype start = pending.start();
    const qsizetype end = pending.end();
    QString words = pending.take();
    if (record)
        layoutEntries.push_back(bareEntry(words, start, end));
    add(std::move(words), QString());
}

OptionValue TreeReader::Frame::list()
{
    auto list = std::make_shared<cOptions>();
    list->reserve(int(entries.size()));
    for (auto& [name, value] : entries)
        list->Add(std::move(name), std::move(value));
    entries.clear();
    return OptionValue(std::move(list));
}

OptionValue TreeReader::Frame::close(Finished* finished)
{
    if (pending.isEmpty())
        return list();
    if (entries.empty()) {
        const qsizetype start = pending.start();
        const qsizetype end = pending.end();
        QString text =
            pending.view().size() <= kShortValue ? shared(pending.view()) : pending.take();
        pending.clear();
        if (finished) {
            finished->kind = LayoutKind::Text;
            finished->text = text;
            finished->valueStart = start;
            finished->valueEnd = end;
        }
        return OptionValue(std::move(text));
    }
    addPending(finished != nullptr);
    return list();
}

OptionValue TreeReader::read(const QString& text, bool header, TextLayout* layout,
                             TokenSpans* spans)
{
    if (spans)
        spans->start(text);
    // Quotes that do not pair up leave the strict reading inside a quoted stretch at the
    // end: such a text is read the simulator's way at once, instead of twice.
    if (!Quoting::leftOpen(text)) {
        TreeReader strict(text, header, false, layout, spans);
        OptionValue tree = strict.readAll();
        if (!strict.endedInOpenQuote()) {
            // A dropped escape stands in no token: a tool cutting the text would see it.
            if (spans)
                spans->m_complete = !strict.m_reader.escapeDropped();
            return tree;
        }
    }
    TreeReader simulator(text, header, true, layout);
    return simulator.readAll();
}

std::optional<OptionValue> TreeReader::readStrict(WordReader::MoreText more, bool header)
{
    TreeReader strict(std::move(more), header);
    OptionValue tree = strict.readAll();
    if (strict.endedInOpenQuote())
        return std::nullopt;
    return tree;
}

TreeReader::TreeReader(WordReader::MoreText more, bool header) : m_layout(nullptr), m_frames(1)
{
    m_reader.SetStream(std::move(more));
    if (header)
        skipHeader();
}

TreeReader::TreeReader(const QString& text, bool header, bool simulatorQuotes, TextLayout* layout,
                       TokenSpans* spans)
    : m_layout(layout), m_spans(spans), m_frames(1)
{
    m_reader.SetText(text);
    m_reader.setSimulatorQuotes(simulatorQuotes);
    if (m_layout)
        startLayout(text, header, simulatorQuotes);
    if (header)
        skipHeader();
}

void TreeReader::startLayout(const QString& text, bool header, bool simulatorQuotes)
{
    *m_layout = TextLayout();
    m_layout->m_text = text;
    m_layout->m_read = true;
    m_layout->m_readWithHeader = header;
    m_layout->m_simulatorQuotes = simulatorQuotes;
}

void TreeReader::skipHeader()
{
    // Only a real header line is dropped: many files begin without one.
    const QStringView first = readView();
    if (!first.startsWith(QStringLiteral("SIMISA@"))) {
        m_pushedBack = TextPiece::of(first, m_reader, m_tokenStart, m_tokenEnd);
        m_usePushedBack = true;
    } else if (m_layout) {
        m_layout->m_headerEnd = m_tokenEnd;
    }
}

OptionValue TreeReader::readAll()
{
    while (m_depth > 0)
        readToken(nextToken());
    if (m_layout)
        recordTop();
    return std::move(m_tree);
}

// The functions run for every token are declared inline: the compiler then makes one loop
// of them, which reads as fast as a single function would.
inline QStringView TreeReader::nextToken()
{
    if (!m_usePushedBack)
        return readView();
    m_usePushedBack = false;
    m_tokenStart = m_pushedBack.start();
    m_tokenEnd = m_pushedBack.end();
    return m_pushedBack.view();
}

inline QStringView TreeReader::readView()
{
    QStringView token = m_reader.ReadView();
    while (m_reader.cutShort()) {
        readMore();
        token = m_reader.ReadView();
    }
    // A token read as it stands says by itself where it is: its place is not read back from
    // the word reader, which has just written it (read back at once, as one, it stalled the
    // processor on every token).
    const bool plain = m_reader.tokenWasPlain();
    if (plain) {
        m_tokenStart = m_reader.startOf(token);
        m_tokenEnd = m_tokenStart + token.size();
    } else {
        m_tokenStart = m_reader.tokenStart();
        m_tokenEnd = m_reader.tokenEnd();
    }
    // A lone backslash at the end of the text is read as the end, yet it stands there.
    if (m_spans && m_tokenEnd > m_tokenStart)
        m_spans->m_spans.push_back({m_tokenStart, m_tokenEnd, plain});
    return token;
}

void TreeReader::readMore()
{
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        Frame& f = m_frames[i];
        // A frame above the block being read is reset before it serves again.
        if (i >= m_depth) {
            f.current.clear();
            f.pending.clear();
            continue;
        }
        f.current.keepOwnCopy();
        f.pending.keepOwnCopy();
    }
    m_pushedBack.keepOwnCopy();
    m_reader.ReadMore();
}

inline void TreeReader::readToken(QStringView token)
{
    if (!frame().started)
        readFirstWord(token);
    else if (isToken(token, u'('))
        openBlock();
    else if (isToken(token, u')'))
        closeBlock();
    else if (isToken(token, u'+'))
        readPlus();
    else
        readWord(token);
}

// The first token of a block: any word, even "(" or "+", is taken as it is.
inline void TreeReader::readFirstWord(QStringView token)
{
    if (isToken(token, u')')) {
        // An unmatched ")" at the top level is skipped; it does not end the text.
        if (m_depth > 1)
            endBlock(OptionValue::nothing(), m_tokenStart);
        return;
    }
    if (token.isEmpty()) {
        endBlock(OptionValue::newList(), kNoClose);
        return;
    }
    Frame& f = frame();
    f.current.assign(token, m_reader, m_tokenStart, m_tokenEnd);
    f.started = true;
}

inline void TreeReader::openBlock()
{
    Frame& f = frame();
    if (!f.pending.isEmpty())
        f.addPending(m_layout != nullptr);
    if (m_depth > std::size_t(TokenUtils::kMaxDepth))
        throw Error(ErrorNumber::OutOfStackSpace, QStringLiteral("TokenUtils.ReadText"),
                    QStringLiteral("Out of stack space"));
    const bool plusBefore = f.join; // f is not valid once a frame is added
    if (m_depth == m_frames.size())
        m_frames.emplace_back();
    Frame& block = m_frames[m_depth++];
    block.reset();
    block.open = m_tokenStart;
    block.plusBefore = plusBefore;
}

inline void TreeReader::closeBlock()
{
    // An unmatched ")" at the top level is skipped; it does not end the text.
    if (m_depth == 1)
        return;
    Frame& f = frame();
    if (f.current.isEmpty() && f.pending.isEmpty()) {
        endBlock(f.list(), m_tokenStart);
        return;
    }
    f.pending.join(f.current, f.join);
    endBlock(f.close(finishedRecord()), m_tokenStart);
}

inline void TreeReader::readPlus()
{
    Frame& f = frame();
    f.plusSeen = true;
    // Right after a block's ")": the "+" stands beside that block.
    if (m_layout && f.current.isEmpty() && f.pending.isEmpty() && !f.layoutEntries.empty())
        f.layoutEntries.back().plusAfter = true;
}

// A word joins the words before it, and may yet become the name of a block; the empty
// token at the end of the text ends the block with the words still pending, as a ")".
inline void TreeReader::readWord(QStringView token)
{
    Frame& f = frame();
    f.pending.join(f.current, f.join);
    const bool atEnd = token.isEmpty();
    f.current.assign(token, m_reader, m_tokenStart, m_tokenEnd);
    // A "+" joins only the two words around it.
    f.join = f.plusSeen;
    f.plusSeen = false;
    if (atEnd)
        endBlock(f.close(finishedRecord()), kNoClose);
}

inline void TreeReader::endBlock(OptionValue value, qsizetype close)
{
    if (m_layout)
        recordBlockEnd(value, close);
    --m_depth;
    if (m_depth == 0)
        m_tree = std::move(value);
    else
        addToParent(std::move(value));
}

inline void TreeReader::addToParent(OptionValue value)
{
    Frame& parent = frame();
    const QStringView written = parent.current.view();
    QString name = written.size() <= kLongestShared ? shared(written) : written.toString();
    if (m_layout) {
        parent.layoutEntries.push_back(blockEntry(name, parent.current));
        m_how = Finished();
    }
    // Moved in: a shared name is counted once more, not twice and once less.
    parent.add(std::move(name), std::move(value));
    parent.current.clear();
}

void TreeReader::recordBlockEnd(const OptionValue& value, qsizetype close)
{
    Frame& f = frame();
    m_how.open = f.open;
    m_how.close = close;
    // At the end of the text the "+" read last has just become the join flag.
    m_how.plusAtClose = f.plusSeen || (close == kNoClose && f.started && f.join);
    m_how.plusBefore = f.plusBefore;
    if (value.isList()) {
        m_how.kind = LayoutKind::List;
        m_how.block = int(m_layout->m_blocks.size());
        m_layout->m_blocks.push_back(std::move(f.layoutEntries));
        f.layoutEntries.clear();
    } else if (value.isNothing()) {
        m_how.kind = LayoutKind::Nothing;
    }
    if (close == kNoClose && m_depth > 1)
        m_layout->m_endsInsideBlock = true;
}

TreeReader::LayoutEntry TreeReader::blockEntry(const QString& name, const TextPiece& namePiece)
{
    LayoutEntry e;
    e.kind = m_how.kind;
    e.name = name;
    e.text = std::move(m_how.text);
    // A block without a name stands at its "(".
    if (namePiece.isEmpty()) {
        e.nameStart = e.nameEnd = m_how.open;
    } else {
        e.nameStart = namePiece.start();
        e.nameEnd = namePiece.end();
    }
    e.open = m_how.open;
    e.close = m_how.close;
    e.valueStart = m_how.valueStart;
    e.valueEnd = m_how.valueEnd;
    e.block = m_how.block;
    e.plusAtClose = m_how.plusAtClose;
    e.plusBefore = m_how.plusBefore;
    return e;
}

void TreeReader::recordTop()
{
    LayoutEntry& top = m_layout->m_top;
    top.kind = m_how.kind;
    top.text = m_how.text;
    top.valueStart = m_how.valueStart;
    top.valueEnd = m_how.valueEnd;
    top.block = m_how.block;
    top.plusAtClose = m_how.plusAtClose;
}

thread_local std::array<QString, TreeReader::kKnownTexts> TreeReader::t_knownTexts;

inline const QString& TreeReader::shared(QStringView text)
{
    std::size_t h = std::size_t(text.size());
    for (const QChar c : text)
        h = h * 31 + c.unicode();
    QString& known = t_knownTexts[h % kKnownTexts];
    if (known != text)
        known = text.toString();
    return known;
}

} // namespace korvane
