// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParameterFilter.h"

#include <QTest>

using namespace korvane;

class TestParameterFilter : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
};

void TestParameterFilter::matches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("match");
    QTest::newRow("nothing typed") << ""
                                   << "Engine power"
                                   << "" << true;
    QTest::newRow("blanks only") << " \t "
                                 << "Engine power"
                                 << "" << true;
    QTest::newRow("letter case") << "POWER"
                                 << "Engine power"
                                 << "" << true;
    QTest::newRow("accent in the name") << "frequence"
                                        << "Fréquence"
                                        << "" << true;
    QTest::newRow("accent typed") << "Éngine"
                                  << "Engine power"
                                  << "" << true;
    // A precomposed letter and its decomposed form are the same letter.
    QTest::newRow("decomposed name")
        << "fréquence" << QString::fromUtf8("Fre\u0301quence") << "" << true;
    QTest::newRow("german umlaut") << "bremse ubersetzung"
                                   << "Bremse" << QString::fromUtf8("Übersetzung") << true;
    QTest::newRow("case folding beyond ASCII") << "ΣΥΜΠΛΕΚΤΗΣ"
                                               << "συμπλεκτης"
                                               << "" << true;
    QTest::newRow("every word, name or description") << "brake pipe"
                                                     << "Brake leak"
                                                     << "Air lost from the pipe." << true;
    QTest::newRow("one word missing") << "brake tender"
                                      << "Brake leak"
                                      << "pipe" << false;
    // Words are not found across the name's end and the description's start.
    QTest::newRow("not across the join") << "leakair"
                                         << "Brake leak"
                                         << "air" << false;
    QTest::newRow("line break in the description") << "order engine"
                                                   << "Wagon type"
                                                   << "Kind of vehicle.\nEngine\tor order" << true;
    QTest::newRow("not found") << "xyz"
                               << "Engine power"
                               << "Power at the rail." << false;
}

void TestParameterFilter::matches()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, match);
    const ParameterFilter filter(typed);
    QCOMPARE(filter.matches(name, description), match);
    QCOMPARE(filter.isEmpty(), typed.trimmed().isEmpty());
}

QTEST_APPLESS_MAIN(TestParameterFilter)
#include "TestParameterFilter.moc"
