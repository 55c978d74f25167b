// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"
#include "controls/Twips.h"
#include "controls/ctlPopupButton.h"
#include "feedback/LaunchSettings.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

using namespace korvane;

namespace {

// Designed places, in twips, of the controls that a resize moves or grows.
const QRect kList = Twips::rect(120, 1200, 3135, 3015);
const QRect kValueLabel = Twips::rect(3480, 1320, 4455, 255);
const QRect kSave = Twips::rect(5160, 3840, 1335, 375);
const QRect kQuit = Twips::rect(6600, 3840, 1335, 375);
const QSize kDesigned(540, 287);

// A header shows in brackets, a parameter as its name.
QStringList shownRows(MainWindowHarness& h)
{
    QStringList rows;
    for (int row = 0; row < h.list()->count(); ++row) {
        if (h.list()->isRowHidden(row))
            continue;
        const QString text = h.list()->item(row)->text();
        rows << (h.isHeader(row) ? u'[' + text + u']' : text);
    }
    return rows;
}

} // namespace

class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private:
    static QLineEdit* filter(MainWindowHarness& h) { return h.control<QLineEdit>("txtFiltre"); }
    static QAction* menuItem(MainWindowHarness& h, const char* name)
    {
        auto* button = h.control<ctlPopupButton>("mnuPopupButton");
        return button->Menu()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Shows the window as the active one, so that its shortcuts work.
    static bool activate(MainWindowHarness& h)
    {
        h.window().activateWindow();
        return QTest::qWaitForWindowActive(&h.window());
    }
    // Types into the search box, replacing what it holds; nothing typed empties it.
    static void typeFilter(MainWindowHarness& h, const QString& text)
    {
        QLineEdit* box = filter(h);
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        // Key events carrying the text, since keyClicks takes ASCII only.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

private slots:
    void designedPlaces_data();
    void designedPlaces();
    void resizeKeepsAnchors_data();
    void resizeKeepsAnchors();
    void geometryRestoredAtStart();
    void filterNarrowsAndRestores_data();
    void filterNarrowsAndRestores();
    void filterKeepsCurrentAndValue();
    void escapeClearsThenQuits();
    void downEntersList();
    void downKeepsRefusedValue();
    void shortcuts_data();
    void shortcuts();
    void headersSkippedByKeyboard();
};

// How far above the description's place the note line may start (twips).
constexpr int kNoteAbove = 120;

void TestMainWindowLayout::designedPlaces_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    QTest::newRow("menu button") << "mnuPopupButton" << Twips::rect(120, 120, 1455, 375);
    QTest::newRow("title") << "lblTitre" << Twips::rect(1560, 120, 6375, 255);
    QTest::newRow("list label") << "lblAideParametres" << Twips::rect(120, 600, 3135, 255);
    // The search box takes the top of the list's place; the list's bottom stays.
    QTest::newRow("search box") << "txtFiltre" << Twips::rect(120, 840, 3135, 285);
    QTest::newRow("list") << "lstParametres" << kList;
    QTest::newRow("value label") << "lblAideValeur" << kValueLabel;
    QTest::newRow("value") << "txtValeur" << Twips::rect(3480, 1560, 4455, 285);
    QTest::newRow("description") << "txtDescription" << Twips::rect(3480, 2040, 4455, 1695);
    QTest::newRow("save") << "cmdEnregistrer" << kSave;
    QTest::newRow("quit") << "cmdQuitter" << kQuit;
}

void TestMainWindowLayout::designedPlaces()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QCOMPARE(h.currentParameter(), QStringLiteral("Axles"));
    QCOMPARE(h.window().size(), kDesigned);
    auto* widget = h.window().findChild<QWidget*>(control);
    QVERIFY(widget);
    // A note line (here the count of findings in the file) takes the top of the
    // description's place; the description keeps its sides and its bottom.
    auto* note = h.window().findChild<QLabel*>(QStringLiteral("lblNote"));
    if (control == QStringLiteral("txtDescription") && note && !note->isHidden()) {
        const QRect shown = widget->geometry();
        QCOMPARE(shown.left(), place.left());
        QCOMPARE(shown.width(), place.width());
        QCOMPARE(shown.bottom(), place.bottom());
        QVERIFY(shown.top() > note->geometry().bottom());
        QCOMPARE(note->geometry().top() >= place.top() - Twips::toPixels(kNoteAbove), true);
        return;
    }
    QCOMPARE(widget->geometry(), place);
}

