// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>

namespace korvane {

// Qt's own (non-native) file dialog with the two checks of the Windows dialogs that Qt lacks:
// the chosen file's folder must exist, and a file that cannot be written is declined. The
// dialog refuses such a name with a warning and stays open, as the Windows dialogs do.
class CheckedFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit CheckedFileDialog(QWidget* parent = nullptr);

    bool pathMustExist() const { return m_pathMustExist; }
    void setPathMustExist(bool on) { m_pathMustExist = on; }

    // Declines a read-only file, and a new file in a folder that cannot be written.
    bool noReadOnlyReturn() const { return m_noReadOnlyReturn; }
    void setNoReadOnlyReturn(bool on) { m_noReadOnlyReturn = on; }

    // Why the dialog would decline `path`; empty when it accepts it. A folder is never
    // declined: accepting a folder's name opens that folder.
    QString refusal(const QString& path) const;

public slots:
    void accept() override;

private:
    bool m_pathMustExist = false;
    bool m_noReadOnlyReturn = false;
};

} // namespace korvane
