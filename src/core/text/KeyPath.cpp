// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/KeyPath.h"

#include "text/NameKey.h"
#include "text/Quoting.h"
#include "text/TokenText.h"
#include "text/TokenUtils.h"
#include "text/TreeTextWriter.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/ErrorNumber.h"
#include "util/System.h"

#include <QStringView>
#include <limits>
#include <optional>

namespace korvane {

namespace {

const QString kNameMissing =
    QStringLiteral("a name is missing (two blanks in a row, or a blank at the start of the key)");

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
} // namespace

int KeyPath::find(const OptionValue& iFile, const QString& segment)
{
    if (!iFile.isList())
        return 0;
    const QStringView key = System::TrimBlanks(segment);
    const cOptions& list = *iFile.list();
    // Letter case aside, names of other lengths never match (case folding keeps the
    // length): the lengths are compared first, as most names of a block differ in length.
    for (int i = 1; i <= list.Count(); ++i) {
        // Names are trimmed already but for a few: only those go through TrimBlanks.
        QStringView name = list.Name(i);
        if (!name.isEmpty() && (name.front() == u' ' || name.back() == u' '))
            name = System::TrimBlanks(name);
        if (NameKey::sameName(name, key))
            return i;
        if (name.size() == key.size() + 2 && name.front() == u'"' && name.back() == u'"' &&
            NameKey::sameName(name.mid(1, name.size() - 2), key))
            return i;
    }
    return 0;
}

QStringList KeyPath::segments(const QString& key)
{
    QStringList segments = System::Split(key, QStringLiteral(" "), QStringLiteral("\""));
    for (QString& segment : segments)
        segment = Quoting::unquoted(segment);
    return segments;
}

OptionValue KeyPath::value(const OptionValue& iFile, const QString& iKey,
                           const OptionValue& DefaultValue)
{
    return valueAt(iFile, segments(iKey), iKey, DefaultValue);
}

OptionValue KeyPath::valueAt(const OptionValue& iFile, const QStringList& segments,
                             const QString& iKey, const OptionValue& DefaultValue)
{
    // Walked by pointer: only a word taken out of a text is a value of its own.
    const OptionValue* current = &iFile;
    OptionValue word;
    for (const QString& segment : segments) {
        int p = find(*current, segment);
        if (p == 0)
            p = positionOf(segment);
        std::optional<ErrorNumber> errorNumber;
        if (p == 0) {
            errorNumber = ErrorNumber::KeyNotFound;
        } else if (current->isList()) {
            if (p > current->list()->Count())
                errorNumber = ErrorNumber::IndexOutOfBounds;
            else
                current = &current->list()->Value(p);
        } else if (current->isText()) {
            qsizetype start = 0;
            qsizetype length = 0;
            if (!wordAt(current->text(), p, &start, &length)) {
                errorNumber = ErrorNumber::IndexOutOfBounds;
            } else {
                word = OptionValue(current->text().mid(start, length));
                current = &word;
            }
        } else {
            errorNumber = ErrorNumber::IndexOutOfBounds;
        }
        if (errorNumber) {
            if (!DefaultValue.isUndefined())
                return DefaultValue;
            const QString what = *errorNumber == ErrorNumber::KeyNotFound
                                     ? QStringLiteral("KeyNotFound: Key \"")
                                     : QStringLiteral("IndexOutOfBounds: Key \"");
            throw Error(*errorNumber, QStringLiteral("TokenUtils.GetValue"),
                        what + iKey + QStringLiteral("\" was not found in") + TokenText::crLf() +
                            TreeTextWriter::displayText(*current));
        }
    }
    return *current;
}

bool KeyPath::setValue(OptionValue& iFile, const QString& iKey, const OptionValue& iValue,
                       bool iCreate, bool iFirstTime, QString* refusal)
{
    QString why;
    const bool changed = setValueAt(iFile, iKey, iValue, iCreate, iFirstTime, 0, &why);
    if (refusal)
        *refusal = why;
    return changed;
}

bool KeyPath::setValueAt(OptionValue& iFile, const QString& iKey, const OptionValue& iValue,
                         bool iCreate, bool iFirstTime, int depth, QString* refusal)
{
    const auto refuse = [refusal](const QString& why) {
        *refusal = why;
        return false;
    };
    if (iKey.isEmpty())
        return refuse(kNameMissing);
    if (depth > TokenUtils::kMaxDepth)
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
    const bool quotedSegment = Quoting::isQuoted(segment);

    segment = Quoting::unquoted(segment);
    bool renaming = false;
    if (segment.startsWith(u'#')) {
        segment.remove(0, 1);
        renaming = true;
    }

    int p = find(iFile, segment);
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
        if (depth + segmentCount(iKey) > TokenUtils::kMaxDepth)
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
        p = find(iFile, segment);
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
            const QString name =
                iValue.isText() ? iValue.text() : TreeTextWriter::displayText(iValue);
            // An entry without a name would not be written as one.
            if (System::TrimBlanks(name).isEmpty())
                return refuse(QStringLiteral("the new name is empty"));
            list.setName(p, name);
            return true;
        }
        if (rest.isEmpty()) {
            const bool changed =
                TreeTextWriter::displayText(list.Value(p)) != TreeTextWriter::displayText(iValue);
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
    const QString newWord = TreeTextWriter::displayText(iValue);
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

} // namespace korvane
