// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/InPlaceWriter.h"

#include "text/TokenUtils.h"
#include "text/WordReader.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <algorithm>
#include <vector>

namespace korvane {

namespace {

using Entry = TextLayout::Entry;
using Kind = TextLayout::Entry::Kind;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Two pieces of text that would read as one word if they stood side by side.
bool glues(QChar a, QChar b)
{
    return !WordReader::isSeparator(a) && !WordReader::isParenthesis(a) &&
           !WordReader::isSeparator(b) && !WordReader::isParenthesis(b);
}

bool isEmptyValue(const OptionValue& v)
{
    return (v.isText() && v.text().isEmpty()) || (v.isList() && v.list()->Count() == 0);
}

// Compares the tree with the layout and gathers the edits that turn the text into the
// text of the tree.
class Placer
{
public:
    explicit Placer(const TextLayout& layout) : m_layout(layout), m_src(layout.text()) {}

    const QString& reason() const { return m_reason; }

    bool placeTop(const OptionValue& tree)
    {
        const Entry& top = m_layout.top();
        if (top.kind == Kind::List) {
            if (!tree.isList())
                return fail(QStringLiteral("the tree is no longer a list of entries"));
            return placeBlock(top.block, *tree.list(), nullptr);
        }
        if (top.kind == Kind::Text && tree.isText()) {
            if (tree.text() != top.text)
                replace(top.valueStart, top.valueEnd,
                        TokenUtils::fileFormText(tree.text(), lineEnd()));
            return true;
        }
        return fail(QStringLiteral("the tree is no longer a text of words"));
    }

    // The text with the edits made. False when two edits overlap (never expected).
    bool apply(QString* out)
    {
        if (m_edits.empty()) {
            *out = m_src;
            return true;
        }
        std::stable_sort(m_edits.begin(), m_edits.end(),
                         [](const Edit& a, const Edit& b) { return a.start < b.start; });
        qsizetype extra = 0;
        for (const Edit& e : m_edits)
            extra += e.text.size();
        QString r;
        r.reserve(m_src.size() + extra + 16);
        // Each piece meets an edit on at least one side: where two words would touch, a
        // blank keeps them apart.
        auto append = [&r](QStringView piece) {
            if (piece.isEmpty())
                return;
            if (!r.isEmpty() && glues(r.back(), piece.front()))
                r += u' ';
            r += piece;
        };
        const QStringView src(m_src);
        qsizetype pos = 0;
        for (const Edit& e : m_edits) {
            if (e.start < pos || e.end < e.start || e.end > m_src.size())
                return fail(QStringLiteral("two changes overlap"));
            append(src.mid(pos, e.start - pos));
            append(e.text);
            pos = e.end;
        }
        append(src.mid(pos));
        *out = std::move(r);
        return true;
    }

    const QString& lineEnd()
    {
        if (m_lineEnd.isEmpty())
            m_lineEnd = detectLineEnd();
        return m_lineEnd;
    }

private:
    struct Edit
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };

    bool fail(const QString& why)
    {
        if (m_reason.isEmpty())
            m_reason = why;
        return false;
    }

    void replace(qsizetype start, qsizetype end, QString text)
    {
        if (start == end && text.isEmpty())
            return;
        m_edits.push_back({start, end, std::move(text)});
    }

    // The first line break of the text: CR LF, LF or CR; CR LF for a text without one.
    QString detectLineEnd() const
    {
        for (qsizetype i = 0; i < m_src.size(); ++i) {
            if (m_src[i] == u'\n')
                return QStringLiteral("\n");
            if (m_src[i] == u'\r')
                return i + 1 < m_src.size() && m_src[i + 1] == u'\n' ? QStringLiteral("\r\n")
                                                                     : QStringLiteral("\r");
        }
        return QStringLiteral("\r\n");
    }

    // One level of indentation: a tab when the first indented line begins with one,
    // otherwise the smallest number of spaces that begins an indented line.
    const QString& unit()
    {
        if (!m_unit.isEmpty())
            return m_unit;
        const qsizetype n = m_src.size();
        qsizetype smallest = 0;
        int seen = 0;
        for (qsizetype i = 0; i < n && seen < 1000;) {
            qsizetype j = i;
            while (j < n && isBlank(m_src[j]))
                ++j;
            if (j > i && j < n && !isLineBreak(m_src[j])) {
                if (m_src[i] == u'\t') {
                    if (smallest == 0)
                        break; // tabs first
                } else {
                    qsizetype spaces = 0;
                    while (i + spaces < j && m_src[i + spaces] == u' ')
                        ++spaces;
                    if (smallest == 0 || spaces < smallest)
                        smallest = spaces;
                }
                ++seen;
            }
            while (j < n && !isLineBreak(m_src[j]))
                ++j;
            while (j < n && isLineBreak(m_src[j]))
                ++j;
            i = j;
        }
        m_unit =
            smallest > 0 ? QString(std::min<qsizetype>(smallest, 8), u' ') : QStringLiteral("\t");
        return m_unit;
    }

