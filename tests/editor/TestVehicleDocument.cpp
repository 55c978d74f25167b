// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "editor/ParameterEdit.h"
#include "editor/VehicleDocument.h"
#include "text/TokenUtils.h"
#include "util/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace korvane;
using korvane::test::bytesOf;

namespace {

// Writes `text` as UTF-16LE with its mark, as the simulators' files are.
QString writeWide(const QString& path, const QString& text)
{
    // Creates the parent folders first, so one call can write a path such as common/brakes.inc or
    // OpenRails/acela.eng inside a fresh temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes("\xFF\xFE");
    TextCodec::appendUtf16LE(bytes, text);
    QFile file(path);
    // If the file fails to open, nothing is written but the path is still returned, so the test
    // fails later when it reads the file, not here.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    // Returning the path lets a caller write the file and keep its path in one expression.
    return path;
}

// The header and a blank line that kBase and every text built on kHeader begin with; the override
// rows in combines_data and problems_data start with a bare line break instead.
const QString kHeader = TokenUtils::header() + QStringLiteral("\r\n\r\n");

// A base engine of our own, as an override file's include finds it.
const QString kBase =
    kHeader + QStringLiteral("Wagon ( Acela\r\n"
                             "\tMass ( 90t )\r\n"
                             "\tCoupling ( Type ( Automatic ) )\r\n"
                             "\tLights ( 2 Light ( Colour ( ff ) ) Light ( Colour ( 00 ) ) )\r\n"
                             "\tName ( \"Acela Express\" )\r\n"
                             ")\r\n"
                             "Engine ( Acela\r\n"
                             "\tMaxPower ( 4600kW )\r\n"
                             "\tMaxForce ( 200kN )\r\n"
                             "\tDescription ( \"The base engine\" )\r\n"
                             ")\r\n");

QString value(const OptionValue& tree, const QString& key)
{
    // The null default is the only sign of "not found", which keeps an empty value apart from a
    // missing one.
    const OptionValue v = TokenUtils::GetValue(tree, key, OptionValue::null());
    return v.isNull() ? QStringLiteral("<none>") : TokenUtils::displayText(v);
}

} // namespace

