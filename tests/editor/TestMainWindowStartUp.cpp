// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"
#include "feedback/LaunchCounter.h"
#include "feedback/LaunchSettings.h"

#include "controls/TagProperty.h"
#include "controls/ctlPopupButton.h"
#include "nls/NLS_Specifique.h"

#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QUrlQuery>

using namespace korvane;

namespace {

// Catches the addresses the window hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// The built-in name of the language that needs no table.
const QString kFrench = QStringLiteral("Français");

} // namespace

class TestMainWindowStartUp : public QObject
{
    Q_OBJECT

private:
    static QMenu* popupMenu(MainWindowHarness& h)
    {
        auto* button = h.control<ctlPopupButton>("mnuPopupButton");
        return button ? button->Menu() : nullptr;
    }
    static QAction* menuItem(MainWindowHarness& h, const char* name)
    {
        QMenu* menu = popupMenu(h);
        return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    }
    // The language items in menu order.
    static QList<QAction*> languageItems(MainWindowHarness& h)
    {
        QAction* language = menuItem(h, "mnuLangue");
        return language && language->menu() ? language->menu()->actions() : QList<QAction*>();
    }
    static QStringList captions(const QList<QAction*>& items)
    {
        QStringList texts;
        for (const QAction* item : items)
            texts << item->text();
        return texts;
    }
    static QList<int> checkedRows(const QList<QAction*>& items)
    {
        QList<int> rows;
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i)->isChecked())
                rows << i;
        }
        return rows;
    }
    static void chooseLanguage(MainWindowHarness& h, const QString& name)
    {
        for (QAction* item : languageItems(h)) {
            if (item->text() == name) {
                item->trigger();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no language item ") + name));
    }
    // Captions that tell the interface language, by control.
    static QStringList interfaceTexts(MainWindowHarness& h)
    {
        return {h.control<ctlPopupButton>("mnuPopupButton")->Caption(),
                h.control<QLabel>("lblAideParametres")->text(),
                h.control<QPushButton>("cmdQuitter")->text(), menuItem(h, "mnuOuvrir")->text()};
    }

private slots:
    void startWithoutConfiguration();
    void controlsKeepTheirMessageKeys();
    void startWithShippedConfigurationAndFile();
    void parameterNamesFollowTheLanguage_data();
    void parameterNamesFollowTheLanguage();
    void languageMenu_data();
    void languageMenu();
    void languageChoiceWrittenAtClose_data();
    void languageChoiceWrittenAtClose();
    void commandLine_data();
    void commandLine();
    void fileWithEmptyParameterList();
    void associationRegisteredAtStart();
    void associationFailureIsReported();
    void sixteenthStartOffersQuestionnaire();
    void fileItemsFollowTheOpenFile();
    void linkLabels();
    void linkLabelsSizedToTheirText();
    void escapeQuits();
    void ownedWindowIsNoControl();
    void captionNamesTheFile();
    void longNamesHaveTooltips();
};

void TestMainWindowStartUp::startWithoutConfiguration()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    frmPrincipal& w = h.window();

    QCOMPARE(w.windowTitle(), NLS_Specifique::ApplicationTitle());
    QCOMPARE(w.size(), QSize(540, 287));
    // The window opens at its designed size, which is also its smallest; it may grow.
    QCOMPARE(w.minimumSize(), QSize(540, 287));
    QVERIFY(w.maximumWidth() > w.width() && w.maximumHeight() > w.height());
    // The built-in French texts.
    QCOMPARE(interfaceTexts(h),
             QStringList({QStringLiteral("&Fichier"), QStringLiteral("&Liste des paramètres :"),
                          QStringLiteral("&Quitter"), QStringLiteral("&Ouvrir")}));
    QCOMPARE(h.control<QLabel>("lblTitre")->text(),
             QStringLiteral("Edition des fichiers .eng de Train Simulator"));
    QCOMPARE(h.cmdEnregistrer()->text(), QStringLiteral("&Enregistrer"));
    QCOMPARE(h.cmdValeur()->text(), QStringLiteral(".&.."));
    QCOMPARE(menuItem(h, "mnuEditionManuelle")->text(), QStringLiteral("Edition &manuelle..."));
    QCOMPARE(menuItem(h, "mnuEnregistrerSous")->text(), QStringLiteral("Enregistrer &sous..."));
    QCOMPARE(menuItem(h, "mnuEnregistrerStandard")->text(),
             QStringLiteral("Enregistrer en présentation s&tandard"));
    QCOMPARE(menuItem(h, "mnuLangue")->text(), QStringLiteral("&Langue"));
    QCOMPARE(menuItem(h, "mnuQuitter")->text(), QStringLiteral("&Quitter"));
    QVERIFY(menuItem(h, "mnuBarre1")->isSeparator());
    // A separator shows no text in any language.
    for (const char* name : {"mnuBarre1", "mnuBarre2", "mnuBarre3", "mnuBarre4"})
        QCOMPARE(menuItem(h, name)->text(), QString());
    QCOMPARE(w.windowTitle(), NLS_Specifique::ApplicationTitle());

    // Only the built-in language, checked.
    const QList<QAction*> languages = languageItems(h);
    QCOMPARE(captions(languages), QStringList({kFrench}));
    QCOMPARE(checkedRows(languages), QList<int>({0}));
    QCOMPARE(w.currentLanguage(), kFrench);

    // No file: empty, disabled list; no value editors.
    QCOMPARE(h.list()->count(), 0);
    QVERIFY(!h.list()->isEnabled());
    QVERIFY(!h.cmdEnregistrer()->isEnabled());
    QVERIFY(h.control<QPushButton>("cmdQuitter")->isEnabled());
    for (QWidget* hidden :
         {static_cast<QWidget*>(h.lblAideValeur()), static_cast<QWidget*>(h.txtValeur()),
          static_cast<QWidget*>(h.cboValeur()), static_cast<QWidget*>(h.cmdValeur()),
          static_cast<QWidget*>(h.txtDescription())})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    QVERIFY(w.engFilePath().isEmpty());
    QVERIFY(!w.engModified());
    QVERIFY(!w.configModified());
    QCOMPARE(h.notices(), QStringList());

    // Closing writes no configuration.
    w.close();
    QVERIFY(!QFile::exists(h.configurationPath()));
}

