// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"

#include "controls/ctlPopupButton.h"
#include "editor/TreeFileWriter.h"
#include "text/cOptions.h"

#include <QAction>
#include <QMenu>

using namespace korvane;

namespace {

const QByteArray kBom("\xFF\xFE", 2);

QString header()
{
    return TokenUtils::header() + QStringLiteral("\r\n\r\n");
}

// The text of an .eng file as written: FF FE, then UTF-16LE.
QString wideText(const QByteArray& bytes)
{
    if (!bytes.startsWith(kBom) || bytes.size() % 2 != 0)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

// The name of the first entry of a top-level block of a file on disk.
QString firstEntryName(const QString& file, const QString& block)
{
    const OptionValue value =
        TokenUtils::GetValue(TokenUtils::ReadFile(file, true), block, OptionValue::null());
    return value.isList() && value.list()->Count() > 0 ? value.list()->Name(1)
                                                       : QStringLiteral("<none>");
}

} // namespace

// Opening, saving and closing with real files in a temporary folder.
class TestOpenSave : public QObject
{
    Q_OBJECT

private:
    // Types a new value for a parameter and leaves it, which stores it.
    static void edit(MainWindowHarness& h, const QString& parameter, const QString& value)
    {
        QVERIFY(h.select(parameter));
        h.typeValue(value);
        QVERIFY(h.select(QStringLiteral("Wagon type")));
        QVERIFY(h.window().engModified());
    }
    static void expectSaveFailed(MainWindowHarness& h, const QString& path);

private slots:
    void saveWritesTheEngLayout();
    void saveWithoutChangesWritesNothing();
    void saveInStandardLayout();
    void saveAs_data();
    void saveAs();
    void saveAsCancelled();
    void fileDialogFailureIsShown_data();
    void fileDialogFailureIsShown();
    void readOnlyFileGoesToSaveAs();
    void backupFailureWritesNothing();
    void writeFailureKeepsChanges();
    void saveOfARemovedFile();
    void open_data();
    void open();
    void openUnreadableFileKeepsThePreviousOne();
    void openOffersTheOpenFilesExtension();
    void quitPrompts_data();
    void quitPrompts();
    void overrideFile();
};

void TestOpenSave::saveWritesTheEngLayout()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    // Characters beyond Latin-1 survive.
    edit(h, QStringLiteral("Comment"), QStringLiteral("Ωmega grün"));
    h.window().mnuEnregistrer_Click();

    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QVERIFY(!h.window().engModified());
    const QByteArray first = MainWindowHarness::readBytes(eng);
    QVERIFY(first.startsWith(kBom));
    const QString text = wideText(first);
    // Save keeps the file's layout (issue 19): the 8-bit fixture with LF line ends comes
    // back as UTF-16LE with its mark, the same text with only the comment's line changed.
    // (Before, the whole file was rewritten in the standard layout; that layout is now
    // written by "Save in standard layout", tested below, and korvane-cli write.)
    // The comment was quoted in the file and stays quoted.
    const QString originalText = QString::fromLatin1(original);
    QCOMPARE(text, QString(originalText)
                       .replace(QStringLiteral("Comment ( \"Blue #livery\" )"),
                                QStringLiteral("Comment ( \"Ωmega grün\" )")));
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon Comment")),
             QStringLiteral("\"Ωmega grün\""));
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Engine FuelTank")),
             QStringLiteral("5000L"));
    // The backup holds the file as it was before this save.
    QCOMPARE(MainWindowHarness::readBytes(eng + QStringLiteral(".bak")), original);

    h.sink.notices.clear();
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    h.cmdEnregistrer()->click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(MainWindowHarness::readBytes(eng + QStringLiteral(".bak")), first);
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon NumWheels")),
             QStringLiteral("6"));
    QCOMPARE(wideText(MainWindowHarness::readBytes(eng)),
             QString(text).replace(QStringLiteral("NumWheels ( 4 )"),
                                   QStringLiteral("NumWheels ( 6 )")));
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon Comment")),
             QStringLiteral("\"Ωmega grün\""));
}