    qsizetype lineStart(qsizetype pos) const
    {
        while (pos > 0 && !isLineBreak(m_src[pos - 1]))
            --pos;
        return pos;
    }

    // The blanks that begin the line holding pos.
    QString lineIndent(qsizetype pos) const
    {
        const qsizetype start = lineStart(pos);
        qsizetype end = start;
        while (end < pos && isBlank(m_src[end]))
            ++end;
        return m_src.mid(start, end - start);
    }

    bool atLineStart(qsizetype pos) const
    {
        const qsizetype start = lineStart(pos);
        for (qsizetype i = start; i < pos; ++i) {
            if (!isBlank(m_src[i]))
                return false;
        }
        return true;
    }

    // The indentation of new entries of a block: that of its last entry standing at the
    // beginning of a line, else one level more than the block's own line.
    QString childIndent(const TextLayout::Block& block, const Entry* owner)
    {
        // The last few entries are enough (and a long line of entries is not searched
        // again for each of them).
        int looked = 0;
        for (auto it = block.rbegin(); it != block.rend() && looked < 8; ++it, ++looked) {
            if (atLineStart(it->nameStart))
                return lineIndent(it->nameStart);
        }
        return owner ? lineIndent(owner->nameStart) + unit() : QString();
    }

    // A text in file form, its further pieces one level deeper than `indent`.
    QString textForm(const QString& text, const QString& indent)
    {
        return TokenUtils::fileFormText(text, lineEnd() + indent + unit());
    }

    // An entry with a value written where it begins (no indentation before it, no line
    // end after it); its block's lines, if any, are indented from `indent`.
    bool inlineEntry(QString& out, const QString& name, const OptionValue& v, const QString& indent)
    {
        if (name.isEmpty())
            return fail(QStringLiteral("an entry without a name"));
        out += TokenUtils::fileFormName(name);
        if (v.isText()) {
            out += QStringLiteral(" ( ");
            out += textForm(v.text(), indent);
            out += QStringLiteral(" )");
        } else if (v.isNothing()) {
            out += QStringLiteral(" ()");
        } else if (v.isList()) {
            out += QStringLiteral(" (");
            out += lineEnd();
            if (!appendEntries(out, *v.list(), indent + unit()))
                return false;
            out += indent;
            out += u')';
        } else {
            return fail(QStringLiteral("a value that cannot be written"));
        }
        return true;
    }

    // A new entry on lines of its own.
    bool appendEntry(QString& out, const QString& name, const OptionValue& v, const QString& indent)
    {
        if (v.isUndefined() || v.isNull())
            return fail(QStringLiteral("a value that cannot be written"));
        if (isEmptyValue(v)) {
            // Words standing alone; a nameless one has nothing to write.
            if (!name.isEmpty())
                out += indent + textForm(name, indent) + lineEnd();
            return true;
        }
        out += indent;
        if (!inlineEntry(out, name, v, indent))
            return false;
        out += lineEnd();
        return true;
    }

    bool appendEntries(QString& out, const cOptions& list, const QString& indent)
    {
        for (int i = 1; i <= list.Count(); ++i) {
            if (!appendEntry(out, list.Name(i), list.Value(i), indent))
                return false;
        }
        return true;
    }

    // New entries go before the block's ")" on lines of their own: at the beginning of
    // its line when it stands alone there, otherwise on new lines after the last word,
    // with the ")" on a line of its own under the block's name.
    void insertBeforeClose(qsizetype close, const QString& added, const QString& closeIndent)
    {
        qsizetype q = close;
        while (q > 0 && isBlank(m_src[q - 1]))
            --q;
        if (q == 0 || isLineBreak(m_src[q - 1]))
            replace(q, q, added);
        else
            replace(q, close, lineEnd() + added + closeIndent);
    }

    // New top-level entries go at the end; a text without a final line end keeps none.
    bool appendAtEnd(QString added)
    {
        if (m_layout.endsInsideBlock())
            return fail(QStringLiteral("a new entry after a block that the text leaves open"));
        const qsizetype n = m_src.size();
        if (n > 0 && m_src[n - 1] == u'\\')
            return fail(QStringLiteral("a new entry after an escape that ends the text"));
        if (n == 0 || isLineBreak(m_src[n - 1])) {
            replace(n, n, added);
        } else {
            added.chop(lineEnd().size());
            replace(n, n, lineEnd() + added);
        }
        return true;
    }

