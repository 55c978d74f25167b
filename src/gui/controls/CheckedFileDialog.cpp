// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CheckedFileDialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace korvane {

CheckedFileDialog::CheckedFileDialog(QWidget* parent) : QFileDialog(parent)
{
    // The checks live in accept(), which a native dialog would bypass.
    setOption(QFileDialog::DontUseNativeDialog);
}

// Checks run in a fixed order, so with both options on, a path in a missing folder gets only the
// folder message and never a write message.
QString CheckedFileDialog::refusal(const QString& path) const
{
    const QFileInfo file(path);
    // An empty path and a folder name are never refused; for a folder, the dialog then opens that
    // folder instead of accepting.
    if (path.isEmpty() || file.isDir())
        return QString();
    const QFileInfo folder(file.absolutePath());
    if (m_pathMustExist && !folder.isDir())
        return tr("%1\nThis folder does not exist.\nCheck the path and try again.")
            .arg(file.absolutePath());
    if (m_noReadOnlyReturn) {
        if (file.exists() && !file.isWritable())
            return tr("%1\nThis file is read-only.\nChoose another name.").arg(file.fileName());
        // The isDir guard keeps a missing folder from reaching this check, so with PathMustExist
        // off such a path gets no message.
        if (!file.exists() && folder.isDir() && !folder.isWritable())
            return tr("%1\nThis folder is write-protected.\nChoose another folder.")
                .arg(folder.absoluteFilePath());
    }
    return QString();
}

void CheckedFileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        // Only the first selected name is checked.
        const QString why = refusal(files.constFirst());
        if (!why.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), why);
            // Returning without calling the base accept keeps the dialog open after the warning.
            return;
        }
    }
    // Also reached when nothing is selected; the base class then decides what accepting means.
    QFileDialog::accept();
}

} // namespace korvane
