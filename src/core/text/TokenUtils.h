// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "util/TextCodec.h"

#include <QString>
#include <functional>

namespace korvane {

class TextLayout;
class TokenSpans;

// Reading, querying, updating and writing structured-text trees: the one entry to the text
// engine. The work is done by one class per role: TreeReader reads a text into a tree (and
// its layout), KeyPath finds and stores values at key paths, TreeTextWriter writes a tree
// or a value as text. The file handling, the escape rules and the text conversions stay
// here.
class TokenUtils
{
public:
    TokenUtils() = delete;

    // Deepest nesting of blocks the reader accepts; deeper input raises error 28.
    static constexpr int kMaxDepth = 1000;
    // A file in UTF-16 this large or larger, read without a layout, is read as it is
    // decoded so that it is not held whole beside its tree. A vehicle file is rarely larger
    // than a tenth of this: it is read whole, which takes less time.
    static constexpr qint64 kReadInPiecesFrom = 4 << 20; // bytes

    // The fixed first line of an .eng file.
    static QString header();

    // What to do with an escape the reader refuses (\q, \t): raise error 4765 (files of
    // the program's own, such as Configuration.txt), or read the text as the simulator
    // reads it (\t a tab, \q a q) when the strict reading fails (vehicle files).
    enum class Escapes
    {
        Strict,
        AsSimulator
    };

    // Reads a file in either encoding; `encoding` receives the one it was in. `layout`,
    // when given, receives where every name and value stands in the decoded text (for
    // InPlaceWriter); without it reading records nothing. A text read again with the
    // simulator's escapes has no layout (its saves use the standard layout).
    static OptionValue ReadFile(const QString& iFileName, bool iEntete,
                                TextCodec::Encoding* encoding = nullptr,
                                Escapes escapes = Escapes::Strict, TextLayout* layout = nullptr);
    static OptionValue ReadFile(const QString& iFileName, bool iEntete,
                                TextCodec::Encoding* encoding, TextLayout* layout)
    {
        return ReadFile(iFileName, iEntete, encoding, Escapes::Strict, layout);
    }
    // `spans`, when given, receives where every token stands (see TokenSpans).
    static OptionValue ReadText(const QString& iText, bool iEntete,
                                Escapes escapes = Escapes::Strict, TextLayout* layout = nullptr,
                                TokenSpans* spans = nullptr);
    static OptionValue ReadText(const QString& iText, bool iEntete, TextLayout* layout)
    {
        return ReadText(iText, iEntete, Escapes::Strict, layout);
    }

    // LValue takes RValue: a list is shared, a text copied.
    static void Affecter(OptionValue& LValue, const OptionValue& RValue);

    // The value at a key path; raises KeyNotFound (3) or IndexOutOfBounds (2).
    static OptionValue GetValue(const OptionValue& iFile, const QString& iKey);
    // The same, but a missing key gives DefaultValue.
    static OptionValue GetValue(const OptionValue& iFile, const QString& iKey,
                                const OptionValue& DefaultValue);
    // Stores iValue at the key path; true when the stored value changed. When nothing could
    // be stored, `refusal` (when given) receives why; it stays empty when the value was
    // already there.
    static bool SetValue(OptionValue& iFile, const QString& iKey, const OptionValue& iValue,
                         bool iCreate, bool iFirstTime, QString* refusal = nullptr);

    // File form (iForFile) or display form of a value at an indentation level.
    static QString GetText(const OptionValue& cCollection, int iDecalage, bool iForFile);
    // The file form of a tree (level 0) handed to `write` piece by piece, in order, so
    // that a large file never has to be held whole as text.
    static void WriteText(const OptionValue& cCollection,
                          const std::function<void(const QString&)>& write);

    // The file form of a text value as the writer writes it: quoted when it would not read
    // back as it stands, inner quotes escaped; a quoted text is cut after its line-break
    // escapes, each further piece put after `lineBreak` (a line end and an indentation).
    static QString fileFormText(const QString& text, const QString& lineBreak);
    // The file form of the name of a block entry (before its "("): one word that reads
    // back as the name, quoted when it holds blanks or would not read back.
    static QString fileFormName(const QString& name);

    // The display text of any value, also of those GetText refuses (for messages).
    static QString displayText(const OptionValue& value);

    // A text as a user reads and types it, and back: the tree keeps a backslash as "\\" and
    // a line break as "\n", as the file does; shown, they are one backslash and a line
    // break. A backslash that begins neither stays as it is.
    static QString shownText(const QString& stored);
    static QString storedText(const QString& shown);

    // Joins the words A and B of a block: with a blank, or after a "+" directly, two
    // quoted pieces becoming one quoted text.
    static void JoinWords(QString& A, QStringView B, bool plus);
};

} // namespace korvane
