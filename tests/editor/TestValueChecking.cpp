// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"

using namespace korvane;

// Checking the value being edited and storing it in the open file's tree.
class TestValueChecking : public QObject
{
    Q_OBJECT

private:
    // Shows `parameter`, types `text` and leaves for another parameter.
    static void typeAndLeave(MainWindowHarness& h, const QString& parameter, const QString& text)
    {
        QVERIFY(h.select(parameter));
        h.typeValue(text);
        QVERIFY(h.select(QStringLiteral("Wagon type")));
    }

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void getDouble_data();
    void getDouble();
    void typedValue_data();
    void typedValue();
    void choicesAndUnits_data();
    void choicesAndUnits();
    void fileValue_data();
    void fileValue();
    void fileChooser_data();
    void fileChooser();
    void fileChooserResolvesParentFolders();
    void fileChooserCancelled();
    void rejectionByMouseKeepsSelection();
    void rejectionStopsCommands_data();
    void rejectionStopsCommands();
};

void TestValueChecking::getDouble_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("result");
    QTest::addColumn<double>("value"); // the value starts at 7

    // The decimal comma: a point fails the first conversion and passes the second.
    QTest::newRow("fr 1.5") << "fr_FR"
                            << "1.5" << true << 1.5;
    QTest::newRow("fr 1,5") << "fr_FR"
                            << "1,5" << true << 1.5;
    QTest::newRow("fr 3.0") << "fr_FR"
                            << "3.0" << true << 3.0;
    QTest::newRow("fr 1,5E2") << "fr_FR"
                              << "1,5E2" << true << 150.0;
    // The decimal point: the second conversion reads commas as digit grouping, where the
    // grouping is well formed; its success wins.
    QTest::newRow("en 1.5") << "en_US"
                            << "1.5" << true << 1.5;
    QTest::newRow("en 1.500") << "en_US"
                              << "1.500" << true << 1500.0;
    QTest::newRow("en 1,500") << "en_US"
                              << "1,500" << true << 1500.0;
    QTest::newRow("en 1,000.5") << "en_US"
                                << "1,000.5" << true << 1000.5;
    QTest::newRow("en -2") << "en_US"
                           << "-2" << true << -2.0;
    QTest::newRow("en 1e3") << "en_US"
                            << "1e3" << true << 1000.0;
    // Texts of the digit set that convert to nothing, or to no finite number, fail.
    QTest::newRow("en 1,5") << "en_US"
                            << "1,5" << false << 7.0;
    QTest::newRow("fr +-") << "fr_FR"
                           << "+-" << false << 7.0;
    QTest::newRow("en E") << "en_US"
                          << "E" << false << 7.0;
    QTest::newRow("fr 1.2.3") << "fr_FR"
                              << "1.2.3" << false << 7.0;
    QTest::newRow("en --") << "en_US"
                           << "--" << false << 7.0;
    QTest::newRow("en 1e400") << "en_US"
                              << "1e400" << false << 7.0;
    // Anything outside the digit set fails.
    QTest::newRow("empty") << "en_US"
                           << "" << false << 7.0;
    QTest::newRow("blank") << "en_US"
                           << "1 5" << false << 7.0;
    QTest::newRow("unit") << "en_US"
                          << "1.5kg" << false << 7.0;
    QTest::newRow("letters") << "fr_FR"
                             << "abc" << false << 7.0;
    QTest::newRow("unicode minus") << "en_US" << QStringLiteral("\u22122") << false << 7.0;
    QTest::newRow("no-break space") << "fr_FR" << QStringLiteral("1\u00a0000") << false << 7.0;
}

void TestValueChecking::getDouble()
{
    QFETCH(QString, locale);
    QFETCH(QString, data);
    QFETCH(bool, result);
    QFETCH(double, value);

    QLocale::setDefault(QLocale(locale));
    double number = 7.0;
    QCOMPARE(frmPrincipal::GetDouble(data, number), result);
    QCOMPARE(number, value);
}

