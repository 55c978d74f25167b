// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TokenUtils.h"

#include "nls/Console.h"
#include "text/TextLayout.h"
#include "text/WordReader.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/FileAttributes.h"
#include "util/System.h"

#include <QFile>
#include <QStringView>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNameMissing =
    QStringLiteral("a name is missing (two blanks in a row, or a blank at the start of the key)");
// Characters of text that WriteText gathers before handing them on.
constexpr qsizetype kWritePiece = 128 * 1024;

bool isQuoted(const QString& s)
{
    return s.size() >= 2 && s.front() == u'"' && s.back() == u'"';
}

QString unquoted(const QString& segment)
{
    return isQuoted(segment) ? segment.mid(1, segment.size() - 2) : segment;
}

// A position segment: all digits; a number too large for any list gives INT_MAX.
int positionOf(const QString& segment)
{
    if (!System::IsInteger(segment))
        return 0;
    bool ok = false;
    const qlonglong n = segment.toLongLong(&ok);
    if (!ok || n > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(n);
}

// "0", "-1", "+2": what a position would be written as, valid or not.
bool looksLikeNumber(const QString& segment)
{
    const QStringView digits = segment.startsWith(u'-') || segment.startsWith(u'+')
                                   ? QStringView(segment).mid(1)
                                   : QStringView(segment);
    return System::IsInteger(digits.toString());
}

// Where word p (1-based) of a text lies, the words numbered as System::Split(text, " ")
// numbers its pieces: cut at every blank, a blank that ends the text giving no empty
// last word. False when the text has fewer words. Found without cutting the whole text.
bool wordAt(const QString& text, int p, qsizetype* start, qsizetype* length)
{
    qsizetype from = 0;
    for (int n = 1;; ++n) {
        const qsizetype blank = text.indexOf(u' ', from);
        if (n == p) {
            if (blank < 0 && from == text.size() && from > 0)
                return false; // after the blank that ends the text
            *start = from;
            *length = (blank < 0 ? text.size() : blank) - from;
            return true;
        }
        if (blank < 0)
            return false;
        from = blank + 1;
    }
}

// The number of segments of a key path: blanks outside double-quoted stretches cut it.
int segmentCount(const QString& key)
{
    int count = 1;
    bool inQuotes = false;
    for (qsizetype i = 0; i + 1 < key.size(); ++i) {
        if (key[i] == u'"')
            inQuotes = !inQuotes;
        else if (key[i] == u' ' && !inQuotes)
            ++count;
    }
    return count;
}

QString tabs(int level)
{
    return QString(level, u'\t');
}

const QString& manyTabs()
{
    static const QString many(256, u'\t');
    return many;
}

void appendTabs(QString& out, int level)
{
    const QString& many = manyTabs();
    for (; level > many.size(); level -= int(many.size()))
        out += many;
    out += QStringView(many).left(level);
}

// Appends a whole line at once: the writer makes one line per entry, and one size
// check per line costs less than one per piece.
void appendLine(QString& out, std::initializer_list<QStringView> pieces)
{
    qsizetype size = 0;
    for (const QStringView piece : pieces)
        size += piece.size();
    const qsizetype at = out.size();
    out.resize(at + size); // grows by steps, as appending does
    QChar* p = out.data() + at;
    for (const QStringView piece : pieces) {
        std::copy(piece.begin(), piece.end(), p);
        p += piece.size();
    }
}

// A backslash that is neither part of \\ nor of \n would not read back: double it.
QString sanitizeBackslashes(const QString& text)
{
    // Usually every backslash already begins a pair.
    qsizetype i = text.indexOf(u'\\');
    while (i >= 0 && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'n'))
        i = text.indexOf(u'\\', i + 2);
    if (i < 0)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        if (c != u'\\')
            continue;
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (next == u'\\' || next == u'n') {
            out += next;
            ++i;
        } else {
            out += u'\\';
        }
    }
    return out;
}

QString escapeQuotes(const QString& text)
{
    return System::Replace(text, QStringLiteral("\""), QStringLiteral("\\\""));
}

// True when reading `written` gives only words, and those words joined by single
// blanks give `expected`.
bool readsBackAs(const QString& written, const QString& expected, bool singleWord)
{
    WordReader reader;
    reader.SetText(written);
    QString joined;
    int count = 0;
    try {
        for (QString token = reader.ReadItem(); !token.isEmpty(); token = reader.ReadItem()) {
            if (token == u"(" || token == u")" || token == u"+")
                return false;
            if (++count > 1) {
                if (singleWord)
                    return false;
                joined += u' ';
            }
            joined += token;
        }
    } catch (const Error&) {
        return false;
    }
    return !reader.endedInOpenQuote() && joined == expected;
}

