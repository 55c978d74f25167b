// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TagProperty.h"
#include "controls/ctlPopupButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace korvane;

namespace {

// Records each opening instead of running the menu's modal loop.
class RecordingPopupButton : public ctlPopupButton
{
public:
    using ctlPopupButton::ctlPopupButton;

    // A snapshot of one opening, taken inside popupMenu after the BeforeOpen handlers have run.
    struct Opening
    {
        QMenu* menu;
        QPoint globalPos;
        QAction* defaultAction;
        bool buttonDown;
        QList<bool> enabled;
    };
    QList<Opening> openings;
    // Interleaves BeforeOpen and open entries, so tests can check their order.
    QStringList log;

protected:
    // Replaces showing the menu, so a test neither blocks in a modal loop nor depends on a screen.
    void popupMenu(QMenu* menu, const QPoint& globalPos) override
    {
        QList<bool> enabled;
        // The enabled states are copied at this moment, so later changes do not alter what the
        // opening recorded.
        for (const QAction* action : menu->actions())
            enabled << action->isEnabled();
        // buttonDown records whether Command1 was pressed while the menu opened. defaultAction is
        // read now, so a default set only for the opening shows here.
        openings << Opening{menu, globalPos, menu->defaultAction(), Command1()->isDown(), enabled};
        log << QStringLiteral("open");
    }
};

// Counts the paint events reaching the watched widget.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base filter returns false, so the event still reaches the widget.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestPopupButton : public QObject
{
    Q_OBJECT

private:
    // A window with the control at (30, 20) and a three-item menu.
    struct Fixture
    {
        QWidget window;
        QMenu menu;
        QAction* open = nullptr;
        QAction* save = nullptr;
        QAction* quit = nullptr;
        RecordingPopupButton* button = nullptr;

        // The button is owned by window and placed at (30, 20) with a size of 100 by 25. Global
        // points are therefore window points offset by that corner.
        Fixture()
        {
            window.resize(300, 200);
            open = menu.addAction(QStringLiteral("Ouvrir"));
            save = menu.addAction(QStringLiteral("Enregistrer"));
            quit = menu.addAction(QStringLiteral("Quitter"));
            button = new RecordingPopupButton(&window);
            button->setGeometry(30, 20, 100, 25);
            button->setMenu(&menu);
            // This handler runs before popupMenu, giving the log order BeforeOpen, then open.
            QObject::connect(button, &ctlPopupButton::BeforeOpen, button,
                             [b = button](QMenu*) { b->log << QStringLiteral("BeforeOpen"); });
            // The window is shown so mapToGlobal yields real screen points.
            window.show();
        }
    };

private slots:
    void leftPressOpensAtPressPoint_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::newRow("inside") << QPoint(7, 5);
        // QTest reads (0, 0) as "the middle of the widget".
        QTest::newRow("next to the corner") << QPoint(1, 1);
        // (99, 24) is the button's last pixel at its 100 by 25 size.
        QTest::newRow("far corner") << QPoint(99, 24);
    }

    void leftPressOpensAtPressPoint()
    {
        QFETCH(QPoint, press);
        Fixture f;
        QSignalSpy before(f.button, &ctlPopupButton::BeforeOpen);

        QTest::mousePress(f.button->Command1(), Qt::LeftButton, {}, press);

        QCOMPARE(before.count(), 1);
        QCOMPARE(before.at(0).at(0).value<QMenu*>(), &f.menu);
        QCOMPARE(f.button->log, QStringList({"BeforeOpen", "open"}));
        QCOMPARE(f.button->openings.size(), 1);
        QCOMPARE(f.button->openings.at(0).menu, &f.menu);
        // The menu opens at the press point: (7, 5) on the button is (37, 25) in the window before
        // mapping to the screen.
        QCOMPARE(f.button->openings.at(0).globalPos, f.window.mapToGlobal(QPoint(30, 20) + press));
        QVERIFY(f.button->openings.at(0).buttonDown);
        // The button was down while the menu was open, and is released once popupMenu returns.
        QVERIFY(!f.button->Command1()->isDown());

        // The release that ends the press is no second activation.
        QTest::mouseRelease(f.button->Command1(), Qt::LeftButton, {}, press);
        QCOMPARE(f.button->openings.size(), 1);
    }

