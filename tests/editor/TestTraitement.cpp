// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "editor/ParameterEdit.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "editor/VehicleDocument.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QTest>

using namespace korvane;
using korvane::test::expectError;

Q_DECLARE_METATYPE(korvane::OptionValue)

// A list that keeps items in the order they are added, to see what FillParameterList adds.
class PlainList : public ParameterList
{
public:
    void addParameter(const QString& name, int position) override
    {
        items.append({name, position});
    }
    QList<QPair<QString, int>> items;
};

class TestTraitement : public QObject
{
    Q_OBJECT

private:
    static OptionValue fixtureConfig();

private slots:
    void addsEveryParamEntryInFileOrder();
    void sortedListOrder();
    void itemDataOpensItsOwnDefinition();
    void parameterEntryNames_data();
    void parameterEntryNames();
    void noListNoParameters_data();
    void noListNoParameters();
    void definitionWithoutNameFails_data();
    void definitionWithoutNameFails();
    void sortedListKeepsEqualNamesInOrder();
    void namesAndDescriptionsInTheCurrentLanguage_data();
    void namesAndDescriptionsInTheCurrentLanguage();
};

OptionValue TestTraitement::fixtureConfig()
{
    const OptionValue tree =
        TokenUtils::ReadFile(QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"), false);
    return TokenUtils::GetValue(tree, QStringLiteral("Config"));
}

void TestTraitement::addsEveryParamEntryInFileOrder()
{
    const OptionValue config = fixtureConfig();
    PlainList list;
    const OptionValue result = Traitement::FillParameterList(config, list);
    QCOMPARE(result.list(), config.list());
    const QList<QPair<QString, int>> expected{
        {"Zeta", 2},
        {"alpha", 3},
        {"Mass", 4},
        {"Quoted entry", 6},
        {"Mass", 7},
        {"beta gamma", 8},
        // A name that begins with a quote loses one character at each end all the same.
        {"Half\" ", 9},
        {"Brakes", 11}};
    QCOMPARE(list.items, expected);
}

void TestTraitement::sortedListOrder()
{
    SortedParameterList list;
    Traitement::FillParameterList(fixtureConfig(), list);
    QStringList names;
    QList<int> positions;
    for (const SortedParameterList::Item& item : list.items()) {
        names << item.name;
        positions << item.position;
    }
    QCOMPARE(names, QStringList({"alpha", "beta gamma", "Brakes", "Half\" ", "Mass", "Mass",
                                 "Quoted entry", "Zeta"}));
    QCOMPARE(positions, QList<int>({3, 8, 11, 9, 4, 7, 6, 2}));
}

void TestTraitement::itemDataOpensItsOwnDefinition()
{
    const OptionValue config = fixtureConfig();
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    // The two "Mass" items lead to different definitions.
    QCOMPARE(list.item(4).name, QStringLiteral("Mass"));
    QCOMPARE(list.item(5).name, QStringLiteral("Mass"));
    const OptionValue first = Traitement::definitionAt(config, list.item(4).position);
    const OptionValue second = Traitement::definitionAt(config, list.item(5).position);
    QCOMPARE(TokenUtils::GetValue(first, QStringLiteral("Key")).text(),
             QStringLiteral("Engine MaxPower"));
    QCOMPARE(TokenUtils::GetValue(second, QStringLiteral("Key")).text(),
             QStringLiteral("Wagon Mass"));
    // The definition is part of the tree, not a copy.
    QCOMPARE(first.list(), config.list()->Value(4).list());
    QVERIFY(Traitement::definitionAt(config, 0).isNull());
    QVERIFY(Traitement::definitionAt(config, config.list()->Count() + 1).isNull());
    QVERIFY(Traitement::definitionAt(OptionValue(QStringLiteral("text")), 1).isNull());
}

void TestTraitement::parameterEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("parameter");
    QTest::newRow("param") << "param" << true;
    QTest::newRow("Param") << "Param" << true;
    QTest::newRow("PARAM") << "PARAM" << true;
    QTest::newRow("blanks around") << "  param " << true;
    QTest::newRow("quoted") << "\"param\"" << true;
    QTest::newRow("quoted with blanks") << "\" Param \"" << true;
    QTest::newRow("params") << "params" << false;
    QTest::newRow("quoted params") << "\"params\"" << false;
    QTest::newRow("blank inside") << "par am" << false;
    QTest::newRow("tab around") << "\tparam" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("single quote") << "\"" << false;
}

void TestTraitement::parameterEntryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, parameter);
    QCOMPARE(Traitement::isParameterEntry(name), parameter);
}