// True for words of ordinary characters separated by single blanks, none of them a
// lone "+": the common text, which reads back as it stands without being tokenized.
bool isPlainWords(QStringView t, bool singleWord)
{
    if (t.isEmpty() || t.front() == u' ' || t.back() == u' ')
        return false;
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (WordReader::isPlain(t[i]))
            continue;
        if (t[i] != u' ')
            return false;
        if (singleWord || t[i - 1] == u' ' || (i - wordStart == 1 && t[wordStart] == u'+'))
            return false;
        wordStart = i + 1;
    }
    return !(t.size() - wordStart == 1 && t[wordStart] == u'+');
}

// The file form of a text: a quoted text gets its inner quotes escaped and is cut after
// every line-break escape (the next piece after `lineBreak`); any other text is written so
// that it reads back as it is.
QString fileForm(const QString& text, const QString& lineBreak)
{
    const QString t = sanitizeBackslashes(text);
    if (isQuoted(t)) {
        QString out = u'"' + escapeQuotes(t.mid(1, t.size() - 2)) + u'"';
        if (!out.contains(QStringLiteral("\\n")))
            return out;
        const QString cut = QStringLiteral("\\n\"+") + lineBreak + u'"';
        out = System::Replace(out, QStringLiteral("\\n"), cut);
        out = System::Replace(out, cut + QStringLiteral("\\n"), QStringLiteral("\\n\\n"));
        out = System::Replace(out, cut + u'"', QStringLiteral("\\n\""));
        return out;
    }
    if (readsBackAs(t, t, false))
        return t;
    // A stray quote is written escaped, so that it opens no quoted stretch.
    const QString escaped = escapeQuotes(t);
    if (readsBackAs(escaped, t, false))
        return escaped;
    // Parentheses, a lone "+", several blanks in a row or line breaks: only a quoted
    // text keeps them. It reads back quoted, so it is written as that quoted text will
    // be written next time (cut at its line-break escapes): a second save changes
    // nothing.
    return fileForm(u'"' + t + u'"', lineBreak);
}

// The name of an entry written before its "(".
QString writtenName(const QString& name, bool forFile)
{
    const QString candidate =
        (!name.startsWith(u'"') && name.contains(u' ')) ? u'"' + name + u'"' : name;
    if (!forFile || candidate.isEmpty())
        return candidate;
    const QString t = sanitizeBackslashes(candidate);
    // A quoted name reads back with its quotes, so it is written like a quoted text;
    // quoting it once more would add a pair of quotes at every save.
    if (isQuoted(t))
        return u'"' + escapeQuotes(t.mid(1, t.size() - 2)) + u'"';
    if (readsBackAs(t, t, true))
        return t;
    return u'"' + escapeQuotes(sanitizeBackslashes(name)) + u'"';
}

// A quoted text with neither a quote nor a backslash inside: written as it stands.
bool isSimpleQuoted(QStringView t)
{
    if (t.size() < 2 || t.front() != u'"' || t.back() != u'"')
        return false;
    for (const QChar c : t.mid(1, t.size() - 2)) {
        if (c == u'"' || c == u'\\')
            return false;
    }
    return true;
}

// Most texts and names are plain words or simple quoted texts, written as they stand.
void appendFileFormText(QString& out, const QString& text, int level)
{
    if (isPlainWords(text, false) || isSimpleQuoted(text))
        out += text;
    else
        out += fileForm(text, kCrLf + tabs(level));
}

void appendWrittenName(QString& out, const QString& name, bool forFile)
{
    if (isPlainWords(name, true))
        out += name;
    else
        out += writtenName(name, forFile);
}

char lastByte(QFile& file)
{
    char byte = 0;
    return file.seek(file.size() - 1) && file.getChar(&byte) ? byte : char(0);
}

Error readError(const QString& description)
{
    return Error(75, QStringLiteral("TokenUtils.ReadFile"), description);
}

} // namespace

QString TokenUtils::fileFormText(const QString& text, const QString& lineBreak)
{
    if (isPlainWords(text, false) || isSimpleQuoted(text))
        return text;
    return fileForm(text, lineBreak);
}

QString TokenUtils::fileFormName(const QString& name)
{
    if (isPlainWords(name, true))
        return name;
    return writtenName(name, true);
}

