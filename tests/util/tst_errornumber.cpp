// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Error.h"
#include "util/ErrorNumber.h"

#include <QtTest>

using namespace korvane;

class TestErrorNumber : public QObject
{
    Q_OBJECT
private slots:
    // Each number is listed once, in order, with the operations that raise it, so that a
    // number given twice or left without a source shows here.
    void tableListsEachNumberOnce()
    {
        const QList<ErrorNumberInfo>& table = errorNumbers();
        QVERIFY(!table.isEmpty());
        // Numbers must rise strictly from row to row, which also rules out duplicates, and each
        // entry must name at least one source.
        for (qsizetype i = 0; i < table.size(); ++i) {
            const ErrorNumberInfo& info = table.at(i);
            const QByteArray name = QByteArray::number(int(info.number));
            if (i > 0)
                QVERIFY2(int(table.at(i - 1).number) < int(info.number), name.constData());
            QVERIFY2(!info.sources.isEmpty(), name.constData());
            // Comparing addresses requires the lookup to hand back the very entry in the table,
            // not a copy.
            QCOMPARE(&errorNumberInfo(info.number), &info);
            // An Error made from the entry's first source and standard description must report
            // that same number.
            const Error error(info.number, info.sources.first(), info.standardDescription);
            QCOMPARE(error.number(), int(info.number));
            QVERIFY(error.is(info.number));
        }
    }

    void standardDescriptions_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("cancel") << 32755 << QStringLiteral("Cancel was selected");
        QTest::newRow("invalid argument")
            << 5 << QStringLiteral("Invalid procedure call or argument");
        QTest::newRow("path/file access") << 75 << QStringLiteral("Path/File access error");
        // 4765 is listed but has no standard text, while 9999 is not listed; both give an empty
        // description.
        QTest::newRow("own message") << 4765 << QString();
        QTest::newRow("not listed") << 9999 << QString();
    }
    void standardDescriptions()
    {
        QFETCH(int, number);
        QFETCH(QString, description);
        QCOMPARE(standardDescription(ErrorNumber(number)), description);
    }
};

// QTEST_GUILESS_MAIN runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestErrorNumber)
#include "tst_errornumber.moc"
