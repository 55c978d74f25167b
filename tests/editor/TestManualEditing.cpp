// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"

#include <QTimer>

using namespace korvane;

// Manual editing: the external editor runs on the saved file and the file is read again.
// A small shell script stands in for the editor.
class TestManualEditing : public QObject
{
    Q_OBJECT

private:
    // A script that logs its arguments, one a line, to `log` and then runs `body` with $f set
    // to its last argument (the file).
    static QString writeEditor(MainWindowHarness& h, const QString& log, const QString& body)
    {
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "printf '%s\\n' \"$@\" > '%1'\n"
                                              "for f; do :; done\n"
                                              "%2\n")
                                   .arg(log, body);
        return h.writeFile(QStringLiteral("tools/editor.sh"), script.toUtf8());
    }

    static QStringList lines(const QString& file)
    {
        QString text = QString::fromUtf8(MainWindowHarness::readBytes(file));
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text.split(u'\n');
    }

private slots:
    void editorChangesTheShownValue();
    void editorCommand_data();
    void editorCommand();
    void unsavedChangesComeFirst();
    void missingEditorEntryIsReported();
    void editorThatCannotStart();
    void fileLeftUnreadable();
    void runnerWaitsForTheEditor();
};

void TestManualEditing::editorChangesTheShownValue()
{
    MainWindowHarness h;
    const QString log = h.path(QStringLiteral("editor.log"));
    const QString script = writeEditor(
        h, log,
        QStringLiteral("sed -i 's/MaxReleaseRate ( 2.17 )/MaxReleaseRate ( 4.5 )/' \"$f\""));
    // The command is split into program and arguments; the file is one argument more,
    // blanks included.
    h.prepareLoco(QStringLiteral("/bin/sh %1 --wait").arg(script));
    const QString eng = h.copyFixture(QStringLiteral("Loco.eng"), QStringLiteral("My loco.eng"));
    QVERIFY(h.start(eng));
    QVERIFY(h.select(QStringLiteral("Release rate")));
    const int row = h.list()->currentRow();
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("2.17"));

    h.window().mnuEditionManuelle_Click();
    QCOMPARE(lines(log), QStringList({QStringLiteral("--wait"), eng}));
    QCOMPARE(h.notices(), QStringList());
    // The parameter selected before is shown with the value the editor left.
    QCOMPARE(h.list()->currentRow(), row);
    QCOMPARE(h.window().shownIndex(), row);
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("4.5"));
    QCOMPARE(h.stored(QStringLiteral("Wagon MaxReleaseRate")), QStringLiteral("4.5"));
    QVERIFY(!h.window().engModified());
    QVERIFY(!(h.window().windowState() & Qt::WindowMinimized));

    // Leaving the parameter stores nothing new.
    QVERIFY(h.select(QStringLiteral("Axles")));
    QVERIFY(!h.window().engModified());
}

void TestManualEditing::editorCommand_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("command");

    QTest::newRow("as configured") << "gedit --wait"
                                   << "gedit --wait";
    QTest::newRow("empty") << "" << frmPrincipal::defaultEditorCommand();
}

void TestManualEditing::editorCommand()
{
    QFETCH(QString, editor);
    QFETCH(QString, command);

    MainWindowHarness h;
    const QString eng = h.prepareLoco(editor);
    QVERIFY(h.start(eng));
    QStringList calls;
    h.window().setEditorRunner([&calls](const QString& program, const QString& file) {
        calls << program << file;
        return true;
    });
    h.window().mnuEditionManuelle_Click();
    QCOMPARE(calls, QStringList({command, eng}));
    QVERIFY(!command.isEmpty());
    QCOMPARE(h.notices(), QStringList());
}

void TestManualEditing::unsavedChangesComeFirst()
{
    MainWindowHarness h;
    const QString eng = h.prepareLoco(QStringLiteral("gedit"));
    QVERIFY(h.start(eng));
    bool ran = false;
    h.window().setEditorRunner([&ran](const QString&, const QString&) {
        ran = true;
        return true;
    });
    QVERIFY(h.select(QStringLiteral("Release rate")));
    h.typeValue(QStringLiteral("3"));
    // The change is stored by the command itself, then refused as unsaved.
    h.window().mnuEditionManuelle_Click();
    QCOMPARE(h.notices(),
             QStringList({MainWindowHarness::notice(1, "MessageMustSaveBeforeEditing")}));
    QVERIFY(!ran);
    QVERIFY(h.window().engModified());
    QCOMPARE(h.stored(QStringLiteral("Wagon MaxReleaseRate")), QStringLiteral("3"));

    // Once saved, the editor runs.
    h.clearRecords();
    h.window().mnuEnregistrer_Click();
    h.window().mnuEditionManuelle_Click();
    QVERIFY(ran);
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));
}