void TestMainWindowStartUp::controlsKeepTheirMessageKeys()
{
    MainWindowHarness h;
    h.copyFixture(QStringLiteral("Languages.txt"), QStringLiteral("Configuration.txt"),
                  {{QStringLiteral("DEFAULT"), QStringLiteral("English")}});
    QVERIFY(h.start());
    const QList<std::pair<QObject*, QString>> keys = {
        {h.control<ctlPopupButton>("mnuPopupButton"), QStringLiteral("InterfaceMenu")},
        {h.control<QLabel>("lblAideParametres"), QStringLiteral("InterfaceLstParam")},
        {h.control<QLabel>("lblLienWeb"), QStringLiteral("*SiteWeb")},
        {h.control<QPushButton>("cmdQuitter"), QStringLiteral("InterfaceQuit")},
        {menuItem(h, "mnuOuvrir"), QStringLiteral("InterfaceOpen")},
        {menuItem(h, "mnuBarre2"), QStringLiteral("*InterfaceSeparator")},
    };
    for (const auto& [control, key] : keys)
        QCOMPARE(control->property(TagProperty::Name).toString(), key);

    // Applying the texts again starts from the kept keys, not from the shown captions.
    chooseLanguage(h, kFrench);
    QCOMPARE(h.control<QPushButton>("cmdQuitter")->text(), QStringLiteral("&Quitter"));
    chooseLanguage(h, QStringLiteral("English"));
    QCOMPARE(h.control<QPushButton>("cmdQuitter")->text(), QStringLiteral("&Quit"));
    // Texts the English table lacks come from the built-in table.
    QCOMPARE(menuItem(h, "mnuOuvrir")->text(), QStringLiteral("&Ouvrir"));
    QCOMPARE(h.control<QLabel>("lblLienWeb")->text(),
             MainWindowHarness::message(QStringLiteral("*SiteWeb")));
}

