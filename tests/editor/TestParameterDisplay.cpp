// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"

using namespace korvane;

namespace {

// How the value editors are laid out against the value label.
enum class Layout
{
    None,
    Values,
    Units,
    File,
    Plain
};

constexpr int kGap = 8;         // 120 twips
constexpr int kUnitsWidth = 67; // 1000 twips

bool near(int actual, int expected)
{
    return qAbs(actual - expected) <= 1;
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestParameterDisplay : public QObject
{
    Q_OBJECT

private slots:
    void display_data();
    void display();
    void descriptionShownOnlyWhenGiven();
    void hiddenEditorsStoreNothing();
    void shownValueLeavesFileUnmodified();
    void defaultIsAHint();
    void typingAddsAMissingValue();
    void parametersOfAbsentBlocksAreGreyed();
};

void TestParameterDisplay::display_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("text");        // txtValeur; "-" when hidden
    QTest::addColumn<QStringList>("items");   // cboValeur's choices
    QTest::addColumn<int>("index");           // cboValeur's selection; -2 when hidden
    QTest::addColumn<int>("button");          // cmdValeur: 1 shown, 0 hidden, -1 not checked
    QTest::addColumn<QString>("description"); // "-" when hidden
    QTest::addColumn<QString>("note"); // the value area's note "key:arg0:arg1", empty for none

    const QStringList kinds = {QStringLiteral("Engine"), QStringLiteral("Tender"),
                               QStringLiteral("Carriage"), QStringLiteral("Freight")};
    const QStringList masses = {QStringLiteral("t"), QStringLiteral("t-uk"), QStringLiteral("kg")};

    QTest::newRow("values") << "Wagon type" << Layout::Values << "-" << kinds << 0 << 0
                            << "Kind of vehicle.\nEngine or tender."
                            << "";
    // The number is written again (2.50 gives 2.5) and the unit selected.
    QTest::newRow("units") << "Wagon mass" << Layout::Units << "80.5" << masses << 0 << 0
                           << "Mass in working order."
                           << "";
    QTest::newRow("file") << "Wagon shape" << Layout::File << "Loco.s" << QStringList() << -2 << 1
                          << "-"
                          << "";
    // A quoted value shows without its quotes.
    QTest::newRow("file, quoted value")
        << "Wagon sound" << Layout::File << "Loco.sms" << QStringList() << -2 << 1 << "-"
        << "";
    QTest::newRow("file type in capitals")
        << "Cab view" << Layout::File << "Loco.cvf" << QStringList() << -2 << 1 << "-"
        << "";
    QTest::newRow("integer") << "Axles" << Layout::Plain << "4" << QStringList() << -2 << 0 << "-"
                             << "";
    QTest::newRow("double") << "Release rate" << Layout::Plain << "2.17" << QStringList() << -2 << 0
                            << "-"
                            << "";
    QTest::newRow("string keeps its #")
        << "Comment" << Layout::Plain << "Blue #livery" << QStringList() << -2 << 0 << "-"
        << "";
    // The first "#" and all after it are set aside while the number is edited.
    QTest::newRow("number before #")
        << "Fuel" << Layout::Plain << "5000" << QStringList() << -2 << 0 << "-"
        << "";
    QTest::newRow("block of the engine")
        << "Engine name" << Layout::Plain << "Loco" << QStringList() << -2 << 0 << "-"
        << "";
    // 3Ebar is 3 Ebar: the unit is one of the list, not an exponent.
    QTest::newRow("unit after E") << "Pressure" << Layout::Units << "3"
                                  << QStringList({QStringLiteral("Ebar"), QStringLiteral("bar"),
                                                  QStringLiteral("psi")})
                                  << 0 << 0 << "-"
                                  << "";
    QTest::newRow("unit in other letter case")
        << "Fuel tank" << Layout::Units << "5000"
        << QStringList({QStringLiteral("l"), QStringLiteral("gal")}) << 0 << 0 << "-"
        << "";
    QTest::newRow("two identical choices")
        << "Lights" << Layout::Values << "-"
        << QStringList({QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("on")}) << 2
        << 0 << "-"
        << "";
    // What is not in the file, or not among the choices, is a note beside the editors,
    // which stay so that the user can add or correct the value. A default is a hint only.
    QTest::newRow("key missing, default")
        << "Missing key with default" << Layout::Values << "-"
        << QStringList({QStringLiteral("on"), QStringLiteral("off")}) << -1 << 0 << "-"
        << "MessageNotInFile";
    QTest::newRow("key empty, default")
        << "Empty key" << Layout::Values << "-"
        << QStringList({QStringLiteral("on"), QStringLiteral("off")}) << -1 << 0 << "-"
        << "MessageNoKey";
    QTest::newRow("value not among the choices")
        << "Coupling" << Layout::Values << "-"
        << QStringList(
               {QStringLiteral("Automatic"), QStringLiteral("Bar"), QStringLiteral("Chain")})
        << -1 << 0 << "-"
        << "MessageChoiceNotListed:Screw";
    // A value that is not a number with a listed unit shows whole.
    QTest::newRow("unit after a blank")
        << "Wheel radius" << Layout::Units << "0.5 m"
        << QStringList({QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("in")}) << -1 << 0
        << "-"
        << "MessageUnitNotListed:m";
    QTest::newRow("key missing") << "Missing key" << Layout::Plain << "" << QStringList() << -2 << 0
                                 << "-"
                                 << "MessageNotInFile";
    QTest::newRow("values and units") << "Both lists" << Layout::None << "-" << QStringList() << -2
                                      << -1 << "Values and Units together."
                                      << "MessageErrorParamValuesUnits:Both lists";
}

void TestParameterDisplay::display()
{
    QFETCH(QString, parameter);
    QFETCH(Layout, layout);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(int, index);
    QFETCH(int, button);
    QFETCH(QString, description);
    QFETCH(QString, note);

    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QCOMPARE(h.notices(), QStringList());
    QVERIFY(h.select(parameter));

    // Browsing never raises a message box.
    QCOMPARE(h.notices(), QStringList());
    QLabel* noteLabel = h.control<QLabel>("lblNote");
    // Where the value has no note of its own, the line now tells how many findings the file
    // has (Loco.eng has some: a unit written apart, no cab view file); it was hidden before.
    QVERIFY(!h.window().findings().isEmpty());
    QVERIFY(!noteLabel->isHidden());
    if (note.isEmpty()) {
        QCOMPARE(noteLabel->text(),
                 MainWindowHarness::message("MessageFindingsCount",
                                            {int(h.window().findings().size())}));
    } else {
        const QStringList parts = note.split(u':');
        QVariantList arguments;
        for (const QString& argument : parts.mid(1))
            arguments << argument;
        QCOMPARE(noteLabel->text(), MainWindowHarness::message(parts.at(0), arguments));
    }
    // The parameter stays selected whatever was shown.
    QCOMPARE(h.currentParameter(), parameter);

    QCOMPARE(h.txtValeur()->isHidden(), text == QStringLiteral("-"));
    if (text != QStringLiteral("-"))
        QCOMPARE(h.txtValeur()->text(), text);
    QCOMPARE(h.cboValeur()->isHidden(), index == -2);
    if (index != -2) {
        QStringList shown;
        for (int i = 0; i < h.cboValeur()->count(); ++i)
            shown << h.cboValeur()->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(h.cboValeur()->currentIndex(), index);
    }
    if (button != -1)
        QCOMPARE(h.cmdValeur()->isHidden(), button == 0);
    QCOMPARE(h.txtDescription()->isHidden(), description == QStringLiteral("-"));
    if (description != QStringLiteral("-"))
        QCOMPARE(h.txtDescription()->toPlainText(), description);

    const QRect anchor = h.lblAideValeur()->geometry();
    const QRect txt = h.txtValeur()->geometry();
    const QRect cbo = h.cboValeur()->geometry();
    const QRect cmd = h.cmdValeur()->geometry();
    switch (layout) {
    case Layout::Values:
        QCOMPARE(cbo.x(), anchor.x());
        QVERIFY(near(cbo.width(), anchor.width()));
        break;
    case Layout::Units:
        QCOMPARE(txt.x(), anchor.x());
        QVERIFY(near(cbo.width(), kUnitsWidth));
        QVERIFY(near(cbo.x() - (txt.x() + txt.width()), kGap));
        QVERIFY(near(cbo.x() + cbo.width(), anchor.x() + anchor.width()));
        QCOMPARE(cbo.y(), txt.y());
        break;
    case Layout::File:
        QCOMPARE(txt.x(), anchor.x());
        QVERIFY(near(cmd.x() - (txt.x() + txt.width()), kGap));
        QVERIFY(near(cmd.x() + cmd.width(), anchor.x() + anchor.width()));
        QCOMPARE(cmd.y(), txt.y());
        QCOMPARE(cmd.height(), txt.height());
        break;
    case Layout::Plain:
        QCOMPARE(txt.x(), anchor.x());
        QVERIFY(near(txt.width(), anchor.width()));
        break;
    case Layout::None:
        break;
    }
}

void TestParameterDisplay::descriptionShownOnlyWhenGiven()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(QStringLiteral("Wagon mass")));
    QVERIFY(!h.txtDescription()->isHidden());
    // The next parameter has none: the previous text does not stay on screen.
    QVERIFY(h.select(QStringLiteral("Wagon shape")));
    QVERIFY(h.txtDescription()->isHidden());
    // Values and Units together: the description stays, the value editors go.
    QVERIFY(h.select(QStringLiteral("Both lists")));
    QVERIFY(!h.txtDescription()->isHidden());
    QCOMPARE(h.txtDescription()->toPlainText(), QStringLiteral("Values and Units together."));
    QVERIFY(h.txtValeur()->isHidden());
    QVERIFY(h.cboValeur()->isHidden());
}