QString TokenUtils::header()
{
    return QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______");
}

OptionValue TokenUtils::ReadFile(const QString& iFileName, bool iEntete,
                                 TextCodec::Encoding* encoding, Escapes escapes, TextLayout* layout)
{
    if (!System::Exists(iFileName)) {
        // A folder, a pipe or a device is named for what it is: reading a pipe would wait
        // for a writer, and a device may never end.
        const FileAttributes::Kind kind = FileAttributes::kindOf(System::NativePath(iFileName));
        if (kind != FileAttributes::Kind::Missing && kind != FileAttributes::Kind::File)
            throw readError(QStringLiteral("Path/File access error: %1 is %2, not a file")
                                .arg(iFileName, FileAttributes::kindName(kind)));
        throw Error(4, QStringLiteral("TokenUtils.ReadFile"), QStringLiteral("File ") + iFileName);
    }
    QFile file(System::NativePath(iFileName));
    if (!file.open(QIODevice::ReadOnly))
        throw readError(QStringLiteral("Path/File access error: ") + iFileName);
    TextCodec::Encoding found = TextCodec::Encoding::Utf16LE;
    const QString text = TextCodec::decode(file, &found);
    if (file.error() != QFileDevice::NoError)
        throw readError(QStringLiteral("Path/File access error: ") + iFileName);
    if (encoding)
        *encoding = found;
    // An odd last byte cannot be part of any character: it is left out, but not unseen,
    // as the next save drops it for good.
    if (found == TextCodec::Encoding::Utf16LE && file.size() % 2 != 0)
        Console::instance().WriteLine(
            Console::Warning,
            QStringLiteral(
                "%1: the last byte (0x%2) is half of a UTF-16 character and was left out")
                .arg(iFileName)
                .arg(uchar(lastByte(file)), 2, 16, QLatin1Char('0')));
    file.close();
    return ReadText(text, iEntete, escapes, layout);
}

OptionValue TokenUtils::ReadText(const QString& iText, bool iEntete, Escapes escapes,
                                 TextLayout* layout)
{
    // The error number of an escape the reader refuses.
    constexpr int kBadEscape = 4765;
    try {
        return readQuotes(iText, iEntete, layout);
    } catch (const Error& e) {
        if (escapes == Escapes::Strict || e.number() != kBadEscape)
            throw;
    }
    // Only a text the strict reading refuses is read again: sound files read as before.
    // The text read then is not the file's, so no layout is kept for it.
    if (layout)
        *layout = TextLayout();
    return readQuotes(WordReader::simulatorEscapes(iText), iEntete, nullptr);
}

OptionValue TokenUtils::readQuotes(const QString& iText, bool iEntete, TextLayout* layout)
{
    bool openQuote = false;
    OptionValue tree = readTree(iText, iEntete, false, &openQuote, layout);
    // A quote left open by a typo would swallow the rest of the text into one word; read
    // again as the simulator reads quotes, so that Korvane sees the values it sees.
    if (openQuote)
        tree = readTree(iText, iEntete, true, &openQuote, layout);
    return tree;
}

namespace {

// A word, or the joined words of a block, as the reader keeps them: a stretch of the
// text as long as it is one, a text of its own once it is not. Most words and most
// values of a file so cost no copy until they go into the tree, and then one.
// It also knows where it stands in the text: from the start of its first word to the end
// of its last one.
class TextPiece
{
public:
    static TextPiece of(QStringView token, const WordReader& reader, qsizetype start, qsizetype end)
    {
        TextPiece piece;
        if (reader.isSlice(token))
            piece.m_slice = token;
        else
            piece.setOwn(token.toString());
        piece.m_start = start;
        piece.m_end = end;
        return piece;
    }

    QStringView view() const { return m_owned ? QStringView(m_own) : m_slice; }
    bool isEmpty() const { return view().isEmpty(); }
    void clear() { *this = TextPiece(); }
    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }

    // The text, for the tree: exactly as long as it is. The piece is left empty.
    QString take()
    {
        QString text = m_owned ? std::move(m_own) : m_slice.toString();
        text.squeeze();
        clear();
        return text;
    }