void TestMainWindowStartUp::startWithShippedConfigurationAndFile()
{
    MainWindowHarness h;
    QFile::copy(QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt"),
                h.configurationPath());
    const QString eng = h.copyFixture(QStringLiteral("Shunter.eng"), QStringLiteral("Shunter.eng"));
    QVERIFY(h.start(eng));
    frmPrincipal& w = h.window();

    QCOMPARE(w.currentLanguage(), QStringLiteral("English"));
    QCOMPARE(interfaceTexts(h),
             QStringList({QStringLiteral("&File"), QStringLiteral("&List of parameters:"),
                          QStringLiteral("&Quit"), QStringLiteral("&Open")}));
    QCOMPARE(captions(languageItems(h)),
             QStringList({kFrench, QStringLiteral("English"), QStringLiteral("Deutsch")}));
    QCOMPARE(checkedRows(languageItems(h)), QList<int>({1}));

    // The list holds every parameter, sorted; the first one is shown with its value.
    QVERIFY(h.list()->count() > 30);
    QVERIFY(h.list()->isEnabled());
    QVERIFY(h.cmdEnregistrer()->isEnabled());
    // The first row is the header of the Brakes group; the first parameter follows it.
    QVERIFY(h.isHeader(0));
    QCOMPARE(h.list()->item(0)->text(), QStringLiteral("Brakes"));
    QCOMPARE(h.list()->currentRow(), 1);
    QCOMPARE(h.currentParameter(), QStringLiteral("Brakes application rate"));
    QVERIFY(!h.cboValeur()->isHidden());
    QVERIFY(!h.txtValeur()->isHidden());
    QCOMPARE(h.txtValeur()->text(), QString());
    QCOMPARE(w.engFilePath(), eng);
    QCOMPARE(w.shownIndex(), 1); // the row under the Brakes header
    QVERIFY(h.select(QStringLiteral("Engine anti-slip")));
    QVERIFY(h.txtValeur()->isHidden());
    QCOMPARE(h.cboValeur()->currentText(), QStringLiteral("1"));
    QVERIFY(h.txtDescription()->toPlainText().startsWith(QStringLiteral("1 when the engine")));
    QCOMPARE(w.engFilePath(), eng);
    QCOMPARE(w.shownIndex(), h.list()->currentRow());
    QVERIFY(!w.engModified());
    QCOMPARE(h.notices(), QStringList());
}

void TestMainWindowStartUp::parameterNamesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("first");
    QTest::newRow("German") << "Deutsch"
                            << "Lok Schleuderschutz"
                            << "1, wenn die Lok"
                            << "Bremse Anlegegeschwindigkeit";
    QTest::newRow("built-in") << kFrench << "Locomotive anti-patinage"
                              << "1 si la locomotive"
                              << "Attelage force de rupture";
    QTest::newRow("back to English") << "English"
                                     << "Engine anti-slip"
                                     << "1 when the engine"
                                     << "Brakes application rate";
}

void TestMainWindowStartUp::parameterNamesFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, first);
    MainWindowHarness h;
    QVERIFY(QFile::copy(QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt"),
                        h.configurationPath()));
    const QString eng = h.copyFixture(QStringLiteral("Shunter.eng"), QStringLiteral("Shunter.eng"));
    QVERIFY(h.start(eng));
    QVERIFY(h.select(QStringLiteral("Engine anti-slip")));
    const int count = h.list()->count();
    if (language == QStringLiteral("English"))
        chooseLanguage(h, kFrench);
    chooseLanguage(h, language);

    // The list is sorted in the new language and the parameter shown stays shown.
    QCOMPARE(h.list()->count(), count);
    // Under the header of the first group, the first parameter.
    QVERIFY(h.isHeader(0));
    QCOMPARE(h.list()->item(1)->text(), first);
    QCOMPARE(h.currentParameter(), name);
    QCOMPARE(h.window().shownIndex(), h.list()->currentRow());
    QCOMPARE(h.cboValeur()->currentText(), QStringLiteral("1"));
    QVERIFY(h.txtDescription()->toPlainText().startsWith(description));
    QVERIFY(!h.window().engModified());
    QCOMPARE(h.notices(), QStringList());
}

