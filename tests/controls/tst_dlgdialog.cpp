// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "controls/CheckedFileDialog.h"
#include "controls/dlgDialog.h"
#include "util/Error.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using korvane::test::expectError;

namespace {

const QChar nul(0);

// Writes an expected stored filter readably: each bar becomes a nul, so "A|*.a||" stands for A,
// nul, *.a, nul, nul.
QString nuls(const QString& withBars)
{
    // QString::replace changes the string in place, so the const argument is copied first.
    QString text = withBars;
    return text.replace(u'|', nul);
}

// Gives ShowDialog's kind to the tests; the program itself only uses ShowOpen and ShowSave.
class TestableDialog : public dlgDialog
{
public:
    using dlgDialog::ShowDialog;
};

// Whether a dialog has a name filter selected. Qt gives the selection back either whole or,
// as the dialog shows it, without its "(patterns)" part, depending on its version.
bool isSelected(const QFileDialog& dialog, const QString& filter)
{
    const QString selected = dialog.selectedNameFilter();
    // For "Tous les fichiers (*.*) (*)" the short form cuts at the last " (" and gives "Tous les
    // fichiers (*.*)". If there is no " (", lastIndexOf returns -1 and left(-1) keeps the whole
    // filter.
    return selected == filter || selected == filter.left(filter.lastIndexOf(u" (")).simplified();
}

// What a test's stand-in user saw, and what it answers.
struct ScriptedUser
{
    // Returned as the dialog's result. nullopt plays the user cancelling, and a path plays the
    // user accepting that path.
    std::optional<QString> answer;
    QString pickFilter; // a name filter to select before answering, if any
    // Counts presenter calls, so a test can prove whether a dialog was handed over at all.
    int calls = 0;
    // The mode and visibility are recorded while the presenter runs. The mode shows which kind of
    // dialog was built. The visibility shows whether the dialog was already on screen when handed
    // over.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool visible = false;

    void install()
    {
        // The lambda captures this, so the ScriptedUser must outlive every dialog shown until
        // cleanup replaces the presenter.
        dlgDialog::setPresenter([this](QFileDialog& dialog) {
            ++calls;
            acceptMode = dialog.acceptMode();
            visible = dialog.isVisible();
            // Selecting a filter here plays the user switching file types, which ShowDialog then
            // reads back into FilterIndex.
            if (!pickFilter.isEmpty())
                dialog.selectNameFilter(pickFilter);
            return answer;
        });
    }
};

} // namespace

