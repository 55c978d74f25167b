// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "TreeDescribe.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QtTest>

using namespace korvane;
using korvane::test::describe;
using korvane::test::expectError;

namespace {

// Wraps one named value in a new list, giving a tree of a single entry.
OptionValue single(const QString& name, const OptionValue& value)
{
    auto list = std::make_shared<cOptions>();
    list->Add(name, value);
    return OptionValue(list);
}

} // namespace

class TestWriter : public QObject
{
    Q_OBJECT
private slots:
    void layout()
    {
        auto engine = std::make_shared<cOptions>();
        engine->Add(QStringLiteral("Type"), "Engine");
        auto wagon = std::make_shared<cOptions>();
        wagon->Add(QStringLiteral("Loco1"), "");
        wagon->Add(QStringLiteral("Name"), "\"Old Loco\"");
        wagon->Add(QStringLiteral("Size"), "3 4 5");
        wagon->Add(QStringLiteral("Sound"), OptionValue::nothing());
        wagon->Add(QStringLiteral("Description"), "\"line one\\nline two\"");
        wagon->Add(QStringLiteral("Engine"), OptionValue(engine));
        const OptionValue tree = single(QStringLiteral("Wagon"), OptionValue(wagon));

        // In file form each depth adds a tab and lines end in CRLF. An empty text writes the name
        // and a blank with no parentheses, and an absent value writes "()". A quoted text is cut
        // after each line-break escape with "+", its next piece one tab deeper.
        const QString expected = QStringLiteral("Wagon (\r\n"
                                                "\tLoco1 \r\n"
                                                "\tName ( \"Old Loco\" )\r\n"
                                                "\tSize ( 3 4 5 )\r\n"
                                                "\tSound ()\r\n"
                                                "\tDescription ( \"line one\\n\"+\r\n"
                                                "\t\t\"line two\" )\r\n"
                                                "\tEngine (\r\n"
                                                "\t\tType ( Engine )\r\n"
                                                "\t)\r\n"
                                                ")\r\n");
        // The third argument true asks for the file form, false for the display form.
        QCOMPARE(TokenUtils::GetText(tree, 0, true), expected);
        // The display form is the same layout without escapes and cuts.
        QVERIFY(TokenUtils::GetText(tree, 0, false)
                    .contains(QStringLiteral("\tDescription ( \"line one\\nline two\" )\r\n")));
    }

