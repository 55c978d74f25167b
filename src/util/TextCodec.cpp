#include "util/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace korvane {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes the code page leaves undefined
// map to the control character of the same number, as Windows does.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
        const auto* src = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
        char16_t* dst = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < units; ++i)
            dst[i] = char16_t(src[2 * i] | (src[2 * i + 1] << 8));
        return text;
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bom ? bytes.sliced(3) : bytes);
    if (!utf8.hasError()) {
        report(bom ? Encoding::Utf8Bom : Encoding::Utf8);
        return text;
    }
    report(Encoding::Windows1252);
    return fromWindows1252(bytes);
}

QByteArray TextCodec::encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: {
        QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
        auto* dst = reinterpret_cast<uchar*>(bytes.data());
        dst[0] = 0xFF;
        dst[1] = 0xFE;
        const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
        for (qsizetype i = 0; i < text.size(); ++i) {
            dst[2 + 2 * i] = uchar(src[i] & 0xFF);
            dst[3 + 2 * i] = uchar(src[i] >> 8);
        }
        return bytes;
    }
    case Encoding::Windows1252: {
        QByteArray bytes;
        if (toWindows1252(text, &bytes))
            return bytes;
        return text.toUtf8();
    }
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

} // namespace korvane
