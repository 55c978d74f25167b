// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "text/WordReader.h"
#include "util/Error.h"

#include <QtTest>

using namespace korvane;
using korvane::test::expectError;

namespace {

// Collects every token of the text with simulator quotes on or off; the loop ends at the first
// empty token, so the list never holds an empty string.
QStringList tokens(const QString& text, bool simulator = false)
{
    WordReader reader;
    reader.SetText(text);
    reader.setSimulatorQuotes(simulator);
    QStringList out;
    for (QString t = reader.ReadItem(); !t.isEmpty(); t = reader.ReadItem())
        out << t;
    return out;
}

} // namespace

class TestWordReader : public QObject
{
    Q_OBJECT
private slots:
    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << QStringList();
        // The length of 6 keeps the NUL character, which the reader treats as one more separator
        // like blank, tab, CR and LF.
        QTest::newRow("separators only") << QString::fromUtf16(u" \t\r\n\0 ", 6) << QStringList();
        // Inside quotes an escaped quote becomes a plain quote, while the outer quotes stay part
        // of the token.
        QTest::newRow("escaped quotes inside quotes")
            << "Wagon ( Loco1 Name ( \"say \\\"hi\\\" now\" ) )"
            << QStringList{"Wagon", "(", "Loco1", "Name", "(", "\"say \"hi\" now\"", ")", ")"};
        QTest::newRow("parenthesis ends a word")
            << "Size(3 4)" << QStringList{"Size", "(", "3", "4", ")"};
        QTest::newRow("closing quote ends the token")
            << "\"abc\"def" << QStringList{"\"abc\"", "def"};
        // A quote in the middle of a word opens a quoted stretch that carries the blank, and its
        // closing quote ends the token.
        QTest::newRow("quote inside a word") << "a\"b c\"d" << QStringList{"a\"b c\"", "d"};
        QTest::newRow("doubled backslashes kept")
            << "\"C:\\\\Trains\\\\x.s\"" << QStringList{"\"C:\\\\Trains\\\\x.s\""};
        QTest::newRow("line-break escape kept")
            << "\"line\\nnext\"" << QStringList{"\"line\\nnext\""};
        // Outside quotes a backslash before a blank vanishes and the blank separates.
        QTest::newRow("escaped blank outside quotes") << "x\\ y" << QStringList{"x", "y"};
        QTest::newRow("open quote runs to the end") << "a \"b c" << QStringList{"a", "\"b c"};
        QTest::newRow("all separators")
            << QString::fromUtf16(u"a\tb\rc\nd\0e", 9) << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("plus is a token") << "\"a\" + \"b\"" << QStringList{"\"a\"", "+", "\"b\""};
        QTest::newRow("parentheses inside quotes")
            << "N ( \"a ( b )\" )" << QStringList{"N", "(", "\"a ( b )\"", ")"};
        // A parenthesis is always a token of its own, even when something touches it.
        QTest::newRow("parenthesis before a quote")
            << "Name(\"x\")" << QStringList{"Name", "(", "\"x\"", ")"};
        QTest::newRow("closing parenthesis before a word") << ")x" << QStringList{")", "x"};
        // A lone backslash at the very end is dropped with no error, unlike the bad escapes below.
        QTest::newRow("trailing backslash lost") << "ab\\" << QStringList{"ab"};
        QTest::newRow("non-latin text")
            << QStringLiteral("Имя ( \"Локомотив 𝄞\" )")
            << QStringList{QStringLiteral("Имя"), "(", QStringLiteral("\"Локомотив 𝄞\""), ")"};
    }
    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(tokens(text), expected);
    }

    // A backslash before any other character raises error 4765, whose description gives the
    // character and its code. Inside quotes even a blank or parenthesis after a backslash is bad,
    // though outside quotes a backslash and blank only separate.
    void badEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::newRow("backslash-x") << "a\\x"
                                     << "Car = \\x (ASCII 120)";
        QTest::newRow("backslash-blank inside quotes") << "\"a\\ b\""
                                                       << "Car = \\  (ASCII 32)";
        QTest::newRow("backslash-paren inside quotes") << "\"a\\(b\""
                                                       << "Car = \\( (ASCII 40)";
    }
    void badEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, description);
        const std::optional<Error> e =
            expectError(4765, QStringLiteral("WordReader.ReadItem"), [&] { tokens(text); });
        QVERIFY(e);
        QCOMPARE(e->description(), description);
    }

    void readToEndDoesNotMove()
    {
        WordReader reader;
        reader.SetText(QStringLiteral("a b c"));
        QCOMPARE(reader.ReadItem(), QStringLiteral("a"));
        // The separator after a token is consumed with it.
        QCOMPARE(reader.ReadToEnd(), QStringLiteral("b c"));
        // ReadToEnd leaves the position where it was, so the next token is still "b".
        QCOMPARE(reader.ReadItem(), QStringLiteral("b"));
    }

    void openQuoteIsReported()
    {
        WordReader reader;
        reader.SetText(QStringLiteral("a \"b"));
        reader.ReadItem();
        // After the first token no quote is open; the second token opens a quote that the end of
        // the text reaches first.
        QVERIFY(!reader.endedInOpenQuote());
        reader.ReadItem();
        QVERIFY(reader.endedInOpenQuote());
    }

    // Simulator mode reads text whose quotes do not pair up as Open Rails does.
    void simulatorQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The doubled quote reads as an empty quoted token, and the stray quote after the path is
        // dropped, so the next entry is read normally.
        QTest::newRow("doubled opening quote")
            << "Sound ( \"\"..\\\\x.sms\" ) Name ( \"a\" )"
            << QStringList{"Sound", "(", "\"\"", "..\\\\x.sms", ")", "Name", "(", "\"a\"", ")"};
        QTest::newRow("quote inside a word ends it and is dropped")
            << "A ( x\" ) B ( 1 )" << QStringList{"A", "(", "x", ")", "B", "(", "1", ")"};
        QTest::newRow("quote inside a word after an escape")
            << "A ( x\\\\y\"z )" << QStringList{"A", "(", "x\\\\y", "z", ")"};
        QTest::newRow("a closing quote ends the stretch whatever follows")
            << "A ( \"ab\"cd\" )" << QStringList{"A", "(", "\"ab\"", "cd", ")"};
        // The open quote before x ends at the next blank, and the later backslash and blank are
        // read as a separator with no error, unlike in normal mode.
        QTest::newRow("bad escape inside a stray stretch is no error")
            << "A ( \"x ) B ( y\\ z )"
            << QStringList{"A", "(", "\"x", ")", "B", "(", "y", "z", ")"};
    }
    void simulatorQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(tokens(text, true), expected);
    }
};

QTEST_APPLESS_MAIN(TestWordReader)
#include "tst_wordreader.moc"
