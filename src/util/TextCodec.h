#pragma once

#include <QByteArray>
#include <QString>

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
    // Encodes text with its byte-order mark where the encoding has one. Text that
    // Windows-1252 cannot hold is written as UTF-8 instead of losing characters.
    static QByteArray encode(const QString& text, Encoding encoding);

    static QString fromWindows1252(const QByteArray& bytes);
    // False when a character has no place in Windows-1252.
    static bool toWindows1252(const QString& text, QByteArray* out);
};

} // namespace korvane