void TestMainWindowStartUp::languageMenu_data()
{
    QTest::addColumn<QString>("startLanguage");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("menuCaption");

    // A duplicate name gives two items, an empty quoted name and a text value give none.
    const QStringList items = {kFrench, QStringLiteral("English"), QStringLiteral("Test"),
                               QStringLiteral("Test")};
    QTest::newRow("table") << "English" << items << QList<int>{1} << "English"
                           << "&File";
    QTest::newRow("first of two with one name") << "Test" << items << QList<int>{2} << "Test"
                                                << "&Testfile";
    // Names compare with their letter case: nothing matches, the built-in language is used.
    QTest::newRow("other letter case")
        << "english" << items << QList<int>{0} << kFrench << "&Fichier";
    QTest::newRow("text value") << "Textual" << items << QList<int>{0} << kFrench << "&Fichier";
    QTest::newRow("unknown") << "Klingon" << items << QList<int>{0} << kFrench << "&Fichier";
}

void TestMainWindowStartUp::languageMenu()
{
    QFETCH(QString, startLanguage);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, checked);
    QFETCH(QString, current);
    QFETCH(QString, menuCaption);

    MainWindowHarness h;
    h.copyFixture(QStringLiteral("Languages.txt"), QStringLiteral("Configuration.txt"),
                  {{QStringLiteral("DEFAULT"), startLanguage}});
    QVERIFY(h.start());
    QCOMPARE(captions(languageItems(h)), items);
    QCOMPARE(checkedRows(languageItems(h)), checked);
    QCOMPARE(h.window().currentLanguage(), current);
    QCOMPARE(h.control<ctlPopupButton>("mnuPopupButton")->Caption(), menuCaption);
    QVERIFY(!h.window().configModified());

    // Choosing moves the single check mark.
    languageItems(h).at(3)->trigger();
    QCOMPARE(checkedRows(languageItems(h)), QList<int>({3}));
    QCOMPARE(h.window().currentLanguage(), QStringLiteral("Test"));
    QCOMPARE(h.control<ctlPopupButton>("mnuPopupButton")->Caption(), QStringLiteral("&Testfile"));
}

void TestMainWindowStartUp::languageChoiceWrittenAtClose_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("nextLanguage");
    QTest::addColumn<QString>("nextMenuCaption");
    QTest::addColumn<QString>("defaultLine"); // the line of Language Default written

    QTest::newRow("another language") << QStringList{QStringLiteral("Deutsch")} << true << "Deutsch"
                                      << "&Datei"
                                      << "\tDefault ( Deutsch )";
    QTest::newRow("the same language")
        << QStringList{QStringLiteral("English")} << false << "English"
        << "&File" << QString();
    // Written, but the file keeps its layout: the same text as before.
    QTest::newRow("there and back")
        << QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")} << true << "English"
        << "&File"
        << "\tDefault ( English )";
    QTest::newRow("built-in language") << QStringList{kFrench} << true << kFrench << "&Fichier"
                                       << "\tDefault ( Français )";
}

void TestMainWindowStartUp::languageChoiceWrittenAtClose()
{
    QFETCH(QStringList, choices);
    QFETCH(bool, written);
    QFETCH(QString, nextLanguage);
    QFETCH(QString, nextMenuCaption);
    QFETCH(QString, defaultLine);

    MainWindowHarness h;
    QVERIFY(QFile::copy(QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt"),
                        h.configurationPath()));
    const QByteArray original = MainWindowHarness::readBytes(h.configurationPath());
    QVERIFY(h.start());
    for (const QString& choice : choices)
        chooseLanguage(h, choice);
    QCOMPARE(h.window().currentLanguage(), choices.last());
    QCOMPARE(h.control<ctlPopupButton>("mnuPopupButton")->Caption(), nextMenuCaption);
    QCOMPARE(h.window().configModified(), written);
    // Nothing reaches the file before the window closes.
    QCOMPARE(MainWindowHarness::readBytes(h.configurationPath()), original);

    QSignalSpy unloaded(&h.window(), &frmPrincipal::unloaded);
    QVERIFY(h.window().close());
    QCOMPARE(unloaded.count(), 1);
    const QString backup = h.configurationPath() + QStringLiteral(".bak");
    if (written) {
        QCOMPARE(MainWindowHarness::readBytes(backup), original);
        // The configuration keeps its layout and its encoding (UTF-8): only the text of
        // Language Default changes, on its own line.
        const QStringList before = QString::fromUtf8(original).split(u'\n');
        const QStringList after =
            QString::fromUtf8(MainWindowHarness::readBytes(h.configurationPath())).split(u'\n');
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i].startsWith(QStringLiteral("\tDefault (")))
                QCOMPARE(after[i], defaultLine);
            else
                QCOMPARE(after[i], before[i]);
        }
        const OptionValue tree = TokenUtils::ReadFile(h.configurationPath(), false);
        QCOMPARE(
            TokenUtils::displayText(TokenUtils::GetValue(tree, QStringLiteral("Language Default"))),
            nextLanguage);
        QVERIFY(!h.window().configModified());
    } else {
        QCOMPARE(MainWindowHarness::readBytes(h.configurationPath()), original);
        QVERIFY(!QFile::exists(backup));
    }

    // The next start opens in the language chosen.
    MainWindowHarness next;
    QVERIFY(QFile::copy(h.configurationPath(), next.configurationPath()));
    QVERIFY(next.start());
    QCOMPARE(next.window().currentLanguage(), nextLanguage);
    QCOMPARE(next.control<ctlPopupButton>("mnuPopupButton")->Caption(), nextMenuCaption);
}

