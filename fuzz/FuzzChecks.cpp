// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

#include "editor/TreeFileWriter.h"
#include "text/InPlaceWriter.h"
#include "text/TextLayout.h"
#include "text/TokenUtils.h"
#include "text/WordReader.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/TextCodec.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace korvane {

namespace {

// Enough to reach every path of the engine without letting one input run for long.
constexpr int kMaxOperations = 64;

// How a tree is written and read again: as an .eng file (header line, UTF-16) or as
// Configuration.txt (no header, 8-bit in the encoding it was read in).
struct Layout
{
    bool header = true;
    TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252;
};

QString quoted(const QString& s)
{
    return u'"' + s + u'"';
}

QString shortened(const QString& s)
{
    return s.size() <= 200 ? s : s.left(200) + QStringLiteral("…");
}

QByteArray writeTree(const OptionValue& tree, const Layout& layout)
{
    return TreeFileWriter::fileBytes(tree, layout.header, layout.header, layout.narrow);
}

// Reads written bytes again. A written text must read without any error and without the
// reader's repair pass for a quote left open.
QString readBack(const QByteArray& bytes, const Layout& layout, OptionValue* tree)
{
    const QString text = TextCodec::decode(bytes);
    try {
        WordReader reader;
        reader.SetText(text);
        while (!reader.ReadItem().isEmpty()) {
        }
        if (reader.endedInOpenQuote())
            return QStringLiteral("the written text leaves a quote open");
        *tree = TokenUtils::ReadText(text, layout.header);
    } catch (const Error& e) {
        return QStringLiteral("the written text raises error %1: %2")
            .arg(e.number())
            .arg(shortened(e.description()));
    }
    return QString();
}

bool hasUnpairedSurrogate(const QString& text)
{
    return QString::fromUtf8(text.toUtf8()) != text;
}

// A backslash that begins neither "\\" nor "\n" stands for itself, and the writer
// writes it as "\\", which reads back as such: the two forms are one text.
QString withBackslashPairs(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != u'\\')
            continue;
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        out += next == u'n' ? next : QChar(u'\\');
        if (next == u'\\' || next == u'n')
            ++i;
    }
    return out;
}

bool sameText(const QString& written, const QString& read)
{
    // The writer quotes a text that would not read back as it stands.
    const QString expected = withBackslashPairs(written);
    return read == expected || read == quoted(expected);
}

