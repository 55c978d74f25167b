// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/dlgDialog.h"

#include "controls/CheckedFileDialog.h"
#include "util/Error.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

namespace {

constexpr QChar kNul = QChar(0);
// The file-title buffer has this many characters whatever MaxFileSize says.
constexpr int kFileTitleSize = 260;

// A function-local static, so a single presenter serves every dlgDialog in the process; it is
// empty until setPresenter is called.
dlgDialog::Presenter& installedPresenter()
{
    static dlgDialog::Presenter instance;
    return instance;
}

// For example "C:\" followed by a NUL gives "C:\"; text with no NUL comes back unchanged.
QString upToNul(const QString& text)
{
    const qsizetype nul = text.indexOf(kNul);
    return nul < 0 ? text : text.left(nul);
}

// Empty pieces are dropped, so "*.txt; *.*;" becomes "*.txt *".
QString qtPatterns(const QString& windowsPatterns)
{
    QStringList patterns;
    for (const QString& piece : windowsPatterns.split(u';')) {
        const QString pattern = piece.trimmed();
        if (pattern.isEmpty())
            continue;
        // On Windows "*.*" matches every file; here it would skip names without a dot.
        patterns << (pattern == u"*.*" ? QStringLiteral("*") : pattern);
    }
    return patterns.join(u' ');
}

// Where the extension begins, counted from the start of the path, as Windows reports it.
qint16 extensionOffset(const QString& path)
{
    // With no separator in the path, both searches give -1, so the name starts at 0.
    const qsizetype nameStart =
        qMax(path.lastIndexOf(u'/'), path.lastIndexOf(QDir::separator())) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    qsizetype offset = path.size();
    // A dot before nameStart belongs to a folder. For "C:\a\b.txt" (10 characters, dot at 6) the
    // offset is 7; "C:\a.b\c" gives its length, 8; "a." gives 0. The result is capped at 32767 to
    // fit qint16.
    if (dot >= nameStart)
        offset = dot == path.size() - 1 ? 0 : dot + 1;
    return qint16(qMin<qsizetype>(offset, 32767));
}

QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "archive.tar.gz" gives "gz"; a name with no dot gives an empty string.
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// The 1-based pair selected in a dialog built by buildDialog, 0 when none is. Qt gives the
// selection back either as set or, when only descriptions are shown, as the description.
qint16 selectedPairOf(const QFileDialog& dialog)
{
    const QString selected = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& filter = filters.at(i);
        // With no " (" in the filter, left(-1) keeps the whole text as the description.
        const QString description = filter.left(filter.lastIndexOf(u" (")).simplified();
        if (selected == filter || selected == description)
            return qint16(i + 1);
    }
    return 0;
}

} // namespace

void dlgDialog::setPresenter(Presenter presenter)
{
    installedPresenter() = std::move(presenter);
}

dlgDialog::dlgDialog()
{
    // The root of the system's drive, as on the program's first platform.
    setInitDir(QDir::rootPath());
    setFilter(QStringLiteral("All Files (*.*)|*.*"));
}

void dlgDialog::setInitDir(const QString& value)
{
    // Callers that pass a stored value must strip its NUL first, as ShowDialog does, or the NULs
    // pile up.
    m_initDir = value + kNul;
}

void dlgDialog::setFilter(const QString& value)
{
    static const QString twoNuls(2, kNul);
    QString stored = value;
    // Both checks are needed: "A|*.a" becomes "A", NUL, "*.a", NUL and then gets a second NUL,
    // while a value ending in "||" needs none.
    stored.replace(u'|', kNul);
    if (!stored.endsWith(twoNuls))
        stored += kNul;
    if (!stored.endsWith(twoNuls))
        stored += kNul;
    m_filter = stored;
}