void TestOpenSave::saveWithoutChangesWritesNothing()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    QVERIFY(h.select(QStringLiteral("Release rate")));
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
    QVERIFY(!QFile::exists(eng + QStringLiteral(".bak")));
}

void TestOpenSave::saveInStandardLayout()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    // The File menu's item, enabled with a file open.
    auto* button = h.control<ctlPopupButton>("mnuPopupButton");
    emit button->BeforeOpen(button->Menu());
    QAction* item = button->Menu()->findChild<QAction*>(QStringLiteral("mnuEnregistrerStandard"));
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QVERIFY(!h.window().engModified());
    QCOMPARE(MainWindowHarness::readBytes(eng + QStringLiteral(".bak")), original);
    // The standard layout: header line, an empty line, one entry per line with tabs, CR LF.
    const QString text = wideText(MainWindowHarness::readBytes(eng));
    QVERIFY(
        text.startsWith(header() + QStringLiteral("Wagon (\r\n\tLoco \r\n\tType ( Engine )\r\n")));
    QVERIFY(text.contains(QStringLiteral("\tNumWheels ( 6 )\r\n")));
    QVERIFY(!text.contains(QStringLiteral("\r\r")));
    QCOMPARE(text.count(u'\n'), text.count(QStringLiteral("\r\n")));
    QCOMPARE(MainWindowHarness::readBytes(eng),
             TreeFileWriter::fileBytes(h.window().engTree(), true, true));

    // Written even without a change; a later Save keeps the standard layout.
    h.sink.notices.clear();
    h.window().mnuEnregistrerStandard_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    edit(h, QStringLiteral("Axles"), QStringLiteral("8"));
    h.window().mnuEnregistrer_Click();
    QCOMPARE(wideText(MainWindowHarness::readBytes(eng)),
             QString(text).replace(QStringLiteral("NumWheels ( 6 )"),
                                   QStringLiteral("NumWheels ( 8 )")));
}

void TestOpenSave::saveAs_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("engineName"); // "<none>" when the file has no Engine block
    QTest::addColumn<QString>("axles");
    QTest::addColumn<QString>("target"); // the new file's name
    QTest::addColumn<QString>("shown");  // the engine's name as the window shows it

    QTest::newRow("changed engine") << "Loco.eng" << true << "Renamed"
                                    << "6"
                                    << "Renamed.eng"
                                    << "Renamed";
    // Save As writes even an unchanged tree.
    QTest::newRow("unchanged engine") << "Loco.eng" << false << "Renamed"
                                      << "4"
                                      << "Renamed.eng"
                                      << "Renamed";
    // A block that is missing is not created.
    QTest::newRow("wagon only") << "Wagon.eng" << false << "<none>"
                                << "2"
                                << "Renamed.eng"
                                << "-";
    // A name with blanks is written quoted, so that it reads back as one name.
    QTest::newRow("name with blanks") << "Loco.eng" << false << "\"My New Loco\""
                                      << "4"
                                      << "My New Loco.eng"
                                      << "My New Loco";
}