void TestManualEditing::missingEditorEntryIsReported()
{
    MainWindowHarness h;
    h.writeFile(QStringLiteral("Configuration.txt"),
                "Config ( param ( Name ( Axles ) Key ( Wagon NumWheels ) Type ( integer ) ) )\n");
    const QString eng = h.copyFixture(QStringLiteral("Loco.eng"), QStringLiteral("Loco.eng"));
    QVERIFY(h.start(eng));
    bool ran = false;
    h.window().setEditorRunner([&ran](const QString&, const QString&) {
        ran = true;
        return true;
    });
    h.window().mnuEditionManuelle_Click();
    QVERIFY(!ran);
    QCOMPARE(h.sink.notices.size(), 1);
    QCOMPARE(h.sink.notices.first().level, 2);
    QVERIFY2(h.sink.notices.first().text.contains(QStringLiteral("Editor")),
             qPrintable(h.sink.notices.first().text));
    // The program goes on.
    QCOMPARE(h.window().engFilePath(), eng);
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("4"));
}

void TestManualEditing::editorThatCannotStart()
{
    MainWindowHarness h;
    const QString missing = h.path(QStringLiteral("no-such-editor"));
    const QString eng = h.prepareLoco(missing);
    QVERIFY(h.start(eng));
    const QString before = TokenUtils::GetText(h.window().engTree(), 0, true);
    h.window().mnuEditionManuelle_Click();
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(
                              2, QStringLiteral("MessageEditorNotStarted"), {missing})}));
    QCOMPARE(TokenUtils::GetText(h.window().engTree(), 0, true), before);
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("4"));
    QVERIFY(!(h.window().windowState() & Qt::WindowMinimized));
}

void TestManualEditing::fileLeftUnreadable()
{
    // Deeper than TokenUtils::kMaxDepth.
    constexpr int kTooDeep = TokenUtils::kMaxDepth + 5;
    MainWindowHarness h;
    const QString log = h.path(QStringLiteral("editor.log"));
    const QString script =
        // Blocks nested deeper than the reader takes (a path with single backslashes, once
        // used here, is now read as the simulator reads it).
        writeEditor(h, log,
                    QStringLiteral("printf 'Wagon ( ' > \"$f\"; i=0; while [ $i -lt %1 ]; do "
                                   "printf 'A ( ' >> \"$f\"; i=$((i+1)); done")
                        .arg(kTooDeep));
    const QString eng = h.prepareLoco(QStringLiteral("/bin/sh ") + script);
    QVERIFY(h.start(eng));
    const QString before = TokenUtils::GetText(h.window().engTree(), 0, true);
    h.window().mnuEditionManuelle_Click();

    // The reader's error is shown; the window keeps the tree it had.
    QCOMPARE(h.sink.notices.size(), 1);
    QCOMPARE(h.sink.notices.first().level, 2);
    QVERIFY2(h.sink.notices.first().text.contains(QStringLiteral("28")),
             qPrintable(h.sink.notices.first().text));
    QCOMPARE(h.window().engFilePath(), eng);
    QCOMPARE(TokenUtils::GetText(h.window().engTree(), 0, true), before);
    QCOMPARE(h.txtValeur()->text(), QStringLiteral("4"));
    // The user's edit stays on disk.
    QCOMPARE(MainWindowHarness::readBytes(eng),
             QByteArray("Wagon ( ") + QByteArray("A ( ").repeated(kTooDeep));
}

void TestManualEditing::runnerWaitsForTheEditor()
{
    MainWindowHarness h;
    const QString log = h.path(QStringLiteral("editor.log"));
    const QString done = h.path(QStringLiteral("done"));
    const QString script =
        writeEditor(h, log, QStringLiteral("sleep 0.5; echo closed > '%1'").arg(done));
    // The program's events go on meanwhile (the window repaints): a timer set to fire long
    // before the editor ends has fired when the runner returns.
    bool timerFired = false;
    QTimer::singleShot(0, [&timerFired] { timerFired = true; });
    QVERIFY(frmPrincipal::runEditorAndWait(QStringLiteral("/bin/sh \"%1\"").arg(script),
                                           h.path(QStringLiteral("a file.eng"))));
    QVERIFY(timerFired);
    // The editor has ended when the runner returns.
    QCOMPARE(MainWindowHarness::readBytes(done), QByteArray("closed\n"));
    QCOMPARE(lines(log), QStringList({h.path(QStringLiteral("a file.eng"))}));
    QVERIFY(!frmPrincipal::runEditorAndWait(h.path(QStringLiteral("missing")), done));
    QVERIFY(!frmPrincipal::runEditorAndWait(QString(), done));
}

QTEST_MAIN(TestManualEditing)
#include "TestManualEditing.moc"
