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
        QCOMPARE(NumberPrefix::isNumber(text, syntax), found && length == text.size());
    }
};

QTEST_GUILESS_MAIN(TestNumberPrefix)
#include "tst_numberprefix.moc"