void TestOpenSave::saveAs()
{
    QFETCH(QString, fixture);
    QFETCH(bool, change);
    QFETCH(QString, engineName);
    QFETCH(QString, axles);
    QFETCH(QString, target);
    QFETCH(QString, shown);

    MainWindowHarness h;
    h.prepareLoco();
    const QString eng = h.copyFixture(fixture, fixture);
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    if (change)
        edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    target = h.path(target);
    h.dialogAnswers << target;
    h.window().mnuEnregistrerSous_Click();

    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(h.dialogs.size(), 1);
    const MainWindowHarness::DialogSeen& dialog = h.dialogs.first();
    QCOMPARE(dialog.mode, QFileDialog::AcceptSave);
    QCOMPARE(QDir(dialog.directory), QDir(h.path()));
    QCOMPARE(dialog.selectedFiles, QStringList({eng}));
    QCOMPARE(dialog.nameFilters, QStringList({QStringLiteral("Fichiers *.eng (*.eng)"),
                                              QStringLiteral("Tous les fichiers (*.*) (*)")}));

    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(h.window().engFilePath(), target);
    QVERIFY(!h.window().engModified());
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
    QVERIFY(!QFile::exists(target + QStringLiteral(".bak")));
    // The file keeps its layout (here LF line ends after the header line).
    QVERIFY(wideText(MainWindowHarness::readBytes(target))
                .startsWith(TokenUtils::header() + QStringLiteral("\n\nWagon (")));
    // The names inside follow the new file name.
    QCOMPARE(firstEntryName(target, QStringLiteral("Wagon")),
             engineName == QStringLiteral("<none>") ? QStringLiteral("Renamed") : engineName);
    QCOMPARE(firstEntryName(target, QStringLiteral("Engine")), engineName);
    QCOMPARE(MainWindowHarness::storedOnDisk(target, QStringLiteral("Engine Wagon")), engineName);
    QCOMPARE(MainWindowHarness::storedOnDisk(target, QStringLiteral("Wagon NumWheels")), axles);

    // The window shows the new name when the parameter is shown again.
    if (shown != QStringLiteral("-")) {
        QVERIFY(h.select(QStringLiteral("Engine name")));
        QCOMPARE(h.txtValeur()->text(), shown);
    }
}

void TestOpenSave::saveAsCancelled()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    h.dialogAnswers << std::nullopt;
    h.window().mnuEnregistrerSous_Click();
    QCOMPARE(h.dialogs.size(), 1);
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveCanceled")}));
    QCOMPARE(h.window().engFilePath(), eng);
    QVERIFY(h.window().engModified());
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
    QCOMPARE(QDir(h.path()).entryList({QStringLiteral("*.eng*")}),
             QStringList({QStringLiteral("Loco.eng")}));
}

void TestOpenSave::fileDialogFailureIsShown_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("save as") << QStringLiteral("save as");
    QTest::newRow("file chooser") << QStringLiteral("file chooser");
}

void TestOpenSave::fileDialogFailureIsShown()
{
    // A dialog that fails (here a file-name buffer too small for any name) is an error shown
    // as the window shows errors, not a cancel.
    QFETCH(QString, action);
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    QVERIFY(h.select(QStringLiteral("Wagon shape")));
    h.window().fileDialog()->setMaxFileSize(0);
    if (action == u"open")
        h.window().mnuOuvrir_Click();
    else if (action == u"save as")
        h.window().mnuEnregistrerSous_Click();
    else
        h.window().cmdValeur_Click();
    QCOMPARE(h.dialogs.size(), 0);
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(
                              2, "MessageErrorNumber",
                              {5, QStringLiteral("Invalid procedure call or argument")})}));
    QCOMPARE(h.window().engFilePath(), eng);
    QVERIFY(!h.window().engModified());
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
    QCOMPARE(h.questions, QStringList());
}

void TestOpenSave::readOnlyFileGoesToSaveAs()
{
    // The file's mode marks it read-only, which holds for root too.
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    QVERIFY(QFile::setPermissions(eng, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray original = MainWindowHarness::readBytes(eng);
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));

    h.dialogAnswers << std::nullopt;
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.dialogs.size(), 1);
    QCOMPARE(h.dialogs.first().mode, QFileDialog::AcceptSave);
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveCanceled")}));
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
    QVERIFY(!QFile::exists(eng + QStringLiteral(".bak")));
    QVERIFY(h.window().engModified());

    h.clearRecords();
    const QString copy = h.path(QStringLiteral("Copy.eng"));
    h.dialogAnswers << copy;
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(h.window().engFilePath(), copy);
    QVERIFY(!h.window().engModified());
    QCOMPARE(MainWindowHarness::storedOnDisk(copy, QStringLiteral("Wagon NumWheels")),
             QStringLiteral("6"));
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
}

// One warning that the save of `path` failed, with a reason after the file's name.
void TestOpenSave::expectSaveFailed(MainWindowHarness& h, const QString& path)
{
    const QString withoutReason = MainWindowHarness::notice(
        1, "MessageSaveFailed", {QDir::toNativeSeparators(path), QString()});
    QCOMPARE(h.notices().size(), 1);
    QVERIFY2(h.notices().first().startsWith(withoutReason) &&
                 h.notices().first().size() > withoutReason.size(),
             qPrintable(h.notices().first()));
}

