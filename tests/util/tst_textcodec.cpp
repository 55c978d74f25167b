// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextCodec.h"

#include <QtTest>

using namespace korvane;

Q_DECLARE_METATYPE(TextCodec::Encoding)

class TestTextCodec : public QObject
{
    Q_OBJECT
private slots:
    void encodeDecode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextCodec::Encoding>("encoding");
        QTest::addColumn<TextCodec::Encoding>("readAs");
        QTest::newRow("utf-16 unicode") << QStringLiteral("Été Σ 🚂") << TextCodec::Encoding::Utf16LE
                                        << TextCodec::Encoding::Utf16LE;
        QTest::newRow("1252 accents") << QStringLiteral("Été €") << TextCodec::Encoding::Windows1252
                                      << TextCodec::Encoding::Windows1252;
        QTest::newRow("1252 cannot hold greek: utf-8")
            << QStringLiteral("Σ") << TextCodec::Encoding::Windows1252 << TextCodec::Encoding::Utf8;
        QTest::newRow("utf-8 with mark") << QStringLiteral("Été") << TextCodec::Encoding::Utf8Bom
                                         << TextCodec::Encoding::Utf8Bom;
        QTest::newRow("ascii reads as utf-8")
            << QStringLiteral("abc") << TextCodec::Encoding::Windows1252
            << TextCodec::Encoding::Utf8;
    }
    void encodeDecode()
    {
        QFETCH(QString, text);
        QFETCH(TextCodec::Encoding, encoding);
        QFETCH(TextCodec::Encoding, readAs);
        TextCodec::Encoding found;
        QCOMPARE(TextCodec::decode(TextCodec::encode(text, encoding), &found), text);
        QCOMPARE(found, readAs);
    }

    void windows1252Table()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = TextCodec::fromWindows1252(all);
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x81), QChar(0x81));
        QCOMPARE(text.at(0x9F), QChar(0x178));
        QCOMPARE(text.at(0xE9), QChar(0xE9));
        QByteArray back;
        QVERIFY(TextCodec::toWindows1252(text, &back));
        QCOMPARE(back, all);
    }

    void utf16Layout()
    {
        const QByteArray bytes =
            TextCodec::encode(QStringLiteral("A🚂"), TextCodec::Encoding::Utf16LE);
        QCOMPARE(bytes, QByteArray("\xFF\xFE"
                                   "A\x00"
                                   "\x3D\xD8\x82\xDE",
                                   8));
    }
};

QTEST_APPLESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