    // Each row gives a value, its file form and its display form, and the display form always
    // equals the value as given.
    void text_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("display");
        QTest::newRow("plain") << "3 4 5"
                               << "3 4 5"
                               << "3 4 5";
        // Only quotes between the outer pair are escaped.
        QTest::newRow("inner quote escaped") << "\"a\"b\""
                                             << "\"a\\\"b\""
                                             << "\"a\"b\"";
        QTest::newRow("ends with line break") << "\"ab\\n\""
                                              << "\"ab\\n\""
                                              << "\"ab\\n\"";
        // The cut comes after the last escape of a run, and at depth 0 the next piece gets no tab.
        QTest::newRow("run of line breaks stays on one line") << "\"x\\n\\n\\ny\""
                                                              << "\"x\\n\\n\\n\"+\r\n\"y\""
                                                              << "\"x\\n\\n\\ny\"";
        QTest::newRow("unquoted line-break escape is not cut") << "a\\nb"
                                                               << "a\\nb"
                                                               << "a\\nb";
        // A lone quote would open a stretch when read back, so the file form escapes it; a stray
        // quote at the end is handled the same way.
        QTest::newRow("single quote reads back") << "\""
                                                 << "\\\""
                                                 << "\"";
        QTest::newRow("stray quote at the end") << "x.sms\""
                                                << "x.sms\\\""
                                                << "x.sms\"";
        QTest::newRow("doubled backslashes kept") << "\"C:\\\\x\""
                                                  << "\"C:\\\\x\""
                                                  << "\"C:\\\\x\"";
        // A backslash that is not doubled gets doubled in the file form, while a doubled one stays
        // as it is.
        QTest::newRow("lone backslash doubled") << "C:\\x"
                                                << "C:\\\\x"
                                                << "C:\\x";
        // The word reader would split or read as structure any value holding a parenthesis, a lone
        // plus, two blanks in a row, a line break or a tab, so the whole value is quoted.
        QTest::newRow("parenthesis needs quotes") << "a ) b"
                                                  << "\"a ) b\""
                                                  << "a ) b";
        QTest::newRow("lone plus needs quotes") << "+"
                                                << "\"+\""
                                                << "+";
        QTest::newRow("two blanks need quotes") << "a  b"
                                                << "\"a  b\""
                                                << "a  b";
        QTest::newRow("line break needs quotes") << "a\r\nb"
                                                 << "\"a\r\nb\""
                                                 << "a\r\nb";
        QTest::newRow("tab needs quotes") << "a\tb"
                                          << "\"a\tb\""
                                          << "a\tb";
        // These punctuation marks need no quotes, and neither does a plus that touches other
        // characters.
        QTest::newRow("plain characters low in the table") << "a!b #c $d %e &f 'g *h"
                                                           << "a!b #c $d %e &f 'g *h"
                                                           << "a!b #c $d %e &f 'g *h";
        QTest::newRow("plus inside words") << "a+b +c d+"
                                           << "a+b +c d+"
                                           << "a+b +c d+";
        QTest::newRow("plus as a word needs quotes") << "a + b"
                                                     << "\"a + b\""
                                                     << "a + b";
        // Twenty groups of 23 characters make 459 once the last blank is trimmed; length alone
        // neither quotes nor cuts a text.
        const QString numbers = QStringLiteral("357.786 161.357 22.178 ").repeated(20).trimmed();
        QTest::newRow("long list of numbers") << numbers << numbers << numbers;
        // One pair of blanks, even at the very end, is enough to quote all 462 characters.
        QTest::newRow("two blanks late in a long list")
            << numbers + QStringLiteral("  1") << "\"" + numbers + QStringLiteral("  1\"")
            << numbers + QStringLiteral("  1");
    }
    void text()
    {
        QFETCH(QString, value);
        QFETCH(QString, file);
        QFETCH(QString, display);
        // A value with no name writes only its text, with no line end.
        QCOMPARE(TokenUtils::GetText(OptionValue(value), 0, true), file);
        QCOMPARE(TokenUtils::GetText(OptionValue(value), 0, false), display);
    }

    // A name is quoted when it holds a blank, a parenthesis or a tab, and left alone when it
    // already carries quotes; an empty name leaves the line starting with the blank.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Mass"
                               << "Mass ( 1 )\r\n";
        QTest::newRow("blank gets quotes") << "My Engine"
                                           << "\"My Engine\" ( 1 )\r\n";
        QTest::newRow("already quoted") << "\"My Engine\""
                                        << "\"My Engine\" ( 1 )\r\n";
        QTest::newRow("parenthesis gets quotes") << "a(b"
                                                 << "\"a(b\" ( 1 )\r\n";
        QTest::newRow("empty") << ""
                               << " ( 1 )\r\n";
        QTest::newRow("plain characters low in the table") << "a!b#'"
                                                           << "a!b#' ( 1 )\r\n";
        QTest::newRow("plus inside") << "a+b"
                                     << "a+b ( 1 )\r\n";
        QTest::newRow("tab gets quotes") << "a\tb"
                                         << "\"a\tb\" ( 1 )\r\n";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        QCOMPARE(TokenUtils::GetText(single(name, OptionValue("1")), 0, true), line);
    }

    void emptyValues()
    {
        // An empty list writes nothing, and a named empty list writes its name and a blank like an
        // empty text. The display form of an absent value is one NUL character, and an empty text
        // writes nothing even at depth 3, not even tabs.
        QCOMPARE(TokenUtils::GetText(OptionValue::newList(), 0, true), QString());
        QCOMPARE(TokenUtils::GetText(single("A", OptionValue::newList()), 0, true),
                 QStringLiteral("A \r\n"));
        QCOMPARE(TokenUtils::GetText(OptionValue::nothing(), 0, false), QString(QChar(0)));
        QCOMPARE(TokenUtils::GetText(OptionValue(QString()), 3, true), QString());
    }

    void undefinedAndNullAreRefused_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("description");
        QTest::newRow("undefined") << false << "Type Empty";
        QTest::newRow("null") << true << "Type Null";
    }
    void undefinedAndNullAreRefused()
    {
        QFETCH(bool, isNull);
        QFETCH(QString, description);
        // A default-made value is the undefined one. Both kinds raise error 1 from
        // TokenUtils.GetText, and its description names the type.
        const OptionValue bad = isNull ? OptionValue::null() : OptionValue();
        const std::optional<Error> e = expectError(1, QStringLiteral("TokenUtils.GetText"), [&] {
            TokenUtils::GetText(single("A", bad), 0, true);
        });
        QVERIFY(e);
        QCOMPARE(e->description(), description);
    }

    // Whatever a text holds, what is written reads back to the same tree.
    void writtenTextsReadBack_data()
    {
        QTest::addColumn<QString>("value");
        // Besides values from the text rows, these include texts that are only odd when read back,
        // such as an empty quoted pair, a lone opening parenthesis and a doubled backslash.
        for (const char* v :
             {"3 4 5", "\"a\"b\"", "\"x\\n\\n\\ny\"", "a\\nb", "\"", "x.sms\"", "\"C:\\\\x\"", "+",
              "a  b", "a\r\nb", "a\"b c\"d", "\"\" x\"", "( x", "\"\"", "\\\\", "\"\\n\""})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void writtenTextsReadBack()
    {
        QFETCH(QString, value);
        const OptionValue tree = single(QStringLiteral("V"), OptionValue(value));
        const QString written = TokenUtils::GetText(tree, 0, true);
        const OptionValue back = TokenUtils::ReadText(written, false);
        // Quotes may be added around a text that cannot stand unquoted; nothing else changes.
        const QString got = TokenUtils::GetValue(back, QStringLiteral("V")).text();
        QVERIFY2(got == value || got == u'"' + value + u'"',
                 qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(value, written, got)));
        // Writing the read-back tree, reading that and writing again must give the same text, so a
        // second round changes nothing.
        QCOMPARE(TokenUtils::GetText(back, 0, true),
                 TokenUtils::GetText(
                     TokenUtils::ReadText(TokenUtils::GetText(back, 0, true), false), 0, true));
    }
};

QTEST_APPLESS_MAIN(TestWriter)
#include "tst_writer.moc"