void TestValueChecking::typedValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // "-" for a rejected value
    QTest::addColumn<QString>("typeText");

    const QString axles = QStringLiteral("Axles");
    const QString wheels = QStringLiteral("Wagon NumWheels");
    const QString integer = QStringLiteral("integer");
    QTest::newRow("fr integer 3.0") << "fr_FR" << axles << "3.0" << wheels << "3.0" << integer;
    QTest::newRow("fr integer 3,0") << "fr_FR" << axles << "3,0" << wheels << "3,0" << integer;
    QTest::newRow("fr integer 3.5") << "fr_FR" << axles << "3.5" << wheels << "-" << integer;
    QTest::newRow("fr integer 3,5") << "fr_FR" << axles << "3,5" << wheels << "-" << integer;
    // With the decimal point the comma groups digits. Qt accepts only groups of three, so
    // 3.5 keeps its first reading and fails, and 3,5 or 6,0 convert to nothing and fail.
    QTest::newRow("en integer 3.5") << "en_US" << axles << "3.5" << wheels << "-" << integer;
    QTest::newRow("en integer 3,5") << "en_US" << axles << "3,5" << wheels << "-" << integer;
    QTest::newRow("en integer 6,0") << "en_US" << axles << "6,0" << wheels << "-" << integer;
    QTest::newRow("en integer 3.500")
        << "en_US" << axles << "3.500" << wheels << "3.500" << integer;
    QTest::newRow("integer +-") << "en_US" << axles << "+-" << wheels << "-" << integer;
    QTest::newRow("integer E") << "en_US" << axles << "E" << wheels << "-" << integer;
    QTest::newRow("integer empty") << "en_US" << axles << "" << wheels << "-" << integer;
    QTest::newRow("integer 6") << "en_US" << axles << "6" << wheels << "6" << integer;

    const QString rate = QStringLiteral("Release rate");
    const QString rateKey = QStringLiteral("Wagon MaxReleaseRate");
    const QString dbl = QStringLiteral("double");
    // The number only tests the text; the text is stored as typed.
    QTest::newRow("fr double 1,5") << "fr_FR" << rate << "1,5" << rateKey << "1,5" << dbl;
    QTest::newRow("en double 1,5") << "en_US" << rate << "1,5" << rateKey << "-" << dbl;
    QTest::newRow("double 1e400") << "en_US" << rate << "1e400" << rateKey << "-" << dbl;
    QTest::newRow("double 1.2.3") << "en_US" << rate << "1.2.3" << rateKey << "-" << dbl;
    QTest::newRow("double with unit") << "fr_FR" << rate << "1.5t" << rateKey << "-" << dbl;
    QTest::newRow("double empty") << "fr_FR" << rate << "" << rateKey << "-" << dbl;
    // What was set aside after the number comes back after the new one.
    QTest::newRow("double with suffix") << "en_US"
                                        << "Fuel"
                                        << "6000"
                                        << "Engine MaxDieselLevel"
                                        << "6000 #litres #full" << dbl;

    const QString str = QStringLiteral("string");
    // A text that was quoted in the file stays quoted.
    QTest::newRow("string") << "en_US"
                            << "Comment"
                            << "Red and blue"
                            << "Wagon Comment"
                            << "\"Red and blue\"" << str;
    QTest::newRow("string empty") << "en_US"
                                  << "Comment"
                                  << ""
                                  << "Wagon Comment"
                                  << "\"\"" << str;
    // A type outside the four refuses every text; the message names it as written.
    QTest::newRow("unknown type") << "en_US"
                                  << "Colour"
                                  << "Red"
                                  << "Wagon Colour"
                                  << "-"
                                  << "Colour";
}

void TestValueChecking::typedValue()
{
    QFETCH(QString, locale);
    QFETCH(QString, parameter);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, typeText);

    QLocale::setDefault(QLocale(locale));
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    const QString before = h.stored(key);
    typeAndLeave(h, parameter, typed);

    if (stored != QStringLiteral("-")) {
        QCOMPARE(h.notices(), QStringList());
        QCOMPARE(h.currentParameter(), QStringLiteral("Wagon type"));
        QCOMPARE(h.stored(key), stored);
        QVERIFY(h.window().engModified());
        return;
    }
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(
                              2, QStringLiteral("MessageErrorBadType"), {typed, typeText})}));
    // Back on the parameter being edited, with the rejected text, nothing stored.
    QCOMPARE(h.currentParameter(), parameter);
    QCOMPARE(h.window().shownIndex(), h.rowOf(parameter));
    QVERIFY(!h.txtValeur()->isHidden());
    QCOMPARE(h.txtValeur()->text(), typed);
    QCOMPARE(h.stored(key), before);
    QVERIFY(!h.window().engModified());

    // Correcting the text lets the user go on (no text suits an unknown type).
    if (typeText == QStringLiteral("Colour"))
        return;
    h.sink.notices.clear();
    h.typeValue(QStringLiteral("2"));
    QVERIFY(h.select(QStringLiteral("Wagon type")));
    QCOMPARE(h.currentParameter(), QStringLiteral("Wagon type"));
    QCOMPARE(h.notices(), QStringList());
}

