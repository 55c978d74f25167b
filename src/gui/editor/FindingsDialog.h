// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lint/LintFinding.h"

#include <QDialog>
#include <QList>
#include <functional>

class QTreeWidget;

namespace korvane {

// The findings of the open file, one row each: line, column, message. Tests replace the
// modal run with a presenter that looks at the dialog instead.
class FindingsDialog : public QDialog
{
    Q_OBJECT
public:
    // `headers`: the captions of the line, column and message columns.
    FindingsDialog(QWidget* parent, const QString& title, const QStringList& headers,
                   const QList<LintFinding>& findings);

    QTreeWidget* list() const { return m_list; }

    // Shows the dialog and waits until it is closed, or hands it to the presenter.
    void present();
    using Presenter = std::function<void(FindingsDialog& dialog)>;
    static void setPresenter(Presenter presenter);

private:
    QTreeWidget* m_list = nullptr;
};

} // namespace korvane