// A file read with what it includes: the vehicle as the simulator combines it, and edits
// that go into the file itself.
class TestVehicleDocument : public QObject
{
    Q_OBJECT
private slots:
    // Each row is an override placed in OpenRails/ that includes the base one folder up; key is
    // looked up in the effective tree, and origin is what originOf should report, empty when the
    // override gives the value itself.
    void combines_data()
    {
        QTest::addColumn<QString>("override"); // the file opened, in OpenRails/
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<QString>("origin");

        // The include path is relative to the override's folder, so from OpenRails/ the path
        // "../acela.eng" reaches the base written beside that folder.
        const QString include = QStringLiteral("\r\ninclude ( \"../acela.eng\" )\r\n");
        // ORTSX fills the override's Engine block without touching MaxPower, so MaxPower comes
        // from the base with the base as its origin.
        QTest::newRow("inherited") << include + "Engine ( ORTSX ( 1 ) )"
                                   << "Engine MaxPower"
                                   << "4600kW"
                                   << "../acela.eng";
        QTest::newRow("overridden") << include + "Engine ( MaxPower ( 5000kW ) )"
                                    << "Engine MaxPower"
                                    << "5000kW"
                                    << "";
        QTest::newRow("added") << include + "Engine ( ORTSX ( 1 ) )"
                               << "Engine ORTSX"
                               << "1"
                               << "";
        // In the file this path reads ..\\acela.eng, unquoted and with a doubled backslash; the
        // expected origin is still the forward-slash form of the quoted rows.
        QTest::newRow("bare include path")
            << "\r\ninclude ( ..\\\\acela.eng )\r\nEngine ( ORTSX ( 1 ) )"
            << "Engine MaxForce"
            << "200kN"
            << "../acela.eng";
        // The override gives its own Name here, yet the expected value and origin are the base's;
        // the next row expects the same for Description.
        QTest::newRow("name stays the base's") << include + "Wagon ( Name ( \"Other\" ) )"
                                               << "Wagon Name"
                                               << "\"Acela Express\""
                                               << "../acela.eng";
        QTest::newRow("description stays the base's")
            << include + "Engine ( Description ( \"Other\" ) )"
            << "Engine Description"
            << "\"The base engine\""
            << "../acela.eng";
        // The expected values show the base's Automatic at position 3 of the Wagon block and the
        // added Chain at 6, so the override's coupling is added after the base's entries, not put
        // in its place.
        QTest::newRow("couplings add up") << include + "Wagon ( Coupling ( Type ( Chain ) ) )"
                                          << "Wagon 3 Type"
                                          << "Automatic"
                                          << "../acela.eng";
        // Lights is replaced as one block: the override's single light is the one found, and its
        // origin is empty.
        QTest::newRow("lights replaced whole")
            << include + "Wagon ( Lights ( 1 Light ( Colour ( aa ) ) ) )"
            << "Wagon Lights Light Colour"
            << "aa"
            << "";
        QTest::newRow("couplings add up, the added one")
            << include + "Wagon ( Coupling ( Type ( Chain ) ) )"
            << "Wagon 6 Type"
            << "Chain"
            << "";
        // The override includes a fragment in common/, which in turn includes the base, so
        // MaxPower reaches the override through two includes.
        QTest::newRow("nested include")
            << "\r\ninclude ( \"../common/brakes.inc\" )\r\nEngine ( ORTSX ( 1 ) )"
            << "Engine MaxPower"
            << "4600kW"
            << "../acela.eng";
        // Two MaxForce entries in one block: the later one, 2kN, is effective, and its origin is
        // the override itself.
        QTest::newRow("the last of two wins")
            << include + "Engine ( MaxForce ( 1kN ) MaxForce ( 2kN ) )"
            << "Engine MaxForce"
            << "2kN"
            << "";
    }
    void combines()
    {
        QFETCH(QString, override);
        QFETCH(QString, key);
        QFETCH(QString, effective);
        QFETCH(QString, origin);

        // Base at acela.eng, fragment at common/brakes.inc and override at OpenRails/acela.eng, so
        // both "../acela.eng" includes reach the same base.
        QTemporaryDir dir;
        writeWide(dir.filePath(QStringLiteral("acela.eng")), kBase);
        // A shared fragment that includes the base in turn.
        writeWide(dir.filePath(QStringLiteral("common/brakes.inc")),
                  QStringLiteral("\r\ninclude ( \"../acela.eng\" )\r\n"));
        const QString path =
            writeWide(dir.filePath(QStringLiteral("OpenRails/acela.eng")), override);
        VehicleDocument document;
        document.open(path);
        // No problems means every include resolved and no loop was found.
        QCOMPARE(document.problems().size(), 0);
        QCOMPARE(value(document.effectiveTree(), key), effective);
        // originOf sets found; the returned string alone cannot tell "given here" (empty) from
        // "not found".
        bool found = false;
        QString shown = document.originOf(key, &found);
        QVERIFY(found);
        // Only the nested row matches this condition; cleanPath drops redundant steps such as a
        // folder followed by "..", which an origin reached through common/ may carry.
        if (origin.startsWith(QStringLiteral("../")) && key == QStringLiteral("Engine MaxPower") &&
            override.contains(QStringLiteral("brakes.inc")))
            shown = QDir::cleanPath(shown); // nested: relative to the file's folder
        QCOMPARE(shown, origin);
    }