void TestMainWindowLayout::resizeKeepsAnchors_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("parameter");
    QTest::newRow("wider") << QSize(900, 287) << "Axles";
    QTest::newRow("taller") << QSize(540, 520) << "Wagon mass";
    QTest::newRow("both, value and unit") << QSize(1000, 700) << "Wagon mass";
    QTest::newRow("both, file") << QSize(777, 401) << "Wagon sound";
    QTest::newRow("both, with a note") << QSize(800, 600) << "Missing key";
    // Never smaller than designed.
    QTest::newRow("smaller") << QSize(300, 200) << "Wagon mass";
}

void TestMainWindowLayout::resizeKeepsAnchors()
{
    QFETCH(QSize, size);
    QFETCH(QString, parameter);
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(parameter));
    frmPrincipal& w = h.window();
    // Places at the designed size, then after the resize.
    const QRect valueBefore = h.txtValeur()->geometry();
    const QRect unitsBefore = h.cboValeur()->geometry();
    const QRect fileBefore = h.cmdValeur()->geometry();
    const QRect noteBefore = h.control<QLabel>("lblNote")->geometry();
    const QRect descriptionBefore = h.txtDescription()->geometry();
    const QLabel* web = h.control<QLabel>("lblLienWeb");
    const int webMargin = w.width() - web->geometry().right();
    w.resize(size);
    const QSize shown = w.size();
    QCOMPARE(shown, size.expandedTo(kDesigned));
    const int dx = shown.width() - kDesigned.width();
    const int dy = shown.height() - kDesigned.height();

    // The list grows down and right from its designed corner.
    const QRect list = h.list()->geometry();
    QCOMPARE(list.topLeft(), kList.topLeft());
    QCOMPARE(list.bottom(), kList.bottom() + dy);
    QCOMPARE(h.control<QLineEdit>("txtFiltre")->width(), list.width());
    QVERIFY(list.width() >= kList.width() && list.width() <= kList.width() + dx);
    if (dx > 0)
        QVERIFY(list.width() > kList.width());
    const int listGrowth = list.width() - kList.width();
    // The value area keeps its gap to the list and its margin to the window's right edge.
    const QRect label = h.lblAideValeur()->geometry();
    QCOMPARE(label.left() - list.right(), kValueLabel.left() - kList.right());
    QCOMPARE(shown.width() - label.right(), kDesigned.width() - kValueLabel.right());
    QCOMPARE(label.top(), kValueLabel.top());
    // Each editor moves and grows with the area, keeping its height.
    const QPoint shift(listGrowth, 0);
    const int valueGrowth = dx - listGrowth;
    if (h.txtValeur()->isVisible()) {
        const QRect value = h.txtValeur()->geometry();
        QCOMPARE(value.topLeft(), valueBefore.topLeft() + shift);
        QCOMPARE(value.size(), valueBefore.size() + QSize(valueGrowth, 0));
    }
    if (h.cboValeur()->isVisible())
        QCOMPARE(h.cboValeur()->geometry(), unitsBefore.translated(dx, 0));
    if (h.cmdValeur()->isVisible())
        QCOMPARE(h.cmdValeur()->geometry(), fileBefore.translated(dx, 0));
    const QLabel* note = h.control<QLabel>("lblNote");
    if (note->isVisible())
        QCOMPARE(note->geometry(), noteBefore.adjusted(listGrowth, 0, dx, 0));
    QCOMPARE(h.txtDescription()->geometry(), descriptionBefore.adjusted(listGrowth, 0, dx, dy));
    // The buttons keep to the bottom right corner.
    QCOMPARE(h.control<QPushButton>("cmdEnregistrer")->geometry(), kSave.translated(dx, dy));
    QCOMPARE(h.control<QPushButton>("cmdQuitter")->geometry(), kQuit.translated(dx, dy));
    // The links keep to the right edge.
    QCOMPARE(shown.width() - web->geometry().right(), webMargin);
}

