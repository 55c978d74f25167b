// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"

#include "editor/FindingsDialog.h"

#include <QTreeWidget>

using namespace korvane;

namespace {

// The rows of the findings dialog as "LINE:COLUMN message".
struct Shown
{
    QString title;
    QStringList rows;
};

} // namespace

// The window's findings for the open file: a count in the note line and File › Check….
class TestWindowFindings : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        FindingsDialog::setPresenter([this](FindingsDialog& dialog) {
            Shown shown{dialog.windowTitle(), {}};
            QTreeWidget* list = dialog.list();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = list->topLevelItem(i);
                shown.rows << row->text(0) + u':' + row->text(1) + u' ' + row->text(2);
            }
            m_shown << shown;
        });
        m_shown.clear();
    }
    void cleanup() { FindingsDialog::setPresenter({}); }

    void checkListsTheFindings()
    {
        MainWindowHarness h;
        QVERIFY(h.start(h.prepareLoco()));
        h.window().mnuVerifier_Click();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].title, MainWindowHarness::message("MessageFindingsCount", {2}));
        // Loco.eng writes its wheel radius "0.5 m" and names a cab view that is not there.
        QCOMPARE(m_shown[0].rows.size(), 2);
        QVERIFY2(m_shown[0].rows[0].startsWith(QStringLiteral("13:2 Wheel radius: ")),
                 qPrintable(m_shown[0].rows[0]));
        QVERIFY2(m_shown[0].rows[1].startsWith(QStringLiteral("22:12 cab view Loco.cvf not found")),
                 qPrintable(m_shown[0].rows[1]));
        QCOMPARE(h.notices(), QStringList());

        // The missing file put in place, a save checks the file again.
        h.writeFile(QStringLiteral("CABVIEW/Loco.cvf"), "cab");
        QVERIFY(h.select(QStringLiteral("Axles")));
        h.typeValue(QStringLiteral("6"));
        h.window().mnuEnregistrer_Click();
        QCOMPARE(h.window().findings().size(), 1);
        QCOMPARE(h.control<QLabel>("lblNote")->text(),
                 MainWindowHarness::message("MessageFindingsCount", {1}));
    }

    // A path written with single backslashes used to refuse the whole file; it opens, read
    // as the simulator reads it, and the escapes are listed where they stand.
    void badEscapesOpenWithFindings()
    {
        MainWindowHarness h;
        h.prepareLoco();
        const QString broken =
            h.copyFixture(QStringLiteral("Broken.eng"), QStringLiteral("Broken.eng"));
        QVERIFY(h.start(broken));
        QCOMPARE(h.notices(), QStringList());
        QCOMPARE(h.window().engFilePath(), broken);
        h.window().mnuVerifier_Click();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].rows.size(), 2);
        QVERIFY(m_shown[0].rows[0].startsWith(QStringLiteral("5:12 \\T is no escape")));
        QVERIFY(m_shown[0].rows[1].startsWith(QStringLiteral("5:19 \\B is no escape")));
    }

    void noFileNoDialog()
    {
        MainWindowHarness h;
        h.prepareLoco();
        QVERIFY(h.start());
        h.window().mnuVerifier_Click();
        QVERIFY(m_shown.isEmpty());
    }

private:
    QList<Shown> m_shown;
};

QTEST_MAIN(TestWindowFindings)
#include "TestWindowFindings.moc"