// True when `read` is what the bare words `names` give when they are written on lines of
// their own and read again: each name as it stands or quoted, joined by single blanks.
bool sameBareWords(const QStringList& names, QStringView read)
{
    std::vector<qsizetype> reached{0};
    for (qsizetype i = 0; i < names.size(); ++i) {
        std::vector<qsizetype> next;
        for (qsizetype p : reached) {
            if (i > 0) {
                if (p >= read.size() || read[p] != u' ')
                    continue;
                ++p;
            }
            const QString name = withBackslashPairs(names[i]);
            for (const QString& form : {name, quoted(name)}) {
                if (read.mid(p).startsWith(form))
                    next.push_back(p + form.size());
            }
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        reached = std::move(next);
    }
    return std::find(reached.begin(), reached.end(), read.size()) != reached.end();
}

bool isEmptyList(const OptionValue& v)
{
    return v.isList() && v.list()->Count() == 0;
}

bool isBare(const OptionValue& v)
{
    return (v.isText() && v.text().isEmpty()) || isEmptyList(v);
}

QString sameTree(const OptionValue& written, const OptionValue& read, bool top,
                 const QString& where);

// The same tree entry for entry, as InPlaceWriter::readsAs sees it, except that a name or
// a text may come back quoted, as the writer quotes what would not read back otherwise.
bool sameShape(const OptionValue& written, const OptionValue& read, int depth = 0)
{
    if (isBare(written) && isBare(read))
        return true;
    if (written.kind() != read.kind() || depth > TokenUtils::kMaxDepth)
        return false;
    if (written.isText())
        return sameText(written.text(), read.text());
    if (!written.isList())
        return true;
    const cOptions& w = *written.list();
    const cOptions& r = *read.list();
    int j = 1;
    for (int i = 1; i <= w.Count(); ++i) {
        if (w.Name(i).isEmpty() && isBare(w.Value(i))) {
            if (j <= r.Count() && r.Name(j).isEmpty() && isBare(r.Value(j)))
                ++j;
            continue;
        }
        if (j > r.Count() || !sameText(w.Name(i), r.Name(j)) ||
            !sameShape(w.Value(i), r.Value(j), depth + 1))
            return false;
        ++j;
    }
    return j == r.Count() + 1;
}

// The entries of a written list as they read back: a run of bare words becomes one entry
// named by the words, a bare word without a name disappears.
struct ExpectedEntry
{
    QStringList bareNames; // not empty for a run of bare words
    QString name;
    OptionValue value;
};

// With `keptOpenBlock`, an empty list that ends the list stands alone: a text written in
// place keeps a "(" left open at its end as it was, where the writer writes a bare word.
QString sameList(const cOptions& list, const OptionValue& read, bool top, const QString& where,
                 bool keptOpenBlock = false)
{
    std::vector<ExpectedEntry> expected;
    for (int i = 1; i <= list.Count(); ++i) {
        const OptionValue& v = list.Value(i);
        if (keptOpenBlock && i == list.Count() && isEmptyList(v)) {
            expected.push_back({{}, list.Name(i), v});
        } else if (isBare(v)) {
            if (list.Name(i).isEmpty())
                continue;
            if (expected.empty() || expected.back().bareNames.isEmpty())
                expected.push_back({});
            expected.back().bareNames << list.Name(i);
        } else {
            expected.push_back({{}, list.Name(i), v});
        }
    }
    if (expected.empty()) {
        // Nothing but nameless bare words: an empty pair of parentheses.
        if (top || list.Count() == 0)
            return isEmptyList(read) ? QString()
                                     : where + QStringLiteral(": expected an empty list");
        return read.isNothing() ? QString() : where + QStringLiteral(": expected nothing");
    }
    if (expected.size() == 1 && !expected[0].bareNames.isEmpty()) {
        // Only bare words: they read back as a text.
        if (!read.isText() || !sameBareWords(expected[0].bareNames, read.text()))
            return where + QStringLiteral(": bare words %1 read back as %2")
                               .arg(shortened(expected[0].bareNames.join(u'|')),
                                    shortened(TokenUtils::displayText(read)));
        return QString();
    }
    if (!read.isList())
        return where + QStringLiteral(": a list reads back as %1").arg(read.kindName());
    // An entry with neither name nor value that was read back was kept as the text had it
    // (a "(" left open at the end of a text written in place); it is not compared.
    cOptions got;
    for (int i = 1; i <= read.list()->Count(); ++i) {
        if (!read.list()->Name(i).isEmpty() || !isBare(read.list()->Value(i)))
            got.Add(read.list()->Name(i), read.list()->Value(i));
    }
    if (got.Count() != qsizetype(expected.size()))
        return where +
               QStringLiteral(": %1 entries read back as %2").arg(expected.size()).arg(got.Count());
    for (int i = 1; i <= got.Count(); ++i) {
        const ExpectedEntry& e = expected[i - 1];
        const QString at = where + u'/' + shortened(got.Name(i));
        if (!e.bareNames.isEmpty()) {
            // (An empty list is a bare word too: a block left open at the end of a text
            // written in place comes back so.)
            if (!isBare(got.Value(i)) || !sameBareWords(e.bareNames, got.Name(i)))
                return at + QStringLiteral(": bare words %1 changed")
                                .arg(shortened(e.bareNames.join(u'|')));
            continue;
        }
        const QString nameWritten =
            (!e.name.startsWith(u'"') && e.name.contains(u' ')) ? quoted(e.name) : e.name;
        // A name kept in place reads back as it was.
        if (!sameText(nameWritten, got.Name(i)) && got.Name(i) != e.name)
            return at + QStringLiteral(": name %1 changed").arg(shortened(e.name));
        const QString sub = sameTree(e.value, got.Value(i), false, at);
        if (!sub.isEmpty())
            return sub;
    }
    return QString();
}

// Compares a tree with the tree read from its written text, allowing only the changes
// that writing and reading again is known to make.
QString sameTree(const OptionValue& written, const OptionValue& read, bool top,
                 const QString& where)
{
    // A part that reads back as it is needs no allowance (a text written in place keeps
    // the parts that did not change as they were).
    if (sameShape(written, read))
        return QString();
    switch (written.kind()) {
    case OptionValue::Kind::Text:
        if (top && written.text().isEmpty())
            return isEmptyList(read) ? QString()
                                     : where + QStringLiteral(": expected an empty list");
        if (!read.isText() || !sameText(written.text(), read.text()))
            return where +
                   QStringLiteral(": text %1 read back as %2")
                       .arg(shortened(written.text()), shortened(TokenUtils::displayText(read)));
        return QString();
    case OptionValue::Kind::Nothing:
        return read.isNothing() ? QString() : where + QStringLiteral(": nothing changed");
    case OptionValue::Kind::List: {
        const cOptions& list = *written.list();
        const QString failure = sameList(list, read, top, where);
        if (failure.isEmpty())
            return QString();
        if (list.Count() > 0 && isEmptyList(list.Value(list.Count())) &&
            sameList(list, read, top, where, true).isEmpty())
            return QString();
        return failure;
    }
    default:
        return where + QStringLiteral(": the tree holds a value of kind ") + written.kindName();
    }
}

// Writes the tree, reads it back, and writes and reads twice more: the written text must
// read back and the second and third writes must give the same bytes.
QString checkWritten(const OptionValue& tree, const Layout& layout, bool compareTrees)
{
    const QString mode = layout.header ? QStringLiteral("[.eng] ") : QStringLiteral("[narrow] ");
    QByteArray first;
    try {
        TokenUtils::GetText(tree, 0, false);
        // An unpaired surrogate (from a UTF-16 file) is no character: no 8-bit encoding
        // holds it, so only the UTF-16 layout can keep it.
        if (!layout.header && hasUnpairedSurrogate(TokenUtils::GetText(tree, 0, true)))
            return QString();
        first = writeTree(tree, layout);
    } catch (const Error& e) {
        return mode + QStringLiteral("writing raises error %1: %2")
                          .arg(e.number())
                          .arg(shortened(e.description()));
    }
    OptionValue again;
    QString failure = readBack(first, layout, &again);
    if (!failure.isEmpty())
        return mode + failure;
    if (compareTrees) {
        failure = sameTree(tree, again, true, QStringLiteral("tree"));
        if (!failure.isEmpty())
            return mode + QStringLiteral("written tree reads back changed: ") + failure;
    }
    QByteArray previous = first;
    for (int round = 2; round <= 3; ++round) {
        QByteArray bytes;
        try {
            bytes = writeTree(again, layout);
        } catch (const Error& e) {
            return mode +
                   QStringLiteral("round %1: writing raises error %2").arg(round).arg(e.number());
        }
        // Writing is a function of the tree: bytes that repeat have settled.
        if (bytes == previous)
            return QString();
        if (round == 3)
            return mode + QStringLiteral("writing does not settle after two rounds");
        failure = readBack(bytes, layout, &again);
        if (!failure.isEmpty())
            return mode + QStringLiteral("round %1: ").arg(round) + failure;
        previous = bytes;
    }
    return QString();
}

// The tree written in the .eng layout reads back as the same tree.
QString checkReadBack(const OptionValue& tree)
{
    Layout layout;
    layout.header = true;
    QByteArray bytes;
    try {
        bytes = writeTree(tree, layout);
    } catch (const Error& e) {
        return QStringLiteral("writing raises error %1: %2")
            .arg(e.number())
            .arg(shortened(e.description()));
    }
    OptionValue again;
    QString failure = readBack(bytes, layout, &again);
    if (failure.isEmpty())
        failure = sameTree(tree, again, true, QStringLiteral("tree"));
    return failure.isEmpty() ? QString()
                             : QStringLiteral("written tree reads back changed: ") + failure;
}

// Splits "key U+0002 value".
void keyAndValue(QStringView operation, QString* key, QString* value)
{
    const qsizetype cut = operation.indexOf(QChar(2));
    *key = (cut < 0 ? operation : operation.left(cut)).toString();
    *value = cut < 0 ? QString() : operation.mid(cut + 1).toString();
}

QString checkGet(const OptionValue& tree, const QString& key)
{
    OptionValue withDefault;
    try {
        withDefault = TokenUtils::GetValue(tree, key, OptionValue::null());
    } catch (const Error& e) {
        return QStringLiteral("GetValue with a default raises error %1").arg(e.number());
    }
    try {
        const OptionValue value = TokenUtils::GetValue(tree, key);
        if (withDefault.isNull())
            return QStringLiteral("GetValue finds a key that its default form does not find");
        if (value.kind() != withDefault.kind() ||
            TokenUtils::displayText(value) != TokenUtils::displayText(withDefault))
            return QStringLiteral("GetValue gives another value than its default form");
    } catch (const Error& e) {
        if (e.number() != 2 && e.number() != 3)
            return QStringLiteral("GetValue raises error %1").arg(e.number());
        if (!withDefault.isNull())
            return QStringLiteral("GetValue fails on a key that its default form finds");
    }
    return QString();
}

// A text that GetValue gives back unchanged once SetValue has stored it: words of a text
// are cut at blanks, and a "#" segment renames instead of storing.
bool isPlainValue(const QString& key, const QString& value)
{
    if (value.isEmpty() || key.contains(u'#'))
        return false;
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c == u' '; });
}

