// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "lint/TextScanner.h"
#include "lint/VehicleLinter.h"
#include "nls/NLS_Support.h"
#include "text/TokenSpans.h"
#include "text/TokenUtils.h"
#include "util/Error.h"
#include "util/ErrorNumber.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace korvane;

namespace {

// The configuration of the parameter rows: one number with units.
const char* const kConfig =
    "param ( Name ( \"Wagon mass\" ) Key ( Wagon Mass ) Type ( double ) Units ( - t kg ) )\n"
    "param ( Name ( \"Wagon length\" ) Key ( Wagon Size 3 ) Type ( double ) "
    "Units ( - m ft ) )\n";

void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Findings as "LINE:COLUMN severity rule", in the order reported.
QStringList summary(const QList<LintFinding>& findings)
{
    QStringList out;
    for (const LintFinding& f : findings)
        out << QStringLiteral("%1:%2 %3 %4")
                   .arg(f.line)
                   .arg(f.column)
                   .arg(f.severityName(), f.rule);
    return out;
}

// A scan's findings and outline, every place included, as lines of text.
QStringList describeScan(const TextScanner& scanner)
{
    QStringList out;
    for (const LintFinding& f : scanner.findings())
        out << QStringLiteral("finding %1:%2 %3 %4 %5")
                   .arg(f.line)
                   .arg(f.column)
                   .arg(f.severityName(), f.rule, f.message);
    const std::function<void(const TextScanner::Entry&, int)> entry =
        [&](const TextScanner::Entry& e, int depth) {
            QString line = QStringLiteral("%1%2 %3:%4 closed %5:%6 |")
                               .arg(QString(depth, u' '))
                               .arg(e.name)
                               .arg(e.place.line)
                               .arg(e.place.column)
                               .arg(e.closedAt.line)
                               .arg(e.closedAt.column);
            for (const TextScanner::Word& w : e.words)
                line += QStringLiteral(" [%1%2 %3:%4]")
                            .arg(w.quoted ? QStringLiteral("q:") : QString())
                            .arg(w.text)
                            .arg(w.place.line)
                            .arg(w.place.column);
            out << line;
            for (const TextScanner::Entry& child : e.children)
                entry(child, depth + 1);
        };
    entry(scanner.outline(), 0);
    return out;
}

QString corpusFile(const QString& name)
{
    return QStringLiteral(KORVANE_CORPUS "/full-vehicles/") + name;
}

} // namespace

