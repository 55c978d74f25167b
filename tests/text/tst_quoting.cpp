// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Quoting.h"

#include <QtTest>

using namespace korvane;

class TestQuoting : public QObject
{
    Q_OBJECT
private slots:
    void unquoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isQuoted");
        QTest::addColumn<QString>("unquoted");
        QTest::addColumn<QString>("fromOpening");
        QTest::newRow("empty") << "" << false << ""
                               << "";
        QTest::newRow("plain") << "abc" << false << "abc"
                               << "abc";
        QTest::newRow("quoted") << "\"a b\"" << true << "a b"
                                << "a b";
        QTest::newRow("empty quotes") << "\"\"" << true << ""
                                      << "";
        // The two unquotings part here: an unclosed quote.
        QTest::newRow("lone quote") << "\"" << false << "\""
                                    << "";
        QTest::newRow("never closed") << "\"abc" << false << "\"abc"
                                      << "ab";
        QTest::newRow("blank after the end quote") << "\"a\" " << false << "\"a\" "
                                                   << "a\"";
        QTest::newRow("closing quote only") << "abc\"" << false << "abc\""
                                            << "abc\"";
        QTest::newRow("quotes inside") << "\"a\"b\"" << true << "a\"b"
                                       << "a\"b";
    }
    void unquoting()
    {
        QFETCH(QString, text);
        QFETCH(bool, isQuoted);
        QFETCH(QString, unquoted);
        QFETCH(QString, fromOpening);
        QCOMPARE(Quoting::isQuoted(text), isQuoted);
        QCOMPARE(Quoting::unquoted(text), unquoted);
        QCOMPARE(Quoting::unquoted(QStringView(text)).toString(), unquoted);
        QCOMPARE(Quoting::unquotedFromOpening(text), fromOpening);
        // Quoting any text gives back a quoted text that unquotes to it.
        QVERIFY(Quoting::isQuoted(Quoting::quoted(text)));
        QCOMPARE(Quoting::unquoted(Quoting::quoted(text)), text);
    }
};

QTEST_GUILESS_MAIN(TestQuoting)
#include "tst_quoting.moc"
