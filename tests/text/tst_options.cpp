// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TokenUtils.h"
#include "text/cOptions.h"

#include <QtTest>

using namespace korvane;

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void addKeepsOrderAndDuplicates()
    {
        cOptions list;
        QCOMPARE(list.Count(), 0);
        for (int i = 1; i <= 12; ++i)
            list.Add(QStringLiteral("Engine"), QString::number(i), true);
        QCOMPARE(list.Count(), 12);
        for (int i = 1; i <= 12; ++i) {
            QCOMPARE(list.Name(i), QStringLiteral("Engine"));
            QCOMPARE(list.Value(i).text(), QString::number(i));
        }
    }

    void addWithoutDuplicates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::newRow("other case is the same name") << "ENGINE" << 1;
        QTest::newRow("trailing blank is another name") << "Engine " << 2;
        QTest::newRow("unicode case folding") << "ÉNGINE" << 2;
    }
    void addWithoutDuplicates()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        cOptions list;
        list.Add(QStringLiteral("Engine"), "old", false);
        list.Add(name, "new", false);
        QCOMPARE(list.Count(), count);
        QCOMPARE(list.Value(1).text(), QStringLiteral("old"));
    }

    void foldedNamesCompareWithoutCase()
    {
        cOptions list;
        list.Add(QStringLiteral("émile"), "1", false);
        list.Add(QStringLiteral("ÉMILE"), "2", false);
        list.Add(QStringLiteral("ΣΟΦΙΑ"), "3", false);
        list.Add(QStringLiteral("σοφια"), "4", false);
        QCOMPARE(list.Count(), 2);
    }

    void listsAreShared()
    {
        auto inner = std::make_shared<cOptions>();
        cOptions outer;
        outer.Add(QStringLiteral("Wagon"), OptionValue(inner));
        inner->Add(QStringLiteral("Mass"), "50t");
        QCOMPARE(outer.Value(1).list()->Count(), 1);

        OptionValue copy;
        TokenUtils::Affecter(copy, outer.Value(1));
        copy.list()->Add(QStringLiteral("Size"), "3 4 5");
        QCOMPARE(inner->Count(), 2);

        const OptionsPtr item = outer.Item(1);
        QCOMPARE(item->Count(), 1);
        QCOMPARE(item->Value(1).list(), inner);
    }

    void textsAreCopied()
    {
        cOptions list;
        QString text = QStringLiteral("abc");
        list.Add(QStringLiteral("A"), text);
        text += u'd';
        QCOMPARE(list.Value(1).text(), QStringLiteral("abc"));
        list.setName(1, QStringLiteral("B"));
        QCOMPARE(list.Name(1), QStringLiteral("B"));
    }

    void nothingIsNotAnEmptyList()
    {
        const OptionValue nothing = OptionValue::nothing();
        QVERIFY(nothing.isNothing());
        QVERIFY(!nothing.isList());
        QVERIFY(OptionValue(OptionsPtr()).isNothing());
        QVERIFY(OptionValue::newList().isList());
    }
};

QTEST_APPLESS_MAIN(TestOptions)
#include "tst_options.moc"