void TestOpenSave::backupFailureWritesNothing()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QByteArray original = MainWindowHarness::readBytes(eng);
    // A folder where the backup should go: the copy cannot be made, whoever runs the test.
    QVERIFY(QDir().mkpath(eng + QStringLiteral(".bak")));
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    h.window().mnuEnregistrer_Click();

    // The user is told why: the reason follows the file's name.
    expectSaveFailed(h, eng);
    QVERIFY(h.window().engModified());
    QCOMPARE(MainWindowHarness::readBytes(eng), original);
    QVERIFY(QFileInfo(eng + QStringLiteral(".bak")).isDir());

    // The changes are still there to be saved once the backup can be made.
    h.clearRecords();
    QVERIFY(QDir(eng + QStringLiteral(".bak")).removeRecursively());
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(MainWindowHarness::readBytes(eng + QStringLiteral(".bak")), original);
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon NumWheels")),
             QStringLiteral("6"));
}

void TestOpenSave::writeFailureKeepsChanges()
{
    MainWindowHarness h;
    h.prepareLoco();
    const QString eng = h.copyFixture(QStringLiteral("Loco.eng"), QStringLiteral("GONE/Loco.eng"));
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    // The folder disappears while the file is open.
    QVERIFY(QDir(h.path(QStringLiteral("GONE"))).removeRecursively());
    h.window().mnuEnregistrer_Click();
    expectSaveFailed(h, eng);
    QVERIFY(h.window().engModified());
    QVERIFY(!QFile::exists(eng));
    QCOMPARE(h.stored(QStringLiteral("Wagon NumWheels")), QStringLiteral("6"));
}

void TestOpenSave::saveOfARemovedFile()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    QVERIFY(QFile::remove(eng));
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(h.dialogs.size(), 0);
    QVERIFY(!h.window().engModified());
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon NumWheels")),
             QStringLiteral("6"));
    QVERIFY(!QFile::exists(eng + QStringLiteral(".bak")));
}

void TestOpenSave::open_data()
{
    QTest::addColumn<bool>("startWithFile");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<int>("answer");         // to the save question; -1 when none is expected
    QTest::addColumn<bool>("choose");        // false: the dialog is cancelled
    QTest::addColumn<QString>("savedAxles"); // Loco.eng's NumWheels on disk afterwards

    QTest::newRow("no file open") << false << false << -1 << true << "4";
    QTest::newRow("no file open, cancelled") << false << false << -1 << false << "4";
    QTest::newRow("unchanged file") << true << false << -1 << true << "4";
    QTest::newRow("changes saved") << true << true << 1 << true << "6";
    // The changes are dropped without further notice.
    QTest::newRow("changes dropped") << true << true << 0 << true << "4";
    QTest::newRow("changes kept, cancelled") << true << true << 0 << false << "4";
}

