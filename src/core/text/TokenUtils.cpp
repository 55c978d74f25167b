// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TokenUtils.h"

#include "nls/Console.h"
#include "text/KeyPath.h"
#include "text/TextLayout.h"
#include "text/TreeReader.h"
#include "text/TreeTextWriter.h"
#include "text/WordReader.h"
#include "util/Error.h"
#include "util/ErrorNumber.h"
#include "util/FileAttributes.h"
#include "util/System.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

char lastByte(QFile& file)
{
    char byte = 0;
    return file.seek(file.size() - 1) && file.getChar(&byte) ? byte : char(0);
}

// An odd last byte cannot be part of any character: it is left out, but not unseen, as the
// next save drops it for good.
void noticeOddByte(const QString& fileName, TextCodec::Encoding encoding, QFile& file)
{
    if (encoding == TextCodec::Encoding::Utf16LE && file.size() % 2 != 0)
        Console::instance().WriteLine(
            Console::Warning,
            QStringLiteral(
                "%1: the last byte (0x%2) is half of a UTF-16 character and was left out")
                .arg(fileName)
                .arg(uchar(lastByte(file)), 2, 16, QLatin1Char('0')));
}

Error readError(const QString& description)
{
    return Error(ErrorNumber::PathFileAccess, QStringLiteral("TokenUtils.ReadFile"), description);
}

} // namespace

QString TokenUtils::fileFormText(const QString& text, const QString& lineBreak)
{
    return TreeTextWriter::fileFormText(text, lineBreak);
}

QString TokenUtils::fileFormName(const QString& name)
{
    return TreeTextWriter::fileFormName(name);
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
        throw Error(ErrorNumber::NoSuchFile, QStringLiteral("TokenUtils.ReadFile"),
                    QStringLiteral("File ") + iFileName);
    }
    QFile file(System::NativePath(iFileName));
    if (!file.open(QIODevice::ReadOnly))
        throw readError(QStringLiteral("Path/File access error: ") + iFileName);
    TextCodec::Encoding found = TextCodec::Encoding::Utf16LE;
    // Without a layout, which keeps the text, a large file is read in pieces.
    if (!layout && file.size() >= kReadInPiecesFrom && TextCodec::startUtf16LE(file)) {
        std::optional<OptionValue> tree;
        try {
            tree = TreeReader::readStrict(
                [&file](QString& text, qsizetype count) {
                    return TextCodec::readUtf16LE(file, text, count);
                },
                iEntete);
        } catch (const Error&) {
            // A faulty text is read again whole below: that reading tells its fault, or
            // reads it as the simulator does.
        }
        if (file.error() != QFileDevice::NoError)
            throw readError(QStringLiteral("Path/File access error: ") + iFileName);
        if (tree) {
            if (encoding)
                *encoding = found;
            noticeOddByte(iFileName, found, file);
            return std::move(*tree);
        }
        if (!file.seek(0))
            throw readError(QStringLiteral("Path/File access error: ") + iFileName);
    }
    const QString text = TextCodec::decode(file, &found);
    if (file.error() != QFileDevice::NoError)
        throw readError(QStringLiteral("Path/File access error: ") + iFileName);
    if (encoding)
        *encoding = found;
    noticeOddByte(iFileName, found, file);
    file.close();
    return ReadText(text, iEntete, escapes, layout);
}

OptionValue TokenUtils::ReadText(const QString& iText, bool iEntete, Escapes escapes,
                                 TextLayout* layout, TokenSpans* spans)
{
    try {
        return TreeReader::read(iText, iEntete, layout, spans);
    } catch (const Error& e) {
        if (escapes == Escapes::Strict || !e.is(ErrorNumber::BadEscape))
            throw;
    }
    // Only a text the strict reading refuses is read again: sound files read as before.
    // The text read then is not the file's, so no layout is kept for it (and the token
    // spans stay incomplete).
    if (layout)
        *layout = TextLayout();
    return TreeReader::read(WordReader::simulatorEscapes(iText), iEntete, nullptr);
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
    // One step instead of two appends: a long run of words is joined a word at a time.
    // The text grows by more than it needs, so it is not copied again for each word.
    const qsizetype at = A.size();
    A.resize(at + 1 + B.size());
    QChar* const out = A.data() + at;
    out[0] = u' ';
    std::copy(B.begin(), B.end(), out + 1);
}

void TokenUtils::Affecter(OptionValue& LValue, const OptionValue& RValue)
{
    LValue = RValue;
}
OptionValue TokenUtils::GetValue(const OptionValue& iFile, const QString& iKey)
{
    return GetValue(iFile, iKey, OptionValue());
}

OptionValue TokenUtils::GetValue(const OptionValue& iFile, const QString& iKey,
                                 const OptionValue& DefaultValue)
{
    return KeyPath::value(iFile, iKey, DefaultValue);
}

bool TokenUtils::SetValue(OptionValue& iFile, const QString& iKey, const OptionValue& iValue,
                          bool iCreate, bool iFirstTime, QString* refusal)
{
    return KeyPath::setValue(iFile, iKey, iValue, iCreate, iFirstTime, refusal);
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
    return TreeTextWriter::text(cCollection, iDecalage, iForFile);
}

QString TokenUtils::displayText(const OptionValue& value)
{
    return TreeTextWriter::displayText(value);
}

void TokenUtils::WriteText(const OptionValue& cCollection,
                           const std::function<void(const QString&)>& write)
{
    TreeTextWriter::write(cCollection, write);
}

} // namespace korvane