    // A single value given twice in a block, counted alike in a file that includes another
    // (which gives nothing here) and in one that includes nothing.
    void givenTwice_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("givenTwice");
        // Rows give the block text, the key to test and whether that key counts as given twice.
        QTest::newRow("once") << "Wagon ( Mass ( 1t ) )"
                              << "Wagon Mass" << false;
        QTest::newRow("twice") << "Wagon ( Mass ( 1t ) Mass ( 2t ) )"
                               << "Wagon Mass" << true;
        // Names match whatever their letter case and whether or not they are quoted, so mass and
        // "MASS" are one entry given twice.
        QTest::newRow("letter case aside") << "Wagon ( mass ( 1t ) \"MASS\" ( 2t ) )"
                                           << "Wagon Mass" << true;
        // Two Wagon blocks are read as one, so a Mass in each counts as a repeat.
        QTest::newRow("in two blocks of one name") << "Wagon ( Mass ( 1t ) ) Wagon ( Mass ( 2t ) )"
                                                   << "Wagon Mass" << true;
        // Only value entries are counted: a Mass block between two Mass values does not hide the
        // repeat, while one value beside one block, as in the next two rows, is no repeat.
        QTest::newRow("a value, a block, a value")
            << "Wagon ( Mass ( 1t ) Mass ( A ( 1 ) ) Mass ( 2t ) )"
            << "Wagon Mass" << true;
        QTest::newRow("a block, then a value") << "Wagon ( Mass ( A ( 1 ) ) Mass ( 2t ) )"
                                               << "Wagon Mass" << false;
        QTest::newRow("a value, then a block") << "Wagon ( Mass ( 1t ) Mass ( A ( 1 ) ) )"
                                               << "Wagon Mass" << false;
        // Name counts as given twice in the file, even though combines expects the effective Name
        // to come from the base.
        QTest::newRow("the name, which the first file gives") << "Wagon ( Name ( a ) Name ( b ) )"
                                                              << "Wagon Name" << true;
        QTest::newRow("deeper") << "Wagon ( InertiaTensor ( Box ( 1 ) Box ( 2 ) ) )"
                                << "Wagon InertiaTensor Box" << true;
        // Each Coupling adds a part and is taken whole: nothing in it is given twice.
        QTest::newRow("in a block taken whole")
            << "Wagon ( Coupling ( Spring ( Break ( 1 ) Break ( 2 ) ) ) )"
            << "Wagon Coupling Spring Break" << false;
    }
    void givenTwice()
    {
        QFETCH(QString, block);
        QFETCH(QString, key);
        QFETCH(bool, givenTwice);
        QTemporaryDir dir;
        // empty.inc holds only a line break, so including it adds no entries and the count must
        // match the run without the include.
        writeWide(dir.filePath(QStringLiteral("empty.inc")), QStringLiteral("\r\n"));
        // The same block is checked with and without an include, so an include must not change how
        // repeats in the file itself are counted.
        for (const bool includes : {false, true}) {
            const QString text =
                kHeader + (includes ? QStringLiteral("include ( empty.inc )\r\n") : QString()) +
                block;
            // Both passes write x.eng; the second overwrites the first, so each document reads the
            // current pass's text.
            const QString path = writeWide(dir.filePath(QStringLiteral("x.eng")), text);
            // Each text is checked for both purposes, which must agree on problems and on repeats.
            for (const auto purpose :
                 {VehicleDocument::Purpose::Editing, VehicleDocument::Purpose::Reading}) {
                VehicleDocument document;
                document.open(path, true, true, purpose);
                QCOMPARE(document.problems().size(), 0);
                QCOMPARE(document.isGivenTwice(key), givenTwice);
            }
        }
    }

    void problems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        // Each row's override names one bad include: a file that does not exist, the override
        // itself, or loop.inc, which includes the override back.
        QTest::newRow("missing") << "\r\ninclude ( \"../nowhere.eng\" )\r\nEngine ( X ( 1 ) )"
                                 << "MessageIncludeMissing";
        // From OpenRails/ the path "acela.eng" resolves to the file being opened, a loop of length
        // one.
        QTest::newRow("itself") << "\r\ninclude ( \"acela.eng\" )\r\nEngine ( X ( 1 ) )"
                                << "MessageIncludeLoop";
        QTest::newRow("through another") << "\r\ninclude ( \"loop.inc\" )\r\nEngine ( X ( 1 ) )"
                                         << "MessageIncludeLoop";
    }
    void problems()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // loop.inc is written for every row, but only the third row includes it.
        writeWide(dir.filePath(QStringLiteral("OpenRails/loop.inc")),
                  QStringLiteral("\r\ninclude ( \"acela.eng\" )\r\n"));
        const QString path = writeWide(dir.filePath(QStringLiteral("OpenRails/acela.eng")), text);
        VehicleDocument document;
        document.open(path);
        // Exactly one problem per row, identified by its message key.
        QCOMPARE(document.problems().size(), 1);
        QCOMPARE(document.problems().first().key, problem);
        // The file's own entries still show.
        QCOMPARE(value(document.effectiveTree(), QStringLiteral("Engine X")), QStringLiteral("1"));
    }

    void editsGoIntoTheFileItself_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("ownText"); // the override's tree afterwards, display form

        const QString include = QStringLiteral("\r\ninclude ( \"../acela.eng\" )\r\n");
        // The override's own MaxPower is changed in place; the expected text also shows the layout
        // written back with tabs and CRLF line ends.
        QTest::newRow("own entry replaced")
            << include + "Engine ( MaxPower ( 5000kW ) )"
            << "Engine MaxPower"
            << "5500kW"
            << "include ( \"../acela.eng\" )\r\nEngine (\r\n\tMaxPower ( 5500kW )\r\n)\r\n";
        // A key the base gives but the override lacks is added to the override's existing Engine
        // block, after ORTSX.
        QTest::newRow("added inside the block")
            << include + "Engine ( ORTSX ( 1 ) )"
            << "Engine MaxForce"
            << "250kN"
            << "include ( \"../acela.eng\" )\r\nEngine (\r\n\tORTSX ( 1 )\r\n\tMaxForce ( 250kN "
               ")\r\n)\r\n";
        // The override has no Wagon block, so a new one holding only Mass is appended after
        // Engine.
        QTest::newRow("block created") << include + "Engine ( ORTSX ( 1 ) )"
                                       << "Wagon Mass"
                                       << "95t"
                                       << "include ( \"../acela.eng\" )\r\nEngine (\r\n\tORTSX ( 1 "
                                          ")\r\n)\r\nWagon (\r\n\tMass "
                                          "( 95t )\r\n)\r\n";
        // "#1" is the name of the first entry: the count of lights.
        QTest::newRow("lights copied whole first")
            << include + "Engine ( ORTSX ( 1 ) )"
            << "Wagon Lights #1"
            << "3"
            << "include ( \"../acela.eng\" )\r\nEngine (\r\n\tORTSX ( 1 )\r\n)\r\nWagon "
               "(\r\n\tLights (\r\n\t\t3 \r\n\t\tLight (\r\n\t\t\tColour ( ff )\r\n\t\t)\r\n\t\t"
               "Light (\r\n\t\t\tColour ( 00 )\r\n\t\t)\r\n\t)\r\n)\r\n";
        // With two MaxForce entries, the edit changes the later, effective one and leaves 1kN as
        // it was.
        QTest::newRow("the last of two changed")
            << include + "Engine ( MaxForce ( 1kN ) MaxForce ( 2kN ) )"
            << "Engine MaxForce"
            << "3kN"
            << "include ( \"../acela.eng\" )\r\nEngine (\r\n\tMaxForce ( 1kN )\r\n\tMaxForce ( 3kN "
               ")\r\n)\r\n";
    }
    void editsGoIntoTheFileItself()
    {
        QFETCH(QString, override);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, ownText);

        QTemporaryDir dir;
        const QString base = writeWide(dir.filePath(QStringLiteral("acela.eng")), kBase);
        // The base's bytes are kept so the test can show that the save never rewrote the base.
        const QByteArray baseBytes = bytesOf(base);
        const QString path =
            writeWide(dir.filePath(QStringLiteral("OpenRails/acela.eng")), override);
        VehicleDocument document;
        document.open(path);
        QVERIFY(document.setValue(key, stored));
        // A name ("#1") is no value to read back.
        const bool named = key.contains(u'#');
        if (!named)
            QCOMPARE(value(document.effectiveTree(), key), stored);
        // After the edit the value comes from the override, so originOf reports no other file.
        QVERIFY(document.originOf(key).isEmpty());
        QVERIFY(document.save());

        // The base is unchanged byte for byte.
        QCOMPARE(bytesOf(base), baseBytes);
        VehicleDocument again;
        again.open(path);
        // Reopening and printing the override's own tree, not the effective one, shows which file
        // the edit went into.
        QCOMPARE(TokenUtils::GetText(again.tree(), 0, false), ownText);
        if (!named)
            QCOMPARE(value(again.effectiveTree(), key), stored);
    }

    // Every real override file over a small base file of our own, placed where its include
    // points: the base's values show as inherited, an edit goes into the override.
    void realOverrideFiles_data()
    {
        QTest::addColumn<QString>("path");
        // Every *.eng file in the corpus folder becomes a row named by the last 60 characters of
        // its file name.
        QDirIterator it(QStringLiteral(KORVANE_CORPUS "/openrails-override"), {"*.eng"},
                        QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(QFileInfo(path).fileName().right(60))) << path;
        }
        // When the folder yields no files, one row with an empty path is added, and the test turns
        // it into a skip.
        if (!it.hasNext() && QDir(QStringLiteral(KORVANE_CORPUS "/openrails-override")).isEmpty())
            QTest::newRow("no real files here") << QString();
    }
    void realOverrideFiles()
    {
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP("real files not present");
        QTemporaryDir dir;
        // The copy sits in TRAINSET/Car/OpenRails/, which gives an include's relative path parent
        // folders to climb into within the temporary folder.
        const QString copy = dir.filePath(QStringLiteral("TRAINSET/Car/OpenRails/car.eng"));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QVERIFY(QFile::copy(path, copy));
        VehicleDocument probe;
        probe.open(copy);
        // probe is only used to read the include; because its base is absent, the one expected
        // problem is the missing include.
        QCOMPARE(probe.problems().size(), 1); // the base is not there yet
        // The base where the include points.
        const OptionValue include = TokenUtils::GetValue(probe.tree(), QStringLiteral("include"));
        // The include's display text becomes a path: the surrounding quotes are stripped, then
        // backslashes become slashes, so a displayed "..\\x.eng" becomes ../x.eng.
        QString target = TokenUtils::displayText(include).trimmed();
        target = target.mid(target.startsWith(u'"') ? 1 : 0);
        target.chop(target.endsWith(u'"') ? 1 : 0);
        // Doubled backslashes are replaced first so that each pair gives one slash; replacing
        // single ones first would give two.
        target.replace(QStringLiteral("\\\\"), QStringLiteral("/")).replace(u'\\', u'/');
        // kBase is written where the include points, resolved from the copy's folder, creating any
        // folders on the way.
        const QString base =
            writeWide(QDir(QFileInfo(copy).absolutePath()).filePath(target), kBase);
        const QByteArray baseBytes = bytesOf(base);

        VehicleDocument document;
        document.open(copy);
        QCOMPARE(document.problems().size(), 0);
        QCOMPARE(value(document.effectiveTree(), QStringLiteral("Engine MaxPower")),
                 QStringLiteral("4600kW"));
        // The expected origin is target exactly as rebuilt above, so this also checks how originOf
        // writes the path.
        QCOMPARE(document.originOf(QStringLiteral("Engine MaxPower")), target);
        QVERIFY(document.setValue(QStringLiteral("Engine MaxPower"), QStringLiteral("4800kW")));
        QVERIFY(document.save());
        QCOMPARE(bytesOf(base), baseBytes);
        VehicleDocument again;
        again.open(copy);
        // The override's own tree now holds the new value, and with it originOf reports no other
        // file.
        QCOMPARE(value(again.tree(), QStringLiteral("Engine MaxPower")), QStringLiteral("4800kW"));
        QCOMPARE(again.originOf(QStringLiteral("Engine MaxPower")), QString());
        // The include stays the first entry.
        QCOMPARE(again.tree().list()
                     ? TokenUtils::GetText(again.tree(), 0, false).section(u' ', 0, 0)
                     : QString(),
                 QStringLiteral("include"));
    }

    // A save that fails part-way (here at the process's file size limit, as at a full disk)
    // says why as the system does, and leaves the file and its folder as they were.
    void saveFailingPartWayKeepsTheFile_data()
    {
        QTest::addColumn<bool>("standardLayout");
        // One row saves with save and the other with saveInStandardLayout; both must fail the same
        // way.
        QTest::newRow("layout kept") << false;
        QTest::newRow("standard layout") << true;
    }
    void saveFailingPartWayKeepsTheFile()
    {
        QFETCH(bool, standardLayout);
        QTemporaryDir dir;
        const QString path = writeWide(dir.filePath(QStringLiteral("acela.eng")), kBase);
        const QByteArray before = bytesOf(path);
        VehicleDocument document;
        document.open(path);
        QVERIFY(document.setValue(QStringLiteral("Engine MaxPower"), QStringLiteral("5000kW")));

        // Past the limit a write fails with EFBIG instead of the process being stopped.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit halfFile = previous;
        // The limit is half the file's size in bytes, so a 600-byte file gives 300, and the
        // rewritten file, about as long as the original, cannot be written in full.
        halfFile.rlim_cur = rlim_t(before.size() / 2);
        const bool limited = ::setrlimit(RLIMIT_FSIZE, &halfFile) == 0;
        // If setrlimit fails, no save is tried, and the check on limited below fails only after
        // the limits are restored.
        const bool saved =
            limited && (standardLayout ? document.saveInStandardLayout() : document.save());
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(limited);
        QVERIFY(!saved);
        // "File too large" is the system's text for EFBIG, passed on as it is.
        QCOMPARE(document.writeError(), QStringLiteral("File too large"));
        // The edit stays unsaved in memory, so the document still counts as modified.
        QVERIFY(document.isModified());
        QCOMPARE(bytesOf(path), before);
        // Hidden files are listed too: only acela.eng may remain, with no temporary or partial
        // file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("acela.eng")});
    }

    // Opened for reading only, a document reads what an editing one does (a file without
    // includes or repeated names is its own effective tree then) and is never saved: it
    // keeps no layout, and a save would lose the file's.
    void readingOnlyReadsAlikeAndIsNeverSaved_data()
    {
        // Rows give the text, a key to test for repeats with its expected answer, and which save
        // to try.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("twiceKey");
        QTest::addColumn<bool>("givenTwice");
        QTest::addColumn<bool>("standardLayout");
        QTest::newRow("no name twice") << kBase << "Engine MaxPower" << false << false;
        QTest::newRow("a value twice")
            << kBase + QStringLiteral("Engine ( Acela MaxPower ( 1kW ) MaxPower ( 2kW ) )\r\n")
            << "Engine MaxPower" << true << true;
        QTest::newRow("a block twice, a value in each")
            << kHeader + QStringLiteral("Wagon ( Mass ( 1t ) ) Wagon ( Mass ( 2t ) )\r\n")
            << "Wagon Mass" << true << false;
        // Couplings and lights repeat by design, so Wagon Coupling is not counted as given twice.
        QTest::newRow("couplings and lights, which repeat by design")
            << kHeader + QStringLiteral("Wagon ( Coupling ( Type ( A ) ) Coupling ( Type ( B ) )"
                                        " Lights ( 2 Light ( X ( 1 ) ) Light ( X ( 2 ) ) ) )\r\n")
            << "Wagon Coupling" << false << true;
        QTest::newRow("two names for the same entry, letter case aside")
            << kHeader + QStringLiteral("Wagon ( mass ( 1t ) \"MASS\" ( 2t ) )\r\n") << "Wagon Mass"
            << true << false;
    }
    void readingOnlyReadsAlikeAndIsNeverSaved()
    {
        QFETCH(QString, text);
        QFETCH(QString, twiceKey);
        QFETCH(bool, givenTwice);
        QFETCH(bool, standardLayout);
        QTemporaryDir dir;
        // base.eng holds kBase, written beside acela.eng.
        writeWide(dir.filePath(QStringLiteral("base.eng")), kBase);
        const QString path = writeWide(dir.filePath(QStringLiteral("acela.eng")), text);
        const QByteArray before = bytesOf(path);
        VehicleDocument editing;
        editing.open(path);
        VehicleDocument reading;
        // The same file is opened twice, once for each purpose, so their trees can be compared as
        // they stand and after the same edits.
        reading.open(path, true, true, VehicleDocument::Purpose::Reading);
        QCOMPARE(TokenUtils::displayText(reading.effectiveTree()),
                 TokenUtils::displayText(editing.effectiveTree()));
        // Blocks shared with the effective tree are never changed by the merge.
        QCOMPARE(TokenUtils::displayText(reading.tree()), TokenUtils::displayText(editing.tree()));
        QCOMPARE(editing.isGivenTwice(twiceKey), givenTwice);
        QCOMPARE(reading.isGivenTwice(twiceKey), givenTwice);

        // An edit, also inside a block the effective tree takes whole (Lights).
        const QString key = twiceKey.section(u' ', 0, 0) + QStringLiteral(" Mass");
        for (const QString& edited : {key, QStringLiteral("Wagon Lights Light X")}) {
            // Only agreement is checked: whatever setValue returns for one document, the other
            // must return the same, and both trees must then read alike.
            QCOMPARE(reading.setValue(edited, QStringLiteral("5")),
                     editing.setValue(edited, QStringLiteral("5")));
            QCOMPARE(TokenUtils::displayText(reading.effectiveTree()),
                     TokenUtils::displayText(editing.effectiveTree()));
            QCOMPARE(TokenUtils::displayText(reading.tree()),
                     TokenUtils::displayText(editing.tree()));
        }
        // Whichever save the row names must fail for the reading document.
        QVERIFY(!(standardLayout ? reading.saveInStandardLayout() : reading.save()));
        QCOMPARE(reading.writeError(), QStringLiteral("the file was opened for reading only"));
        // The edits are kept in memory even though the save was refused.
        QVERIFY(reading.isModified());
        // The file on disk is unchanged byte for byte.
        QCOMPARE(bytesOf(path), before);
    }
};

// QTEST_APPLESS_MAIN runs the test object without creating an application object.
QTEST_APPLESS_MAIN(TestVehicleDocument)
#include "TestVehicleDocument.moc"