void TestOpenSave::open()
{
    QFETCH(bool, startWithFile);
    QFETCH(bool, modify);
    QFETCH(int, answer);
    QFETCH(bool, choose);
    QFETCH(QString, savedAxles);

    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QString other = h.copyFixture(QStringLiteral("Wagon.eng"), QStringLiteral("Wagon.eng"));
    QVERIFY(h.start(startWithFile ? eng : QString()));
    if (modify)
        edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    if (answer >= 0)
        h.answers << (answer == 1);
    h.dialogAnswers << (choose ? std::optional<QString>(other) : std::nullopt);
    h.window().mnuOuvrir_Click();

    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(h.questions.size(), answer >= 0 ? 1 : 0);
    if (answer >= 0)
        QCOMPARE(h.questions.first(), MainWindowHarness::message("MessageSaveChanges"));
    QCOMPARE(h.dialogs.size(), 1);
    const MainWindowHarness::DialogSeen& dialog = h.dialogs.first();
    QCOMPARE(dialog.mode, QFileDialog::AcceptOpen);
    QCOMPARE(dialog.nameFilters, QStringList({QStringLiteral("Fichiers *.eng (*.eng)"),
                                              QStringLiteral("Tous les fichiers (*.*) (*)")}));
    if (startWithFile) {
        QCOMPARE(QDir(dialog.directory), QDir(h.path()));
        QCOMPARE(dialog.selectedFiles, QStringList({eng}));
    }
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon NumWheels")), savedAxles);

    QStringList expected;
    if (answer == 1)
        expected << MainWindowHarness::notice(0, "MessageSaveDone");
    if (!choose) {
        expected << MainWindowHarness::notice(0, "MessageOpenCanceled");
        QCOMPARE(h.notices(), expected);
        QCOMPARE(h.window().engFilePath(), startWithFile ? eng : QString());
        QCOMPARE(h.list()->isEnabled(), startWithFile);
        QCOMPARE(h.window().engModified(), modify && answer != 1);
        return;
    }
    QCOMPARE(h.notices(), expected);
    QCOMPARE(h.window().engFilePath(), other);
    QVERIFY(!h.window().engModified());
    QVERIFY(h.list()->isEnabled());
    QVERIFY(h.cmdEnregistrer()->isEnabled());
    QVERIFY(!h.lblAideValeur()->isHidden());
    // The first parameter of the new file is shown.
    QCOMPARE(h.list()->currentRow(), 0);
    QCOMPARE(h.window().shownIndex(), 0);
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("2"));
    QCOMPARE(h.stored(QStringLiteral("Wagon NumWheels")), QStringLiteral("2"));
}

void TestOpenSave::openUnreadableFileKeepsThePreviousOne()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    // Broken.eng now opens (its escapes read as the simulator reads them): a file nested
    // deeper than the reader takes stands for an unreadable one.
    const QString broken =
        h.copyFixture(QStringLiteral("Unreadable.eng"), QStringLiteral("Broken.eng"));
    const QByteArray brokenBytes = MainWindowHarness::readBytes(broken);
    QVERIFY(h.start(eng));
    edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    h.answers << false;
    h.dialogAnswers << broken;
    h.window().mnuOuvrir_Click();

    QCOMPARE(h.sink.notices.size(), 1);
    QCOMPARE(h.sink.notices.first().level, 2);
    QVERIFY(h.sink.notices.first().text.contains(QStringLiteral("28")));
    // Still the previous file, under its own name, with its changes.
    QCOMPARE(h.window().engFilePath(), eng);
    QCOMPARE(h.stored(QStringLiteral("Wagon NumWheels")), QStringLiteral("6"));
    QVERIFY(h.window().engModified());
    QCOMPARE(h.currentParameter(), QStringLiteral("Wagon type"));

    // Saving writes the previous file, never the unreadable one.
    h.clearRecords();
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon NumWheels")),
             QStringLiteral("6"));
    QCOMPARE(MainWindowHarness::readBytes(broken), brokenBytes);
}

void TestOpenSave::openOffersTheOpenFilesExtension()
{
    MainWindowHarness h;
    h.prepareLoco();
    const QString wag = h.copyFixture(QStringLiteral("Wagon.eng"), QStringLiteral("Wagon.wag"));
    QVERIFY(h.start(wag));
    h.dialogAnswers << std::nullopt;
    h.window().mnuOuvrir_Click();
    QCOMPARE(h.dialogs.size(), 1);
    QCOMPARE(h.dialogs.first().nameFilters.first(), QStringLiteral("Fichiers *.wag (*.wag)"));
    h.dialogAnswers << std::nullopt;
    h.window().mnuEnregistrerSous_Click();
    QCOMPARE(h.dialogs.size(), 2);
    QCOMPARE(h.dialogs.last().nameFilters.first(), QStringLiteral("Fichiers *.wag (*.wag)"));
}

