#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run cli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KORVANE_CLI), args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kSample = QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng");

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void dumpAndGet()
    {
        const Run dump = cli({"dump", kSample});
        QCOMPARE(dump.code, 0);
        QVERIFY(dump.out.contains(QStringLiteral("\tMaxPower ( 2460kW )\r\n")));
        QVERIFY(dump.err.isEmpty());

        const Run get = cli({"get", kSample, "Engine MaxPower"});
        QCOMPARE(get.code, 0);
        QCOMPARE(get.out, QStringLiteral("2460kW\n"));
        QCOMPARE(cli({"get", kSample, "Engine \"Livery Name\""}).out,
                 QStringLiteral("\"Korvane Grey\"\n"));

        const Run missing = cli({"get", kSample, "Engine NoSuchThing"});
        QCOMPARE(missing.code, 3);
        QVERIFY(missing.err.contains(QStringLiteral("KeyNotFound")));
    }

    void setSavesWithBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        QVERIFY(QFile::copy(kSample, path));
        const QByteArray original = bytesOf(path);

        QCOMPARE(cli({"set", path, "Engine MaxPower", "3000kW"}).code, 0);
        QCOMPARE(bytesOf(path + ".bak"), original);
        const QByteArray saved = bytesOf(path);
        QVERIFY(saved.startsWith(QByteArray("\xFF\xFE" "S\0I\0M\0I\0S\0A\0", 14)));
        QCOMPARE(cli({"get", path, "Engine MaxPower"}).out, QStringLiteral("3000kW\n"));

        // A second save keeps the version before it in the backup.
        QCOMPARE(cli({"set", path, "Engine Brakes Type", "Air"}).code, 0);
        QCOMPARE(bytesOf(path + ".bak"), saved);
        QCOMPARE(cli({"get", path, "Engine Brakes Type"}).out, QStringLiteral("Air\n"));
    }

    void setKeepsTheLayout()
    {
        // An 8-bit file with LF line ends, spaces, a comment, a "+" join and no final line
        // end: set replaces the one value and adds the new entry on a line of its own; the
        // file becomes UTF-16LE with its mark.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        const QString text = QStringLiteral(
            "SIMISA@@@@@@@@@@JINX0D0t______\n\nEngine ( Loco\n    MaxPower ( 2000kW )  # measured\n"
            "\n    Name ( \"a\" +\n           \"b\" )\n)");
        writeBytes(path, text.toLatin1());
        auto wide = [](const QString& t) {
            return QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
        };
        QCOMPARE(cli({"set", path, "Engine MaxPower", "3000kW"}).code, 0);
        QString expected = QString(text).replace(QStringLiteral("2000kW"), QStringLiteral("3000kW"));
        QCOMPARE(bytesOf(path), wide(expected));
        QCOMPARE(cli({"set", path, "Engine Brakes", "Air"}).code, 0);
        expected.replace(QStringLiteral("\"b\" )\n)"), QStringLiteral("\"b\" )\n    Brakes ( Air )\n)"));
        QCOMPARE(bytesOf(path), wide(expected));
        // write still gives the standard layout.
        const QString out = dir.filePath(QStringLiteral("out.eng"));
        QCOMPARE(cli({"write", path, out}).code, 0);
        const QByteArray standard = bytesOf(out);
        QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t*>(standard.constData() + 2),
                                   (standard.size() - 2) / 2)
                    .contains(QStringLiteral("\r\n\tMaxPower ( 3000kW )\r\n")));
    }

    void setWritesNothingWhenNothingChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("same value") << "Engine MaxPower" << "2460kW" << 0;
        QTest::newRow("new top-level block") << "Tender Type" << "x" << 3;
        QTest::newRow("position beyond the words") << "Wagon Size 9" << "x" << 3;
    }
    void setWritesNothingWhenNothingChanges()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        QVERIFY(QFile::copy(kSample, path));
        QCOMPARE(cli({"set", path, key, value}).code, code);
        QCOMPARE(bytesOf(path), bytesOf(kSample));
        QVERIFY(!QFile::exists(path + ".bak"));
    }

    void writeNeverTouchesTheSource()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.eng"));
        QCOMPARE(cli({"write", kSample, out}).code, 0);
        const QString again = dir.filePath(QStringLiteral("again.eng"));
        QCOMPARE(cli({"write", out, again}).code, 0);
        QCOMPARE(bytesOf(again), bytesOf(out));
        QCOMPARE(cli({"write", out, out}).code, 2);
    }

    void noHeaderKeepsEightBitText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
        writeBytes(path, "Config ( Editor ( \"xed\" ) )\r\nLanguage ( Default ( Fran\xE7" "ais ) )\r\n");
        QCOMPARE(cli({"--no-header", "set", path, "Config Editor", "\"gedit\""}).code, 0);
        const QByteArray saved = bytesOf(path);
        QVERIFY(!saved.startsWith("\xFF\xFE"));
        QVERIFY(saved.contains("Fran\xE7" "ais"));
        QVERIFY(saved.contains("Editor ( \"gedit\" )"));
        QCOMPARE(cli({"--no-header", "get", path, "Language Default"}).out,
                 QStringLiteral("Français\n"));
    }

    void checkReportsEachFile()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.eng"));
        writeBytes(bad, "Wagon ( Name ( \"a\\q\" ) )");
        const QString missing = dir.filePath(QStringLiteral("missing.eng"));
        const Run run = cli({"check", kSample, bad, missing});
        QCOMPARE(run.code, 1);
        QVERIFY(run.out.contains(kSample + QStringLiteral(": ok\n")));
        QVERIFY(run.out.contains(bad + QStringLiteral(": error 4765: Car = \\q (ASCII 113)\n")));
        QVERIFY(run.out.contains(missing + QStringLiteral(": error 4: File ") + missing));
    }

    void errorsAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no arguments") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
        QTest::newRow("missing argument") << QStringList{"get", kSample} << 2;
        QTest::newRow("missing file") << QStringList{"dump", "/no/such/file.eng"} << 1;
    }
    void errorsAndUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const Run run = cli(args);
        QCOMPARE(run.code, code);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!run.err.contains(QStringLiteral("terminate")));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
