// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NameKey.h"

#include <QHash>
#include <QtTest>

using namespace korvane;

// Names as hash keys: equal letter case aside, and then of equal hash, so that a hash
// finds a name however it is written.
class TestNameKey : public QObject
{
    Q_OBJECT
private slots:
    void compares_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "MaxPower"
                              << "MaxPower" << true;
        QTest::newRow("letter case") << "MaxPower"
                                     << "MAXPOWER" << true;
        QTest::newRow("other name") << "MaxPower"
                                    << "MaxForce" << false;
        QTest::newRow("prefix") << "Mass"
                                << "MassX" << false;
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("accented, letter case") << "Bremsk\u00E4fte"
                                               << "BREMSK\u00C4FTE" << true;
        QTest::newRow("Kelvin sign folds to k") << "\u212Aw"
                                                << "kW" << true;
        QTest::newRow("brackets one case bit apart") << "[x"
                                                     << "{x" << false;
        QTest::newRow("last letter differs") << "Brake1"
                                             << "Brake2" << false;
        QTest::newRow("long, letter case all through") << "ORTSMaxTractiveForceCurves"
                                                       << "ortsmaxTRACTIVEforcecurves" << true;
        QTest::newRow("long, differing between the ends only")
            << "ORTSBrakeShoeFrictionForce"
            << "ORTSBrakeShoeFractionForce" << false;
        QTest::newRow("surrogate pair, letter case")
            << QString::fromUcs4(U"\U00010400x") << QString::fromUcs4(U"\U00010428X") << true;
    }
    void compares()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(NameKey(a) == NameKey(b), equal);
        QCOMPARE(NameKey::sameName(a, b), equal);
        QCOMPARE(a.compare(b, Qt::CaseInsensitive) == 0, equal);
        if (equal)
            QCOMPARE(qHash(NameKey(a), 7), qHash(NameKey(b), 7));
        // Found in a hash under the other spelling.
        QHash<NameKey, int> names;
        names.insert(NameKey(a), 1);
        QCOMPARE(names.contains(NameKey(b)), equal);
    }
};

QTEST_GUILESS_MAIN(TestNameKey)
#include "tst_namekey.moc"