void TestOpenSave::quitPrompts_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<QString>("savedAxles");

    QTest::newRow("modified, answer Yes") << "modified" << 1 << "6";
    QTest::newRow("modified, answer No") << "modified" << 0 << "4";
    QTest::newRow("unmodified") << "unmodified" << -1 << "4";
    // The shown value fails its check: the window closes without asking.
    QTest::newRow("modified, value refused") << "refused" << -1 << "4";
    // Nothing selected (no parameters), yet modified after a failed Save As.
    QTest::newRow("modified, nothing selected") << "nothing selected" << -1 << "4";
}

void TestOpenSave::quitPrompts()
{
    QFETCH(QString, situation);
    QFETCH(int, answer);
    QFETCH(QString, savedAxles);

    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    if (situation == QStringLiteral("nothing selected"))
        h.writeFile(QStringLiteral("Configuration.txt"), "Config ( Editor ( \"\" ) )\n");
    QVERIFY(h.start(eng));
    if (situation == QStringLiteral("modified") || situation == QStringLiteral("refused"))
        edit(h, QStringLiteral("Axles"), QStringLiteral("6"));
    if (situation == QStringLiteral("refused")) {
        QVERIFY(h.select(QStringLiteral("Release rate")));
        h.typeValue(QStringLiteral("fast"));
    }
    if (situation == QStringLiteral("nothing selected")) {
        h.dialogAnswers << h.path(QStringLiteral("MISSING/Loco.eng"));
        h.window().mnuEnregistrerSous_Click();
        QVERIFY(h.window().engModified());
        QCOMPARE(h.list()->currentRow(), -1);
    }
    h.clearRecords();
    if (answer >= 0)
        h.answers << (answer == 1);

    QSignalSpy unloaded(&h.window(), &frmPrincipal::unloaded);
    QVERIFY(h.window().close());
    QCOMPARE(unloaded.count(), 1);
    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(h.questions, answer >= 0
                              ? QStringList({MainWindowHarness::message("MessageSaveChanges")})
                              : QStringList());
    QCOMPARE(MainWindowHarness::storedOnDisk(eng, QStringLiteral("Wagon NumWheels")), savedAxles);
    if (situation == QStringLiteral("refused"))
        QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(
                                  2, "MessageErrorBadType",
                                  {QStringLiteral("fast"), QStringLiteral("double")})}));
    else if (answer == 1)
        QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
    else
        QCOMPARE(h.notices(), QStringList());
}

// An Open Rails override file shows the vehicle with the file it includes; a value
// changed there is written into the override, never into the included file.
void TestOpenSave::overrideFile()
{
    MainWindowHarness h;
    const QString base = h.prepareLoco();
    const QByteArray baseBytes = MainWindowHarness::readBytes(base);
    QByteArray text("\xFF\xFE");
    for (const QChar c :
         QStringLiteral("\r\ninclude ( \"../Loco.eng\" )\r\nEngine ( ORTSX ( 1 ) )\r\n"))
        text.append(char(c.unicode() & 0xFF)).append('\0');
    const QString override = h.writeFile(QStringLiteral("OpenRails/Loco.eng"), text);
    QVERIFY(h.start(override));

    QVERIFY(h.select(QStringLiteral("Wagon mass")));
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("80.5"));
    QCOMPARE(h.control<QLabel>("lblNote")->text(),
             MainWindowHarness::message("MessageInherited", {QStringLiteral("../Loco.eng")}));
    QVERIFY(h.txtValeur()->palette().color(QPalette::Text) !=
            h.window().palette().color(QPalette::Text));
    h.typeValue(QStringLiteral("82"));
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));

    QCOMPARE(MainWindowHarness::readBytes(base), baseBytes);
    const OptionValue saved = TokenUtils::ReadFile(override, true);
    QCOMPARE(TokenUtils::displayText(TokenUtils::GetValue(saved, QStringLiteral("Wagon Mass"))),
             QStringLiteral("82t"));
    QCOMPARE(TokenUtils::displayText(TokenUtils::GetValue(saved, QStringLiteral("include"))),
             QStringLiteral("\"../Loco.eng\""));
    // Now the file's own value: no longer marked.
    QVERIFY(h.control<QLabel>("lblNote")->isHidden());
}

QTEST_MAIN(TestOpenSave)
#include "TestOpenSave.moc"