void TestParameterDisplay::hiddenEditorsStoreNothing()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    const QString before = TokenUtils::GetText(h.window().engTree(), 0, true);
    for (const char* parameter : {"Coupling", "Missing key", "Wheel radius", "Both lists", "Axles"})
        QVERIFY(h.select(QString::fromLatin1(parameter)));
    QCOMPARE(h.stored(QStringLiteral("Wagon Coupling Type")), QStringLiteral("Screw"));
    QCOMPARE(h.stored(QStringLiteral("Wagon Nothing")), QStringLiteral("<none>"));
    QCOMPARE(h.stored(QStringLiteral("Wagon WheelRadius")), QStringLiteral("0.5 m"));
    QCOMPARE(TokenUtils::GetText(h.window().engTree(), 0, true), before);
    QVERIFY(!h.window().engModified());
}

void TestParameterDisplay::shownValueLeavesFileUnmodified()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    const QString before = TokenUtils::GetText(h.window().engTree(), 0, true);
    // Going through every parameter, whatever it shows, changes nothing.
    for (int row = 0; row < h.list()->count(); ++row)
        h.list()->setCurrentRow(row);
    for (int row = h.list()->count() - 1; row >= 0; --row)
        h.list()->setCurrentRow(row);
    QVERIFY(!h.window().engModified());
    QCOMPARE(TokenUtils::GetText(h.window().engTree(), 0, true), before);
    QCOMPARE(h.notices(), QStringList());
}