void TestValueChecking::choicesAndUnits_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("number"); // typed into txtValeur; "-" to leave it
    QTest::addColumn<QString>("choice"); // chosen in cboValeur; "-" to leave it
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("modified");

    QTest::newRow("choice") << "Lights"
                            << "-"
                            << "off"
                            << "Engine Lights"
                            << "off" << true;
    QTest::newRow("same choice") << "Lights"
                                 << "-"
                                 << "-"
                                 << "Engine Lights"
                                 << "on" << false;
    QTest::newRow("number and unit") << "Wagon mass"
                                     << "81"
                                     << "kg"
                                     << "Wagon Mass"
                                     << "81kg" << true;
    // A value only shown is never written: 80.50t stays as the file has it, and so do
    // a unit in another letter case and a default.
    QTest::newRow("shown number stays") << "Wagon mass"
                                        << "-"
                                        << "-"
                                        << "Wagon Mass"
                                        << "80.50t" << false;
    QTest::newRow("shown unit stays") << "Fuel tank"
                                      << "-"
                                      << "-"
                                      << "Engine FuelTank"
                                      << "5000L" << false;
    QTest::newRow("shown unit after E stays") << "Pressure"
                                              << "-"
                                              << "-"
                                              << "Engine Pressure"
                                              << "3Ebar" << false;
    QTest::newRow("default not stored") << "Missing key with default"
                                        << "-"
                                        << "-"
                                        << "Engine Horn"
                                        << "<none>" << false;
    // Picking the default stores it; changing only the unit keeps the number as written,
    // and a number typed again keeps the unit as the file spells it.
    QTest::newRow("default picked") << "Missing key with default"
                                    << "-"
                                    << "off"
                                    << "Engine Horn"
                                    << "off" << true;
    QTest::newRow("unit changed") << "Wagon mass"
                                  << "-"
                                  << "kg"
                                  << "Wagon Mass"
                                  << "80.50kg" << true;
    QTest::newRow("number changed") << "Fuel tank"
                                    << "6000"
                                    << "-"
                                    << "Engine FuelTank"
                                    << "6000L" << true;
    QTest::newRow("same number") << "Axles"
                                 << "4"
                                 << "-"
                                 << "Wagon NumWheels"
                                 << "4" << false;
}

void TestValueChecking::choicesAndUnits()
{
    QFETCH(QString, parameter);
    QFETCH(QString, number);
    QFETCH(QString, choice);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, modified);

    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(parameter));
    if (number != QStringLiteral("-"))
        h.typeValue(number);
    if (choice != QStringLiteral("-")) {
        const int index = h.cboValeur()->findText(choice);
        QVERIFY(index >= 0);
        h.pickChoice(index);
    }
    QVERIFY(h.select(QStringLiteral("Wagon type")));
    QCOMPARE(h.notices(), QStringList());
    QCOMPARE(h.stored(key), stored);
    QCOMPARE(h.window().engModified(), modified);

    // Shown again, the stored value is what the editors hold.
    QVERIFY(h.select(parameter));
    if (number != QStringLiteral("-"))
        QCOMPARE(h.txtValeur()->text(), number);
    if (choice != QStringLiteral("-"))
        QCOMPARE(h.cboValeur()->currentText(), choice);
}

void TestValueChecking::fileValue_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");     // -1: no question expected; 1 Yes; 0 No
    QTest::addColumn<QString>("stored"); // "-": rejected

    // A path typed as the file holds it changes nothing (the file wrote it bare).
    QTest::newRow("file beside the .eng") << "Wagon shape"
                                          << "Loco.s" << -1 << "Loco.s";
    QTest::newRow("file in SubDir") << "Wagon sound"
                                    << "Loco.sms" << -1 << "\"Loco.sms\"";
    // Quotes and blanks around are removed; a value without a folder is written with
    // slashes, and a bare one stays bare.
    QTest::newRow("quoted with blanks") << "Wagon shape"
                                        << "\"SOUND\\Loco.sms\"   " << -1 << "SOUND/Loco.sms";
    QTest::newRow("doubled backslash") << "Wagon shape"
                                       << "SOUND\\\\Loco.sms" << -1 << "SOUND/Loco.sms";
    QTest::newRow("missing, accepted") << "Wagon sound"
                                       << "New.sms" << 1 << "\"New.sms\"";
    QTest::newRow("missing, refused") << "Wagon sound"
                                      << "New.sms" << 0 << "-";
    // The name is looked for in SubDir, not beside the .eng file.
    QTest::newRow("outside SubDir, refused") << "Wagon sound"
                                             << "Loco.s" << 0 << "-";
}

