// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TreeTextWriter.h"

#include "text/Quoting.h"
#include "text/TokenText.h"
#include "text/WordReader.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/ErrorNumber.h"
#include "util/System.h"

#include <QStringView>
#include <algorithm>
#include <initializer_list>

namespace korvane {

namespace {

// Characters of text that write() gathers before handing them on.
constexpr qsizetype kWritePiece = 128 * 1024;

// A text to write a piece into, with room for a piece and the line that ends it.
QString pieceRoom()
{
    QString out;
    out.reserve(kWritePiece + kWritePiece / 4);
    return out;
}

// The text made so far goes to `write` once it has grown to a piece.
void flushLarge(QString& out, const TreeTextWriter::Sink& write)
{
    if (out.size() < kWritePiece)
        return;
    write(out);
    out.resize(0); // keeps its room for the next piece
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
    if (Quoting::isQuoted(t)) {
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
    if (Quoting::isQuoted(t))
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
        out += fileForm(text, TokenText::crLf() + tabs(level));
}

void appendWrittenName(QString& out, const QString& name, bool forFile)
{
    if (isPlainWords(name, true))
        out += name;
    else
        out += writtenName(name, forFile);
}

} // namespace

QString TreeTextWriter::fileFormText(const QString& text, const QString& lineBreak)
{
    if (isPlainWords(text, false) || isSimpleQuoted(text))
        return text;
    return fileForm(text, lineBreak);
}

QString TreeTextWriter::fileFormName(const QString& name)
{
    if (isPlainWords(name, true))
        return name;
    return writtenName(name, true);
}

QString TreeTextWriter::text(const OptionValue& value, int level, bool forFile)
{
    QString out;
    appendText(out, value, level, forFile);
    return out;
}

QString TreeTextWriter::displayText(const OptionValue& value)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    try {
        return text(value, 0, false);
    } catch (const Error&) {
        return QString(); // a list holding an undefined value
    }
}

void TreeTextWriter::write(const OptionValue& tree, const Sink& write)
{
    QString out = pieceRoom();
    appendText(out, tree, 0, true, &write);
    if (!out.isEmpty())
        write(out);
}

void TreeTextWriter::write(OptionValue tree, const Sink& write,
                           const std::function<void(OptionValue)>& written)
{
    // Only a list that nobody else holds may be taken apart as it is written.
    if (!tree.isList() || tree.list().use_count() != 1) {
        TreeTextWriter::write(tree, write);
        return;
    }
    cOptions& list = *tree.list();
    QString out = pieceRoom();
    for (int i = 1; i <= list.Count(); ++i) {
        appendEntry(out, list.Name(i), list.Value(i), 0, true, &write);
        written(list.Value(i));
        list.setValue(i, OptionValue());
        flushLarge(out, write);
    }
    if (!out.isEmpty())
        write(out);
}

void TreeTextWriter::appendEntry(QString& out, const QString& name, const OptionValue& v, int level,
                                 bool forFile, const Sink* flush)
{
    const bool empty = (v.isText() && v.text().isEmpty()) || (v.isList() && v.list()->Count() == 0);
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
                out += TokenText::crLf();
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
}

void TreeTextWriter::appendText(QString& out, const OptionValue& value, int level, bool forFile,
                                const Sink* flush)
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
        throw Error(ErrorNumber::UnexpectedKind, QStringLiteral("TokenUtils.GetText"),
                    QStringLiteral("Type ") + value.kindName());
    }

    const cOptions& list = *value.list();
    if (list.Count() == 0)
        return;
    if (level > 0)
        out += TokenText::crLf();
    for (int i = 1; i <= list.Count(); ++i) {
        appendEntry(out, list.Name(i), list.Value(i), level, forFile, flush);
        if (flush)
            flushLarge(out, *flush);
    }
    if (level > 0)
        appendTabs(out, level - 1);
}

} // namespace korvane