    bool placeBlock(int index, const cOptions& live, const Entry* owner)
    {
        const TextLayout::Block& block = m_layout.blocks()[std::size_t(index)];
        const int known = int(block.size());
        if (live.Count() < known)
            return fail(QStringLiteral("entries were removed"));
        for (int i = 0; i < known; ++i) {
            const Entry* next = i + 1 < known ? &block[std::size_t(i + 1)] : nullptr;
            if (!placeEntry(block[std::size_t(i)], live.Name(i + 1), live.Value(i + 1), next))
                return false;
        }
        if (live.Count() == known)
            return true;
        if (owner && owner->close < 0)
            return fail(QStringLiteral("a new entry in a block that the text leaves open"));
        if ((owner ? owner : &m_layout.top())->plusAtClose)
            return fail(QStringLiteral("a new entry after a \"+\" that ends its block"));
        const QString indent = childIndent(block, owner);
        QString added;
        for (int i = known + 1; i <= live.Count(); ++i) {
            if (!appendEntry(added, live.Name(i), live.Value(i), indent))
                return false;
        }
        if (added.isEmpty())
            return true;
        if (!owner)
            return appendAtEnd(std::move(added));
        insertBeforeClose(owner->close, added, lineIndent(owner->nameStart));
        return true;
    }

    // `next` is the entry that follows in the text, if any.
    bool placeEntry(const Entry& o, const QString& name, const OptionValue& v, const Entry* next)
    {
        if (v.isUndefined() || v.isNull())
            return fail(QStringLiteral("a value that cannot be written"));
        const bool nameChanged = name != o.name;
        // The indentation of the entry's line, found only for an entry that changes.
        QString indentText;
        bool indentKnown = false;
        auto indentOf = [&]() -> const QString& {
            if (!indentKnown) {
                indentText = lineIndent(o.nameStart);
                indentKnown = true;
            }
            return indentText;
        };

        // Words taken away could leave a "+" or a "(" to what stands around them.
        if (name.isEmpty() && nameChanged)
            return fail(QStringLiteral("an entry without a name"));
        if (o.kind == Kind::Bare) {
            if (isEmptyValue(v)) {
                if (nameChanged)
                    replace(o.nameStart, o.nameEnd, textForm(name, indentOf()));
                return true;
            }
            // The words become a block of that name.
            QString entry;
            if (!inlineEntry(entry, name, v, indentOf()))
                return false;
            replace(o.nameStart, o.nameEnd, entry);
            return true;
        }

        const bool unchangedEmptyList = o.kind == Kind::List && v.isList() &&
                                        v.list()->Count() == 0 &&
                                        m_layout.blocks()[std::size_t(o.block)].empty();
        if (isEmptyValue(v) && !unchangedEmptyList) {
            // The block becomes its name standing alone, as the writer writes it.
            if (name.isEmpty())
                return fail(QStringLiteral("an entry without a name"));
            if (o.close < 0)
                return fail(QStringLiteral("a change in a block that the text leaves open"));
            if (o.plusBefore || o.plusAfter)
                return fail(QStringLiteral("a block beside a \"+\" becomes a bare word"));
            // A word standing before a "(" is that block's name.
            if (next && next->kind != Kind::Bare && next->name.isEmpty())
                return fail(QStringLiteral("a block before a nameless block becomes a bare word"));
            replace(o.nameStart, o.close + 1, textForm(name, indentOf()));
            return true;
        }
        if (nameChanged) {
            QString written = TokenUtils::fileFormName(name);
            if (o.nameStart == o.nameEnd)
                written += u' '; // the name of a nameless block goes before its "("
            replace(o.nameStart, o.nameEnd, written);
        }
        if (unchangedEmptyList || (v.isNothing() && o.kind == Kind::Nothing))
            return true;
        if (v.isText() && o.kind == Kind::Text) {
            if (v.text() != o.text)
                replace(o.valueStart, o.valueEnd, textForm(v.text(), indentOf()));
            return true;
        }
        if (v.isList() && o.kind == Kind::List)
            return placeBlock(o.block, *v.list(), &o);

        // Another kind of value: what stands between the parentheses is replaced.
        if (o.close < 0)
            return fail(QStringLiteral("a change in a block that the text leaves open"));
        QString inside;
        if (v.isText()) {
            inside = u' ' + textForm(v.text(), indentOf()) + u' ';
        } else if (v.isList()) {
            inside = lineEnd();
            if (!appendEntries(inside, *v.list(), indentOf() + unit()))
                return false;
            inside += indentOf();
        }
        replace(o.open + 1, o.close, inside);
        return true;
    }