QString checkSet(OptionValue& tree, const QString& key, const OptionValue& value, bool create,
                 bool firstTime)
{
    bool changed = false;
    try {
        changed = TokenUtils::SetValue(tree, key, value, create, firstTime);
    } catch (const Error& e) {
        return QStringLiteral("SetValue raises error %1: %2")
            .arg(e.number())
            .arg(shortened(e.description()));
    }
    // Changed or not, the tree must read back as it is from what it writes: a SetValue that
    // reports no change may still have left an entry behind. (Both layouts and the settling
    // of further writes are checked once all operations are done.)
    const QString failure = checkReadBack(tree);
    if (!failure.isEmpty())
        return QStringLiteral("after SetValue(%1): ").arg(shortened(key)) + failure;
    if (changed && value.isText() && isPlainValue(key, value.text())) {
        const OptionValue got = TokenUtils::GetValue(tree, key, OptionValue::null());
        if (!got.isText() || got.text() != value.text())
            return QStringLiteral("SetValue(%1) stored %2 but GetValue gives %3")
                .arg(shortened(key), shortened(value.text()),
                     got.isNull() ? QStringLiteral("nothing found")
                                  : shortened(TokenUtils::displayText(got)));
    }
    return QString();
}

QString runOperation(OptionValue& tree, QStringView operation)
{
    if (operation.isEmpty())
        return QString();
    const QChar kind = operation[0];
    QString key;
    QString text;
    keyAndValue(operation.mid(1), &key, &text);
    switch (kind.unicode()) {
    case u'g':
        return checkGet(tree, key);
    case u's':
        return checkSet(tree, key, OptionValue(text), true, false);
    case u'S':
        return checkSet(tree, key, OptionValue(text), true, true);
    case u'n':
        return checkSet(tree, key, OptionValue(text), false, false);
    case u'#':
        return checkSet(tree, key, OptionValue(text), false, true);
    case u'x':
        return checkSet(tree, key, OptionValue::nothing(), true, false);
    case u'l': {
        OptionValue subtree;
        try {
            subtree = TokenUtils::ReadText(text, false);
        } catch (const Error&) {
            return QString();
        }
        return checkSet(tree, key, subtree, true, false);
    }
    default:
        return QString();
    }
}