class TestDlgDialog : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function and every data row, so each one starts with this
    // failing presenter.
    void init()
    {
        // Any dialog a test forgets to answer fails at once instead of waiting for a user.
        dlgDialog::setPresenter([](QFileDialog&) -> std::optional<QString> {
            // QFAIL records the failure and returns from the enclosing function, which must return
            // void. It therefore sits in an immediately called lambda, and the presenter itself
            // still returns nullopt, a cancel.
            [] { QFAIL("unexpected file dialog"); }();
            return std::nullopt;
        });
    }

    // An empty presenter is installed after each test, so no lambda capturing a finished test's
    // locals stays in place.
    void cleanup() { dlgDialog::setPresenter({}); }

    void defaults()
    {
        dlgDialog d;
        QCOMPARE(d.MaxFileSize(), qint16(260));
        // A fresh object starts in the root folder followed by one nul, and with the all-files
        // filter stored in its nul form at index 1.
        QCOMPARE(d.InitDir(), QDir::rootPath() + nul);
        QCOMPARE(d.flags(), 0);
        QCOMPARE(d.hWnd(), nullptr);
        QCOMPARE(d.Filter(), nuls("All Files (*.*)|*.*||"));
        QCOMPARE(d.FilterIndex(), qint16(1));
        QCOMPARE(d.FileTitle(), QString());
        QCOMPARE(d.FileName(), QString());
        QCOMPARE(d.DialogTitle(), QString());
        QCOMPARE(d.DefaultExt(), QString());
        QCOMPARE(d.FileExt(), qint16(0));
        QVERIFY(!d.CancelError());
        QVERIFY(!d.CancelPressed());
    }

    void filterStorage_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        // In the stored form, bars become nuls and the string ends in exactly two nuls. A single
        // trailing bar gains one, two trailing bars are kept, and an empty or bar-less filter
        // gains two.
        QTest::newRow("pairs") << "Fichiers *.eng|*.eng|Tous les fichiers (*.*)|*.*"
                               << nuls("Fichiers *.eng|*.eng|Tous les fichiers (*.*)|*.*||");
        QTest::newRow("ends in a bar") << "A|*.a|" << nuls("A|*.a||");
        QTest::newRow("ends in two bars") << "A|*.a||" << nuls("A|*.a||");
        QTest::newRow("empty") << "" << nuls("||");
        QTest::newRow("no bar") << "A" << nuls("A||");
    }

    void filterStorage()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        dlgDialog d;
        d.setFilter(given);
        QCOMPARE(d.Filter(), stored);
    }

    void initDirGainsOneNul()
    {
        dlgDialog d;
        d.setInitDir(QStringLiteral("/home/user/trains"));
        // A path gains exactly one nul. An empty path leaves just that nul and does not fall back
        // to the root folder of the default.
        QCOMPARE(d.InitDir(), QStringLiteral("/home/user/trains") + nul);
        d.setInitDir(QString());
        QCOMPARE(d.InitDir(), QString(nul));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Each description and pattern pair becomes "description (patterns)". The pattern *.*
        // becomes *, so the default gives "All Files (*.*) (*)".
        QTest::newRow("default") << "All Files (*.*)|*.*" << QStringList{"All Files (*.*) (*)"};
        QTest::newRow("open an engine")
            << "Fichiers *.eng|*.eng|Tous les fichiers (*.*)|*.*"
            << QStringList{"Fichiers *.eng (*.eng)", "Tous les fichiers (*.*) (*)"};
        QTest::newRow("save as") << "Fichiers *.wag|*.wag|Tous les fichiers (*.*)|*.*"
                                 << QStringList{"Fichiers *.wag (*.wag)",
                                                "Tous les fichiers (*.*) (*)"};
        QTest::newRow("file parameter")
            << "Son de cabine (*.sms)|*.sms|Tous les fichiers (*.*)|*.*"
            << QStringList{"Son de cabine (*.sms) (*.sms)", "Tous les fichiers (*.*) (*)"};
        // Semicolon-separated patterns are joined with single spaces. Blanks around them are
        // dropped, and empty ones are left out, as the trailing semicolon of the next row shows.
        QTest::newRow("several patterns")
            << "Textures|*.ace;*.dds" << QStringList{"Textures (*.ace *.dds)"};
        QTest::newRow("blanks around patterns")
            << "Textures|*.ace ; *.dds;" << QStringList{"Textures (*.ace *.dds)"};
        QTest::newRow("ends in a bar") << "A|*.a|" << QStringList{"A (*.a)"};
        // A description with no pattern after it is dropped. An empty description or empty pattern
        // ends the list, so "A||B|*.b" yields nothing at all.
        QTest::newRow("description without pattern") << "A|*.a|B" << QStringList{"A (*.a)"};
        QTest::newRow("empty item ends the list") << "A|*.a||B|*.b" << QStringList{"A (*.a)"};
        QTest::newRow("empty pattern ends the list") << "A||B|*.b" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        dlgDialog d;
        d.setFilter(filter);
        // nameFilters reads the stored, nul-separated form, so the filter passes through setFilter
        // first.
        QCOMPARE(dlgDialog::nameFilters(d.Filter()), expected);
        // When no filter results, only the parsing is checked and no dialog is built.
        if (!expected.isEmpty())
            QCOMPARE(d.buildDialog(0)->nameFilters(), expected);
    }

    void dialogShowsDescriptionsOnly()
    {
        dlgDialog d;
        d.setFilter(QStringLiteral("Fichiers *.eng|*.eng|Tous les fichiers (*.*)|*.*"));
        const auto dialog = d.buildDialog(0);
        // fileTypeCombo is the type chooser inside Qt's widget dialog. Its items are the
        // descriptions without the appended pattern lists.
        const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("Fichiers *.eng"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Tous les fichiers (*.*)"));
    }

    void optionBits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("mustExist");
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::addColumn<bool>("pathMustExist");
        QTest::addColumn<bool>("noReadOnlyReturn");
        QTest::addColumn<bool>("resolveSymlinks");
        QTest::addColumn<bool>("showHidden");
        // kind flags save mustExist confirm path noRO resolve hidden
        QTest::newRow("editor open")
            << 0 << 0x280804 << false << false << true << true << false << true << false;
        // Each row pairs a kind and a flags value with the options the built dialog must carry.
        // Kind 0 builds an open dialog and kind 1 a save dialog.
        QTest::newRow("editor save as")
            << 1 << 0x278802 << true << false << true << true << true << true << false;
        // With no flags, a save dialog asks no overwrite question, resolves links and shows no
        // hidden files.
        QTest::newRow("save, no prompt")
            << 1 << 0 << true << false << false << false << false << true << false;
        QTest::newRow("open, file must exist")
            << 0 << 0x1000 << false << true << true << true << false << true << false;
        QTest::newRow("links kept")
            << 0 << 0x100000 << false << false << true << false << false << false << false;
        QTest::newRow("hidden shown")
            << 1 << 0x10000002 << true << false << true << false << false << true << true;
    }

    void optionBits()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(bool, save);
        QFETCH(bool, mustExist);
        QFETCH(bool, confirmOverwrite);
        QFETCH(bool, pathMustExist);
        QFETCH(bool, noReadOnlyReturn);
        QFETCH(bool, resolveSymlinks);
        QFETCH(bool, showHidden);
        dlgDialog d;
        d.setFlags(flags);

        const auto built = d.buildDialog(qint16(kind));
        // Only CheckedFileDialog carries pathMustExist and noReadOnlyReturn, so the cast must
        // succeed for both kinds that build.
        auto* dialog = dynamic_cast<CheckedFileDialog*>(built.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        QCOMPARE(!dialog->testOption(QFileDialog::DontConfirmOverwrite), confirmOverwrite);
        QCOMPARE(dialog->pathMustExist(), pathMustExist);
        QCOMPARE(dialog->noReadOnlyReturn(), noReadOnlyReturn);
        QCOMPARE(!dialog->testOption(QFileDialog::DontResolveSymlinks), resolveSymlinks);
        QCOMPARE(dialog->filter().testFlag(QDir::Hidden), showHidden);
        // Every built dialog is Qt's widget dialog, and buildDialog leaves it hidden. Showing it
        // is left to the presenter.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(!dialog->isVisible());
    }

    void startingPair_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("selected");
        // FilterIndex counts from 1. A value of 0, a negative value or one past the last pair all
        // select the first pair.
        QTest::newRow("0, as the editor passes") << 0 << "A (*.a)";
        QTest::newRow("1") << 1 << "A (*.a)";
        QTest::newRow("2") << 2 << "B (*.b)";
        QTest::newRow("3") << 3 << "Tout (*.*) (*)";
        QTest::newRow("past the end") << 4 << "A (*.a)";
        QTest::newRow("negative") << -1 << "A (*.a)";
    }

    void startingPair()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, selected);
        dlgDialog d;
        d.setFilter(QStringLiteral("A|*.a|B|*.b|Tout (*.*)|*.*"));
        d.setFilterIndex(qint16(filterIndex));
        // Kind 1 builds a save dialog. isSelected accepts either form Qt reports for the
        // selection.
        QVERIFY(isSelected(*d.buildDialog(1), selected));
    }

    void dialogSetup()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QWidget owner;
        dlgDialog d;
        d.setHWnd(&owner);
        d.setInitDir(folder.path());
        d.setFileName(QStringLiteral("locomotive.eng"));
        d.setDialogTitle(QStringLiteral("Choisir"));
        d.setDefaultExt(QStringLiteral("eng"));

        const auto dialog = d.buildDialog(0);
        QCOMPARE(dialog->parentWidget(), &owner);
        // Both sides are made canonical, so a symbolic link in the temporary folder's path does
        // not make the same folder compare unequal.
        QCOMPARE(QFileInfo(dialog->directory().path()).canonicalFilePath(),
                 QFileInfo(folder.path()).canonicalFilePath());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choisir"));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("eng"));
        // fileNameEdit is the name field of Qt's widget dialog, which should hold the preset
        // FileName.
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("locomotive.eng"));

        // No title of ours: Qt's own, which names the kind of dialog.
        d.setDialogTitle(QString());
        // Only the emptiness of the title is checked, since Qt's wording is not fixed.
        QVERIFY(!d.buildDialog(1)->windowTitle().isEmpty());
    }

    void missingInitialFolderIsIgnored()
    {
        dlgDialog d;
        d.setInitDir(QStringLiteral("/no/such/folder/here"));
        // Only checks that the missing path is not used as the start folder. Which folder is used
        // instead is left open.
        QVERIFY(d.buildDialog(0)->directory().path() != QStringLiteral("/no/such/folder/here"));
    }

    void cancelRaisesWithCancelError()
    {
        ScriptedUser user;
        user.install();
        dlgDialog d;
        d.setCancelError(true);
        d.setFileName(QStringLiteral("before.eng"));
        d.setFlags(0x280804);

        // expectError checks the error number and the source, and returns the Error for further
        // checks.
        const std::optional<Error> e =
            expectError(32755, QStringLiteral("dlgDialog.ShowDialog"), [&] { d.ShowOpen(); });
        QVERIFY(e);
        QCOMPARE(e->description(), QStringLiteral("Cancel was selected"));
        QCOMPARE(user.calls, 1);
        // The presenter saw a hidden dialog: it is handed over before being shown.
        QVERIFY(!user.visible);
        QVERIFY(d.CancelPressed());
        // On a cancel, FileName and flags keep what the caller set, while CancelPressed is already
        // set when the error is raised.
        QCOMPARE(d.FileName(), QStringLiteral("before.eng"));
        QCOMPARE(d.flags(), 0x280804);
    }

    void cancelWithoutCancelError()
    {
        ScriptedUser user;
        user.install();
        dlgDialog d;
        d.setFileName(QStringLiteral("before.eng"));
        d.setFileTitle(QStringLiteral("before.eng"));
        d.setFilter(QStringLiteral("A|*.a|B|*.b"));
        d.setFilterIndex(2);

        // Without CancelError a cancel returns normally. Every property stays as before, and
        // FileExt stays 0.
        d.ShowSave();

        QCOMPARE(user.calls, 1);
        QCOMPARE(user.acceptMode, QFileDialog::AcceptSave);
        QVERIFY(d.CancelPressed());
        QCOMPARE(d.FileName(), QStringLiteral("before.eng"));
        QCOMPARE(d.FileTitle(), QStringLiteral("before.eng"));
        QCOMPARE(d.FilterIndex(), qint16(2));
        QCOMPARE(d.FileExt(), qint16(0));
    }

    void otherKindIsACancel()
    {
        ScriptedUser user;
        user.answer = QStringLiteral("/tmp/x.eng");
        user.install();
        TestableDialog d;
        // Kind 2 builds no dialog, so ShowDialog acts as a cancel without calling the presenter.
        // With CancelError set it raises instead, as kind -1 shows.
        QCOMPARE(d.buildDialog(2), nullptr);

        d.ShowDialog(2);
        QVERIFY(d.CancelPressed());
        QCOMPARE(d.FileName(), QString());

        d.setCancelError(true);
        QVERIFY_THROWS_EXCEPTION(Error, d.ShowDialog(-1));
        QCOMPARE(user.calls, 0);
    }

    void choiceFillsTheProperties()
    {
        ScriptedUser user;
        user.answer = QStringLiteral("/home/user/trains/Dash9.eng");
        // The presenter selects the second pair before answering, so FilterIndex comes back as 2
        // although 0 was given.
        user.pickFilter = QStringLiteral("Tous les fichiers (*.*) (*)");
        user.install();
        dlgDialog d;
        d.setCancelError(true);
        d.setFlags(0x280804);
        d.setInitDir(QStringLiteral("/home/user"));
        d.setFileName(QStringLiteral("a-much-longer-preset-name.eng"));
        const QString filter = QStringLiteral("Fichiers *.eng|*.eng|Tous les fichiers (*.*)|*.*");
        d.setFilter(filter);
        d.setFilterIndex(0);
        d.setDialogTitle(QStringLiteral("Ouvrir"));

        d.ShowOpen();

        QCOMPARE(user.acceptMode, QFileDialog::AcceptOpen);
        QVERIFY(!d.CancelPressed());
        QCOMPARE(d.FileName(), QStringLiteral("/home/user/trains/Dash9.eng"));
        QCOMPARE(d.FileTitle(), QStringLiteral("Dash9.eng"));
        // FileExt is the length of the path up to and including the last dot of the name, 24 here.
        // That is where the extension starts, counted from 1.
        QCOMPARE(d.FileExt(), qint16(QStringLiteral("/home/user/trains/Dash9.").size()));
        QCOMPARE(d.FilterIndex(), qint16(2));
        // No DefaultExt is set, so the flags come back unchanged.
        QCOMPARE(d.flags(), 0x280804);
        // What the caller set is kept for the next dialog.
        QCOMPARE(d.Filter(), nuls(filter + "||"));
        QCOMPARE(d.InitDir(), QStringLiteral("/home/user") + nul);
        QCOMPARE(d.DialogTitle(), QStringLiteral("Ouvrir"));

        // The next dialog starts from the pair and name given back.
        user.pickFilter.clear();
        user.answer = QStringLiteral("/tmp/other.eng");
        // This presenter checks that the second dialog starts on the pair chosen last time and
        // keeps the title. It captures user by reference for its answer.
        dlgDialog::setPresenter([&](QFileDialog& dialog) -> std::optional<QString> {
            [&] {
                QVERIFY(isSelected(dialog, QStringLiteral("Tous les fichiers (*.*) (*)")));
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Ouvrir"));
            }();
            return user.answer;
        });
        d.ShowSave();
        QCOMPARE(d.FileName(), QStringLiteral("/tmp/other.eng"));
        QCOMPARE(d.FilterIndex(), qint16(2));
    }

    void fileParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("ext");
        // FileExt as traced: "/a/b.eng" gives 5, the length of "/a/b.". With no dot in the name,
        // as in README or "/a.d/b", it is the full path length. A name ending in a dot gives 0,
        // and a leading dot counts, so "/a/.hidden" gives 4.
        QTest::newRow("extension") << "/a/b.eng"
                                   << "b.eng" << 5;
        QTest::newRow("two dots") << "/a/b.c.eng"
                                  << "b.c.eng" << 7;
        QTest::newRow("no extension") << "/a/README"
                                      << "README" << 9;
        QTest::newRow("dot in the folder only") << "/a.d/b"
                                                << "b" << 6;
        QTest::newRow("ends with a dot") << "/a/b."
                                         << "b." << 0;
        QTest::newRow("dot first") << "/a/.hidden"
                                   << ".hidden" << 4;
        // A name may end in a blank on this system: it is kept.
        QTest::newRow("trailing blank") << "/a/b.eng "
                                        << "b.eng " << 5;
    }

    void fileParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(int, ext);
        ScriptedUser user;
        user.answer = path;
        user.install();
        dlgDialog d;
        d.ShowOpen();
        QCOMPARE(d.FileName(), path);
        QCOMPARE(d.FileTitle(), title);
        QCOMPARE(d.FileExt(), qint16(ext));
    }

    void extensionDifferentBit_data()
    {
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<int>("flagsIn");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("flagsOut");
        // Bit 0x400 is set when the chosen extension differs from DefaultExt and cleared when it
        // matches. The match ignores letter case and a leading dot. A name without an extension
        // sets the bit, and an empty DefaultExt leaves the flags as given.
        QTest::newRow("same extension") << "eng" << 0x400 << "/t/a.eng" << 0;
        QTest::newRow("letter case") << ".eng" << 0x802 << "/t/a.ENG" << 0x802;
        QTest::newRow("other extension") << "eng" << 0x802 << "/t/a.wag" << 0xC02;
        QTest::newRow("none") << "eng" << 0 << "/t/a" << 0x400;
        QTest::newRow("no default extension") << "" << 0x402 << "/t/a.wag" << 0x402;
    }

    void extensionDifferentBit()
    {
        QFETCH(QString, defaultExt);
        QFETCH(int, flagsIn);
        QFETCH(QString, chosen);
        QFETCH(int, flagsOut);
        ScriptedUser user;
        user.answer = chosen;
        user.install();
        dlgDialog d;
        d.setDefaultExt(defaultExt);
        d.setFlags(flagsIn);
        d.ShowSave();
        QCOMPARE(d.flags(), flagsOut);
        // DefaultExt itself is kept as given, leading dot included.
        QCOMPARE(d.DefaultExt(), defaultExt);
    }

    void presetTooLongFailsBeforeTheDialog_data()
    {
        QTest::addColumn<int>("maxFileSize");
        QTest::addColumn<int>("fileNameLength");
        QTest::addColumn<int>("fileTitleLength");
        QTest::addColumn<bool>("fails");
        // A preset name must be shorter than MaxFileSize: 259 fits in 260 and 260 does not. A size
        // of 0 fails even with an empty name. A 260-character title fails even with a size of
        // 1000.
        QTest::newRow("name fits") << 260 << 259 << 0 << false;
        QTest::newRow("name fills the buffer") << 260 << 260 << 0 << true;
        QTest::newRow("small buffer") << 10 << 10 << 0 << true;
        QTest::newRow("no buffer") << 0 << 0 << 0 << true;
        QTest::newRow("title fits") << 260 << 0 << 259 << false;
        QTest::newRow("title too long") << 1000 << 0 << 260 << true;
    }

    void presetTooLongFailsBeforeTheDialog()
    {
        QFETCH(int, maxFileSize);
        QFETCH(int, fileNameLength);
        QFETCH(int, fileTitleLength);
        QFETCH(bool, fails);
        ScriptedUser user;
        user.answer = QStringLiteral("/t/a.eng");
        user.install();
        dlgDialog d;
        d.setMaxFileSize(qint16(maxFileSize));
        d.setFileName(QString(fileNameLength, u'n'));
        d.setFileTitle(QString(fileTitleLength, u't'));

        if (fails) {
            // The error comes before the presenter is called, and FileName and CancelPressed stay
            // untouched.
            QVERIFY(expectError(5, QStringLiteral("dlgDialog.ShowDialog"), [&] { d.ShowOpen(); }));
            QCOMPARE(user.calls, 0);
            QVERIFY(!d.CancelPressed());
            QCOMPARE(d.FileName().size(), fileNameLength);
        } else {
            d.ShowOpen();
            QCOMPARE(user.calls, 1);
            QCOMPARE(d.FileName(), QStringLiteral("/t/a.eng"));
        }
    }

    void chosenPathMustFitTheBuffer()
    {
        ScriptedUser user;
        user.answer = QStringLiteral("/t/abcd.eng"); // 11 characters
        user.install();
        dlgDialog d;
        d.setCancelError(true);
        // The chosen path follows the same rule as the preset, so 11 characters need a size of at
        // least 12. A path that does not fit counts as a cancel: CancelPressed is set, FileName is
        // not filled, and CancelError raises.
        d.setMaxFileSize(11);
        QVERIFY_THROWS_EXCEPTION(Error, d.ShowOpen());
        QVERIFY(d.CancelPressed());
        QCOMPARE(d.FileName(), QString());

        d.setMaxFileSize(12);
        d.ShowOpen();
        QVERIFY(!d.CancelPressed());
        QCOMPARE(d.FileName(), QStringLiteral("/t/abcd.eng"));
    }

    void folderMustExist()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        CheckedFileDialog dialog;
        const QString missing = folder.filePath(QStringLiteral("missing/a.eng"));
        const QString present = folder.filePath(QStringLiteral("a.eng"));

        // refusal gives an empty string to accept a path and otherwise a message. With
        // pathMustExist off, a missing folder is accepted.
        QCOMPARE(dialog.refusal(missing), QString());
        dialog.setPathMustExist(true);
        // The message names the missing folder, not the file inside it.
        QVERIFY(dialog.refusal(missing).contains(folder.filePath(QStringLiteral("missing"))));
        QCOMPARE(dialog.refusal(present), QString());
        // Accepting a folder's name opens it: never declined.
        QCOMPARE(dialog.refusal(folder.path()), QString());
    }

    void readOnlyFileDeclined()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("locked.eng"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CheckedFileDialog dialog;
        dialog.setNoReadOnlyReturn(true);
        QCOMPARE(dialog.refusal(path), QString());

        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser));
        // An account that may write read-only files would get no refusal, so the test is skipped
        // rather than failed.
        if (QFileInfo(path).isWritable())
            QSKIP("this account may write read-only files");
        QVERIFY(dialog.refusal(path).contains(QStringLiteral("locked.eng")));
        dialog.setNoReadOnlyReturn(false);
        QCOMPARE(dialog.refusal(path), QString());
    }

    void writeProtectedFolderDeclined()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile dir(folder.path());
        // The old permissions are kept so they can be restored before any check or skip, letting
        // QTemporaryDir remove the folder.
        const QFileDevice::Permissions old = dir.permissions();
        QVERIFY(dir.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const bool writable = QFileInfo(folder.path()).isWritable();
        CheckedFileDialog dialog;
        dialog.setNoReadOnlyReturn(true);
        // The refusal is taken while the folder is protected. Only the writable check made earlier
        // decides whether it can be tested.
        const QString refusal = dialog.refusal(folder.filePath(QStringLiteral("new.eng")));
        QVERIFY(dir.setPermissions(old));
        if (writable)
            QSKIP("this account may write into write-protected folders");
        QVERIFY(!refusal.isEmpty());
    }
};

QTEST_MAIN(TestDlgDialog)
#include "tst_dlgdialog.moc"
