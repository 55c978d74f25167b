// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Quoting.h"
#include "text/WordReader.h"
#include "util/Error.h"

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

    // The reader reads a text the simulator's way at once when its quotes are left open:
    // that must be exactly when the strict reading ends inside a quoted stretch.
    void leftOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::newRow("none") << "Mass ( 80t )" << false;
        QTest::newRow("paired") << "Name ( \"a b\" )" << false;
        QTest::newRow("one open") << "Name ( \"a b )" << true;
        QTest::newRow("inside a word") << "comment ( 22t full\" )" << true;
        QTest::newRow("escaped quote") << "Name ( a\\\" )" << false;
        QTest::newRow("escaped backslash, then a quote") << "Name ( \"a\\\\\" )" << false;
        QTest::newRow("backslash last") << "a\\" << false;
    }
    void leftOpen()
    {
        QFETCH(QString, text);
        QFETCH(bool, open);
        QCOMPARE(Quoting::leftOpen(text), open);
        QCOMPARE(strictReadingEndsOpen(text), open);
    }
    void leftOpenAgreesWithTheReader()
    {
        constexpr int kTexts = 20000;
        constexpr int kLongest = 12;
        const QString alphabet = QStringLiteral("a\"\\ ()+n\t");
        QRandomGenerator random(1213);
        int compared = 0;
        for (int n = 0; n < kTexts; ++n) {
            QString text;
            const int length = random.bounded(kLongest + 1);
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(int(alphabet.size()))];
            bool open = false;
            try {
                open = strictReadingEndsOpen(text);
            } catch (const Error&) {
                continue; // an escape the strict reading refuses: read otherwise
            }
            QVERIFY2(Quoting::leftOpen(text) == open, qPrintable(text));
            ++compared;
        }
        QVERIFY(compared > kTexts / 2);
    }

private:
    static bool strictReadingEndsOpen(const QString& text)
    {
        WordReader reader;
        reader.SetText(text);
        while (!reader.ReadView().isEmpty()) {
        }
        return reader.endedInOpenQuote();
    }
};

QTEST_GUILESS_MAIN(TestQuoting)
#include "tst_quoting.moc"
