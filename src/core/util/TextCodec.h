// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QIODevice;

namespace korvane {

// Decoding and encoding of the files the program reads and writes. Text is Unicode
// inside the program; a file remembers the encoding it was read in so that it can be
// written back the same way.
class TextCodec
{
public:
    enum class Encoding
    {
        Utf16LE,    // FF FE, then UTF-16 little-endian
        Utf8,       // valid UTF-8 without a mark
        Utf8Bom,    // EF BB BF, then UTF-8
        Windows1252 // any other 8-bit text
    };

    // Decodes the bytes of a file and tells which encoding they were in.
    static QString decode(const QByteArray& bytes, Encoding* encoding = nullptr);
    // The same, reading the rest of an open file. The caller checks the device for a
    // read error afterwards.
    static QString decode(QIODevice& device, Encoding* encoding = nullptr);
    // True when the device holds UTF-16LE text with its mark and can go back to its start;
    // the mark is then read, and readUtf16LE reads the text piece by piece.
    static bool startUtf16LE(QIODevice& device);
    // Appends up to `count` characters read from the device to `text` and says how many
    // it appended: 0 at the end or on a read error (the caller checks the device). A last
    // odd byte is no character and is left out.
    static qsizetype readUtf16LE(QIODevice& device, QString& text, qsizetype count);
    // Appends the UTF-16LE bytes of the text, without a mark.
    static void appendUtf16LE(QByteArray& out, QStringView text);
    // Encodes text with its byte-order mark where the encoding has one. Text that
    // Windows-1252 cannot hold is written as UTF-8 instead of losing characters, and
    // narrow bytes that would read back as another text get the UTF-8 mark. Only an
    // unpaired surrogate (no character at all) has no narrow form.
    static QByteArray encode(const QString& text, Encoding encoding);

    static QString fromWindows1252(const QByteArray& bytes);
    // False when a character has no place in Windows-1252.
    static bool toWindows1252(const QString& text, QByteArray* out);

private:
    // readUtf16LE for a count the device is known to hold.
    static qsizetype readInto(QIODevice& device, QString& text, qsizetype count);
};

} // namespace korvane