void TestTraitement::noListNoParameters_data()
{
    QTest::addColumn<OptionValue>("config");
    QTest::newRow("text") << OptionValue(QStringLiteral("param ( Name ( x ) )"));
    QTest::newRow("nothing") << OptionValue::nothing();
    QTest::newRow("empty list") << OptionValue::newList();
    QTest::newRow("undefined") << OptionValue();
}

void TestTraitement::noListNoParameters()
{
    QFETCH(OptionValue, config);
    PlainList list;
    const OptionValue result = Traitement::FillParameterList(config, list);
    QVERIFY(list.items.isEmpty());
    QCOMPARE(result.kind(), config.kind());
    QCOMPARE(result.text(), config.text());
}

void TestTraitement::definitionWithoutNameFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no Name") << "Config ( param ( Key ( a ) ) )";
    QTest::newRow("definition is a text") << "Config ( param ( just words ) )";
    QTest::newRow("empty definition") << "Config ( param ( ) )";
}

void TestTraitement::definitionWithoutNameFails()
{
    QFETCH(QString, text);
    const OptionValue config =
        TokenUtils::GetValue(TokenUtils::ReadText(text, false), QStringLiteral("Config"));
    PlainList list;
    // A parameter without a name cannot be listed.
    QVERIFY(expectError(3, QStringLiteral("TokenUtils.GetValue"),
                        [&] { Traitement::FillParameterList(config, list); }));
}

void TestTraitement::sortedListKeepsEqualNamesInOrder()
{
    SortedParameterList list;
    list.addParameter(QStringLiteral("b"), 1);
    list.addParameter(QStringLiteral("B"), 2);
    list.addParameter(QStringLiteral("a"), 3);
    list.addParameter(QStringLiteral("b"), 4);
    list.addParameter(QStringLiteral(""), 5);
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.item(0).position, 5);
    QCOMPARE(list.item(1).position, 3);
    QCOMPARE(list.item(2).position, 1);
    QCOMPARE(list.item(3).position, 2);
    QCOMPARE(list.item(4).position, 4);
}

void TestTraitement::namesAndDescriptionsInTheCurrentLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString plainName = QStringLiteral("Wagon mass");
    const QString plainDescription = QStringLiteral("Mass of the vehicle.");
    QTest::newRow("no language") << "" << plainName << plainDescription;
    QTest::newRow("language without a block") << "English" << plainName << plainDescription;
    QTest::newRow("both translated") << "Deutsch"
                                     << "Wagen Masse"
                                     << "Masse des Fahrzeugs.";
    QTest::newRow("letter case of the language") << "DEUTSCH"
                                                 << "Wagen Masse"
                                                 << "Masse des Fahrzeugs.";
    // Each entry falls back on its own: a block may translate the name only.
    QTest::newRow("name only") << "Français"
                               << "Wagon masse" << plainDescription;
    QTest::newRow("blanks in the language's name") << "Español de México"
                                                   << "Vagón masa"
                                                   << "Masa del vehículo.";
    QTest::newRow("block holding a text") << "Italiano" << plainName << plainDescription;
    QTest::newRow("empty block") << "Nederlands" << plainName << plainDescription;
}

void TestTraitement::namesAndDescriptionsInTheCurrentLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, description);
    const OptionValue config = TokenUtils::GetValue(
        TokenUtils::ReadText(
            QStringLiteral(
                "Config ( param ( Name ( \"Wagon mass\" ) Key ( Wagon Mass ) Type ( double )\n"
                "  Description ( \"Mass of the vehicle.\" ) Units ( - t kg )\n"
                "  Deutsch ( Name ( \"Wagen Masse\" ) Description ( \"Masse des Fahrzeugs.\" ) )\n"
                "  Français ( Name ( \"Wagon masse\" ) )\n"
                "  \"Español de México\" ( Name ( \"Vagón masa\" )\n"
                "    Description ( \"Masa del vehículo.\" ) )\n"
                "  Italiano ( \"Massa\" ) Nederlands ( ) ) )"),
            false),
        QStringLiteral("Config"));
    NLS_Support& catalogue = NLS_Support::instance();
    QString builtIn;
    catalogue.Init(builtIn, OptionValue::newList());
    catalogue.SetCurrentLanguage(language, OptionValue::newList());

    PlainList list;
    Traitement::FillParameterList(config, list);
    QCOMPARE(list.items.size(), 1);
    QCOMPARE(list.items[0].first, name);
    const ParameterEdit edit(list.items[0].first,
                             Traitement::definitionAt(config, list.items[0].second),
                             VehicleDocument());
    QCOMPARE(edit.description(), description);
    catalogue.SetCurrentLanguage(QString(), OptionValue::newList());
}

QTEST_GUILESS_MAIN(TestTraitement)
#include "TestTraitement.moc"