void TestValueChecking::fileValue()
{
    QFETCH(QString, parameter);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, stored);

    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    const QString key = parameter == QStringLiteral("Wagon shape")
                            ? QStringLiteral("Wagon WagonShape")
                            : QStringLiteral("Wagon Sound");
    const QString before = h.stored(key);
    if (answer >= 0)
        h.answers << (answer == 1);
    typeAndLeave(h, parameter, typed);

    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(h.questions, answer < 0
                              ? QStringList()
                              : QStringList({MainWindowHarness::message("MessageErrorBadValue")}));
    QCOMPARE(h.notices(), QStringList());
    if (stored == QStringLiteral("-")) {
        QCOMPARE(h.currentParameter(), parameter);
        QCOMPARE(h.txtValeur()->text(), typed);
        QCOMPARE(h.stored(key), before);
        QVERIFY(!h.window().engModified());
    } else {
        QCOMPARE(h.currentParameter(), QStringLiteral("Wagon type"));
        QCOMPARE(h.stored(key), stored);
    }
}

void TestValueChecking::fileChooser_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("chosen"); // in the test folder
    QTest::addColumn<QString>("shown");

    QTest::newRow("beside the .eng") << "Wagon shape"
                                     << "Other.s"
                                     << "Other.s";
    QTest::newRow("below the .eng") << "Wagon shape"
                                    << "SHAPES/Other.s"
                                    << "SHAPES/Other.s";
    // A file in the SubDir folder itself gives the bare name.
    QTest::newRow("in SubDir") << "Wagon sound"
                               << "SOUND/Other.sms"
                               << "Other.sms";
    QTest::newRow("beside SubDir") << "Wagon sound"
                                   << "Other.sms"
                                   << "../Other.sms";
}

void TestValueChecking::fileChooser()
{
    QFETCH(QString, parameter);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);

    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    const QString file = h.writeFile(chosen, "content");
    QVERIFY(h.select(parameter));
    h.dialogAnswers << file;
    QTest::mouseClick(h.cmdValeur(), Qt::LeftButton);

    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(h.dialogs.size(), 1);
    const MainWindowHarness::DialogSeen& dialog = h.dialogs.first();
    QCOMPARE(dialog.mode, QFileDialog::AcceptOpen);
    QCOMPARE(QDir(dialog.directory), QDir(h.path()));
    const QString extension = parameter == QStringLiteral("Wagon shape") ? QStringLiteral("*.s")
                                                                         : QStringLiteral("*.sms");
    QCOMPARE(dialog.nameFilters,
             QStringList({QStringLiteral("%1 (%2) (%2)").arg(parameter, extension),
                          MainWindowHarness::message("DialogAllFiles") + QStringLiteral(" (*)")}));

    // The chosen file is shown relative to the parameter's folder and stored at once.
    QCOMPARE(h.txtValeur()->text(), shown);
    QCOMPARE(h.currentParameter(), parameter);
    const QString key = parameter == QStringLiteral("Wagon shape")
                            ? QStringLiteral("Wagon WagonShape")
                            : QStringLiteral("Wagon Sound");
    // Wagon shape was written bare and stays so; Wagon sound was quoted.
    QCOMPARE(h.stored(key), key == QStringLiteral("Wagon Sound") ? u'"' + shown + u'"' : shown);
    QVERIFY(h.window().engModified());
    QCOMPARE(h.notices(), QStringList());
    QCOMPARE(h.questions, QStringList());
}

void TestValueChecking::fileChooserResolvesParentFolders()
{
    // Cab view's SubDir is SOUND/../../COMMON: the COMMON folder beside the engine's folder.
    MainWindowHarness h;
    h.prepareLoco();
    const QString eng =
        h.copyFixture(QStringLiteral("Loco.eng"), QStringLiteral("TRAINS/Loco/Loco.eng"));
    h.writeFile(QStringLiteral("TRAINS/COMMON/Loco.cvf"), "cab");
    const QString chosen = h.writeFile(QStringLiteral("TRAINS/COMMON/CABS/Wide.cvf"), "cab");
    QVERIFY(h.start(eng));
    QVERIFY(h.select(QStringLiteral("Cab view")));
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("Loco.cvf"));

    h.dialogAnswers << chosen;
    h.window().cmdValeur_Click();
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("CABS/Wide.cvf"));
    QCOMPARE(h.stored(QStringLiteral("Engine CabView")), QStringLiteral("CABS/Wide.cvf"));
    QCOMPARE(h.questions, QStringList());
    QCOMPARE(h.notices(), QStringList());
}

