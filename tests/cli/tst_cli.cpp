// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "cli/CommandLineTool.h"
#include "util/ExitCode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using clirun::cli;
using clirun::Run;
using korvane::test::bytesOf;

namespace {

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
        QVERIFY(saved.startsWith(QByteArray("\xFF\xFE"
                                            "S\0I\0M\0I\0S\0A\0",
                                            14)));
        QCOMPARE(cli({"get", path, "Engine MaxPower"}).out, QStringLiteral("3000kW\n"));

        // A second save keeps the version before it in the backup.
        QCOMPARE(cli({"set", path, "Engine Brakes Type", "Air"}).code, 0);
        QCOMPARE(bytesOf(path + ".bak"), saved);
        QCOMPARE(cli({"get", path, "Engine Brakes Type"}).out, QStringLiteral("Air\n"));
    }

    // A key that a parameter of the configuration edits takes the value as the editor
    // takes typed text, and is checked by the same rules.
    void setChecksParameterValues_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stored"); // "-": the file is not written

        QTest::newRow("number and listed unit") << QStringList() << "Wagon Mass"
                                                << "81kg" << 0 << "81kg";
        QTest::newRow("unit in another case") << QStringList() << "Wagon Mass"
                                              << "81KG" << 0 << "81KG";
        QTest::newRow("not a number") << QStringList() << "Wagon Mass"
                                      << "heavy" << 4 << "-";
        QTest::newRow("not a number, forced") << QStringList{"--force"} << "Wagon Mass"
                                              << "heavy" << 0 << "heavy";
        QTest::newRow("integer not whole") << QStringList() << "Wagon NumWheels"
                                           << "4.5" << 4 << "-";
        QTest::newRow("integer that converts to nothing") << QStringList() << "Wagon NumWheels"
                                                          << "+-" << 4 << "-";
        QTest::newRow("listed choice") << QStringList() << "Wagon Type"
                                       << "tender" << 0 << "Tender";
        QTest::newRow("choice not listed") << QStringList() << "Wagon Type"
                                           << "Boat" << 4 << "-";
        QTest::newRow("choice not listed, forced") << QStringList{"--force"} << "Wagon Type"
                                                   << "Boat" << 0 << "Boat";
        QTest::newRow("missing file") << QStringList() << "Wagon Sound"
                                      << "Nope.sms" << 4 << "-";
        QTest::newRow("missing file, forced") << QStringList{"--force"} << "Wagon Sound"
                                              << "Nope.sms" << 0 << "\"Nope.sms\"";
        QTest::newRow("same value") << QStringList() << "Wagon WagonShape"
                                    << "Loco.s" << 0 << "-";
        // A key no parameter edits takes the text in the file's syntax, unchecked.
        QTest::newRow("other key") << QStringList() << "Wagon Livery"
                                   << "\"Deep red\"" << 0 << "\"Deep red\"";
    }
    void setChecksParameterValues()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, code);
        QFETCH(QString, stored);

        QTemporaryDir dir;
        const QString data = QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/editor/");
        const QString path = dir.filePath(QStringLiteral("Loco.eng"));
        QVERIFY(QFile::copy(data + "Loco.eng", path));
        writeBytes(dir.filePath(QStringLiteral("Loco.s")), "shape");
        const QByteArray original = bytesOf(path);

        const Run run =
            cli(QStringList{"set", path, key, value, "--config", data + "Window.txt"} + options);
        QCOMPARE(run.code, code);
        QCOMPARE(run.err.isEmpty(), code == 0);
        if (stored == QStringLiteral("-")) {
            QCOMPARE(bytesOf(path), original);
            QVERIFY(!QFile::exists(path + ".bak"));
            return;
        }
        QCOMPARE(cli({"get", path, key}).out, stored + u'\n');
    }

    // An override file: the file alone, or with --effective the vehicle it makes with the
    // file it includes; edits go into the override.
    void overrideFiles()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("Loco.eng"));
        QVERIFY(QFile::copy(kSample, base));
        QDir(dir.path()).mkdir(QStringLiteral("OpenRails"));
        const QString override = dir.filePath(QStringLiteral("OpenRails/Loco.eng"));
        writeBytes(override, "\r\ninclude ( \"../Loco.eng\" )\r\nEngine ( ORTSX ( 1 ) )\r\n");
        const QByteArray baseBytes = bytesOf(base);

        QCOMPARE(cli({"get", override, "Engine MaxPower"}).code, 3);
        QCOMPARE(cli({"get", override, "Engine MaxPower", "--effective"}).out,
                 QStringLiteral("2460kW\n"));
        QCOMPARE(cli({"set", override, "Engine MaxPower", "2600kW", "--effective"}).code, 0);
        QCOMPARE(cli({"get", override, "Engine MaxPower"}).out, QStringLiteral("2600kW\n"));
        QCOMPARE(bytesOf(base), baseBytes);

        const Run missing = cli({"get", dir.filePath(QStringLiteral("Loco.eng")) + "x"});
        QVERIFY(missing.code != 0);
        QFile::remove(base);
        const Run alone = cli({"get", override, "Engine ORTSX", "--effective"});
        QCOMPARE(alone.out, QStringLiteral("1\n"));
        QVERIFY(alone.err.contains(QStringLiteral("../Loco.eng")));
    }

    // A usage error names the command and shows its own usage line.
    void usageErrorsNameTheCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("usage");
        QTest::newRow("get")
            << QStringList{"get", "x"} << "korvane-cli get: takes a file and a key"
            << "Usage: korvane-cli [--no-header] get [--raw] [--effective] FILE KEY";
        QTest::newRow("write") << QStringList{"write", "x"}
                               << "korvane-cli write: takes a file and an output file"
                               << "Usage: korvane-cli [--no-header] write FILE OUT";
        QTest::newRow("unknown language")
            << QStringList{"messages", "--language", "Klingon"}
            << "korvane-cli messages: no language \"Klingon\"; the configuration holds: "
            << "Usage: korvane-cli [--no-header] messages [--config PATH] [--language NAME]";
    }
    void usageErrorsNameTheCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QString, usage);
        const Run run = cli(args);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(u'\n' + usage + u'\n'), qPrintable(run.err));
        // Only that command's usage, not the whole list.
        QVERIFY(!run.err.contains(QStringLiteral("send-mail")));
    }

    void unknownLanguageListsTheKnownOnes()
    {
        // The shipped configuration next to the program holds English and Deutsch.
        const Run run = cli({"messages", "--language", "Klingon"});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("English")) &&
                     run.err.contains(QStringLiteral("Deutsch")),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void helpAndManualPageShowEveryCommand()
    {
        const Run help = cli({"--help"});
        const Run page = cli({"--manual-page"});
        QCOMPARE(help.code, 0);
        QCOMPARE(page.code, 0);
        QVERIFY(page.out.startsWith(QStringLiteral(".TH KORVANE-CLI 1")));
        for (const char* command :
             {"dump", "get", "set", "write", "check", "params", "messages", "send-mail"}) {
            QVERIFY2(help.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command))),
                     command);
            QVERIFY2(page.out.contains(QStringLiteral(".B %1 ").arg(
                         QString::fromLatin1(command).replace(u'-', QStringLiteral("\\-")))),
                     command);
        }
        const Run one = cli({"set", "--help"});
        QCOMPARE(one.code, 0);
        QVERIFY(one.out.startsWith(
            QStringLiteral("Usage: korvane-cli [--no-header] set FILE KEY VALUE")));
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
        QString expected =
            QString(text).replace(QStringLiteral("2000kW"), QStringLiteral("3000kW"));
        QCOMPARE(bytesOf(path), wide(expected));
        QCOMPARE(cli({"set", path, "Engine Brakes", "Air"}).code, 0);
        expected.replace(QStringLiteral("\"b\" )\n)"),
                         QStringLiteral("\"b\" )\n    Brakes ( Air )\n)"));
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
        QTest::newRow("same value") << "Engine MaxPower"
                                    << "2460kW" << 0;
        QTest::newRow("new top-level block") << "Tender Type"
                                             << "x" << 3;
        QTest::newRow("position beyond the words") << "Wagon Size 9"
                                                   << "x" << 3;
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
        writeBytes(path, "Config ( Editor ( \"xed\" ) )\r\nLanguage ( Default ( Fran\xE7"
                         "ais ) )\r\n");
        QCOMPARE(cli({"--no-header", "set", path, "Config Editor", "\"gedit\""}).code, 0);
        const QByteArray saved = bytesOf(path);
        QVERIFY(!saved.startsWith("\xFF\xFE"));
        QVERIFY(saved.contains("Fran\xE7"
                               "ais"));
        QVERIFY(saved.contains("Editor ( \"gedit\" )"));
        QCOMPARE(cli({"--no-header", "get", path, "Language Default"}).out,
                 QStringLiteral("Français\n"));
    }

    // check is a linter now: a finding per line where it is, a summary and exit codes of
    // its own (it used to print "FILE: ok" or the reader's error, exit 1). A bad escape no
    // longer refuses the file: it is read as the simulator reads it, with a warning.
    // A check that cannot be made (here its configuration has an escape the strict reading
    // refuses) ends as errors found, never with check's "warnings only" code (it used to
    // exit 1).
    void checkWithUnreadableConfiguration()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.eng"));
        writeBytes(file, "Wagon ( Mass ( 1t ) )");
        const QString config = dir.filePath(QStringLiteral("Configuration.txt"));
        writeBytes(config, "Configuration ( Name ( \"a\\qb\" ) )");
        const Run run = cli({"check", "--config", config, file});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral(": error 4765: ")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Every exit-code meaning has one entry and some command ends with it. Within a command
    // each number has one meaning, so that a script can tell them apart; check's usage
    // mistakes sharing 2 with its errors is the one documented exception.
    void exitCodesAreDeclaredOnce()
    {
        using korvane::CommandLineTool;
        using korvane::ExitCode;
        QList<ExitCode::Meaning> listed;
        for (const ExitCode::Entry& entry : ExitCode::table()) {
            QVERIFY2(!listed.contains(entry.meaning), qPrintable(entry.description));
            listed << entry.meaning;
        }
        QList<ExitCode::Meaning> declared;
        for (const CommandLineTool::Command& command : CommandLineTool::commands()) {
            QVERIFY2(command.exitCodes.contains(ExitCode::Success), qPrintable(command.name));
            QVERIFY2(command.exitCodes.contains(ExitCode::UsageError), qPrintable(command.name));
            QHash<int, ExitCode::Meaning> byNumber;
            for (const ExitCode::Meaning meaning : command.exitCodes) {
                QVERIFY(listed.contains(meaning));
                declared << meaning;
                const int number = ExitCode::number(meaning);
                const bool shared = byNumber.contains(number);
                const bool documented =
                    command.name == u"check" &&
                    QSet<ExitCode::Meaning>{byNumber.value(number), meaning} ==
                        QSet<ExitCode::Meaning>{ExitCode::UsageError, ExitCode::CheckErrors};
                QVERIFY2(!shared || documented,
                         qPrintable(command.name + u' ' + QString::number(number)));
                byNumber.insert(number, meaning);
            }
        }
        for (const ExitCode::Meaning meaning : std::as_const(listed))
            QVERIFY2(declared.contains(meaning), qPrintable(ExitCode::entry(meaning).description));
    }

    void checkReportsFindings_data()
    {
        QTest::addColumn<QByteArrayList>("texts"); // one file each
        QTest::addColumn<QStringList>("lines");    // FILE is the first file's path
        QTest::addColumn<int>("code");
        QTest::newRow("clean") << QByteArrayList{"Wagon ( Mass ( 1t ) )"}
                               << QStringList{"1 file checked: 0 errors, 0 warnings"} << 0;
        QTest::newRow("warnings only")
            << QByteArrayList{"Wagon ( Name ( \"a\\q\" ) )"}
            << QStringList{"FILE:1:18: warning: \\q is no escape of this format: the simulator "
                           "reads \u201cq\u201d [escape]",
                           "1 file checked: 0 errors, 1 warning"}
            << 1;
        QTest::newRow("an error among files")
            << QByteArrayList{"Wagon ( Mass ( 1t )\n", "Wagon ( )"}
            << QStringList{"FILE:1:1: error: the block Wagon is never closed [unclosed-block]",
                           "2 files checked: 1 error, 0 warnings"}
            << 2;
    }
    void checkReportsFindings()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(QStringList, lines);
        QFETCH(int, code);
        QTemporaryDir dir;
        QStringList files;
        for (const QByteArray& text : texts) {
            files << dir.filePath(QStringLiteral("f%1.eng").arg(files.size()));
            writeBytes(files.last(), text);
        }
        const Run run = cli(QStringList{"check"} + files);
        QCOMPARE(run.code, code);
        QCOMPARE(run.out, lines.join(u'\n').replace(QStringLiteral("FILE"), files.first()) + u'\n');
    }

    void checkWalksFoldersAndWritesJson()
    {
        QTemporaryDir dir;
        const QString car = dir.filePath(QStringLiteral("TRAINSET/car/car.wag"));
        QVERIFY(QDir().mkpath(QFileInfo(car).path()));
        writeBytes(car, "Wagon ( Mass ( 1t ) Mass ( 2t ) )");
        writeBytes(dir.filePath(QStringLiteral("TRAINSET/car/readme.txt")), "Wagon ( ");
        const QString missing = dir.filePath(QStringLiteral("none.eng"));
        const Run run = cli({"check", "--format", "json", dir.path(), missing});
        QCOMPARE(run.code, 2);
        QJsonParseError error;
        const QJsonObject top = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray files = top.value(QStringLiteral("files")).toArray();
        QCOMPARE(files.size(), 2); // the .wag below the folder and the missing file
        QCOMPARE(files[0][QStringLiteral("file")].toString(), car);
        const QJsonObject duplicate = files[0][QStringLiteral("findings")][0].toObject();
        QCOMPARE(duplicate[QStringLiteral("line")].toInt(), 1);
        QCOMPARE(duplicate[QStringLiteral("column")].toInt(), 9);
        QCOMPARE(duplicate[QStringLiteral("rule")].toString(), QStringLiteral("duplicate"));
        QCOMPARE(duplicate[QStringLiteral("severity")].toString(), QStringLiteral("warning"));
        QCOMPARE(files[1][QStringLiteral("findings")][0][QStringLiteral("rule")].toString(),
                 QStringLiteral("unreadable"));
        QCOMPARE(top[QStringLiteral("summary")][QStringLiteral("errors")].toInt(), 1);
        QCOMPARE(top[QStringLiteral("summary")][QStringLiteral("warnings")].toInt(), 1);
        QVERIFY(run.err.isEmpty()); // no progress when stderr is no terminal
    }

    // One row per real file, the values the editor shows, includes combined.
    void tableOfRealFiles()
    {
        const QString corpus = QStringLiteral(KORVANE_CORPUS);
        if (!QFileInfo::exists(corpus))
            QSKIP("the real files are not here");
        const QString grain =
            corpus + QStringLiteral("/full-vehicles/amtrak115__ORTS-Activity__"
                                    "TRAINS__TRAINSET__US2GRAINCAR__us2graincar.wag");
        const QString dash9 = corpus + QStringLiteral("/full-vehicles/amtrak115__ORTS-Activity__"
                                                      "TRAINS__TRAINSET__ATSF804__ATSF804.eng");
        const QString config = QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt");
        const Run tsv = cli({"table", grain, dash9, "--config", config, "--params",
                             "wagon mass,Engine maximum power,Wagon sound"});
        QCOMPARE(tsv.code, 0);
        QCOMPARE(tsv.out, QStringLiteral("file\tWagon mass\tEngine maximum power\tWagon sound\n") +
                              grain + QStringLiteral("\t106.747t\t\tGenFreightWag4.sms\n") + dash9 +
                              QStringLiteral("\t178.7t\t2622.4kW\tD9Eng.sms\n"));
        const Run csv = cli({"table", grain, "--config", config, "--format", "csv", "--params",
                             "Wagon type,Wagon length"});
        QCOMPARE(csv.out, QStringLiteral("file,Wagon type,Wagon length\n") + grain +
                              QStringLiteral(",Freight,17.2m\n"));
        QCOMPARE(cli({"table", grain, "--config", config, "--params", "No such"}).code, 2);
    }

    // Files read on several threads: their rows, and the notices reading them gave, come in
    // the files' order, each notice once, over more files than one batch holds.
    void manyFilesInOrder()
    {
        constexpr int kFiles = 300;
        QTemporaryDir dir;
        QStringList expectedNotices;
        QStringList expectedRows;
        for (int i = 0; i < kFiles; ++i) {
            // Names that sort as they are numbered; an odd last byte in every file.
            const QString path =
                dir.filePath(QStringLiteral("car%1.eng").arg(i, 3, 10, QLatin1Char('0')));
            QByteArray bytes("\xFF\xFE");
            for (const char c : QByteArray("A ( ") + QByteArray::number(i) + " )") {
                bytes += c;
                bytes += '\0';
            }
            bytes += 'Z';
            writeBytes(path, bytes);
            expectedNotices << QStringLiteral("%1: the last byte (0x5a)").arg(path);
            expectedRows << path;
        }
        const QString config = QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt");
        const Run run =
            cli({"--no-header", "table", dir.path(), "--config", config, "--params", "Wagon mass"});
        QCOMPARE(run.code, 0);
        QStringList rows = run.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        for (QString& row : rows)
            row = row.section(u'\t', 0, 0);
        QCOMPARE(rows, expectedRows);
        QStringList notices;
        for (const QString& line : run.err.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(dir.path());
            if (at >= 0)
                notices << line.mid(at).section(QStringLiteral(") "), 0, 0) + u')';
        }
        QCOMPARE(notices, expectedNotices);
    }

    // One parameter across many files: each checked as the window checks it; a value one
    // file refuses (its folder lacks the shape) leaves that file alone, the others change.
    void setParamOverFiles()
    {
        QTemporaryDir dir;
        const QString data = QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/editor/");
        QStringList files;
        for (const char* car : {"a", "b", "c"}) {
            files << dir.filePath(QStringLiteral("%1/Loco.eng").arg(QLatin1String(car)));
            QVERIFY(QDir().mkpath(QFileInfo(files.last()).path()));
            QVERIFY(QFile::copy(data + "Loco.eng", files.last()));
            if (QLatin1String(car) != QLatin1String("b"))
                writeBytes(dir.filePath(QStringLiteral("%1/New.s").arg(QLatin1String(car))), "s");
        }
        const QByteArray original = bytesOf(files[1]);
        const QStringList base{"set",   "--param",  "wagon shape",
                               "New.s", "--config", data + "Window.txt"};

        const Run dry = cli(base + files + QStringList{"--dry-run"});
        QCOMPARE(dry.code, 4);
        QVERIFY2(dry.out.contains(files[0] + QStringLiteral(": Wagon shape: Loco.s -> New.s (not "
                                                            "written: --dry-run)\n")),
                 qPrintable(dry.out));
        QVERIFY(dry.out.endsWith(QStringLiteral(
            "would change 2, unchanged 0, refused 1, unreadable or unwritable 0\n")));
        QVERIFY(!QFile::exists(files[0] + ".bak"));

        const Run run = cli(base + files);
        QCOMPARE(run.code, 4);
        QVERIFY(run.err.contains(files[1] + QStringLiteral(": Wagon shape: ")));
        QVERIFY(run.out.endsWith(
            QStringLiteral("changed 2, unchanged 0, refused 1, unreadable or unwritable 0\n")));
        for (const int i : {0, 2}) {
            QCOMPARE(cli({"get", files[i], "Wagon WagonShape"}).out, QStringLiteral("New.s\n"));
            QVERIFY(QFile::exists(files[i] + ".bak"));
        }
        QCOMPARE(bytesOf(files[1]), original);
        QVERIFY(!QFile::exists(files[1] + ".bak"));

        // Again: nothing left to change.
        const Run again = cli(base + QStringList{files[0], files[2]});
        QCOMPARE(again.code, 0);
        QVERIFY(again.out.endsWith(
            QStringLiteral("changed 0, unchanged 2, refused 0, unreadable or unwritable 0\n")));
    }

    void errorsAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no arguments") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
        QTest::newRow("missing argument") << QStringList{"get", kSample} << 2;
        QTest::newRow("missing file") << QStringList{"dump", "/no/such/file.eng"} << 1;
        QTest::newRow("check without files") << QStringList{"check"} << 2;
        QTest::newRow("check, unknown format")
            << QStringList{"check", kSample, "--format", "xml"} << 2;
        QTest::newRow("set --param without files")
            << QStringList{"set", "--param", "Wagon mass", "3t"} << 2;
        QTest::newRow("set --param, unknown parameter")
            << QStringList{"set", "--param", "No such", "3t", kSample} << 2;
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
#include "TestFiles.h"
#include "tst_cli.moc"