// --- Writing in place -------------------------------------------------------------------

// A small generator of choices, seeded from the input: the same input always makes the
// same edits, so that a failure replays.
class Choices
{
public:
    explicit Choices(const QByteArray& data)
    {
        m_state = 1469598103934665603ull;
        for (const char c : data)
            m_state = (m_state ^ quint8(c)) * 1099511628211ull;
        m_state |= 1;
    }
    quint64 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }

private:
    quint64 m_state;
};

// Every (list, entry) of a tree, as far as a walk of bounded size reaches.
void collectEntries(const OptionValue& v, std::vector<std::pair<OptionsPtr, int>>& entries,
                    std::vector<OptionsPtr>& lists, int depth)
{
    if (!v.isList() || entries.size() > 4000 || depth > 200)
        return;
    lists.push_back(v.list());
    for (int i = 1; i <= v.list()->Count(); ++i) {
        entries.emplace_back(v.list(), i);
        collectEntries(v.list()->Value(i), entries, lists, depth + 1);
    }
}

// A backslash that begins neither \\ nor \n is doubled, as the writer doubles it: such a
// text is written so that it reads back doubled, in any layout.
QString withWritableBackslashes(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != u'\\')
            continue;
        if (i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'n'))
            out += text[++i];
        else
            out += u'\\';
    }
    return out;
}

QString pick(Choices& choices, const QStringList& pool, const QString& text)
{
    const int n = choices.below(int(pool.size()) + 1);
    if (n < pool.size())
        return pool[n];
    // A piece of the input itself: any character may turn up.
    const int start = choices.below(int(text.size()));
    return withWritableBackslashes(text.mid(start, choices.below(16)));
}

