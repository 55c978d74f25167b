// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextCodec.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace korvane {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes the code page leaves undefined
// map to the control character of the same number, as Windows does.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray utf8WithMark(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Narrow bytes carry no mark of their encoding: code-page bytes may happen to form valid
// UTF-8, or begin with FF FE, and be read back as another text. Such a text is written
// as UTF-8 with its mark, which always reads back.
bool readsBackAs(const QByteArray& bytes, const QString& text)
{
    return TextCodec::decode(bytes) == text;
}

} // namespace

QString TextCodec::fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = (u >= 0x80 && u <= 0x9F) ? QChar(kHigh1252[u - 0x80]) : QChar(u);
    }
    return text;
}

bool TextCodec::toWindows1252(const QString& text, QByteArray* out)
{
    out->resize(text.size());
    char* p = out->data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *p++ = static_cast<char>(u);
            continue;
        }
        qsizetype i = 0;
        while (i < qsizetype(kHigh1252.size()) && kHigh1252[i] != u)
            ++i;
        if (i == qsizetype(kHigh1252.size()))
            return false;
        *p++ = static_cast<char>(0x80 + i);
    }
    return true;
}

QString TextCodec::decode(const QByteArray& bytes, Encoding* encoding)
{
    auto report = [encoding](Encoding e) {
        if (encoding)
            *encoding = e;
    };
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        report(Encoding::Utf16LE);
        // A last odd byte is no character and is dropped.
        const qsizetype units = (bytes.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(bytes.constData() + 2, units, text.data());
        return text;
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    // The mark was taken off above: a U+FEFF after it is a character of the text.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bom ? bytes.sliced(3) : bytes);
    if (!utf8.hasError()) {
        report(bom ? Encoding::Utf8Bom : Encoding::Utf8);
        return text;
    }
    report(Encoding::Windows1252);
    return fromWindows1252(bytes);
}

QString TextCodec::decode(QIODevice& device, Encoding* encoding)
{
    if (!startUtf16LE(device))
        return decode(device.readAll(), encoding);
    // UTF-16LE is read straight into the text: a large file is not held twice.
    if (encoding)
        *encoding = Encoding::Utf16LE;
    QString text;
    // The size is asked for once: a file answers each asking with a system call.
    readInto(device, text, (device.bytesAvailable() + 1) / 2);
    return text;
}

bool TextCodec::startUtf16LE(QIODevice& device)
{
    const QByteArray mark = device.peek(2);
    return mark.size() == 2 && uchar(mark[0]) == 0xFF && uchar(mark[1]) == 0xFE &&
           !device.isSequential() && device.skip(2) == 2;
}

qsizetype TextCodec::readUtf16LE(QIODevice& device, QString& text, qsizetype count)
{
    // No more room than the device holds: a small file takes no more than it needs.
    return readInto(device, text, std::min(count, qsizetype(device.bytesAvailable() + 1) / 2));
}

qsizetype TextCodec::readInto(QIODevice& device, QString& text, qsizetype count)
{
    if (count <= 0)
        return 0;
    const qsizetype start = text.size();
    text.reserve(start + count);
    text.resize(start + count);
    char16_t* const out = reinterpret_cast<char16_t*>(text.data() + start);
    const qint64 read = device.read(reinterpret_cast<char*>(out), count * 2);
    const qsizetype units = read > 0 ? qsizetype(read / 2) : 0;
    // A byte short of a character goes back to the device: the next read, with nothing
    // after it, leaves it out.
    if (read > 0 && read % 2 != 0)
        device.ungetChar(reinterpret_cast<const char*>(out)[read - 1]);
    text.truncate(start + units);
    qFromLittleEndian<char16_t>(out, units, out);
    return units;
}

void TextCodec::appendUtf16LE(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    qToLittleEndian<char16_t>(text.data(), text.size(), out.data() + start);
}

QByteArray TextCodec::encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: {
        QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
        bytes[0] = char(0xFF);
        bytes[1] = char(0xFE);
        qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data() + 2);
        return bytes;
    }
    case Encoding::Windows1252: {
        QByteArray bytes;
        if (!toWindows1252(text, &bytes))
            bytes = text.toUtf8();
        return readsBackAs(bytes, text) ? bytes : utf8WithMark(text);
    }
    case Encoding::Utf8Bom:
        return utf8WithMark(text);
    case Encoding::Utf8:
        break;
    }
    // A text beginning with U+FEFF would lose it to the mark test on reading.
    QByteArray bytes = text.toUtf8();
    return readsBackAs(bytes, text) ? bytes : utf8WithMark(text);
}

} // namespace korvane