void TestMainWindowStartUp::commandLine_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("commandLine"); // %1 stands for the file's full path
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("opened"); // %1 as above; empty: no file open
    QTest::addColumn<QString>("noticeKey");
    QTest::addColumn<QString>("noticeArgument");

    const QString loco = QStringLiteral("Loco.eng");
    QTest::newRow("plain") << loco << loco << "%1" << true << "%1"
                           << ""
                           << "";
    QTest::newRow("quoted, blanks after") << loco << loco << "\"%1\"   " << true << "%1"
                                          << ""
                                          << "";
    QTest::newRow("blanks inside, unquoted") << loco << "My loco.eng"
                                             << "%1" << true << "%1"
                                             << ""
                                             << "";
    QTest::newRow("blanks inside, quoted") << loco << "My loco.eng"
                                           << "\"%1\"" << true << "%1"
                                           << ""
                                           << "";
    // Without a closing quote the last character is lost.
    QTest::newRow("no closing quote") << loco << loco << "\"%1x" << true << "%1"
                                      << ""
                                      << "";
    // Only a text that begins with a quote loses its blanks and quotes.
    QTest::newRow("blanks before the quote") << loco << loco << "  \"%1\"" << false << ""
                                             << "MessageFileNotFound"
                                             << "  \"%1\"";
    // Only blanks are removed around a quoted text.
    QTest::newRow("quoted, tab after") << loco << loco << "\"%1\"\t" << false << ""
                                       << "MessageFileNotFound"
                                       << "%1\"";
    QTest::newRow("unquoted, blank after") << loco << loco << "%1 " << false << ""
                                           << "MessageFileNotFound"
                                           << "%1 ";
    QTest::newRow("missing file") << loco << loco << "%1.old" << false << ""
                                  << "MessageFileNotFound"
                                  << "%1.old";
    // Broken.eng (a path written with single backslashes) now opens, read as the simulator
    // reads its escapes; blocks nested deeper than the reader takes are still refused.
    QTest::newRow("not structured text") << "Unreadable.eng"
                                         << "Unreadable.eng"
                                         << "%1" << true << ""
                                         << "MessageErrorNumber"
                                         << "";
}

void TestMainWindowStartUp::commandLine()
{
    QFETCH(QString, fixture);
    QFETCH(QString, fileName);
    QFETCH(QString, commandLine);
    QFETCH(bool, stays);
    QFETCH(QString, opened);
    QFETCH(QString, noticeKey);
    QFETCH(QString, noticeArgument);

    MainWindowHarness h;
    h.prepareLoco();
    const QString file = h.copyFixture(fixture, fileName);
    QCOMPARE(h.start(commandLine.arg(file)), stays);
    frmPrincipal& w = h.window();
    QCOMPARE(w.engFilePath(), opened.isEmpty() ? QString() : opened.arg(file));
    if (noticeKey.isEmpty()) {
        QCOMPARE(h.notices(), QStringList());
        QCOMPARE(h.currentParameter(), QStringLiteral("Axles"));
        QCOMPARE(h.txtValeur()->text(), QStringLiteral("4"));
        QVERIFY(h.list()->isEnabled());
    } else if (noticeKey == QStringLiteral("MessageErrorNumber")) {
        // The reader's error is shown and the window stays open without a file.
        QCOMPARE(h.sink.notices.size(), 1);
        QCOMPARE(h.sink.notices.first().level, 2);
        QVERIFY2(h.sink.notices.first().text.contains(QStringLiteral("28")),
                 qPrintable(h.sink.notices.first().text));
        QVERIFY(!h.list()->isEnabled());
        QVERIFY(!h.cmdEnregistrer()->isEnabled());
        QVERIFY(h.txtValeur()->isHidden());
        QVERIFY(w.engTree().isNothing());
    } else {
        QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(2, noticeKey,
                                                                     {noticeArgument.arg(file)})}));
    }
}