void TestMainWindowLayout::geometryRestoredAtStart()
{
    MainWindowHarness h;
    const QString loco = h.prepareLoco();
    QVERIFY(h.start(loco));
    const QRect placed(QPoint(40, 30), QSize(720, 450));
    h.window().setGeometry(placed);
    const QRect before = h.window().geometry();
    h.window().close();
    // Stored with the other per-user settings, here in the test's own folder.
    const QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    QVERIFY(LaunchSettings::settingsPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QVERIFY(!settings.value(QStringLiteral("Window/Geometry")).toByteArray().isEmpty());

    QVERIFY(h.start(loco));
    QCOMPARE(h.window().geometry(), before);
    QCOMPARE(h.list()->height(), kList.height() + 450 - kDesigned.height());

    // Maximised is remembered as such.
    h.window().showMaximized();
    QTRY_VERIFY(h.window().isMaximized());
    h.window().close();
    QVERIFY(h.start(loco));
    QVERIFY(h.window().isMaximized());

    // A stored value that cannot be read leaves the designed size.
    QSettings(LaunchSettings::settingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Window/Geometry"), QByteArray("not a geometry"));
    QVERIFY(h.start(loco));
    QCOMPARE(h.window().size(), kDesigned);
}

void TestMainWindowLayout::filterNarrowsAndRestores_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    const QStringList wagons = {"[Wagon]", "Wagon mass", "Wagon shape", "Wagon sound",
                                "Wagon type"};
    QTest::newRow("group word") << "wagon" << wagons;
    QTest::newRow("letter case") << "WaGoN" << wagons;
    QTest::newRow("words in any order") << "tank fuel" << QStringList({"[Fuel]", "Fuel tank"});
    QTest::newRow("blanks around") << "  fuel  " << QStringList({"[Fuel]", "Fuel", "Fuel tank"});
    // The description of Wagon type names engines.
    QTest::newRow("name or description")
        << "engine" << QStringList({"Engine name", "[Wagon]", "Wagon type"});
    QTest::newRow("description only") << "working order" << QStringList({"[Wagon]", "Wagon mass"});
    QTest::newRow("accents typed") << "mäss wörking" << QStringList({"[Wagon]", "Wagon mass"});
    QTest::newRow("part of a word") << "ress" << QStringList({"Pressure"});
    QTest::newRow("one word matches nothing") << "fuel xyz" << QStringList();
}

void TestMainWindowLayout::filterNarrowsAndRestores()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    const QStringList all = shownRows(h);
    QCOMPARE(all.size(), h.list()->count());
    typeFilter(h, typed);
    QCOMPARE(shownRows(h), shown);
    filter(h)->clear();
    QCOMPARE(shownRows(h), all);
    QCOMPARE(h.notices(), QStringList());
}

void TestMainWindowLayout::filterKeepsCurrentAndValue()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(QStringLiteral("Wagon mass")));
    const QString stored = h.stored(QStringLiteral("Wagon Mass"));
    // A value being typed, not yet checked nor stored.
    h.typeValue(QStringLiteral("abc"));
    QSignalSpy moved(h.list(), &QListWidget::currentRowChanged);
    for (const QString& typed : {QStringLiteral("wagon"), QStringLiteral("axles"), QString()}) {
        typeFilter(h, typed);
        QCOMPARE(h.currentParameter(), QStringLiteral("Wagon mass"));
        QCOMPARE(h.list()->isRowHidden(h.rowOf(QStringLiteral("Wagon mass"))),
                 typed == QStringLiteral("axles"));
        QCOMPARE(h.txtValeur()->text(), QStringLiteral("abc"));
    }
    QCOMPARE(moved.count(), 0);
    QVERIFY(!h.window().engModified());
    QCOMPARE(h.stored(QStringLiteral("Wagon Mass")), stored);
    QCOMPARE(h.notices(), QStringList());
    QCOMPARE(h.questions, QStringList());
}