void TestParameterDisplay::defaultIsAHint()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(QStringLiteral("Missing key")));
    QCOMPARE(h.txtValeur()->text(), QString());
    QCOMPARE(h.txtValeur()->placeholderText(),
             MainWindowHarness::message("MessageDefaultHint", {QStringLiteral("x")}));
    QVERIFY(h.select(QStringLiteral("Missing key with default")));
    QCOMPARE(h.cboValeur()->currentIndex(), -1);
    QCOMPARE(h.cboValeur()->placeholderText(),
             MainWindowHarness::message("MessageDefaultHint", {QStringLiteral("off")}));
    // A value of the file is no hint.
    QVERIFY(h.select(QStringLiteral("Axles")));
    QCOMPARE(h.txtValeur()->placeholderText(), QString());
}

void TestParameterDisplay::typingAddsAMissingValue()
{
    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QVERIFY(h.select(QStringLiteral("Missing key")));
    h.typeValue(QStringLiteral("added"));
    QVERIFY(h.select(QStringLiteral("Axles")));
    QCOMPARE(h.stored(QStringLiteral("Wagon Nothing")), QStringLiteral("added"));
    QVERIFY(h.window().engModified());
    // Shown again, it is a value of the file.
    QVERIFY(h.select(QStringLiteral("Missing key")));
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("added"));
    // No note of its own: the line shows the file's findings count (it was hidden before
    // the window checked files).
    QCOMPARE(
        h.control<QLabel>("lblNote")->text(),
        MainWindowHarness::message("MessageFindingsCount", {int(h.window().findings().size())}));
}

void TestParameterDisplay::parametersOfAbsentBlocksAreGreyed()
{
    MainWindowHarness h;
    h.prepareLoco();
    const QString wagon = h.copyFixture(QStringLiteral("Wagon.eng"), QStringLiteral("Wagon.eng"));
    QVERIFY(h.start(wagon));
    const auto greyed = [&h](const QString& parameter) {
        return h.list()->item(h.rowOf(parameter))->data(Qt::ForegroundRole).isValid();
    };
    QVERIFY(greyed(QStringLiteral("Fuel")));
    QVERIFY(!greyed(QStringLiteral("Axles")));
    // Selected, it says why and offers nothing to type; no message box.
    QVERIFY(h.select(QStringLiteral("Fuel")));
    QCOMPARE(h.notices(), QStringList());
    QCOMPARE(h.control<QLabel>("lblNote")->text(),
             MainWindowHarness::message("MessageNoBlock", {QStringLiteral("Engine")}));
    QVERIFY(!h.txtValeur()->isEnabled());
    QVERIFY(h.select(QStringLiteral("Axles")));
    QVERIFY(!h.window().engModified());
}

QTEST_MAIN(TestParameterDisplay)
#include "TestParameterDisplay.moc"
