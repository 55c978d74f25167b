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

const char* const kWagon =
    "Wagon ( Loco1 Mass ( 50t ) Size ( 3 4 5 ) ) \"Old Loco\" ( 7 ) 2 ( named )";

OptionValue wagon()
{
    return TokenUtils::ReadText(QString::fromUtf8(kWagon), false);
}

} // namespace

class TestKeyPaths : public QObject
{
    Q_OBJECT
private slots:
    void getValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << "Wagon Mass"
                              << "'50t'";
        QTest::newRow("letter case") << "wagon MASS"
                                     << "'50t'";
        QTest::newRow("word position") << "Wagon Size 2"
                                       << "'4'";
        QTest::newRow("entry position") << "Wagon 1"
                                        << "''";
        QTest::newRow("leading zeros") << "Wagon 003 2"
                                       << "'4'";
        QTest::newRow("quoted segment") << "\"Old Loco\""
                                        << "'7'";
        QTest::newRow("unquoted name finds quoted entry") << "Old"
                                                          << "!";
        QTest::newRow("name wins over position") << "2"
                                                 << "'named'";
        QTest::newRow("whole list") << "Wagon Size"
                                    << "'3 4 5'";
        QTest::newRow("list is returned") << "Wagon"
                                          << "[Loco1='', Mass='50t', Size='3 4 5']";
        QTest::newRow("position beyond words") << "Wagon Size 4"
                                               << "!";
        QTest::newRow("position beyond entries") << "Wagon 9"
                                                 << "!";
        QTest::newRow("huge position") << "Wagon 99999999999999999999"
                                       << "!";
        QTest::newRow("missing name") << "Wagon Speed"
                                      << "!";
        QTest::newRow("zero") << "Wagon 0"
                              << "!";
        QTest::newRow("empty key") << ""
                                   << "!";
        QTest::newRow("single quote segment") << "\""
                                              << "!";
        QTest::newRow("words of a word") << "Wagon Mass 1"
                                         << "'50t'";
    }
    void getValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(describe(TokenUtils::GetValue(wagon(), key, OptionValue::null())), value);
    }

    void getValueErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("key not found") << "Wagon Speed" << 3
                                       << "KeyNotFound: Key \"Wagon Speed\" was not found in\r\n"
                                          "Loco1 \r\nMass ( 50t )\r\nSize ( 3 4 5 )\r\n";
        QTest::newRow("zero") << "Wagon Size 0" << 3
                              << "KeyNotFound: Key \"Wagon Size 0\" was not found in\r\n3 4 5";
        QTest::newRow("out of bounds") << "Wagon Size 4" << 2
                                       << "IndexOutOfBounds: Key \"Wagon Size 4\" was not found "
                                          "in\r\n3 4 5";
    }
    void getValueErrors()
    {
        QFETCH(QString, key);
        QFETCH(int, number);
        QFETCH(QString, description);
        const std::optional<Error> e = expectError(number, QStringLiteral("TokenUtils.GetValue"),
                                                   [&] { TokenUtils::GetValue(wagon(), key); });
        QVERIFY(e);
        QCOMPARE(e->description(), description);
    }

    void emptyKeyFindsBlankName()
    {
        const OptionValue tree = TokenUtils::ReadText(QStringLiteral("A ( 1 ) ( 2 )"), false);
        QCOMPARE(describe(TokenUtils::GetValue(tree, QString())), QStringLiteral("'2'"));
    }

    void returnedListIsPartOfTree()
    {
        const OptionValue tree = wagon();
        const OptionValue list = TokenUtils::GetValue(tree, QStringLiteral("Wagon"));
        list.list()->Add(QStringLiteral("Brakes"), "Air");
        QCOMPARE(describe(TokenUtils::GetValue(tree, QStringLiteral("Wagon Brakes"))),
                 QStringLiteral("'Air'"));
    }

    void setValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("firstTime");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("wagonAfter");

        const QString original = "[Loco1='', Mass='50t', Size='3 4 5']";
        QTest::newRow("new text") << "Wagon Mass"
                                  << "60t" << true << true << true
                                  << "[Loco1='', Mass='60t', Size='3 4 5']";
        QTest::newRow("same text") << "Wagon Mass"
                                   << "50t" << true << true << false << original;
        QTest::newRow("word of a text")
            << "Wagon Size 2"
            << "9" << true << true << true << "[Loco1='', Mass='50t', Size='3 9 5']";
        QTest::newRow("rename") << "Wagon #1"
                                << "Loco2" << false << true << true
                                << "[Loco2='', Mass='50t', Size='3 4 5']";
        QTest::newRow("create below an existing block")
            << "Wagon Brakes Type"
            << "Air" << true << true << true
            << "[Loco1='', Mass='50t', Size='3 4 5', Brakes=[Type='Air']]";
        QTest::newRow("create without permission") << "Wagon Brakes"
                                                   << "Air" << false << false << false << original;
        QTest::newRow("text becomes a list")
            << "Wagon Mass Unit"
            << "t" << true << true << true << "[Loco1='', Mass=[50t='', Unit='t'], Size='3 4 5']";
        QTest::newRow("created entry with empty value")
            << "Wagon Brakes"
            << "" << true << true << false << "[Loco1='', Mass='50t', Size='3 4 5', Brakes='']";
        QTest::newRow("position beyond entries") << "Wagon 9"
                                                 << "x" << true << true << false << original;
        QTest::newRow("position beyond words") << "Wagon Size 7"
                                               << "x" << true << true << false << original;
        QTest::newRow("key goes on after a word") << "Wagon Size 2 x"
                                                  << "x" << true << true << false << original;
        QTest::newRow("huge position") << "Wagon 99999999999999999999"
                                       << "x" << true << true << false << original;
        // A key refused after an entry was made for it leaves no entry behind.
        QTest::newRow("new entry, then no position") << "Wagon Brakes 0"
                                                     << "x" << true << true << false << original;
        QTest::newRow("new entry, then two blanks") << "Wagon Brakes  Type"
                                                    << "x" << true << true << false << original;
        QTest::newRow("renamed to nothing") << "Wagon #Mass"
                                            << "" << true << false << false << original;
        QTest::newRow("no name after #") << "Wagon #"
                                         << "x" << true << false << false << original;
        QTest::newRow("text turned list, then no position")
            << "Wagon Mass Unit -1"
            << "x" << true << true << false << original;
        QTest::newRow("empty key") << ""
                                   << "x" << true << true << false << original;
        QTest::newRow("quoted segment with blank")
            << "Wagon \"Brake Type\""
            << "Air" << true << false << true
            << "[Loco1='', Mass='50t', Size='3 4 5', Brake Type='Air']";
    }
    void setValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, create);
        QFETCH(bool, firstTime);
        QFETCH(bool, changed);
        QFETCH(QString, wagonAfter);
        OptionValue tree = wagon();
        QCOMPARE(TokenUtils::SetValue(tree, key, OptionValue(value), create, firstTime), changed);
        QCOMPARE(describe(TokenUtils::GetValue(tree, QStringLiteral("Wagon"))), wagonAfter);
    }

    void noNewTopLevelBlockOnFirstLevel()
    {
        OptionValue tree = wagon();
        const QString before = describe(tree);
        QVERIFY(!TokenUtils::SetValue(tree, QStringLiteral("Tender Type"), OptionValue("x"), true,
                                      true));
        QCOMPARE(describe(tree), before);
    }

    void setValueOnNonListRoot()
    {
        OptionValue text(QStringLiteral("50t"));
        QVERIFY(TokenUtils::SetValue(text, QStringLiteral("Unit"), OptionValue("t"), true, false));
        QCOMPARE(describe(text), QStringLiteral("[50t='', Unit='t']"));

        OptionValue nothing = OptionValue::nothing();
        QVERIFY(TokenUtils::SetValue(nothing, QStringLiteral("A"), OptionValue("1"), true, false));
        QCOMPARE(describe(nothing), QStringLiteral("[A='1']"));
    }

    void singleQuoteSegmentIsUsedUnchanged()
    {
        OptionValue tree = TokenUtils::ReadText(QStringLiteral("A ( 1 )"), false);
        QVERIFY(TokenUtils::SetValue(tree, QStringLiteral("\""), OptionValue("q"), true, false));
        QCOMPARE(describe(TokenUtils::GetValue(tree, QStringLiteral("\""))), QStringLiteral("'q'"));
    }

    void longListsHaveNoLimit()
    {
        auto list = std::make_shared<cOptions>();
        for (int i = 1; i <= 40000; ++i)
            list->Add(QStringLiteral("E"), QString::number(i));
        OptionValue tree(list);
        QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("40000")).text(),
                 QStringLiteral("40000"));
        QVERIFY(TokenUtils::SetValue(tree, QStringLiteral("39999"), OptionValue("x"), false, true));
        QCOMPARE(list->Value(39999).text(), QStringLiteral("x"));
    }
};

QTEST_APPLESS_MAIN(TestKeyPaths)
#include "tst_keypaths.moc"