    // JoinWords with `next` as B; two stretches of the text one blank apart join into
    // one stretch without a copy.
    void join(const TextPiece& next, bool plus)
    {
        const QStringView a = view();
        const QStringView b = next.view();
        if (a.isEmpty()) {
            *this = next;
            return;
        }
        if (!b.isEmpty())
            m_end = next.m_end;
        if (!plus && !m_owned && !next.m_owned && !b.isEmpty() &&
            b.data() == a.data() + a.size() + 1 && a.data()[a.size()] == u' ') {
            m_slice = QStringView(a.data(), a.size() + 1 + b.size());
            return;
        }
        // Room left from earlier joins is kept: a long run of words grows in place.
        QString joined = m_owned ? std::move(m_own) : a.toString();
        TokenUtils::JoinWords(joined, b, plus);
        setOwn(std::move(joined));
    }

private:
    void setOwn(QString text)
    {
        m_own = std::move(text);
        m_owned = true;
        m_slice = QStringView();
    }

    QStringView m_slice;
    QString m_own;
    bool m_owned = false;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
};

using LayoutEntry = TextLayout::Entry;
using LayoutKind = TextLayout::Entry::Kind;

LayoutEntry bareEntry(const QString& words, qsizetype start, qsizetype end)
{
    LayoutEntry e;
    e.kind = LayoutKind::Bare;
    e.name = words;
    e.nameStart = start;
    e.nameEnd = end;
    return e;
}

} // namespace