OptionValue randomValue(Choices& choices, const QString& text, int depth = 0)
{
    static const QStringList texts = {QStringLiteral("x"),
                                      QStringLiteral("12.5t"),
                                      QStringLiteral("two words"),
                                      QStringLiteral("\"q r\""),
                                      QStringLiteral("\"a\\nb\\n\""),
                                      QStringLiteral("(p)"),
                                      QString(),
                                      QStringLiteral("a\"b"),
                                      QStringLiteral("\"\""),
                                      QStringLiteral("+"),
                                      QStringLiteral("\\\\"),
                                      QStringLiteral("\u00e9 \u00fc"),
                                      QStringLiteral("a  b"),
                                      QStringLiteral("\"x\" y"),
                                      QStringLiteral("#c")};
    switch (choices.below(depth > 2 ? 6 : 8)) {
    case 0:
        return OptionValue::nothing();
    case 1:
        return OptionValue::newList();
    case 6:
    case 7: {
        OptionValue list = OptionValue::newList();
        const int count = 1 + choices.below(3);
        for (int i = 0; i < count; ++i) {
            // One choice after the other: the order of a call's arguments is the
            // compiler's, and the replay must make the edits the fuzzer made.
            const QString name =
                pick(choices, {QStringLiteral("N"), QStringLiteral("Two w")}, text);
            list.list()->Add(name, randomValue(choices, text, depth + 1));
        }
        return list;
    }
    default:
        return OptionValue(pick(choices, texts, text));
    }
}

// Changes the tree as editing does: values and names replaced, texts turned into blocks
// and back, entries added at the end of lists.
void randomEdits(OptionValue& tree, Choices& choices, const QString& text)
{
    static const QStringList names = {QStringLiteral("Name"),       QStringLiteral("Two words"),
                                      QStringLiteral("\"Quoted\""), QString(),
                                      QStringLiteral("("),          QStringLiteral("+"),
                                      QStringLiteral("SIMISA@x"),   QStringLiteral("include"),
                                      QStringLiteral("a\"b")};
    const int count = 1 + choices.below(3);
    for (int n = 0; n < count; ++n) {
        std::vector<std::pair<OptionsPtr, int>> entries;
        std::vector<OptionsPtr> lists;
        collectEntries(tree, entries, lists, 0);
        const int op = choices.below(5);
        if (op == 0 || entries.empty()) {
            if (lists.empty()) {
                if (tree.isText())
                    tree = OptionValue(pick(choices, {QStringLiteral("w")}, text));
                continue;
            }
            const OptionsPtr& list = lists[std::size_t(choices.below(int(lists.size())))];
            const QString name = pick(choices, names, text);
            list->Add(name, randomValue(choices, text));
            continue;
        }
        const auto& [list, index] = entries[std::size_t(choices.below(int(entries.size())))];
        if (op == 1) {
            list->setName(index, pick(choices, names, text));
        } else if (op == 2 && list->Value(index).isText() &&
                   list->Value(index).text().contains(u' ')) {
            // A word at a position, as a key path reaches it.
            OptionValue value = list->Value(index);
            TokenUtils::SetValue(value, QStringLiteral("2"), OptionValue(QStringLiteral("w")),
                                 false, false);
            list->setValue(index, value);
        } else {
            list->setValue(index, randomValue(choices, text));
        }
    }
}

// The text read again gives the tree written: the same tree (up to what no layout can
// write), the tree the standard layout gives back, or one of the changes writing and
// reading again is known to make.
QString readsBackTo(const QString& written, bool header, const OptionValue& tree)
{
    OptionValue back;
    try {
        back = TokenUtils::ReadText(written, header);
    } catch (const Error& e) {
        return QStringLiteral("the text written in place raises error %1").arg(e.number());
    }
    if (InPlaceWriter::readsAs(tree, back))
        return QString();
    const QString tolerated = sameTree(tree, back, true, QStringLiteral("tree"));
    if (tolerated.isEmpty())
        return QString();
    try {
        QString standard = TokenUtils::GetText(tree, 0, true);
        if (header)
            standard = TokenUtils::header() + QStringLiteral("\r\n\r\n") + standard;
        if (InPlaceWriter::sameTree(back, TokenUtils::ReadText(standard, header)))
            return QString();
    } catch (const Error&) {
    }
    return QStringLiteral("the text written in place reads back changed: ") + tolerated;
}