    const TextLayout& m_layout;
    const QString& m_src;
    std::vector<Edit> m_edits;
    QString m_lineEnd;
    QString m_unit;
    QString m_reason;
};

// The name of the first entry, or the text, of a tree: its first word in the file.
bool beginsLikeHeader(const OptionValue& tree)
{
    const QString prefix = QStringLiteral("SIMISA@");
    if (tree.isText())
        return tree.text().startsWith(prefix);
    return tree.isList() && tree.list()->Count() > 0 && tree.list()->Name(1).startsWith(prefix);
}

} // namespace

bool InPlaceWriter::isOverrideFile(const TextLayout& layout)
{
    const Entry& top = layout.top();
    if (top.kind != Kind::List || top.block < 0)
        return false;
    const TextLayout::Block& block = layout.blocks()[std::size_t(top.block)];
    return !block.empty() &&
           block.front().name.compare(QStringLiteral("include"), Qt::CaseInsensitive) == 0;
}

InPlaceWriter::Result InPlaceWriter::write(const TextLayout& layout, const OptionValue& tree,
                                           bool addHeader)
{
    Result result;
    if (layout.isEmpty()) {
        result.reason = QStringLiteral("the tree was not read from a text");
        return result;
    }
    Placer placer(layout);
    QString text;
    if (!placer.placeTop(tree) || !placer.apply(&text)) {
        result.reason = placer.reason();
        return result;
    }
    const bool hasHeader = layout.headerEnd() >= 0;
    const bool header =
        addHeader && layout.readWithHeader() && !hasHeader && !isOverrideFile(layout);
    // Without a header line, a first word that looks like one would be taken for it.
    if (layout.readWithHeader() && !hasHeader && !header && beginsLikeHeader(tree)) {
        result.reason = QStringLiteral("a first word that would be read as the header line");
        return result;
    }
    if (header) {
        const QString& lineEnd = placer.lineEnd();
        text = TokenUtils::header() + lineEnd + lineEnd + text;
    }
    result.placed = true;
    result.text = std::move(text);
    return result;
}

InPlaceWriter::Result InPlaceWriter::writeChecked(const TextLayout& layout, const OptionValue& tree,
                                                  bool addHeader, TextLayout* written)
{
    Result result = write(layout, tree, addHeader);
    if (!result.placed)
        return result;
    const bool header = layout.readWithHeader();
    TextLayout again;
    bool same = false;
    try {
        const OptionValue back = TokenUtils::ReadText(result.text, header, &again);
        same = readsAs(tree, back);
        if (!same) {
            // Values that only the standard layout's quoting can hold read back the same
            // way from both layouts.
            QString standard = TokenUtils::GetText(tree, 0, true);
            if (header)
                standard = TokenUtils::header() + QStringLiteral("\r\n\r\n") + standard;
            same = sameTree(back, TokenUtils::ReadText(standard, header));
        }
    } catch (const Error&) {
        same = false;
    }
    if (!same) {
        result.placed = false;
        result.text.clear();
        result.reason =
            QStringLiteral("the text with the changes placed would read back otherwise");
        return result;
    }
    if (written)
        *written = std::move(again);
    return result;
}

bool InPlaceWriter::sameTree(const OptionValue& a, const OptionValue& b)
{
    if (a.kind() != b.kind())
        return false;
    if (a.isText())
        return a.text() == b.text();
    if (!a.isList())
        return true;
    const cOptions& x = *a.list();
    const cOptions& y = *b.list();
    if (&x == &y)
        return true;
    if (x.Count() != y.Count())
        return false;
    for (int i = 1; i <= x.Count(); ++i) {
        if (x.Name(i) != y.Name(i) || !sameTree(x.Value(i), y.Value(i)))
            return false;
    }
    return true;
}

bool InPlaceWriter::readsAs(const OptionValue& written, const OptionValue& read)
{
    if (isEmptyValue(written) && isEmptyValue(read))
        return true;
    if (written.kind() != read.kind())
        return false;
    if (written.isText())
        return written.text() == read.text();
    if (!written.isList())
        return true;
    const cOptions& w = *written.list();
    const cOptions& r = *read.list();
    int j = 1;
    for (int i = 1; i <= w.Count(); ++i) {
        if (w.Name(i).isEmpty() && isEmptyValue(w.Value(i))) {
            // Kept where the text kept it (a "(" left open at its end), lost otherwise.
            if (j <= r.Count() && r.Name(j).isEmpty() && isEmptyValue(r.Value(j)))
                ++j;
            continue;
        }
        if (j > r.Count() || w.Name(i) != r.Name(j) || !readsAs(w.Value(i), r.Value(j)))
            return false;
        ++j;
    }
    return j == r.Count() + 1;
}

} // namespace korvane