void TestMainWindowStartUp::fileWithEmptyParameterList()
{
    // A configuration without parameters: there is no first item to select.
    MainWindowHarness h;
    h.writeFile(QStringLiteral("Configuration.txt"), "Config ( Editor ( \"\" ) )\n");
    const QString eng = h.copyFixture(QStringLiteral("Loco.eng"), QStringLiteral("Loco.eng"));
    QVERIFY(h.start(eng));
    QCOMPARE(h.list()->count(), 0);
    QCOMPARE(h.list()->currentRow(), -1);
    QCOMPARE(h.window().engFilePath(), eng);
    QCOMPARE(h.notices(), QStringList());
    // The window stays usable: saving an unchanged file writes nothing.
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.notices(),
             QStringList({MainWindowHarness::notice(0, QStringLiteral("MessageSaveDone"))}));
    QVERIFY(!QFile::exists(eng + QStringLiteral(".bak")));
}

void TestMainWindowStartUp::associationRegisteredAtStart()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    QCOMPARE(h.notices(), QStringList());
    // The freedesktop entries land in the (temporary) data folder of the user.
    QDir applications(h.xdgDataHome() + QStringLiteral("/applications"));
    QVERIFY(!applications.entryList({QStringLiteral("*.desktop")}).isEmpty());
}

void TestMainWindowStartUp::associationFailureIsReported()
{
    MainWindowHarness h;
    h.prepareLoco();
    // A data folder that is a file cannot take the association.
    const QByteArray blocked = QFile::encodeName(h.writeFile(QStringLiteral("not-a-folder"), "x"));
    qputenv("XDG_DATA_HOME", blocked);
    QVERIFY(h.start(h.path(QStringLiteral("Loco.eng"))));
    QCOMPARE(
        h.notices(),
        QStringList({MainWindowHarness::notice(2, QStringLiteral("MessageErrorInAssociation"))}));
    // Start-up went on: the file named on the command line is open.
    QCOMPARE(h.window().engFilePath(), h.path(QStringLiteral("Loco.eng")));
    QCOMPARE(h.currentParameter(), QStringLiteral("Axles"));
}

void TestMainWindowStartUp::sixteenthStartOffersQuestionnaire()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    const QString settings =
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Korvane/Korvane.ini");
    QDir().mkpath(QFileInfo(settings).path());
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nNbLancements=15\n");
    file.close();

    frmPrincipal window;
    QVERIFY(window.startUp(h.configurationPath(), eng));
    // The questionnaire stands in for the main window, which still opened the file behind it.
    QVERIFY(LaunchCounter::questionnaireOpen(&window));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.engFilePath(), eng);
    QCOMPARE(LaunchSettings::launchCount(), 16);
    QCOMPARE(h.notices(), QStringList());
}

void TestMainWindowStartUp::fileItemsFollowTheOpenFile()
{
    MainWindowHarness h;
    h.prepareLoco();
    QVERIFY(h.start());
    auto* button = h.control<ctlPopupButton>("mnuPopupButton");
    QVERIFY(button->Menu());
    const char* const fileItems[] = {"mnuEditionManuelle", "mnuEnregistrer", "mnuEnregistrerSous",
                                     "mnuEnregistrerStandard"};
    emit button->BeforeOpen(button->Menu());
    for (const char* name : fileItems)
        QVERIFY2(!menuItem(h, name)->isEnabled(), name);
    QVERIFY(menuItem(h, "mnuOuvrir")->isEnabled());
    QVERIFY(menuItem(h, "mnuQuitter")->isEnabled());
    QVERIFY(languageItems(h).first()->isEnabled());

    h.dialogAnswers << h.path(QStringLiteral("Loco.eng"));
    menuItem(h, "mnuOuvrir")->trigger();
    QCOMPARE(h.window().engFilePath(), h.path(QStringLiteral("Loco.eng")));
    emit button->BeforeOpen(button->Menu());
    for (const char* name : fileItems)
        QVERIFY2(menuItem(h, name)->isEnabled(), name);
}