OptionValue TokenUtils::readTree(const QString& text, bool header, bool simulatorQuotes,
                                 bool* endedInOpenQuote, TextLayout* layout)
{
    WordReader reader;
    reader.SetText(text);
    reader.setSimulatorQuotes(simulatorQuotes);
    const bool record = layout != nullptr;
    if (record) {
        *layout = TextLayout();
        layout->m_text = text;
        layout->m_read = true;
        layout->m_readWithHeader = header;
        layout->m_simulatorQuotes = simulatorQuotes;
    }

    // A token is a view, valid until the next one is read; tokenStart and tokenEnd say
    // where it stands.
    qsizetype tokenStart = 0;
    qsizetype tokenEnd = 0;
    TextPiece pushedBack;
    bool usePushedBack = false;
    if (header) {
        // Only a real header line is dropped: many files begin without one.
        const QStringView first = reader.ReadView();
        if (!first.startsWith(QStringLiteral("SIMISA@"))) {
            pushedBack = TextPiece::of(first, reader, reader.tokenStart(), reader.tokenEnd());
            usePushedBack = true;
        } else if (record) {
            layout->m_headerEnd = reader.tokenEnd();
        }
    }
    auto next = [&]() -> QStringView {
        if (!usePushedBack) {
            const QStringView token = reader.ReadView();
            tokenStart = reader.tokenStart();
            tokenEnd = reader.tokenEnd();
            return token;
        }
        usePushedBack = false;
        tokenStart = pushedBack.start();
        tokenEnd = pushedBack.end();
        return pushedBack.view();
    };
    auto is = [](QStringView token, char16_t c) { return token.size() == 1 && token[0] == c; };

    // How a block's value was made, for the layout.
    struct Finished
    {
        LayoutKind kind = LayoutKind::List;
        QString text;
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        qsizetype open = -1;
        qsizetype close = -1;
        int block = -1;
        bool plusAtClose = false;
        bool plusBefore = false;
    };

    // One block being read. Its entries gather in a scratch vector that is kept from
    // block to block, and become a list of exactly their number when the block ends.
    // When the layout is recorded, layoutEntries follows entries one for one.
    struct Frame
    {
        std::vector<std::pair<QString, OptionValue>> entries;
        std::vector<LayoutEntry> layoutEntries;
        TextPiece current;
        TextPiece pending;
        qsizetype open = -1;     // where the block's "(" stands
        bool plusBefore = false; // a "+" stood before the block's name
        bool started = false;
        bool plusSeen = false;
        bool join = false;

        void reset()
        {
            entries.clear();
            layoutEntries.clear();
            current.clear();
            pending.clear();
            open = -1;
            started = plusSeen = join = plusBefore = false;
        }
        void add(QString name, OptionValue value)
        {
            entries.emplace_back(std::move(name), std::move(value));
        }
        // The pending words become an entry of their own (name, empty text).
        void addPending(bool record)
        {
            const qsizetype start = pending.start();
            const qsizetype end = pending.end();
            QString words = pending.take();
            if (record)
                layoutEntries.push_back(bareEntry(words, start, end));
            add(std::move(words), QString());
        }
        OptionValue list()
        {
            auto list = std::make_shared<cOptions>();
            list->reserve(int(entries.size()));
            for (auto& [name, value] : entries)
                list->Add(std::move(name), std::move(value));
            entries.clear();
            return OptionValue(std::move(list));
        }
        // The block's value once its words end (closing parenthesis or end of text).
        OptionValue close(Finished* finished)
        {
            if (pending.isEmpty())
                return list();
            if (entries.empty()) {
                const qsizetype start = pending.start();
                const qsizetype end = pending.end();
                QString text = pending.take();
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
    };

    // Block names repeat all through a file: a small cache of the names met lets the
    // tree share one copy of each instead of holding one per entry.
    std::array<QString, 512> knownNames;
    auto sharedName = [&knownNames](QStringView name) -> const QString& {
        std::size_t h = std::size_t(name.size());
        for (const QChar c : name)
            h = h * 31 + c.unicode();
        QString& known = knownNames[h % knownNames.size()];
        if (known != name)
            known = name.toString();
        return known;
    };

    std::vector<Frame> frames(1);
    std::size_t depth = 1; // frames[depth - 1] is the block being read
    OptionValue finished;  // the value of the block that just ended
    Finished how;          // and how it was made, when the layout is recorded
    bool delivering = false;

    // The block frames[depth - 1] ends with `value`; `close` is where its ")" stands.
    auto finish = [&](OptionValue value, qsizetype close) {
        if (record) {
            Frame& f = frames[depth - 1];
            how.open = f.open;
            how.close = close;
            // At the end of the text the "+" read last has just become the join flag.
            how.plusAtClose = f.plusSeen || (close < 0 && f.started && f.join);
            how.plusBefore = f.plusBefore;
            if (value.isList()) {
                how.kind = LayoutKind::List;
                how.block = int(layout->m_blocks.size());
                layout->m_blocks.push_back(std::move(f.layoutEntries));
                f.layoutEntries.clear();
            } else if (value.isNothing()) {
                how.kind = LayoutKind::Nothing;
            }
            if (close < 0 && depth > 1)
                layout->m_endsInsideBlock = true;
        }
        finished = std::move(value);
        --depth;
        delivering = true;
    };

    for (;;) {
        if (delivering) {
            delivering = false;
            if (depth == 0) {
                *endedInOpenQuote = reader.endedInOpenQuote();
                if (record) {
                    LayoutEntry& top = layout->m_top;
                    top.kind = how.kind;
                    top.text = how.text;
                    top.valueStart = how.valueStart;
                    top.valueEnd = how.valueEnd;
                    top.block = how.block;
                    top.plusAtClose = how.plusAtClose;
                }
                return finished;
            }
            Frame& parent = frames[depth - 1];
            const QString& name = sharedName(parent.current.view());
            if (record) {
                LayoutEntry e;
                e.kind = how.kind;
                e.name = name;
                e.text = std::move(how.text);
                if (parent.current.isEmpty()) {
                    e.nameStart = e.nameEnd = how.open;
                } else {
                    e.nameStart = parent.current.start();
                    e.nameEnd = parent.current.end();
                }
                e.open = how.open;
                e.close = how.close;
                e.valueStart = how.valueStart;
                e.valueEnd = how.valueEnd;
                e.block = how.block;
                e.plusAtClose = how.plusAtClose;
                e.plusBefore = how.plusBefore;
                parent.layoutEntries.push_back(std::move(e));
                how = Finished();
            }
            parent.add(name, std::move(finished));
            parent.current.clear();
            continue;
        }

        const bool top = depth == 1;
        Frame& f = frames[depth - 1];
        const QStringView t = next();

        if (!f.started) {
            if (is(t, u')')) {
                // An unmatched ")" at the top level is skipped; it does not end the text.
                if (top)
                    continue;
                finish(OptionValue::nothing(), tokenStart);
                continue;
            }
            if (t.isEmpty()) {
                finish(OptionValue::newList(), -1);
                continue;
            }
            f.current = TextPiece::of(t, reader, tokenStart, tokenEnd);
            f.started = true;
            continue;
        }

        if (is(t, u'(')) {
            if (!f.pending.isEmpty())
                f.addPending(record);
            if (depth > std::size_t(kMaxDepth))
                throw Error(28, QStringLiteral("TokenUtils.ReadText"),
                            QStringLiteral("Out of stack space"));
            const bool plusBefore = f.join; // f is not valid once a frame is added
            if (depth == frames.size())
                frames.emplace_back();
            frames[depth].reset();
            frames[depth].open = tokenStart;
            frames[depth++].plusBefore = plusBefore;
            continue;
        }
        if (is(t, u')')) {
            if (top)
                continue;
            if (f.current.isEmpty() && f.pending.isEmpty()) {
                finish(f.list(), tokenStart);
            } else {
                f.pending.join(f.current, f.join);
                finish(f.close(record ? &how : nullptr), tokenStart);
            }
            continue;
        }
        if (is(t, u'+')) {
            f.plusSeen = true;
            // Right after a block's ")": the "+" stands beside that block.
            if (record && f.current.isEmpty() && f.pending.isEmpty() && !f.layoutEntries.empty())
                f.layoutEntries.back().plusAfter = true;
            continue;
        }
        f.pending.join(f.current, f.join);
        const bool atEnd = t.isEmpty();
        f.current = TextPiece::of(t, reader, tokenStart, tokenEnd);
        // A "+" joins only the two words around it.
        f.join = f.plusSeen;
        f.plusSeen = false;
        if (atEnd) {
            // End of the text: words still pending are kept as at a ")".
            finish(f.close(record ? &how : nullptr), -1);
        }
    }
}

void TokenUtils::JoinWords(QString& A, QStringView B, bool plus)
{
    if (plus) {
        if (A.endsWith(u'"') && B.startsWith(u'"')) {
            A.chop(1);
            A += B.mid(1);
        } else {
            A += B;
        }
        return;
    }
    if (A.isEmpty()) {
        A = B.toString();
        return;
    }
    A += u' ';
    A += B;
}

void TokenUtils::Affecter(OptionValue& LValue, const OptionValue& RValue)
{
    LValue = RValue;
}

int TokenUtils::FindEntry(const OptionValue& iFile, const QString& segment)
{
    if (!iFile.isList())
        return 0;
    const QStringView key = System::TrimBlanks(segment);
    const cOptions& list = *iFile.list();
    for (int i = 1; i <= list.Count(); ++i) {
        const QStringView name = System::TrimBlanks(list.Name(i));
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
        if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"' &&
            name.mid(1, name.size() - 2).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

OptionValue TokenUtils::GetValue(const OptionValue& iFile, const QString& iKey)
{
    return GetValue(iFile, iKey, OptionValue());
}

OptionValue TokenUtils::GetValue(const OptionValue& iFile, const QString& iKey,
                                 const OptionValue& DefaultValue)
{
    OptionValue current = iFile;
    const QStringList segments = System::Split(iKey, QStringLiteral(" "), QStringLiteral("\""));
    for (const QString& raw : segments) {
        const QString segment = unquoted(raw);
        int p = FindEntry(current, segment);
        if (p == 0)
            p = positionOf(segment);
        int errorNumber = 0;
        if (p == 0) {
            errorNumber = 3;
        } else if (current.isList()) {
            if (p > current.list()->Count())
                errorNumber = 2;
            else
                current = current.list()->Value(p);
        } else if (current.isText()) {
            qsizetype start = 0;
            qsizetype length = 0;
            if (!wordAt(current.text(), p, &start, &length))
                errorNumber = 2;
            else
                current = OptionValue(current.text().mid(start, length));
        } else {
            errorNumber = 2;
        }
        if (errorNumber != 0) {
            if (!DefaultValue.isUndefined())
                return DefaultValue;
            const QString what = errorNumber == 3 ? QStringLiteral("KeyNotFound: Key \"")
                                                  : QStringLiteral("IndexOutOfBounds: Key \"");
            throw Error(errorNumber, QStringLiteral("TokenUtils.GetValue"),
                        what + iKey + QStringLiteral("\" was not found in") + kCrLf +
                            displayText(current));
        }
    }
    return current;
}

bool TokenUtils::SetValue(OptionValue& iFile, const QString& iKey, const OptionValue& iValue,
                          bool iCreate, bool iFirstTime, QString* refusal)
{
    QString why;
    const bool changed = setValueAt(iFile, iKey, iValue, iCreate, iFirstTime, 0, &why);
    if (refusal)
        *refusal = why;
    return changed;
}

bool TokenUtils::setValueAt(OptionValue& iFile, const QString& iKey, const OptionValue& iValue,
                            bool iCreate, bool iFirstTime, int depth, QString* refusal)
{
    const auto refuse = [refusal](const QString& why) {
        *refusal = why;
        return false;
    };
    if (iKey.isEmpty())
        return refuse(kNameMissing);
    if (depth > kMaxDepth)
        return refuse(QStringLiteral("the key goes deeper than a file may nest"));

    // The first segment ends at the first blank outside a quoted stretch.
    qsizetype cut = -1;
    bool inQuotes = false;
    for (qsizetype i = 0; i < iKey.size(); ++i) {
        if (iKey[i] == u'"') {
            inQuotes = !inQuotes;
        } else if (iKey[i] == u' ' && !inQuotes) {
            cut = i;
            break;
        }
    }
    QString segment = cut < 0 ? iKey : iKey.left(cut);
    const QString rest = cut < 0 ? QString() : iKey.mid(cut + 1);
    // Two blanks in a row, or one at the start, leave a name out: no entry is made without
    // one. (A blank ending the key leaves nothing after it and is passed over.)
    if (segment.isEmpty())
        return refuse(kNameMissing);
    const bool quotedSegment = isQuoted(segment);

    segment = unquoted(segment);
    bool renaming = false;
    if (segment.startsWith(u'#')) {
        segment.remove(0, 1);
        renaming = true;
    }

    int p = FindEntry(iFile, segment);
    if (p == 0)
        p = positionOf(segment);

    // What this level made for the key, undone when the rest of the key is refused: a
    // refused key leaves the tree as it was.
    bool created = false;
    OptionValue before; // the value that was turned into a list, if one was
    if (p == 0) {
        // Entries are created only where the reader can still read them back, and a key
        // that would go deeper changes nothing at all. A number that is no position (0,
        // -1) would make an entry of that name where a position was meant.
        if (segment.isEmpty()) // "#" or "" alone: an entry is never made without a name
            return refuse(kNameMissing);
        if (!quotedSegment && looksLikeNumber(segment))
            return refuse(
                QStringLiteral("\"%1\" is not a position (positions begin at 1)").arg(segment));
        if (iFirstTime)
            return refuse(QStringLiteral("there is no block \"%1\" at the top of the file, "
                                         "and none is made there")
                              .arg(segment));
        if (!iCreate)
            return refuse(QStringLiteral("\"%1\" was not found").arg(segment));
        if (depth + segmentCount(iKey) > kMaxDepth)
            return refuse(QStringLiteral("the key goes deeper than a file may nest"));
        if (!iFile.isList()) {
            before = iFile;
            OptionValue list = OptionValue::newList();
            if (iFile.isText() && !iFile.text().isEmpty())
                list.list()->Add(iFile.text(), QString(), true);
            iFile = list;
        }
        // The text just turned into an entry may itself bear the name: then it is the
        // entry to go on with, as GetValue finds it first. Otherwise a new one is added.
        p = FindEntry(iFile, segment);
        if (p == 0) {
            iFile.list()->Add(segment, QString(), true);
            p = iFile.list()->Count();
        }
        created = true;
        renaming = false;
    }

    if (iFile.isList()) {
        cOptions& list = *iFile.list();
        if (p > list.Count())
            return refuse(QStringLiteral("there is no entry %1 (the block has %2)")
                              .arg(segment)
                              .arg(list.Count()));
        if (renaming) {
            const QString name = iValue.isText() ? iValue.text() : displayText(iValue);
            // An entry without a name would not be written as one.
            if (System::TrimBlanks(name).isEmpty())
                return refuse(QStringLiteral("the new name is empty"));
            list.setName(p, name);
            return true;
        }
        if (rest.isEmpty()) {
            const bool changed = displayText(list.Value(p)) != displayText(iValue);
            list.setValue(p, iValue);
            return changed;
        }
        OptionValue child = list.Value(p);
        const bool changed = setValueAt(child, rest, iValue, iCreate, false, depth + 1, refusal);
        if (created && !refusal->isEmpty()) {
            if (before.isUndefined())
                list.removeLast();
            else
                iFile = before;
            return false;
        }
        list.setValue(p, child);
        return changed;
    }

    // A word of a text; nothing can follow a word.
    if (!iFile.isText())
        return refuse(QStringLiteral("there is no value to set at \"%1\"").arg(segment));
    if (renaming)
        return refuse(QStringLiteral("a word of a value has no name to change"));
    if (!rest.isEmpty())
        return refuse(
            QStringLiteral("the key goes on past word %1 of the value (\"%2\")").arg(p).arg(rest));
    const QString text = iFile.text();
    qsizetype start = 0;
    qsizetype length = 0;
    if (!wordAt(text, p, &start, &length))
        return refuse(QStringLiteral("the value has no word %1").arg(p));
    const QString newWord = displayText(iValue);
    const bool changed = QStringView(text).mid(start, length) != newWord;
    // The words joined again by single blanks: the text as it was, less a blank that
    // ended it, with the new word in place.
    const qsizetype end = text.endsWith(u' ') ? text.size() - 1 : text.size();
    QString joined;
    joined.reserve(end - length + newWord.size());
    joined += QStringView(text).left(start);
    joined += newWord;
    joined += QStringView(text).mid(start + length, end - start - length);
    iFile = OptionValue(std::move(joined));
    return changed;
}

QString TokenUtils::shownText(const QString& stored)
{
    if (!stored.contains(u'\\'))
        return stored;
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar next = i + 1 < stored.size() ? stored[i + 1] : QChar();
        if (stored[i] == u'\\' && (next == u'\\' || next == u'n')) {
            out += next == u'n' ? QChar(u'\n') : next;
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

QString TokenUtils::storedText(const QString& shown)
{
    QString out;
    out.reserve(shown.size() + 8);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < shown.size() && shown[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString TokenUtils::GetText(const OptionValue& cCollection, int iDecalage, bool iForFile)
{
    QString out;
    appendText(out, cCollection, iDecalage, iForFile);
    return out;
}

QString TokenUtils::displayText(const OptionValue& value)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    try {
        return GetText(value, 0, false);
    } catch (const Error&) {
        return QString(); // a list holding an undefined value
    }
}

void TokenUtils::WriteText(const OptionValue& cCollection,
                           const std::function<void(const QString&)>& write)
{
    QString out;
    out.reserve(kWritePiece + kWritePiece / 4);
    appendText(out, cCollection, 0, true, &write);
    if (!out.isEmpty())
        write(out);
}

void TokenUtils::appendText(QString& out, const OptionValue& value, int level, bool forFile,
                            const std::function<void(const QString&)>* flush)
{
    switch (value.kind()) {
    case OptionValue::Kind::Text: {
        if (value.text().isEmpty())
            return;
        if (level > 0)
            out += u' ';
        if (forFile)
            appendFileFormText(out, value.text(), level);
        else
            out += value.text();
        if (level > 0)
            out += u' ';
        return;
    }
    case OptionValue::Kind::Nothing:
        out += QChar(0);
        return;
    case OptionValue::Kind::List:
        break;
    default:
        throw Error(1, QStringLiteral("TokenUtils.GetText"),
                    QStringLiteral("Type ") + value.kindName());
    }

    const cOptions& list = *value.list();
    if (list.Count() == 0)
        return;
    if (level > 0)
        out += kCrLf;
    for (int i = 1; i <= list.Count(); ++i) {
        const OptionValue& v = list.Value(i);
        const QString& name = list.Name(i);
        const bool empty =
            (v.isText() && v.text().isEmpty()) || (v.isList() && v.list()->Count() == 0);
        const bool plainName = isPlainWords(name, true);
        if (level <= manyTabs().size() && plainName && v.isText() &&
            (empty || !forFile || isPlainWords(v.text(), false) || isSimpleQuoted(v.text()))) {
            // Most lines: a plain name, alone or with a text that is written as it stands.
            const QStringView tabs = QStringView(manyTabs()).left(level);
            if (empty)
                appendLine(out, {tabs, name, u" \r\n"});
            else
                appendLine(out, {tabs, name, u" ( ", v.text(), u" )\r\n"});
        } else {
            appendTabs(out, level);
            if (empty) {
                // A bare word stands alone on its line, followed by one blank.
                if (name.isEmpty()) {
                    out += kCrLf;
                } else {
                    if (forFile)
                        appendFileFormText(out, name, level + 1);
                    else
                        out += name;
                    out += QStringLiteral(" \r\n");
                }
            } else if (v.isText()) {
                appendWrittenName(out, name, forFile);
                out += QStringLiteral(" ( ");
                if (forFile)
                    appendFileFormText(out, v.text(), level + 1);
                else
                    out += v.text();
                out += QStringLiteral(" )\r\n");
            } else {
                appendWrittenName(out, name, forFile);
                out += QStringLiteral(" (");
                if (!v.isNothing())
                    appendText(out, v, level + 1, forFile, flush);
                out += QStringLiteral(")\r\n");
            }
        }
        if (flush && out.size() >= kWritePiece) {
            (*flush)(out);
            out.resize(0); // keeps its room for the next piece
        }
    }
    if (level > 0)
        appendTabs(out, level - 1);
}

} // namespace korvane
