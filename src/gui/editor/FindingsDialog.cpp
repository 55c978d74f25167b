// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FindingsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A function-local static shared by every FindingsDialog; it stays empty until setPresenter is
// called, and then present runs the modal loop.
FindingsDialog::Presenter& installedPresenter()
{
    static FindingsDialog::Presenter instance;
    return instance;
}

// Room for a few dozen findings before the list scrolls.
constexpr QSize kSize(640, 360);

} // namespace

FindingsDialog::FindingsDialog(QWidget* parent, const QString& title, const QStringList& headers,
                               const QList<LintFinding>& findings)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFindings"));
    setWindowTitle(title);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstFindings"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(headers);
    for (const LintFinding& finding : findings) {
        // The columns are line, column and message, so `headers` should hold three captions in
        // that order.
        auto* row = new QTreeWidgetItem(m_list, {QString::number(finding.line),
                                                 QString::number(finding.column), finding.message});
        // The message column's tooltip gives the severity name and then the rule in square
        // brackets.
        row->setToolTip(2, finding.severityName() + QStringLiteral(" [") + finding.rule + u']');
        // Errors stand out from warnings.
        if (finding.isError()) {
            QFont font = row->font(2);
            font.setBold(true);
            row->setFont(2, font);
        }
    }
    // Line and column fit their numbers, and the message column gets the remaining width.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so exec ends with QDialog::Rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(kSize);
}

void FindingsDialog::present()
{
    // The presenter receives the built dialog and runs no modal loop, so the dialog is never
    // shown.
    if (installedPresenter())
        installedPresenter()(*this);
    else
        exec();
}

void FindingsDialog::setPresenter(Presenter presenter)
{
    installedPresenter() = std::move(presenter);
}

} // namespace korvane