void TestMainWindowStartUp::linkLabels()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");

    // Only a left click over the label opens it.
    QLabel* web = h.control<QLabel>("lblLienWeb");
    QTest::mouseClick(web, Qt::RightButton);
    QTest::mousePress(web, Qt::LeftButton);
    QTest::mouseRelease(web, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(catcher.urls.size(), 0);
    QTest::mouseClick(web, Qt::LeftButton);
    QTest::mouseClick(h.control<QLabel>("lblLienEMail"), Qt::LeftButton);
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls.at(0), QUrl(MainWindowHarness::message(QStringLiteral("*SiteWeb"))));
    const QUrl mail = catcher.urls.at(1);
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), MainWindowHarness::message(QStringLiteral("*AdresseEmail")));
    const QUrlQuery query(mail);
    // The subject is the title with the revision; there is no body.
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             NLS_Specifique::ApplicationTitle() + u'.' + QString::number(KORVANE_VERSION_REVISION));
    QCOMPARE(query.queryItems().size(), 1);
}

void TestMainWindowStartUp::linkLabelsSizedToTheirText()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    const int rightEdge = h.window().width() - 8; // 120 twips from the window's edge
    int previousTop = -1;
    for (const char* name : {"lblLienWeb", "lblLienEMail"}) {
        QLabel* link = h.control<QLabel>(name);
        QVERIFY(link->font().underline());
        QCOMPARE(link->x() + link->width(), rightEdge);
        QVERIFY(link->width() >= link->fontMetrics().horizontalAdvance(link->text()));
        QVERIFY(link->x() > 0);
        QVERIFY(link->y() > previousTop);
        previousTop = link->y();
    }
}

void TestMainWindowStartUp::escapeQuits()
{
    MainWindowHarness h;
    h.prepareLoco();
    QVERIFY(h.start(h.path(QStringLiteral("Loco.eng"))));
    QVERIFY(QTest::qWaitForWindowExposed(&h.window()));
    QSignalSpy unloaded(&h.window(), &frmPrincipal::unloaded);
    // From the value being edited, as from anywhere in the window.
    h.txtValeur()->setFocus();
    QTest::keyClick(h.txtValeur(), Qt::Key_Escape);
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!h.window().isVisible());
}

void TestMainWindowStartUp::ownedWindowIsNoControl()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    // Another window of the program, owned by this one, is not one of its controls.
    auto* owned = new QDialog(&h.window());
    owned->setObjectName(QStringLiteral("frmQuestionnaire"));
    try {
        h.window().Load();
    } catch (const Error& error) {
        QFAIL(qPrintable(error.description()));
    }
    QCOMPARE(h.control<QPushButton>("cmdQuitter")->text(), QStringLiteral("&Quitter"));
    delete owned;
}

void TestMainWindowStartUp::captionNamesTheFile()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco();
    QVERIFY(h.start(eng));
    frmPrincipal& w = h.window();
    // The application first, then the file, marked while a change is unsaved.
    QCOMPARE(w.windowTitle(),
             NLS_Specifique::ApplicationTitle() + QStringLiteral(" \u2014 Loco.eng[*]"));
    QVERIFY(!w.isWindowModified());
    QVERIFY(h.select(QStringLiteral("Axles")));
    h.typeValue(QStringLiteral("6"));
    QVERIFY(h.select(QStringLiteral("Wagon type")));
    QVERIFY(w.isWindowModified());
    w.mnuEnregistrer_Click();
    QVERIFY(!w.isWindowModified());
}

void TestMainWindowStartUp::longNamesHaveTooltips()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.list()->count() > 0);
    for (int row = 0; row < h.list()->count(); ++row) {
        // A group header shows one short word and carries no tooltip.
        if (!h.isHeader(row))
            QCOMPARE(h.list()->item(row)->toolTip(), h.list()->item(row)->text());
    }
}

QTEST_MAIN(TestMainWindowStartUp)
#include "TestMainWindowStartUp.moc"
