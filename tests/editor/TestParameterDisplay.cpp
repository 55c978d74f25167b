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
    QTest::addColumn<QString>("notice");      // "level:key:arg0:arg1", empty for none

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
    QTest::newRow("file, quoted value")
        << "Wagon sound" << Layout::File << "\"Loco.sms\"" << QStringList() << -2 << 1 << "-"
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
        << "Comment" << Layout::Plain << "\"Blue #livery\"" << QStringList() << -2 << 0 << "-"
        << "";
    // The first "#" and all after it are set aside while the number is edited.
    QTest::newRow("number before #")
        << "Fuel" << Layout::Plain << "5000" << QStringList() << -2 << 0 << "-"
        << "";
    QTest::newRow("block of the engine")
        << "Engine name" << Layout::Plain << "Loco" << QStringList() << -2 << 0 << "-"
        << "";
    // A unit beginning with E is read as part of the number.
    QTest::newRow("unit after E") << "Pressure" << Layout::Units << "3"
                                  << QStringList({QStringLiteral("Ebar"), QStringLiteral("bar"),
                                                  QStringLiteral("psi")})
                                  << 1 << 0 << "-"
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
    QTest::newRow("key missing, default")
        << "Missing key with default" << Layout::Values << "-"
        << QStringList({QStringLiteral("on"), QStringLiteral("off")}) << 1 << 0 << "-"
        << "";
    QTest::newRow("key empty, default")
        << "Empty key" << Layout::Values << "-"
        << QStringList({QStringLiteral("on"), QStringLiteral("off")}) << 1 << 0 << "-"
        << "";

    QTest::newRow("value not among the choices")
        << "Coupling" << Layout::None << "-" << QStringList() << -2 << 0 << "-"
        << "2:MessageErrorParamValueNotFound:Screw:Coupling";
    // The blank before the unit stays with it, so the unit is not found.
    QTest::newRow("unit after a blank")
        << "Wheel radius" << Layout::None << "-" << QStringList() << -2 << 0 << "-"
        << "2:MessageErrorParamValueNotFound: m:Wheel radius";
    // A default is used only by parameters with choices.
    QTest::newRow("key missing") << "Missing key" << Layout::None << "-" << QStringList() << -2 << 0
                                 << "-"
                                 << "1:MessageKeyNotFound:Wagon Nothing:Missing key";
    QTest::newRow("values and units") << "Both lists" << Layout::None << "-" << QStringList() << -2
                                      << -1 << "Values and Units together."
                                      << "2:MessageErrorParamValuesUnits:Both lists";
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
    QFETCH(QString, notice);

    MainWindowHarness h;
    QVERIFY(h.start(h.prepareLoco()));
    QCOMPARE(h.notices(), QStringList());
    QVERIFY(h.select(parameter));

    QStringList expectedNotices;
    if (!notice.isEmpty()) {
        const QStringList parts = notice.split(u':');
        QVariantList arguments;
        for (const QString& argument : parts.mid(2))
            arguments << argument;
        expectedNotices << MainWindowHarness::notice(parts.at(0).toInt(), parts.at(1), arguments);
    }
    QCOMPARE(h.notices(), expectedNotices);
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
    // Going through parameters whose shown value is the stored one (numbers with units are
    // written again, and unquoted file names come back quoted).
    for (const char* parameter : {"Wagon type", "Wagon sound", "Axles", "Release rate", "Comment",
                                  "Engine name", "Lights", "Axles"})
        QVERIFY(h.select(QString::fromLatin1(parameter)));
    QVERIFY(!h.window().engModified());
    QCOMPARE(TokenUtils::GetText(h.window().engTree(), 0, true), before);
    QCOMPARE(h.notices(), QStringList());
}

QTEST_MAIN(TestParameterDisplay)
#include "TestParameterDisplay.moc"