// Reading with positions gives the same tree; written unchanged, the text comes back as
// it was; after random edits the text written in place reads back to the edited tree
// (unchecked for a text read with the simulator's quotes, where the checked form must
// either hold or fall back), and a save with the layout always gives a file that reads
// back.
QString checkInPlace(const QByteArray& data, const QString& text, bool header,
                     const OptionValue& tree, TextCodec::Encoding narrow)
{
    const QString mode =
        header ? QStringLiteral("[in place, .eng] ") : QStringLiteral("[in place, narrow] ");
    TextLayout layout;
    OptionValue edited;
    try {
        edited = TokenUtils::ReadText(text, header, &layout);
    } catch (const Error& e) {
        return mode + QStringLiteral("reading with positions raises error %1").arg(e.number());
    }
    if (!InPlaceWriter::sameTree(edited, tree))
        return mode + QStringLiteral("reading with positions gives another tree");

    const InPlaceWriter::Result same = InPlaceWriter::write(layout, tree, false);
    if (!same.placed)
        return mode + QStringLiteral("an unchanged tree is not placed: ") + same.reason;
    if (same.text != text)
        return mode + QStringLiteral("an unchanged tree does not give the text back");

    Choices choices(data);
    randomEdits(edited, choices, text);
    try {
        TokenUtils::GetText(edited, 0, true);
    } catch (const Error&) {
        return QString(); // a tree no layout can write
    }
    const InPlaceWriter::Result placed = InPlaceWriter::write(layout, edited, header);
    if (placed.placed && !layout.simulatorQuotes()) {
        const QString failure = readsBackTo(placed.text, header, edited);
        if (!failure.isEmpty())
            return mode + failure;
    }
    // The checked form may still refuse a placed text that only reads back with the known
    // changes (bare words joined): the save then writes the standard layout.
    // Whatever layout the save chose, the file reads back to the edited tree.
    if (!header && hasUnpairedSurrogate(TokenUtils::GetText(edited, 0, true)))
        return QString();
    TreeFileWriter::LayoutSave save;
    QByteArray bytes;
    try {
        bytes = TreeFileWriter::fileBytes(edited, layout, header, header, narrow, &save);
    } catch (const Error& e) {
        return mode + QStringLiteral("saving raises error %1").arg(e.number());
    }
    const QString failure = readsBackTo(TextCodec::decode(bytes), header, edited);
    if (!failure.isEmpty())
        return mode + (save.kept ? QStringLiteral("kept layout: ") : QStringLiteral("standard: ")) +
               failure;
    return QString();
}

} // namespace

QString FuzzChecks::checkReadWrite(const QByteArray& data)
{
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    const QString text = TextCodec::decode(data, &encoding);
    for (const bool header : {true, false}) {
        OptionValue tree;
        try {
            tree = TokenUtils::ReadText(text, header);
        } catch (const Error& e) {
            // A bad escape and a nesting too deep are the reader's only failures.
            if (e.number() == 4765 || e.number() == 28)
                continue;
            return QStringLiteral("reading raises error %1: %2")
                .arg(e.number())
                .arg(shortened(e.description()));
        }
        Layout layout;
        layout.header = header;
        layout.narrow =
            encoding == TextCodec::Encoding::Utf16LE ? TextCodec::Encoding::Windows1252 : encoding;
        QString failure = checkWritten(tree, layout, true);
        if (!failure.isEmpty())
            return failure;
        failure = checkInPlace(data, text, header, tree, layout.narrow);
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

QString FuzzChecks::checkKeyPaths(const QByteArray& data)
{
    const QString input = TextCodec::decode(data);
    const QList<QStringView> parts = QStringView(input).split(QChar(1));
    OptionValue tree;
    try {
        tree = TokenUtils::ReadText(parts[0].toString(), false);
    } catch (const Error&) {
        return QString();
    }
    for (qsizetype i = 1; i < parts.size() && i <= kMaxOperations; ++i) {
        const QString failure = runOperation(tree, parts[i]);
        if (!failure.isEmpty())
            return QStringLiteral("operation %1: ").arg(i) + failure;
    }
    // Whatever the updates made of the tree, it must still be written so that it reads
    // back, in both layouts.
    for (const bool header : {true, false}) {
        Layout layout;
        layout.header = header;
        const QString failure = checkWritten(tree, layout, true);
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

} // namespace korvane