void TestMainWindowLayout::escapeClearsThenQuits()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QSignalSpy unloaded(&h.window(), &frmPrincipal::unloaded);
    typeFilter(h, QStringLiteral("fuel"));
    QTest::keyClick(filter(h), Qt::Key_Escape);
    QCOMPARE(filter(h)->text(), QString());
    QCOMPARE(shownRows(h).size(), h.list()->count());
    QCOMPARE(unloaded.count(), 0);
    QVERIFY(h.window().isVisible());
    // In an empty search box Escape quits, as anywhere in the window.
    QTest::keyClick(filter(h), Qt::Key_Escape);
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!h.window().isVisible());
}

void TestMainWindowLayout::downEntersList()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(activate(h));
    // The current parameter no longer shown: Down goes to the first one shown, past its header.
    typeFilter(h, QStringLiteral("fuel"));
    QTest::keyClick(filter(h), Qt::Key_Down);
    QCOMPARE(h.currentParameter(), QStringLiteral("Fuel"));
    QCOMPARE(h.window().currentEdit()->name(), QStringLiteral("Fuel"));
    QCOMPARE(QApplication::focusWidget(), h.list());
    QTest::keyClick(h.list(), Qt::Key_Down);
    QCOMPARE(h.currentParameter(), QStringLiteral("Fuel tank"));
    // The current parameter still shown: Down keeps it.
    typeFilter(h, QStringLiteral("tank"));
    QTest::keyClick(filter(h), Qt::Key_Down);
    QCOMPARE(h.currentParameter(), QStringLiteral("Fuel tank"));
    QCOMPARE(QApplication::focusWidget(), h.list());
    // Nothing shown: Down leaves the current parameter as it is.
    typeFilter(h, QStringLiteral("xyz"));
    QTest::keyClick(filter(h), Qt::Key_Down);
    QCOMPARE(h.currentParameter(), QStringLiteral("Fuel tank"));
    QCOMPARE(h.notices(), QStringList());
}

void TestMainWindowLayout::downKeepsRefusedValue()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(activate(h));
    QCOMPARE(h.currentParameter(), QStringLiteral("Axles"));
    h.typeValue(QStringLiteral("many"));
    typeFilter(h, QStringLiteral("fuel"));
    QCOMPARE(h.notices(), QStringList());
    // Leaving the parameter checks the value; refused, the user stays on it.
    QTest::keyClick(filter(h), Qt::Key_Down);
    QCOMPARE(h.sink.notices.size(), 1);
    QCOMPARE(h.sink.notices.first().level, 2);
    QCOMPARE(h.currentParameter(), QStringLiteral("Axles"));
    QCOMPARE(h.window().currentEdit()->name(), QStringLiteral("Axles"));
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("many"));
    QCOMPARE(QApplication::focusWidget(), h.txtValeur());
    QVERIFY(!h.window().engModified());
}

void TestMainWindowLayout::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("effect");
    QTest::newRow("open") << QKeySequence(Qt::CTRL | Qt::Key_O) << "mnuOuvrir"
                          << "open dialog";
    QTest::newRow("save") << QKeySequence(Qt::CTRL | Qt::Key_S) << "mnuEnregistrer"
                          << "saved";
    QTest::newRow("save as") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                             << "mnuEnregistrerSous"
                             << "save dialog";
    QTest::newRow("quit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "mnuQuitter"
                          << "closed";
    QTest::newRow("search") << QKeySequence(Qt::CTRL | Qt::Key_F) << ""
                            << "search box";
}

