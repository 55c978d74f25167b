#include "FuzzChecks.h"

#include "editor/TreeFileWriter.h"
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

// The entries of a written list as they read back: a run of bare words becomes one entry
// named by the words, a bare word without a name disappears.
struct ExpectedEntry
{
    QStringList bareNames; // not empty for a run of bare words
    QString name;
    OptionValue value;
};

QString sameList(const cOptions& list, const OptionValue& read, bool top, const QString& where)
{
    std::vector<ExpectedEntry> expected;
    for (int i = 1; i <= list.Count(); ++i) {
        const OptionValue& v = list.Value(i);
        if (isBare(v)) {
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
    const cOptions& got = *read.list();
    if (got.Count() != qsizetype(expected.size()))
        return where +
               QStringLiteral(": %1 entries read back as %2").arg(expected.size()).arg(got.Count());
    for (int i = 1; i <= got.Count(); ++i) {
        const ExpectedEntry& e = expected[i - 1];
        const QString at = where + u'/' + shortened(got.Name(i));
        if (!e.bareNames.isEmpty()) {
            if (!(got.Value(i).isText() && got.Value(i).text().isEmpty()) ||
                !sameBareWords(e.bareNames, got.Name(i)))
                return at + QStringLiteral(": bare words %1 changed")
                                .arg(shortened(e.bareNames.join(u'|')));
            continue;
        }
        const QString nameWritten =
            (!e.name.startsWith(u'"') && e.name.contains(u' ')) ? quoted(e.name) : e.name;
        if (!sameText(nameWritten, got.Name(i)))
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
    case OptionValue::Kind::List:
        return sameList(*written.list(), read, top, where);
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
        const QString failure = checkWritten(tree, layout, true);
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
