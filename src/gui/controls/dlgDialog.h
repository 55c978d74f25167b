// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;

namespace korvane {

// The Open and Save As file dialogs behind a set of properties: the caller fills them in,
// calls ShowOpen or ShowSave and reads the chosen path back from FileName. The properties
// keep their values from one dialog to the next.
//
// The dialog is Qt's own file dialog (CheckedFileDialog). `flags` keeps the Windows option
// bits the callers pass, all named in Option; the ones Qt's dialog has no counterpart for are
// kept and given back unchanged.
class dlgDialog
{
public:
    // Windows open-file option bits.
    enum Option : qint32
    {
        // Bits that take effect here.

        // Save: ask before replacing an existing file (without it, no question).
        OverwritePrompt = 0x2,
        // Given back after a dialog: the chosen extension is not DefaultExt.
        ExtensionDifferent = 0x400,
        // The chosen file's folder must exist.
        PathMustExist = 0x800,
        // The chosen file must exist (implies PathMustExist).
        FileMustExist = 0x1000,
        // A read-only file, or a new file in a write-protected folder, is declined.
        NoReadOnlyReturn = 0x8000,
        // Symbolic links are given back as chosen, not resolved.
        NoDereferenceLinks = 0x100000,
        // Hidden files are listed.
        ForceShowHidden = 0x10000000,

        // Bits the callers pass that Qt's dialog has nothing for: kept, no effect.

        // No "open as read-only" box (Qt's dialog has none anyway).
        HideReadOnly = 0x4,
        // Do not try creating the chosen file to see whether it could be written.
        NoTestFileCreate = 0x10000,
        // No network button.
        NoNetworkButton = 0x20000,
        // Short (8.3) names in the old-style dialog.
        NoLongNames = 0x40000,
        // The explorer-style dialog.
        Explorer = 0x80000,
        // Long names in the old-style dialog.
        LongNames = 0x200000,
    };

    // Stands for the user in front of the modal dialog, for tests: it receives the dialog as
    // built (never shown) and gives back the chosen path, or nothing for a cancel. It may
    // select a name filter on the dialog to stand for the user's choice of pair. Empty (the
    // default) shows the real dialog. Process-wide.
    using Presenter = std::function<std::optional<QString>(QFileDialog& dialog)>;
    static void setPresenter(Presenter presenter);

    dlgDialog();

    // Capacity of the file-name buffer in characters, terminator included: a preset or
    // chosen path must be shorter.
    qint16 MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(qint16 value) { m_maxFileSize = value; }

    // Stored as given followed by one NUL character; the dialog uses the text before the
    // first NUL, and starts in its own default folder when that is empty or no folder.
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString& value);

    qint32 flags() const { return m_flags; }
    void setFlags(qint32 value) { m_flags = value; }

    // Owner window of the dialog; nullptr means none. Not owned.
    QWidget* hWnd() const { return m_hWnd; }
    void setHWnd(QWidget* owner) { m_hWnd = owner; }

    // "description|pattern|description|pattern", stored with every "|" turned into NUL
    // and ended by two NULs. Reading gives that stored form.
    QString Filter() const { return m_filter; }
    void setFilter(const QString& value);

    // 1-based pair selected when the dialog opens (the first one when out of range); after
    // a dialog, the pair the user last selected.
    qint16 FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(qint16 value) { m_filterIndex = value; }

    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString& value) { m_fileTitle = value; }

    QString FileName() const { return m_fileName; }
    void setFileName(const QString& value) { m_fileName = value; }

    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& value) { m_dialogTitle = value; }

    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& value) { m_defaultExt = value; }

    // 0-based position in FileName where the extension begins (after the dot); the length
    // of FileName when the name has no dot, 0 when it ends with one.
    qint16 FileExt() const { return m_fileExt; }
    void setFileExt(qint16 value) { m_fileExt = value; }

    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool value) { m_cancelError = value; }

    bool CancelPressed() const { return m_cancelPressed; }

    // A dialog that ends without a file sets CancelPressed and, with CancelError, raises
    // ErrorNumber::CancelSelected (32755, "Cancel was selected"); callers take only that one
    // as a cancel. A preset FileName of MaxFileSize characters or more (or a FileTitle of 260
    // or more) raises ErrorNumber::InvalidArgument (5) before any dialog opens.
    void ShowOpen();
    void ShowSave();

    // The dialog ShowDialog would show for a kind (0 Open, 1 Save As), configured from the
    // properties but not shown; nullptr for any other kind.
    std::unique_ptr<QFileDialog> buildDialog(qint16 kind) const;

    // Qt's name filters for a stored Filter: one "description (patterns)" per pair, the
    // patterns separated by blanks and "*.*" written "*" (every file, as on Windows). The
    // list ends at the first empty description or pattern. The dialog shows descriptions
    // only, so the added "(patterns)" is never seen.
    static QStringList nameFilters(const QString& storedFilter);

protected:
    void ShowDialog(qint16 kind);

private:
    qint16 m_maxFileSize = 260;
    QString m_initDir;
    qint32 m_flags = 0;
    QPointer<QWidget> m_hWnd;
    QString m_filter;
    qint16 m_filterIndex = 1;
    QString m_fileTitle;
    QString m_fileName;
    QString m_dialogTitle;
    QString m_defaultExt;
    qint16 m_fileExt = 0;
    bool m_cancelError = false;
    bool m_cancelPressed = false;
};

} // namespace korvane
