// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NumberPrefix.h"

#include <QtTest>

using namespace korvane;

Q_DECLARE_METATYPE(NumberPrefix::Syntax)

class TestNumberPrefix : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        using S = NumberPrefix::Syntax;
        QTest::addColumn<QString>("text");
        QTest::addColumn<S>("syntax");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("value");

        QTest::newRow("file: empty") << "" << S::File << false << 0 << 0.0;
        QTest::newRow("file: unit after") << "12kg" << S::File << true << 2 << 12.0;
        QTest::newRow("file: sign, point, exponent")
            << "-1.5e3N/m" << S::File << true << 6 << -1500.0;
        QTest::newRow("file: point first") << "+.5" << S::File << true << 3 << 0.5;
        QTest::newRow("file: point last") << "5." << S::File << true << 2 << 5.0;
        QTest::newRow("file: point alone") << "." << S::File << false << 0 << 0.0;
        QTest::newRow("file: sign alone") << "-" << S::File << false << 0 << 0.0;
        QTest::newRow("file: exponent without digits") << "3Ebar" << S::File << true << 1 << 3.0;
        QTest::newRow("file: exponent sign only") << "1e+" << S::File << true << 1 << 1.0;
        QTest::newRow("file: second point") << "1.2.3" << S::File << true << 3 << 1.2;
        QTest::newRow("file: overflow gives way") << "1e999x" << S::File << true << 4 << 1e99;
        QTest::newRow("file: 400 digits overflow, without an exponent")
            << QStringLiteral("1") + QString(399, u'0') << S::File << true << 309 << 1e308;
        QTest::newRow("file: 300 digits")
            << QStringLiteral("1") + QString(299, u'0') << S::File << true << 300 << 1e299;
        QTest::newRow("file: blank first") << " 1" << S::File << false << 0 << 0.0;
        QTest::newRow("file: blank inside") << "1 2" << S::File << true << 1 << 1.0;
        QTest::newRow("file: D is no exponent") << "1d2" << S::File << true << 1 << 1.0;

        QTest::newRow("loose: empty") << "" << S::Loose << false << 0 << 0.0;
        QTest::newRow("loose: blanks anywhere") << " 1\t2\n3}" << S::Loose << true << 6 << 123.0;
        QTest::newRow("loose: blank after the sign") << "- 3" << S::Loose << true << 3 << -3.0;
        QTest::newRow("loose: D exponent") << "1d2" << S::Loose << true << 3 << 100.0;
        QTest::newRow("loose: blanks around the exponent")
            << "1 e -2" << S::Loose << true << 6 << 0.01;
        QTest::newRow("loose: exponent without digits") << "2E}" << S::Loose << true << 1 << 2.0;
        QTest::newRow("loose: no digit") << "x1" << S::Loose << false << 0 << 0.0;
        QTest::newRow("loose: point alone") << ".}" << S::Loose << false << 0 << 0.0;
        QTest::newRow("loose: second point") << "1.2.3" << S::Loose << true << 3 << 1.2;
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(NumberPrefix::Syntax, syntax);
        QFETCH(bool, found);
        QFETCH(int, length);
        QFETCH(double, value);
        const NumberPrefix::Result number = NumberPrefix::read(text, syntax);
        QCOMPARE(number.found, found);
        QCOMPARE(number.length, qsizetype(length));
        QCOMPARE(number.value, value);
        QCOMPARE(NumberPrefix::length(text, syntax), qsizetype(length));
        QCOMPARE(NumberPrefix::isNumber(text, syntax), found && length == text.size());
    }

    // shown() hands plain decimals back as they are and converts the rest: either way the
    // text is what QString::number(value, 'g', 15) writes.
    void shown_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "80"
                                 << "80";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("negative zero") << "-0"
                                       << "0";
        QTest::newRow("decimal") << "-2.25"
                                 << "-2.25";
        QTest::newRow("trailing zero") << "2.50"
                                       << "2.5";
        QTest::newRow("point last") << "5."
                                    << "5";
        QTest::newRow("leading zero") << "007"
                                      << "7";
        QTest::newRow("plus sign") << "+3"
                                   << "3";
        QTest::newRow("point first") << ".5"
                                     << "0.5";
        QTest::newRow("small, plain") << "0.0001"
                                      << "0.0001";
        QTest::newRow("small, exponent") << "0.00001"
                                         << "1e-05";
        QTest::newRow("15 digits") << "123456789012345"
                                   << "123456789012345";
        QTest::newRow("16 digits") << "1234567890123456"
                                   << "1.23456789012346e+15";
        QTest::newRow("15 digits after the point") << "0.123456789012345"
                                                   << "0.123456789012345";
        QTest::newRow("16 significant digits") << "1.234567890123456"
                                               << "1.23456789012346";
        QTest::newRow("exponent") << "1e6"
                                  << "1000000";
        QTest::newRow("exponent, fraction") << "2.5E-3"
                                            << "0.0025";
    }
    void shown()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QCOMPARE(NumberPrefix::shown(number, 15), expected);
        QCOMPARE(NumberPrefix::shown(number, 15),
                 QString::number(QLocale::c().toDouble(number), 'g', 15));
    }
    // Many decimals of every shape the files write, each against the conversion.
    void shownAgreesWithConversion()
    {
        constexpr int kCases = 20000;
        constexpr int kShownDigits = 15;
        QRandomGenerator random(20261213);
        for (int n = 0; n < kCases; ++n) {
            QString number = random.bounded(4) == 0 ? QStringLiteral("-") : QString();
            const int intDigits = random.bounded(18);
            for (int i = 0; i < intDigits; ++i)
                number += QChar(u'0' + random.bounded(i == 0 && random.bounded(3) ? 1 : 0, 10));
            if (intDigits == 0 || random.bounded(2)) {
                number += u'.';
                const int fracDigits = random.bounded(1, 18);
                for (int i = 0; i < fracDigits; ++i)
                    number += QChar(u'0' + (random.bounded(3) == 0 ? 0 : random.bounded(10)));
            }
            QCOMPARE(NumberPrefix::shown(number, kShownDigits),
                     QString::number(QLocale::c().toDouble(number), 'g', kShownDigits));
        }
    }
};

QTEST_GUILESS_MAIN(TestNumberPrefix)
#include "tst_numberprefix.moc"
