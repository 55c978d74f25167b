// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace korvane {

class VehicleDocument;

// One parameter of the configuration over an open file: which editors it needs, what
// they show, and how a value the user typed or picked is checked and stored. The window
// lays these out; korvane-cli prints and stores through the same rules.
//
// Viewing never changes the file: building a ParameterEdit reads only. A value goes into
// the tree only through commit(), which the window calls when the user changed something.
class ParameterEdit
{
public:
    enum class Editor
    {
        None,          // nothing to edit (the configuration contradicts itself)
        Choices,       // a drop-down list of the Values
        NumberAndUnit, // a text box for the number and a drop-down list of the Units
        File,          // a text box and the choose-file button
        Text           // a text box
    };
    enum class Origin
    {
        File,    // the file holds the value
        Missing, // the file may hold it but does not: typing a value adds it
        NoBlock, // the file has no block of the key's first name (an engine value in a wagon)
        NoKey    // the configuration keeps the value outside the file (empty Key)
    };
    enum class Outcome
    {
        Stored,            // the tree holds the new value
        Unchanged,         // the value was already there, or nothing was picked
        Rejected,          // the value fails its check; `reason` says why
        NeedsConfirmation, // a file that does not exist: store only if the user agrees
        NotStored          // the file has no place for this value
    };
    // A text of the message catalogue: its key and arguments.
    struct Message
    {
        QString key;
        QVariantList args;
        bool isEmpty() const { return key.isEmpty(); }
    };
    struct Result
    {
        Outcome outcome = Outcome::Unchanged;
        Message reason;
    };

    // What a file gives the parameter. over() reads it into a new ParameterEdit; valueIn()
    // reads it alone, for going through many files.
    struct FileValue
    {
        Origin origin = Origin::Missing;
        QString text;
        int choice = -1;
        QString suffix;
        QString inheritedFrom;
        Message note;
        // The value as the file holds it, for writing back what the user did not change.
        QString stored;     // the whole stored text
        QString storedBody; // without quotes and suffix
        bool quoted = false;
        QString storedUnit; // the unit as the file spells it
    };

    // Raises the look-up error when the definition lacks Key or Type.
    ParameterEdit(const QString& name, const OptionValue& definition,
                  const VehicleDocument& document);

    // The same parameter over another document: the definition is not read again, which
    // matters when one configuration is applied to many files.
    ParameterEdit over(const VehicleDocument& document) const;
    // How much of a value valueIn makes: all the window shows, or all but the number as
    // shown (for a check, which looks at the origin and the note only).
    enum class Detail
    {
        Shown,
        NoShownNumber
    };
    // What `document` gives this parameter, without a ParameterEdit of its own.
    FileValue valueIn(const VehicleDocument& document, Detail detail = Detail::Shown) const;

    const QString& name() const { return m_name; }
    // The help text, line breaks resolved. Made when asked: most uses never show it.
    QString description() const { return descriptionOf(m_definition); }
    const QString& key() const { return m_key; }
    // The Type text as the configuration writes it.
    const QString& type() const { return m_type; }
    Editor editor() const { return m_editor; }
    const QStringList& choices() const { return m_choices; }

    Origin origin() const { return m_value.origin; }
    // Whether the editors may be used: false when the file has no place for the value.
    bool canStore() const
    {
        return m_value.origin == Origin::File || m_value.origin == Origin::Missing;
    }
    // The text box's text (empty when the file has no value).
    const QString& text() const { return m_value.text; }
    // The selected choice or unit, -1 for none.
    int choice() const { return m_value.choice; }
    // The included file that supplies the value (relative to the file's folder, as its
    // include wrote it); empty when the file itself holds it.
    const QString& inheritedFrom() const { return m_value.inheritedFrom; }
    // What follows a '#' in a number's value, kept aside while the number is edited.
    const QString& suffix() const { return m_value.suffix; }
    // The configuration's Default, shown as a hint where the file has no value.
    const QString& defaultText() const { return m_default; }
    // A line for the value area, empty when the value shows as the file holds it.
    const Message& note() const { return m_value.note; }
    // The value as the window shows it, on one line: the text and the chosen unit or the
    // choice; empty when the file has no value.
    QString shownValue() const { return shownValue(m_value); }
    // The same for a value read by valueIn().
    QString shownValue(const FileValue& value) const;

    // Checks what the user typed (`text`) and picked (`choice`, -1 for none) and stores it
    // in the document's tree. `force` stores a value that fails its check, as typed.
    Result commit(VehicleDocument& document, const QString& text, int choice,
                  bool force = false) const;

    // The file chooser: its pattern, the folder it opens in, and the text a chosen file
    // gives in the text box (relative to the parameter's folder).
    QString extension() const;
    QString folder(const VehicleDocument& document) const;
    QString chosenFileText(const VehicleDocument& document, const QString& chosenFile) const;

    // The sound number test of "double" and "integer" values: one of the two locale-aware
    // conversions (as typed, then with '.' read as ',') reads the whole text as a finite
    // number; the later success gives the value.
    static bool readNumber(const QString& text, double* value);
    // A number as files write it: sign, digits, point, exponent; nothing else.
    static bool isFileNumber(QStringView text);
    // A definition's description as the window shows it (each \n escape a line break).
    static QString descriptionOf(const OptionValue& definition);

private:
    void showNumberAndUnit(const QString& body, FileValue& value, Detail detail) const;
    Result checkTyped(const QString& text) const;
    QString storedText(const QString& body) const;
    bool typeIs(const char* kind) const;

    QString m_name;
    OptionValue m_definition;
    // False when the definition itself is faulty: no file value is read.
    bool m_readsValue = true;
    QString m_key;
    QStringList m_keySegments; // the key cut once, for looking it up in many files
    QString m_keyEntryPath;    // and as an entry path (VehicleDocument::entryPathOf)
    QString m_type;
    bool m_keepsHash = false; // a '#' in the value is part of it (texts and file names)
    Editor m_editor = Editor::None;
    QStringList m_choices;
    QString m_default;

    FileValue m_value; // what the document given to the constructor or over() gives
};

} // namespace korvane
