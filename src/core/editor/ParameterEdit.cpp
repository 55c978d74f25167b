// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParameterEdit.h"

#include "editor/Traitement.h"
#include "editor/VehicleDocument.h"
#include "text/KeyPath.h"
#include "text/NumberPrefix.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/WordReader.h"
#include "util/System.h"

#include <QDir>
#include <QLocale>
#include <cmath>

namespace korvane {

namespace {

// Significant digits of a number shown in the text box of a units parameter.
constexpr int kShownDigits = 15;

QString textOf(const OptionValue& value)
{
    return TokenUtils::displayText(value);
}

QString withSeparator(const QString& folder)
{
    if (folder.isEmpty() || System::isSeparator(folder.back()))
        return folder;
    return folder + u'\\';
}

// The last choice equal to `text` without regard to letter case, -1 for none.
int findChoice(const QStringList& choices, QStringView text)
{
    for (int i = int(choices.size()) - 1; i >= 0; --i) {
        // Letter case aside, texts of other lengths never match.
        if (choices[i].size() == text.size() && choices[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A value that reads back as one bare word: no blank, parenthesis or quote.
bool isBareWord(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (WordReader::isSeparator(c) || WordReader::isParenthesis(c) || c == u'"')
            return false;
    }
    return text != QStringLiteral("+");
}

// A number followed by one of the units, the number as long as it can be: "3Ebar" with
// the units Ebar and bar is 3 Ebar, and "1e6N/m" is 1e6 N/m.
struct NumberAndUnit
{
    QString number;
    QString unit;
    int choice = -1;
};

NumberAndUnit splitNumberAndUnit(const QString& text, const QStringList& units)
{
    // Every number the text begins with, the longest first: each shorter one is the longest
    // within the characters before the last end.
    const auto numberWithin = [&text](qsizetype limit) {
        return NumberPrefix::length(QStringView(text).left(limit), NumberPrefix::Syntax::File);
    };
    const qsizetype longest = numberWithin(text.size());
    for (qsizetype cut = longest; cut > 0; cut = numberWithin(cut - 1)) {
        const int choice = findChoice(units, QStringView(text).mid(cut));
        if (choice >= 0 || cut == text.size())
            return {text.left(cut), text.mid(cut), choice};
    }
    // No listed unit: the longest number, and what follows it as the unit.
    if (longest > 0)
        return {text.left(longest), text.mid(longest), -1};
    return {QString(), text, -1};
}

} // namespace

QString ParameterEdit::descriptionOf(const OptionValue& definition)
{
    QString description = textOf(Traitement::localizedEntry(
        definition, QStringLiteral("Description"), OptionValue(QString())));
    description = Quoting::unquotedFromOpening(description);
    return description.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

ParameterEdit::ParameterEdit(const QString& name, const OptionValue& definition,
                             const VehicleDocument& document)
    : m_name(name), m_definition(definition)
{
    m_type = textOf(TokenUtils::GetValue(definition, QStringLiteral("Type")));
    // "Key ( )" holds no text: the value is kept outside the file, as with an empty text.
    const OptionValue key = TokenUtils::GetValue(definition, QStringLiteral("Key"));
    m_key = key.isNothing() ? QString() : textOf(key);
    m_keySegments = KeyPath::segments(m_key);
    m_keyEntryPath = VehicleDocument::entryPathOf(m_key);

    const OptionValue values =
        TokenUtils::GetValue(definition, QStringLiteral("Values"), OptionValue::null());
    const OptionValue units =
        TokenUtils::GetValue(definition, QStringLiteral("Units"), OptionValue::null());
    if (!values.isNull() && !units.isNull()) {
        m_editor = Editor::None;
        m_readsValue = false;
        m_value.note = {QStringLiteral("MessageErrorParamValuesUnits"), {m_name}};
        return;
    }
    if (!values.isNull() || !units.isNull()) {
        // The first word names the list and is never offered.
        m_choices =
            System::Split(textOf(values.isNull() ? units : values), QStringLiteral(" ")).mid(1);
        m_editor = values.isNull() ? Editor::NumberAndUnit : Editor::Choices;
    } else {
        m_editor = typeIs("file") ? Editor::File : Editor::Text;
    }
    m_keepsHash = typeIs("string") || m_editor == Editor::File;
    const OptionValue def =
        TokenUtils::GetValue(definition, QStringLiteral("Default"), OptionValue::null());
    if (!def.isNull())
        m_default = textOf(def);
    m_value = valueIn(document);
}

ParameterEdit ParameterEdit::over(const VehicleDocument& document) const
{
    ParameterEdit edit(*this);
    edit.m_value = valueIn(document);
    return edit;
}

bool ParameterEdit::typeIs(const char* kind) const
{
    return m_type.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

ParameterEdit::FileValue ParameterEdit::valueIn(const VehicleDocument& document,
                                                Detail detail) const
{
    FileValue v;
    if (!m_readsValue) {
        // The definition's own fault, found once by the constructor.
        v.origin = m_value.origin;
        v.note = m_value.note;
        return v;
    }
    if (m_key.isEmpty()) {
        v.origin = Origin::NoKey;
        v.note = {QStringLiteral("MessageNoKey"), {}};
        return v;
    }
    // An include that could not be followed explains a value the vehicle lacks.
    const QList<VehicleDocument::Problem>& problems = document.problems();
    const Message problem =
        problems.isEmpty() ? Message() : Message{problems.first().key, problems.first().args};
    // By reference: a copy of the parameter's own text would count references to it from
    // every thread reading files.
    static const QString noBlock;
    const QString& topBlock = m_keySegments.isEmpty() ? noBlock : m_keySegments.first();
    if (!document.hasTopBlock(topBlock)) {
        v.origin = Origin::NoBlock;
        v.note =
            problem.isEmpty() ? Message{QStringLiteral("MessageNoBlock"), {topBlock}} : problem;
        return v;
    }
    // The value the simulator uses: the included files' and the last of duplicated entries.
    const OptionValue value =
        KeyPath::valueAt(document.effectiveTree(), m_keySegments, m_key, OptionValue::null());
    if (value.isNull()) {
        v.origin = Origin::Missing;
        v.note = problem.isEmpty() ? Message{QStringLiteral("MessageNotInFile"), {}} : problem;
        return v;
    }
    v.origin = Origin::File;
    v.inheritedFrom = document.originOf(m_key);
    // An empty block (AntiSlip ( )) holds no text: it shows empty, without a note.
    v.stored = value.isNothing() ? QString() : textOf(value);

    QString body = v.stored;
    // A number's comment after '#' is set aside, the blanks before it with it, so that
    // an unchanged value goes back as it was. Texts and file names keep their '#'.
    const qsizetype hash = m_keepsHash ? -1 : body.indexOf(u'#');
    if (hash >= 0) {
        qsizetype end = hash;
        while (end > 0 && body[end - 1] == u' ')
            --end;
        v.suffix = body.mid(end);
        body.truncate(end);
    }
    v.quoted = Quoting::isQuoted(body);
    if (v.quoted)
        body = Quoting::unquoted(body);
    v.storedBody = body;

    if (!body.isEmpty()) {
        switch (m_editor) {
        case Editor::Choices:
            v.choice = findChoice(m_choices, body);
            if (v.choice < 0)
                v.note = {QStringLiteral("MessageChoiceNotListed"), {body}};
            break;
        case Editor::NumberAndUnit:
            showNumberAndUnit(body, v, detail);
            break;
        case Editor::File:
            // A path, not the file's syntax: doubled backslashes are single ones.
            v.text = body.contains(u'\\')
                         ? QString(body).replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
                         : body;
            break;
        case Editor::Text:
        case Editor::None:
            v.text = body;
            break;
        }
    }
    // Where the value comes from is said unless something about the value itself is.
    if (v.note.isEmpty()) {
        if (!v.inheritedFrom.isEmpty())
            v.note = {QStringLiteral("MessageInherited"), {v.inheritedFrom}};
        else if (document.isGivenTwiceAt(m_keyEntryPath))
            v.note = {QStringLiteral("MessageGivenTwice"), {}};
    }
    return v;
}

void ParameterEdit::showNumberAndUnit(const QString& body, FileValue& v, Detail detail) const
{
    const NumberAndUnit split = splitNumberAndUnit(body, m_choices);
    if (!split.number.isEmpty() && (split.choice >= 0 || split.unit.isEmpty())) {
        if (detail == Detail::Shown)
            v.text = NumberPrefix::shown(split.number, kShownDigits);
        v.choice = split.choice;
        v.storedUnit = split.unit;
        return;
    }
    // Not a number with a listed unit: shown whole, so that the user sees what is there.
    v.text = body;
    v.choice = -1;
    if (split.number.isEmpty())
        v.note = {QStringLiteral("MessageNotANumber"), {body}};
    else
        v.note = {QStringLiteral("MessageUnitNotListed"), {split.unit.trimmed()}};
}

QString ParameterEdit::shownValue(const FileValue& value) const
{
    if (value.origin != Origin::File)
        return QString();
    switch (m_editor) {
    case Editor::Choices:
        return value.choice >= 0 ? m_choices[value.choice] : value.storedBody;
    case Editor::NumberAndUnit:
        return value.choice >= 0 ? value.text + m_choices[value.choice] : value.text;
    case Editor::None:
        return QString();
    case Editor::File:
    case Editor::Text:
        break;
    }
    return value.text;
}

bool ParameterEdit::isFileNumber(QStringView text)
{
    return NumberPrefix::isNumber(text, NumberPrefix::Syntax::File);
}

bool ParameterEdit::readNumber(const QString& text, double* value)
{
    static const QString digits = QStringLiteral("01234567890.,+-Ee");
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!digits.contains(c))
            return false;
    }
    const QLocale locale;
    bool accepted = false;
    for (const QString& form : {text, QString(text).replace(u'.', u',')}) {
        bool ok = false;
        const double number = locale.toDouble(form, &ok);
        if (ok && std::isfinite(number)) {
            *value = number;
            accepted = true;
        }
    }
    return accepted;
}

ParameterEdit::Result ParameterEdit::checkTyped(const QString& text) const
{
    double number = 0;
    bool accepted = true;
    if (typeIs("double"))
        accepted = readNumber(text, &number);
    else if (typeIs("integer"))
        accepted = readNumber(text, &number) && number == std::floor(number);
    else if (!typeIs("string") && !typeIs("file"))
        accepted = false;
    if (accepted)
        return {Outcome::Stored, {}};
    return {Outcome::Rejected, {QStringLiteral("MessageErrorBadType"), {text, m_type}}};
}

QString ParameterEdit::storedText(const QString& body) const
{
    QString text = body;
    if (m_value.quoted || (typeIs("string") && !isBareWord(text)))
        text = Quoting::quoted(text);
    if (text.isEmpty())
        text = QStringLiteral("\"\"");
    return text + m_value.suffix;
}

ParameterEdit::Result ParameterEdit::commit(VehicleDocument& document, const QString& text,
                                            int choice, bool force) const
{
    if (!canStore() || m_editor == Editor::None)
        return {Outcome::NotStored, m_value.note};
    if (choice >= m_choices.size())
        choice = -1;
    const bool found = m_value.origin == Origin::File;

    QString newText;
    switch (m_editor) {
    case Editor::Choices:
        if (choice < 0 || (found && choice == m_value.choice))
            return {Outcome::Unchanged, {}};
        newText = storedText(m_choices[choice]);
        break;
    case Editor::NumberAndUnit: {
        if (found && text == m_value.text && choice == m_value.choice)
            return {Outcome::Unchanged, {}};
        // The number as the file wrote it (not as shown) when only the unit changed.
        QString number = text;
        if (found && text == m_value.text && m_value.note.isEmpty())
            number = splitNumberAndUnit(m_value.storedBody, m_choices).number;
        if (choice >= 0) {
            const Result check = checkTyped(number);
            if (check.outcome == Outcome::Rejected && !force)
                return check;
            const QString unit =
                found && choice == m_value.choice ? m_value.storedUnit : m_choices[choice];
            newText = storedText(number + unit);
        } else {
            // No unit picked: a bare number, or a number with a listed unit typed whole.
            const NumberAndUnit typed = splitNumberAndUnit(text, m_choices);
            const bool accepted =
                checkTyped(text).outcome != Outcome::Rejected ||
                (typed.choice >= 0 && checkTyped(typed.number).outcome != Outcome::Rejected);
            if (!accepted && !force)
                return {Outcome::Rejected, {QStringLiteral("MessageNotANumber"), {text}}};
            newText = storedText(text);
        }
        break;
    }
    case Editor::File: {
        if (found && text == m_value.text)
            return {Outcome::Unchanged, {}};
        QString path = text;
        // A typed path opening with a quote is taken as quoted, its blanks after the end
        // quote aside.
        if (path.startsWith(u'"'))
            path = Quoting::unquotedFromOpening(System::TrimBlanks(path).toString());
        // Written with the separator this value already uses; backslashes are doubled in
        // the file's syntax.
        const QChar separator = m_value.storedBody.contains(u'\\') ? u'\\' : u'/';
        path.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
        path.replace(u'\\', u'/');
        const QString subdir =
            withSeparator(textOf(TokenUtils::GetValue(m_definition, QStringLiteral("SubDir"))));
        // ".." is resolved by name, as the file chooser resolves it.
        const QString full = System::NativePath(document.folder() + subdir + path);
        if (!force && !System::Exists(QDir::cleanPath(full)))
            return {Outcome::NeedsConfirmation, {QStringLiteral("MessageErrorBadValue"), {}}};
        if (separator == u'\\')
            path.replace(u'/', QStringLiteral("\\\\"));
        QString stored = path;
        if (m_value.quoted || !found || !isBareWord(stored))
            stored = Quoting::quoted(stored);
        newText = stored;
        break;
    }
    case Editor::Text: {
        if (found && text == m_value.text)
            return {Outcome::Unchanged, {}};
        const Result check = checkTyped(text);
        if (check.outcome == Outcome::Rejected && !force)
            return check;
        newText = storedText(text);
        break;
    }
    case Editor::None:
        return {Outcome::NotStored, m_value.note};
    }

    if (found && newText == m_value.stored)
        return {Outcome::Unchanged, {}};
    // Into this file, where the simulator will use it; never into an included file.
    if (!document.setValue(m_key, newText)) {
        if (TokenUtils::GetValue(document.effectiveTree(), m_key, OptionValue::null()).isNull())
            return {Outcome::NotStored, {QStringLiteral("MessageNotStored"), {m_key}}};
        return {Outcome::Unchanged, {}};
    }
    return {Outcome::Stored, {}};
}

QString ParameterEdit::extension() const
{
    const QString ext = textOf(TokenUtils::GetValue(m_definition, QStringLiteral("Extension")));
    return ext.isEmpty() ? QStringLiteral("*.*") : ext;
}

QString ParameterEdit::folder(const VehicleDocument& document) const
{
    const QString subdir =
        withSeparator(textOf(TokenUtils::GetValue(m_definition, QStringLiteral("SubDir"))));
    // The parameter's folder, with its ".." resolved, is where relative paths start.
    return QDir::cleanPath(System::NativePath(document.folder() + subdir)) + u'/';
}

QString ParameterEdit::chosenFileText(const VehicleDocument& document,
                                      const QString& chosenFile) const
{
    QString relative = System::RelativePath(folder(document), System::GetPathName(chosenFile));
    if (relative == QStringLiteral(".\\") || relative == QStringLiteral("./"))
        relative.clear();
    return relative + System::GetFileName(chosenFile);
}

} // namespace korvane