void TestMainWindowLayout::shortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, item);
    QFETCH(QString, effect);
    MainWindowHarness h;
    const QString loco = h.prepareLoco();
    QVERIFY(h.start(loco));
    QVERIFY(activate(h));
    frmPrincipal& w = h.window();
    // The menu shows the shortcut beside its item.
    if (!item.isEmpty())
        QCOMPARE(menuItem(h, item.toLatin1().constData())->shortcut(), keys);
    // From the value box, with a change typed, as a user would press them.
    h.txtValeur()->setFocus();
    h.typeValue(QStringLiteral("6"));
    h.dialogAnswers << std::nullopt;
    h.answers << false; // Open asks whether to save the change first
    QTest::keySequence(&w, keys);

    if (effect == QStringLiteral("open dialog") || effect == QStringLiteral("save dialog")) {
        QCOMPARE(h.dialogs.size(), 1);
        QCOMPARE(h.dialogs.first().mode, effect == QStringLiteral("open dialog")
                                             ? QFileDialog::AcceptOpen
                                             : QFileDialog::AcceptSave);
    } else {
        QCOMPARE(h.dialogs.size(), 0);
    }
    if (effect == QStringLiteral("saved")) {
        QVERIFY(!w.engModified());
        QCOMPARE(MainWindowHarness::storedOnDisk(loco, QStringLiteral("Wagon NumWheels")),
                 QStringLiteral("6"));
    }
    QCOMPARE(w.isVisible(), effect != QStringLiteral("closed"));
    if (effect == QStringLiteral("search box")) {
        QCOMPARE(QApplication::focusWidget(), filter(h));
        QVERIFY(filter(h)->placeholderText().contains(keys.toString(QKeySequence::NativeText)));
    }
}

void TestMainWindowLayout::headersSkippedByKeyboard()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(activate(h));
    QListWidget* list = h.list();
    // Headers before each group of names sharing their first word, and nowhere else.
    QStringList headers;
    for (int row = 0; row < list->count(); ++row) {
        if (h.isHeader(row)) {
            headers << list->item(row)->text();
            QVERIFY(!(list->item(row)->flags() & Qt::ItemIsSelectable));
            QCOMPARE(ParameterListBox::groupOf(list->item(row + 1)->text()), headers.last());
        }
    }
    QCOMPARE(headers, QStringList({"Fuel", "Missing", "Wagon"}));

    // Down from the first parameter to the last, then Up back: every parameter once, no
    // header, and the walk ends at either end instead of sticking on the way.
    list->setFocus();
    const int parameters = list->count() - int(headers.size());
    QStringList down{h.currentParameter()};
    for (int i = 1; i < parameters + 2; ++i) {
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(!h.isHeader(list->currentRow()));
        QCOMPARE(h.window().currentEdit()->name(), h.currentParameter());
        if (down.last() != h.currentParameter())
            down << h.currentParameter();
    }
    QCOMPARE(down.size(), parameters);
    QStringList up{h.currentParameter()};
    for (int i = 1; i < parameters + 2; ++i) {
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(!h.isHeader(list->currentRow()));
        if (up.last() != h.currentParameter())
            up << h.currentParameter();
    }
    std::reverse(up.begin(), up.end());
    QCOMPARE(up, down);
    for (QKeySequence::StandardKey key :
         {QKeySequence::MoveToEndOfDocument, QKeySequence::MoveToStartOfDocument,
          QKeySequence::MoveToNextPage}) {
        QTest::keySequence(list, QKeySequence(key));
        QVERIFY(!h.isHeader(list->currentRow()));
    }

    // A click on a header leaves the parameter shown.
    QVERIFY(h.select(QStringLiteral("Lights")));
    const int header = h.rowOf(QStringLiteral("Missing key")) - 1;
    QVERIFY(h.isHeader(header));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(header)).center());
    QCOMPARE(h.currentParameter(), QStringLiteral("Lights"));
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("Lights"));
    QCOMPARE(h.notices(), QStringList());
}

QTEST_MAIN(TestMainWindowLayout)
#include "TestMainWindowLayout.moc"