QStringList dlgDialog::nameFilters(const QString& storedFilter)
{
    const QStringList items = storedFilter.split(kNul);
    QStringList filters;
    // Splitting "A", NUL, "*.a", NUL, NUL gives "A", "*.a", "", ""; the second pair has an empty
    // description and ends the list. The i + 1 bound skips a lone trailing item.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        const QString& description = items.at(i);
        const QString patterns = qtPatterns(items.at(i + 1));
        if (description.isEmpty() || patterns.isEmpty())
            break;
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

void dlgDialog::ShowOpen()
{
    ShowDialog(0);
}

void dlgDialog::ShowSave()
{
    ShowDialog(1);
}

std::unique_ptr<QFileDialog> dlgDialog::buildDialog(qint16 kind) const
{
    // ShowDialog treats the nullptr from an unknown kind as a cancel.
    if (kind != 0 && kind != 1)
        return nullptr;

    auto dialog = std::make_unique<CheckedFileDialog>(m_hWnd.data());
    // The pair's description is what the user sees, as in the Windows dialogs.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(kind == 0 ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode((m_flags & FileMustExist) ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
    // Open always keeps the overwrite option off; Save skips the question only without
    // OverwritePrompt.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, kind == 1 && !(m_flags & OverwritePrompt));
    dialog->setOption(QFileDialog::DontResolveSymlinks, m_flags & NoDereferenceLinks);
    if (m_flags & ForceShowHidden)
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    // FileMustExist turns the folder check on as well.
    dialog->setPathMustExist(m_flags & (PathMustExist | FileMustExist));
    dialog->setNoReadOnlyReturn(m_flags & NoReadOnlyReturn);

    const QString title = upToNul(m_dialogTitle);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    dialog->setDefaultSuffix(upToNul(m_defaultExt));

    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        const bool inRange = m_filterIndex >= 1 && m_filterIndex <= filters.size();
        // An out-of-range FilterIndex such as 0, or 5 with three pairs, selects the first pair.
        dialog->selectNameFilter(filters.at(inRange ? m_filterIndex - 1 : 0));
    }

    const QString folder = upToNul(m_initDir);
    // A missing folder leaves the dialog in its own default folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
    const QString preset = upToNul(m_fileName).trimmed();
    if (!preset.isEmpty())
        dialog->selectFile(preset);
    return dialog;
}

void dlgDialog::ShowDialog(qint16 kind)
{
    const QString source = QStringLiteral("dlgDialog.ShowDialog");
    // A preset exactly MaxFileSize characters long already fails, since the terminator needs one
    // more place.
    if (m_fileName.size() >= m_maxFileSize || m_fileTitle.size() >= kFileTitleSize)
        throw Error(ErrorNumber::InvalidArgument, source,
                    standardDescription(ErrorNumber::InvalidArgument));

    std::optional<QString> chosen;
    qint16 selectedPair = 0;
    if (const std::unique_ptr<QFileDialog> dialog = buildDialog(kind)) {
        if (installedPresenter()) {
            chosen = installedPresenter()(*dialog);
        } else if (dialog->exec() == QDialog::Accepted) {
            const QStringList files = dialog->selectedFiles();
            if (!files.isEmpty())
                chosen = files.constFirst();
        }
        // Read even after a cancel, but applied only when a file was chosen.
        selectedPair = selectedPairOf(*dialog);
    }
    // A path the caller's buffer cannot hold fails the dialog, as it does on Windows.
    if (chosen && (chosen->isEmpty() || chosen->size() >= m_maxFileSize))
        chosen.reset();

    if (!chosen) {
        // Set before the possible throw, so a caller that catches the cancel error still sees
        // CancelPressed true; FileName and the other results keep their old values.
        m_cancelPressed = true;
        if (m_cancelError)
            throw Error(ErrorNumber::CancelSelected, source,
                        standardDescription(ErrorNumber::CancelSelected));
        return;
    }

    m_cancelPressed = false;
    const QString path = QDir::toNativeSeparators(*chosen);
    // Takes the text after the last dot, so ".txt" and "txt" both give "txt".
    const QString defaultExt = upToNul(m_defaultExt).section(u'.', -1);
    m_fileName = path;
    m_fileTitle = QFileInfo(*chosen).fileName();
    m_fileExt = extensionOffset(path);
    // With no DefaultExt, the ExtensionDifferent bit keeps whatever value the caller gave.
    if (!defaultExt.isEmpty()) {
        const bool different =
            extensionOf(m_fileTitle).compare(defaultExt, Qt::CaseInsensitive) != 0;
        m_flags = different ? (m_flags | ExtensionDifferent) : (m_flags & ~ExtensionDifferent);
    }
    // Cuts InitDir back to its text before the first NUL plus a single NUL.
    setInitDir(upToNul(m_initDir));
    // When no pair matched the selection, FilterIndex keeps its old value.
    if (selectedPair > 0)
        m_filterIndex = selectedPair;
}

} // namespace korvane
