// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowHarness.h"
#include "TreeDescribe.h"
#include "editor/ParameterEdit.h"

#include <QDirIterator>

using namespace korvane;
using korvane::test::describe;

namespace {

// The real authors' files beside the repository, and our own sample engine.
QStringList vehicleFiles()
{
    QStringList files{QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng")};
    QDirIterator it(QStringLiteral(KORVANE_CORPUS),
                    {QStringLiteral("*.eng"), QStringLiteral("*.wag")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// A new value of the right kind for what a parameter shows.
QString newText(const ParameterEdit& edit)
{
    if (edit.editor() == ParameterEdit::Editor::File)
        return QStringLiteral("Korvane-test.file");
    if (edit.type().compare(QStringLiteral("string"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Korvane test");
    // A number other than the one shown.
    return edit.text() == QStringLiteral("7") ? QStringLiteral("8") : QStringLiteral("7");
}

} // namespace

// The editor on real files with the shipped configuration.
class TestRealFiles : public QObject
{
    Q_OBJECT
private slots:
    void browsingChangesNothing_data();
    void browsingChangesNothing();
    void oneEditChangesOneValue_data();
    void oneEditChangesOneValue();

private:
    // Changes the first value of that editor kind the file holds, saves, and checks the
    // saved tree; counts the edit made.
    static void editOne(const QString& source, ParameterEdit::Editor editor, int* edits);
    // Starts the window with the shipped configuration on a copy of `source`.
    static QString start(MainWindowHarness& h, const QString& source)
    {
        h.writeFile(QStringLiteral("Configuration.txt"),
                    MainWindowHarness::readBytes(
                        QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt")));
        const QString copy =
            h.writeFile(QStringLiteral("TRAINSET/Car/") + QFileInfo(source).fileName(),
                        MainWindowHarness::readBytes(source));
        return h.start(copy) ? copy : QString();
    }
};

void TestRealFiles::browsingChangesNothing_data()
{
    QTest::addColumn<QString>("source");
    for (const QString& file : vehicleFiles())
        QTest::newRow(qPrintable(QFileInfo(file).fileName().right(60))) << file;
}

void TestRealFiles::browsingChangesNothing()
{
    QFETCH(QString, source);
    MainWindowHarness h;
    const QString copy = start(h, source);
    QVERIFY(!copy.isEmpty());
    const QByteArray before = MainWindowHarness::readBytes(copy);

    // Every parameter in turn, down the list as with the Down key, and back up.
    for (int row = 0; row < h.list()->count(); ++row)
        h.list()->setCurrentRow(row);
    for (int row = h.list()->count() - 1; row >= 0; --row)
        h.list()->setCurrentRow(row);
    QVERIFY(!h.window().engModified());
    h.window().close();

    QCOMPARE(h.notices(), QStringList());
    QCOMPARE(h.questions, QStringList());
    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(MainWindowHarness::readBytes(copy), before);
    QVERIFY(!QFile::exists(copy + QStringLiteral(".bak")));
}

void TestRealFiles::oneEditChangesOneValue_data()
{
    browsingChangesNothing_data();
}

void TestRealFiles::oneEditChangesOneValue()
{
    QFETCH(QString, source);
    int edits = 0;
    for (const ParameterEdit::Editor editor :
         {ParameterEdit::Editor::Text, ParameterEdit::Editor::NumberAndUnit,
          ParameterEdit::Editor::Choices, ParameterEdit::Editor::File}) {
        editOne(source, editor, &edits);
        if (QTest::currentTestFailed())
            return;
    }
    if (edits == 0)
        QSKIP("the file holds no value of a shipped parameter");
}

void TestRealFiles::editOne(const QString& source, ParameterEdit::Editor editor, int* edits)
{
    MainWindowHarness h;
    const QString copy = start(h, source);
    QVERIFY(!copy.isEmpty());
    const OptionValue original = TokenUtils::ReadFile(copy, true);

    // The first parameter of that kind that the file holds.
    int row = 0;
    for (; row < h.list()->count(); ++row) {
        // Group headers are not parameters.
        if (h.isHeader(row))
            continue;
        h.list()->setCurrentRow(row);
        const ParameterEdit* edit = h.window().currentEdit();
        if (edit && edit->editor() == editor && edit->origin() == ParameterEdit::Origin::File)
            break;
    }
    if (row == h.list()->count())
        return;
    ++*edits;
    const ParameterEdit shown = *h.window().currentEdit();
    const int nextChoice =
        shown.choices().isEmpty() ? -1 : (shown.choice() + 1) % int(shown.choices().size());
    if (editor == ParameterEdit::Editor::Choices) {
        h.pickChoice(nextChoice);
    } else {
        h.typeValue(newText(shown));
        // A file that does not exist is stored when the user says so.
        if (editor == ParameterEdit::Editor::File)
            h.answers << true;
    }
    h.window().mnuEnregistrer_Click();
    QCOMPARE(h.unexpected, QStringList());
    QCOMPARE(h.notices(), QStringList({MainWindowHarness::notice(0, "MessageSaveDone")}));

    // The window shows what was given, read back from the tree.
    const ParameterEdit* after = h.window().currentEdit();
    QVERIFY(after);
    if (editor == ParameterEdit::Editor::Choices)
        QCOMPARE(after->choice(), nextChoice);
    else
        QCOMPARE(after->text(), newText(shown));

    // The saved file differs from the original at that one value (the one the simulator
    // uses, the last of duplicates) and nowhere else.
    VehicleDocument before;
    before.open(source);
    VehicleDocument saved;
    saved.open(copy);
    const OptionValue was = TokenUtils::GetValue(before.effectiveTree(), shown.key());
    QVERIFY2(describe(TokenUtils::GetValue(saved.effectiveTree(), shown.key())) != describe(was),
             qPrintable(shown.key() + QStringLiteral(" ") + describe(was)));
    QVERIFY(was.isText());
    QVERIFY(saved.setValue(shown.key(), was.text()));
    QCOMPARE(describe(saved.tree()), describe(original));
}

QTEST_MAIN(TestRealFiles)
#include "TestRealFiles.moc"