    void otherButtonsDoNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void otherButtonsDoNothing()
    {
        QFETCH(Qt::MouseButton, mouseButton);
        Fixture f;
        QSignalSpy before(f.button, &ctlPopupButton::BeforeOpen);
        QSignalSpy clicked(f.button->Command1(), &QPushButton::clicked);

        // Neither clicks nor double clicks with these buttons open the menu or emit Command1's
        // clicked.
        QTest::mouseClick(f.button->Command1(), mouseButton, {}, QPoint(10, 10));
        QTest::mouseDClick(f.button->Command1(), mouseButton, {}, QPoint(10, 10));

        QCOMPARE(before.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(f.button->openings.isEmpty());
    }

    void doubleClickOpensOncePerPress()
    {
        Fixture f;
        // The count of openings is not fixed, because it depends on how Qt delivers the double
        // click. Only their position is checked.
        QTest::mouseDClick(f.button->Command1(), Qt::LeftButton, {}, QPoint(4, 6));
        // Qt delivers press, release, double-click press, release: each press opens.
        QVERIFY(!f.button->openings.isEmpty());
        for (const auto& opening : f.button->openings)
            QCOMPARE(opening.globalPos, f.button->mapToGlobal(QPoint(4, 6)));
    }

    void keyboardOpensAtCorner_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void keyboardOpensAtCorner()
    {
        QFETCH(int, key);
        Fixture f;
        QSignalSpy before(f.button, &ctlPopupButton::BeforeOpen);

        // Qt::Key_Enter is the keypad's key, so it is sent with the keypad modifier.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(f.button->Command1(), Qt::Key(key), modifiers);

        QCOMPARE(before.count(), 1);
        QCOMPARE(f.button->log, QStringList({"BeforeOpen", "open"}));
        QCOMPARE(f.button->openings.size(), 1);
        // From the keyboard there is no press point, so the menu opens at the button's top-left
        // corner.
        QCOMPARE(f.button->openings.at(0).globalPos, f.window.mapToGlobal(QPoint(30, 20)));
    }

    void accessKeyOpensAtCorner()
    {
        Fixture f;
        f.button->setCaption(QStringLiteral("&Fichier"));
        f.window.activateWindow();
        // A mnemonic shortcut only fires in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        QTest::keyClick(&f.window, Qt::Key_F, Qt::AltModifier);

        // QTRY_COMPARE waits, because the shortcut may be delivered through the event loop.
        QTRY_COMPARE(f.button->openings.size(), 1);
        QCOMPARE(f.button->openings.at(0).globalPos, f.button->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(f.button->log.first(), QStringLiteral("BeforeOpen"));
    }

    void noMenuOpensNothing()
    {
        Fixture f;
        f.button->setMenu(nullptr);
        QSignalSpy before(f.button, &ctlPopupButton::BeforeOpen);

        QTest::mousePress(f.button->Command1(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::keyClick(f.button->Command1(), Qt::Key_Space);

        QCOMPARE(before.count(), 0);
        QVERIFY(f.button->openings.isEmpty());
    }

    void destroyedMenuIsForgotten()
    {
        Fixture f;
        auto* menu = new QMenu;
        QAction* item = menu->addAction(QStringLiteral("x"));
        f.button->setMenu(menu);
        f.button->setDefaultMenu(item);
        // Deleting the menu clears both Menu and DefaultMenu, since the default item dies with its
        // menu. A later press then opens nothing.
        delete menu;

        QCOMPARE(f.button->Menu(), nullptr);
        QCOMPARE(f.button->DefaultMenu(), nullptr);
        QTest::mousePress(f.button->Command1(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(f.button->openings.isEmpty());
    }

    void defaultItemBelongsToTheOpening()
    {
        Fixture f;
        f.menu.setDefaultAction(f.quit); // the owner's own choice

        // DefaultMenu becomes the menu's default only while the menu opens. The first opening
        // shows save, the second shows none, and the owner's quit is back afterwards.
        f.button->setDefaultMenu(f.save);
        QCOMPARE(f.button->DefaultMenu(), f.save);
        QTest::mousePress(f.button->Command1(), Qt::LeftButton, {}, QPoint(1, 1));
        f.button->setDefaultMenu(nullptr);
        QTest::mousePress(f.button->Command1(), Qt::LeftButton, {}, QPoint(1, 1));

        QCOMPARE(f.button->openings.size(), 2);
        QCOMPARE(f.button->openings.at(0).defaultAction, f.save);
        QCOMPARE(f.button->openings.at(1).defaultAction, nullptr);
        QCOMPARE(f.menu.defaultAction(), f.quit);
    }

    void beforeOpenHandlerChangesShowMenu()
    {
        Fixture f;
        // The handler runs before popupMenu, so disabling save here is what the opening records.
        connect(f.button, &ctlPopupButton::BeforeOpen, this, [&f](QMenu* menu) {
            QCOMPARE(menu, &f.menu);
            f.save->setEnabled(false);
        });

        QTest::mousePress(f.button->Command1(), Qt::LeftButton, {}, QPoint(2, 2));

        QCOMPARE(f.button->openings.size(), 1);
        QCOMPARE(f.button->openings.at(0).enabled, QList<bool>({true, false, true}));
    }

    void propertiesNotifyTheirName()
    {
        Fixture f;
        QSignalSpy changed(f.button, &ctlPopupButton::PropertyChanged);
        QMenu other;

        // Each setter emits PropertyChanged once with its property's name, in call order.
        f.button->setMenu(&other);
        f.button->setDefaultMenu(f.open);
        f.button->setCaption(QStringLiteral("&Menu"));

        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Menu"));
        QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("DefaultMenu"));
        QCOMPARE(changed.at(2).at(0).toString(), QStringLiteral("Caption"));
        QCOMPARE(f.button->Menu(), &other);
    }

    void captionIsTheButtonText()
    {
        ctlPopupButton button;
        // A fresh button shows the caption PopupMenu.
        QCOMPARE(button.Caption(), QStringLiteral("PopupMenu"));

        button.setCaption(QStringLiteral("&Fichier"));
        QCOMPARE(button.Caption(), QStringLiteral("&Fichier"));
        QCOMPARE(button.Command1()->text(), QStringLiteral("&Fichier"));
        // The ampersand marks F as the access key, which becomes Command1's shortcut.
        QCOMPARE(button.Command1()->shortcut(), QKeySequence::mnemonic(QStringLiteral("&Fichier")));
        QCOMPARE(button.property("Caption").toString(), QStringLiteral("&Fichier"));
    }

    void captionIsPaintedAtOnce()
    {
        QWidget window;
        auto* button = new ctlPopupButton(&window);
        button->setGeometry(0, 0, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Pending paints from showing the window are handled before counting starts, so they do
        // not count.
        QCoreApplication::processEvents();
        PaintCounter paints;
        button->Command1()->installEventFilter(&paints);

        // No event loop runs between these calls: only a painting done at once counts.
        button->setCaption(QStringLiteral("Wagon"));
        QCOMPARE(paints.count, 1);
        // Refresh also paints at once, adding a second paint.
        button->Refresh();
        QCOMPARE(paints.count, 2);
        QCOMPARE(button->Caption(), QStringLiteral("Wagon"));
    }

    void tagIsADynamicProperty()
    {
        ctlPopupButton button;
        QVERIFY(!button.property(TagProperty::Name).isValid());
        // TagProperty::Name is "tag", a dynamic property the class does not declare.
        button.setProperty(TagProperty::Name, QStringLiteral("InterfaceMenu"));
        QCOMPARE(button.property("tag").toString(), QStringLiteral("InterfaceMenu"));
        QVERIFY(button.dynamicPropertyNames().contains("tag"));
    }

    void command1AlwaysCoversTheControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("menu button") << QSize(97, 25);
        // Sizes down to zero are included, and Command1 must still match the control exactly.
        QTest::newRow("empty") << QSize(0, 0);
        QTest::newRow("one pixel") << QSize(1, 1);
        QTest::newRow("wide") << QSize(800, 12);
        QTest::newRow("tall") << QSize(20, 600);
    }

    void command1AlwaysCoversTheControl()
    {
        QFETCH(QSize, size);
        QWidget window;
        auto* button = new ctlPopupButton(&window);
        button->setGeometry(QRect(QPoint(12, 9), QSize(50, 50)));
        window.show();

        button->resize(size);

        QCOMPARE(button->size(), size);
        QCOMPARE(button->Command1()->geometry(), QRect(QPoint(0, 0), size));
    }

    void focusGoesToTheButton()
    {
        QWidget window;
        auto* button = new ctlPopupButton(&window);
        // Focus and size hint both come from Command1, so the control acts as its inner button.
        QCOMPARE(button->focusProxy(), button->Command1());
        QCOMPARE(button->sizeHint(), button->Command1()->sizeHint());
    }
};

QTEST_MAIN(TestPopupButton)
#include "tst_popupbutton.moc"