void TestValueChecking::fileChooserCancelled()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(QStringLiteral("Wagon shape")));
    h.typeValue(QStringLiteral("Typed.s"));
    h.dialogAnswers << std::nullopt;
    h.window().cmdValeur_Click();
    QCOMPARE(h.dialogs.size(), 1);
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("Typed.s"));
    QCOMPARE(h.stored(QStringLiteral("Wagon WagonShape")), QStringLiteral("Loco.s"));
    QVERIFY(!h.window().engModified());
    QCOMPARE(h.notices(), QStringList());
    QCOMPARE(h.questions, QStringList());
}

void TestValueChecking::rejectionByMouseKeepsSelection()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(QTest::qWaitForWindowExposed(&h.window()));
    QListWidget* list = h.list();
    h.typeValue(QStringLiteral("four"));
    const int edited = list->currentRow();
    const int other = h.rowOf(QStringLiteral("Wagon type"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(other)).center());

    QCOMPARE(h.sink.notices.size(), 1);
    // The list shows the parameter being edited again, selected and current.
    QCOMPARE(list->currentRow(), edited);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>({list->item(edited)}));
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("four"));

    // Once corrected, a click moves on.
    h.typeValue(QStringLiteral("6"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(other)).center());
    QCOMPARE(list->currentRow(), other);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>({list->item(other)}));
    QCOMPARE(h.stored(QStringLiteral("Wagon NumWheels")), QStringLiteral("6"));
}

void TestValueChecking::rejectionStopsCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("noticeAfter"); // level:key, empty for none

    QTest::newRow("save") << "save"
                          << "1:MessageNotSaved";
    QTest::newRow("save button") << "cmdEnregistrer"
                                 << "1:MessageNotSaved";
    QTest::newRow("save as") << "saveAs"
                             << "1:MessageNotSaved";
    QTest::newRow("open") << "open"
                          << "1:MessageOpenCanceled";
    QTest::newRow("manual editing") << "manual"
                                    << "";
}

void TestValueChecking::rejectionStopsCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, noticeAfter);

    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    QVERIFY(h.start(eng));
    const QByteArray before = MainWindowHarness::readBytes(eng);
    bool editorRan = false;
    h.window().setEditorRunner([&editorRan](const QString&, const QString&) {
        editorRan = true;
        return true;
    });
    // A change first, so that save has something to write.
    QVERIFY(h.select(QStringLiteral("Release rate")));
    h.typeValue(QStringLiteral("3"));
    QVERIFY(h.select(QStringLiteral("Axles")));
    QVERIFY(h.window().engModified());
    h.typeValue(QStringLiteral("x"));

    if (command == QStringLiteral("save"))
        h.window().mnuEnregistrer_Click();
    else if (command == QStringLiteral("cmdEnregistrer"))
        h.cmdEnregistrer()->click();
    else if (command == QStringLiteral("saveAs"))
        h.window().mnuEnregistrerSous_Click();
    else if (command == QStringLiteral("open"))
        h.window().mnuOuvrir_Click();
    else
        h.window().mnuEditionManuelle_Click();

    QStringList expected = {
        MainWindowHarness::notice(2, QStringLiteral("MessageErrorBadType"),
                                  {QStringLiteral("x"), QStringLiteral("integer")})};
    if (!noticeAfter.isEmpty())
        expected << MainWindowHarness::notice(noticeAfter.section(u':', 0, 0).toInt(),
                                              noticeAfter.section(u':', 1));
    QCOMPARE(h.notices(), expected);
    QCOMPARE(h.dialogs.size(), 0);
    QCOMPARE(h.questions, QStringList());
    QVERIFY(!editorRan);
    QCOMPARE(MainWindowHarness::readBytes(eng), before);
    QCOMPARE(h.window().engFilePath(), eng);
    QVERIFY(h.window().engModified());
    QCOMPARE(h.currentParameter(), QStringLiteral("Axles"));
}

QTEST_MAIN(TestValueChecking)
#include "TestValueChecking.moc"
