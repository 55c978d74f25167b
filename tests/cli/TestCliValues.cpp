// SPDX-License-Identifier: GPL-3.0-or-later
// Values and keys through the command line: what `set` stores is what `get` gives back,
// and every refusal says why.
#include "CliRun.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace clirun;

namespace {

const QString kSample = QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng");

} // namespace

class TestCliValues : public QObject
{
    Q_OBJECT
private slots:
    void valueRoundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("raw"); // as the file writes it
        QTest::newRow("Windows path") << "Wagon Name"
                                      << "C:\\T\\x.s"
                                      << "C:\\\\T\\\\x.s";
        QTest::newRow("quoted Windows path") << "Engine Sound"
                                             << "\"..\\sound\\x.sms\""
                                             << "\"..\\\\sound\\\\x.sms\"";
        QTest::newRow("two backslashes") << "Wagon Name"
                                         << "a\\\\b"
                                         << "a\\\\\\\\b";
        QTest::newRow("backslash and n") << "Wagon Name"
                                         << "C:\\new"
                                         << "C:\\\\new";
        QTest::newRow("line break") << "Wagon Name"
                                    << "\"one\ntwo\""
                                    << "\"one\\n\"+\r\n\"two\"";
        QTest::newRow("word of a value") << "Wagon Size 2"
                                         << "C:\\x"
                                         << "C:\\\\x";
    }
    void valueRoundTrips()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, raw);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        QVERIFY(QFile::copy(kSample, path));
        // A configuration without parameters: the values go in unchecked, as the file's text
        // (the shipped parameters would check them as the editor does).
        const QString none = dir.filePath(QStringLiteral("Configuration.txt"));
        QFile(none).open(QIODevice::WriteOnly);
        const QStringList config{QStringLiteral("--config"), none};
        const Run set = cli(QStringList{QStringLiteral("set"), path, key, value} + config);
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QCOMPARE(cli({QStringLiteral("get"), path, key}).out, value + u'\n');
        QCOMPARE(cli({QStringLiteral("get"), QStringLiteral("--raw"), path, key}).out, raw + u'\n');
        // Storing it again finds it there: nothing is written.
        QVERIFY(QFile::remove(path + QStringLiteral(".bak")));
        QCOMPARE(cli(QStringList{QStringLiteral("set"), path, key, value} + config).code, 0);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
    }

    void refusedKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        QTest::newRow("past a word") << "Wagon Size 2 1"
                                     << "the key goes on past word 2 of the value (\"1\")";
        QTest::newRow("position 0") << "Engine 0"
                                    << "\"0\" is not a position";
        QTest::newRow("position -1") << "Engine -1"
                                     << "\"-1\" is not a position";
        QTest::newRow("beyond the words") << "Wagon Size 9"
                                          << "the value has no word 9";
        QTest::newRow("two blanks") << "Engine  MaxPower"
                                    << "a name is missing";
        QTest::newRow("blank first") << " Engine MaxPower"
                                     << "a name is missing";
        QTest::newRow("new top-level block") << "Tender Type"
                                             << "there is no block \"Tender\"";
    }
    void refusedKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        QVERIFY(QFile::copy(kSample, path));
        const Run run = cli({QStringLiteral("set"), path, key, QStringLiteral("7")});
        QCOMPARE(run.code, 3);
        QVERIFY2(run.err.contains(
                     QStringLiteral("key \"%1\" cannot be set in %2: ").arg(key, path) + reason),
                 qPrintable(run.err));
        QCOMPARE(bytesOf(path), bytesOf(kSample));
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
    }

    void messagesSayWhat_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("args"); // {} stands for the file
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("key not found names the file")
            << QByteArray("Wagon ( Name ( x ) )") << QStringList{"get", "{}", "Wagon Mass"} << 3
            << "KeyNotFound: Key \"Wagon Mass\" was not found in {}\n";
        // check is a linter: the strict reading refuses the file (error 4765, the NUL shown
        // as \0), and the escape is a finding with the NUL named by its code.
        QTest::newRow("NUL after a backslash")
            << QByteArray("Wagon ( Name ( \"a\\\0b\" ) )", 25) << QStringList{"check", "{}"} << 2
            << "error 4765: Car = \\\\0 (ASCII 0)";
        QTest::newRow("NUL after a backslash, as a finding")
            << QByteArray("Wagon ( Name ( \"a\\\0b\" ) )", 25) << QStringList{"check", "{}"} << 2
            << "\\x00 is no escape of this format";
        QTest::newRow("odd byte of UTF-16")
            << QByteArray("\xFF\xFE"
                          "A\0 \0(\0 \0"
                          "1\0 \0)\0Z",
                          17)
            << QStringList{"get", "{}", "A"} << 0
            << "warning: {}: the last byte (0x5a) is half of a UTF-16 character and was left out";
    }
    void messagesSayWhat()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.eng"));
        QVERIFY(writeBytes(path, content));
        args.replaceInStrings(QStringLiteral("{}"), path);
        const Run run = cli(QStringList{QStringLiteral("--no-header")} + args);
        QCOMPARE(run.code, code);
        const QString all = run.out + run.err;
        QVERIFY2(all.contains(QString(message).replace(QStringLiteral("{}"), path)),
                 qPrintable(all));
        QVERIFY(!all.contains(QChar(0)));
    }
};

QTEST_GUILESS_MAIN(TestCliValues)
#include "TestCliValues.moc"