class TestLinter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The parameter rule's messages come from the catalogue: its built-in texts.
        QString builtIn;
        NLS_Support::instance().Init(builtIn, OptionValue::newList());
    }

    // One small text per rule, with where the rule must point.
    void rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("clean") << "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nWagon ( Mass ( 1t ) )"
                               << QStringList();
        QTest::newRow("quote left open, where it opened")
            << "Wagon ( Name ( \"abc )\n)" << QStringList{"1:16 error quote-open"};
        QTest::newRow("quote inside a word, quotes pairing")
            << "Wagon ( Name ( a\"b c\"d ) )" << QStringList{"1:17 warning quote-in-word"};
        QTest::newRow("quote inside a word leaving the quotes unpaired")
            << "Wagon (\n\tcomment ( 106t full\" )\n\tMass ( 1t ) )"
            << QStringList{"2:21 error quote-in-word"};
        QTest::newRow("stray parenthesis")
            << "Wagon ( Mass ( 1t ) )\n)" << QStringList{"2:1 warning stray-paren"};
        QTest::newRow("block left open at the end")
            << "Wagon ( Mass ( 1t )\n  Size ( 1 2"
            << QStringList{"1:1 error unclosed-block", "2:3 error unclosed-block"};
        QTest::newRow("entries after the vehicle's block closed")
            << "Wagon ( Mass ( 1t ) )\n  Sound ( \"x.sms\" )\n)\nEngine ( )"
            << QStringList{"2:3 error outside-block", "3:1 warning stray-paren"};
        QTest::newRow("+ after a bare word")
            << "Wagon ( Name ( a + \"b\" ) )" << QStringList{"1:18 warning plus"};
        QTest::newRow("+ before a bare word")
            << "Wagon ( Name ( \"a\" + b ) )" << QStringList{"1:20 warning plus"};
        QTest::newRow("+ before a parenthesis")
            << "Wagon ( Name ( \"a\" + ) )" << QStringList{"1:20 warning plus"};
        QTest::newRow("+ between quoted pieces")
            << "Wagon ( Name ( \"a\" +\n \"b\" ) )" << QStringList();
        QTest::newRow("unknown escape")
            << "Wagon ( Name ( \"a\\qb\" ) )" << QStringList{"1:18 warning escape"};
        QTest::newRow("tab escape in a bare word")
            << "Wagon ( Name ( a\\tb ) )" << QStringList{"1:17 warning escape"};
        QTest::newRow("known escapes") << "Wagon ( Name ( \"a\\\\b\\n\\\"\" ) )" << QStringList();
        QTest::newRow("duplicated single value")
            << "Wagon (\n\tMass ( 1t )\n\tMass ( 2t )\n)" << QStringList{"2:2 warning duplicate"};
        QTest::newRow("collected blocks and comments are no duplicates")
            << "Wagon ( Coupling ( Type ( Chain ) ) Coupling ( Type ( Chain ) )\n"
               "  comment ( a ) comment ( b ) )"
            << QStringList();
        QTest::newRow("Lights count")
            << "Wagon ( Lights ( 2 Light ( ) ) )" << QStringList{"1:9 warning lights-count"};
        QTest::newRow("Lights count right")
            << "Wagon ( Lights ( 2 Light ( ) Light ( ) ) )" << QStringList();
        QTest::newRow("unit not listed")
            << "Wagon ( Mass ( 3lbs ) )" << QStringList{"1:9 warning unit"};
        QTest::newRow("not a number, at the word of the key")
            << "Wagon ( Size ( 3 4 long ) )" << QStringList{"1:20 warning number"};
        QTest::newRow("the value the simulator uses is checked")
            << "Wagon ( Mass ( heavy )\n Mass ( 3t ) )" << QStringList{"1:9 warning duplicate"};
    }
    void rules()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("car.wag"));
        writeText(path, text);
        const VehicleLinter linter(TokenUtils::ReadText(QString::fromLatin1(kConfig), false));
        QCOMPARE(summary(linter.checkFile(path)), expected);
    }

    // Only a file proper is checked; what cannot be read is said as the reader says it.
    void unreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing.eng" << int(ErrorNumber::NoSuchFile);
        QTest::newRow("a folder") << "folder.eng" << int(ErrorNumber::NoSuchFile);
        QTest::newRow("a pipe") << "pipe.eng" << int(ErrorNumber::NoSuchFile);
        QTest::newRow("no right to read") << "locked.eng" << int(ErrorNumber::PathFileAccess);
    }
    void unreadable()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.eng")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.eng"))), 0600), 0);
        const QString locked = dir.filePath(QStringLiteral("locked.eng"));
        writeText(locked, QStringLiteral("Wagon ( )"));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        if (name == QStringLiteral("locked.eng") && QFile(locked).open(QIODevice::ReadOnly))
            QSKIP("this user reads files without the right to (root)");
        const VehicleLinter linter;
        QVERIFY(test::expectError(error, QStringLiteral("VehicleLinter.checkFile"),
                                  [&] { linter.checkFile(dir.filePath(name)); }));
    }

    // The scanner takes its tokens from the reader's reading when that reading was strict:
    // the same findings and outline, places included, as when it cuts the text itself.
    void scannerTakesReaderTokens()
    {
        const QString alphabet = QStringLiteral("ab  \n\t()()\"\"\\+nq\r");
        QRandomGenerator random(16);
        int fromTokens = 0;
        constexpr int kTexts = 20000;
        for (int i = 0; i < kTexts; ++i) {
            QString text =
                i % 3 == 0 ? QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______\r\n") : QString();
            const int length = random.bounded(1, 40);
            for (int c = 0; c < length; ++c)
                text += alphabet[random.bounded(alphabet.size())];
            const bool header = i % 2 == 0;
            TokenSpans spans;
            try {
                TokenUtils::ReadText(text, header, TokenUtils::Escapes::AsSimulator, nullptr,
                                     &spans);
            } catch (const Error&) {
                // Nesting too deep cannot happen here; any other refusal leaves the spans
                // incomplete, which the scanner tells.
            }
            fromTokens += spans.covers(text) ? 1 : 0;
            TextScanner cut;
            cut.scan(text);
            TextScanner taken;
            taken.scan(text, &spans);
            const QStringList expected = describeScan(cut);
            const QStringList found = describeScan(taken);
            QVERIFY2(found == expected,
                     qPrintable(QStringLiteral("text \u00ab%1\u00bb\nfrom tokens:\n%2\ncut:\n%3")
                                    .arg(text, found.join(u'\n'), expected.join(u'\n'))));
        }
        // Most texts were read strictly: the test is about them.
        QVERIFY2(fromTokens > kTexts / 4, qPrintable(QString::number(fromTokens)));
    }

    // Files the vehicle names, looked for where the simulator looks (letter case aside).
    void referencedFiles_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected"); // empty: found
        QTest::newRow("shape beside the file")
            << "Wagon ( WagonShape ( car.s ) )" << QStringList{"car/CAR.S"} << "";
        QTest::newRow("shape missing")
            << "Wagon ( WagonShape ( car.s ) )" << QStringList() << "1:22 error missing-file";
        QTest::newRow("freight animation: its first word")
            << "Wagon ( FreightAnim ( coal.s 1 0 ) )" << QStringList()
            << "1:23 warning missing-file";
        QTest::newRow("sound in the car's SOUND folder")
            << "Wagon ( Sound ( \"x.sms\" ) )" << QStringList{"car/Sound/x.sms"} << "";
        QTest::newRow("sound in the installation's SOUND folder")
            << "Wagon ( Sound ( \"x.sms\" ) )" << QStringList{"SOUND/x.sms"} << "";
        QTest::newRow("sound beside the file is not looked for")
            << "Wagon ( Sound ( \"x.sms\" ) )" << QStringList{"car/x.sms"}
            << "1:17 warning missing-file";
        QTest::newRow("sound of another car, relative to the SOUND folder")
            << "Engine ( Sound ( \"..\\\\..\\\\other\\\\sound\\\\e.sms\" ) )"
            << QStringList{"TRAINS/TRAINSET/other/SOUND/e.sms"} << "";
        QTest::newRow("cab view in CABVIEW")
            << "Engine ( CabView ( c.cvf ) )" << QStringList{"car/CabView/c.cvf"} << "";
        QTest::newRow("cab view missing")
            << "Engine ( CabView ( c.cvf ) )" << QStringList{"car/c.cvf"}
            << "1:20 warning missing-file";
        QTest::newRow("script in the Script folder")
            << "Engine ( ORTSTrainControlSystem ( \"..\\\\..\\\\Common.Script\\\\t.cs\" ) )"
            << QStringList{"TRAINS/TRAINSET/Common.Script/t.cs"} << "";
        QTest::newRow("script missing") << "Engine ( ORTSCircuitBreaker ( b.cs ) )" << QStringList()
                                        << "1:31 warning missing-file";
        QTest::newRow("a built-in script is no file")
            << "Engine ( ORTSCircuitBreaker ( Automatic ) )" << QStringList() << "";
        QTest::newRow("include missing")
            << "include ( \"../base.eng\" )" << QStringList() << "1:11 error missing-file";
    }
    void referencedFiles()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Install"));
        const QString car = root + QStringLiteral("/TRAINS/TRAINSET/car/");
        for (const QString& file : present) {
            const QString where =
                file.startsWith(QStringLiteral("car/")) ? car + file.mid(4) : root + u'/' + file;
            writeText(where, QStringLiteral("x"));
        }
        writeText(car + QStringLiteral("car.eng"), entry);
        const VehicleLinter linter;
        const QStringList found = summary(linter.checkFile(car + QStringLiteral("car.eng")));
        QCOMPARE(found, expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // A folder's names handed over by the caller, who has just listed it, are looked up
    // instead of the folder: here they name a shape the folder does not hold.
    void handedListing()
    {
        QTemporaryDir dir;
        const QString car = dir.filePath(QStringLiteral("Install/TRAINS/TRAINSET/car"));
        writeText(car + QStringLiteral("/car.eng"),
                  QStringLiteral("Wagon ( WagonShape ( car.s ) )"));
        const VehicleLinter listed;
        listed.knowFolder(car, {QStringLiteral("car.eng"), QStringLiteral("CAR.S")});
        QCOMPARE(summary(listed.checkFile(car + QStringLiteral("/car.eng"))), QStringList());
        const VehicleLinter unlisted;
        QCOMPARE(summary(unlisted.checkFile(car + QStringLiteral("/car.eng"))),
                 QStringList{"1:22 error missing-file"});
    }

    // The faults of real files, where their authors left them.
    void realFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open quote after a doubled one")
            << "amtrak115__ORTS-Activity__TRAINS__TRAINSET__NALW_P42__P42_Amtk_4.eng"
            << "875:67 error quote-in-word";
        QTest::newRow("quote in the middle of a comment")
            << "amtrak115__ORTS-Activity__TRAINS__TRAINSET__US2GRAINCAR__us2graincar.wag"
            << "8:39 error quote-in-word";
        QTest::newRow("sound after the wagon's block closed")
            << "amtrak115__ORTS-Activity__TRAINS__TRAINSET__ga300__TheDenalig.wag"
            << "179:2 error outside-block";
        QTest::newRow("duplicated diesel entries")
            << "amtrak115__ORTS-Activity__TRAINS__TRAINSET__CF7-SF__CF7-SF.eng"
            << "385:2 warning duplicate";
        QTest::newRow("Lights count")
            << "amtrak115__ORTS-Activity__TRAINS__TRAINSET__ATSF804__ATSF804.eng"
            << "66:2 warning lights-count";
    }
    void realFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const QString path = corpusFile(file);
        if (!QFile::exists(path))
            QSKIP("the real files are not here");
        const VehicleLinter linter;
        const QList<LintFinding> findings = linter.checkFile(path);
        QVERIFY2(summary(findings).contains(expected), qPrintable(summary(findings).join(u'\n')));
        if (expected.endsWith(QStringLiteral("outside-block"))) {
            const auto it =
                std::find_if(findings.begin(), findings.end(), [](const LintFinding& f) {
                    return f.rule == QStringLiteral("outside-block");
                });
            QVERIFY(it->message.startsWith(QStringLiteral("Sound stand after the block Wagon")));
        }
    }
};

QTEST_APPLESS_MAIN(TestLinter)
#include "TestLinter.moc"
