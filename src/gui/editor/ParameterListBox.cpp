// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParameterListBox.h"

#include "editor/ParameterFilter.h"
#include "editor/SortedParameterList.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace korvane {

namespace {

// Item roles besides the definition's position (Qt::UserRole).
constexpr int kHeaderRole = Qt::UserRole + 1;
constexpr int kGroupedRole = Qt::UserRole + 2;
// Fewer parameters than this sharing a first word make no group.
constexpr int kSmallestGroup = 2;

// Parameters under a header are drawn indented, so that a parameter of no group that
// follows a group is not read as one of its members. The item keeps its width: a name too
// long for the list ends in an ellipsis (its tooltip shows it whole) rather than widening
// the list behind a scroll bar.
class GroupIndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        if (index.data(kGroupedRole).toBool())
            indented.rect.setLeft(option.rect.left() + indent(option));
        QStyledItemDelegate::paint(painter, indented, index);
    }

private:
    // Two average characters of the list's font.
    static int indent(const QStyleOptionViewItem& option)
    {
        return 2 * option.fontMetrics.averageCharWidth();
    }
};

} // namespace

ParameterListBox::ParameterListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new GroupIndentDelegate(this));
}

QString ParameterListBox::groupOf(const QString& name)
{
    return name.trimmed().section(QChar(u' '), 0, 0, QString::SectionSkipEmpty);
}

void ParameterListBox::addParameter(const QString& name, int position)
{
    // Headers are placed again once the parameter is in its sorted place.
    for (int row = count() - 1; row >= 0; --row) {
        if (isHeader(row))
            delete takeItem(row);
    }
    // After every item that does not sort after it, so equal names keep their order.
    int row = count();
    while (row > 0 && SortedParameterList::lessThan(name, item(row - 1)->text()))
        --row;
    auto* entry = new QListWidgetItem(name);
    entry->setData(Qt::UserRole, position);
    // A long name may still be cut in a narrow window; the tooltip shows it whole.
    entry->setToolTip(name);
    insertItem(row, entry);
    placeHeaders();
}

void ParameterListBox::placeHeaders()
{
    QFont headerFont = font();
    headerFont.setBold(true);
    int row = 0;
    while (row < count()) {
        const QString group = groupOf(item(row)->text());
        int end = row + 1;
        while (end < count() && groupOf(item(end)->text()).compare(group, Qt::CaseInsensitive) == 0)
            ++end;
        const bool grouped = end - row >= kSmallestGroup;
        for (int member = row; member < end; ++member)
            item(member)->setData(kGroupedRole, grouped);
        if (grouped) {
            auto* header = new QListWidgetItem(group);
            header->setData(kHeaderRole, true);
            // Not enabled: the list's keyboard walking and mouse clicks pass over it.
            header->setFlags(Qt::NoItemFlags);
            header->setFont(headerFont);
            header->setForeground(palette().brush(QPalette::Active, QPalette::Text));
            header->setBackground(palette().brush(QPalette::Active, QPalette::AlternateBase));
            insertItem(row, header);
            ++end;
        }
        row = end;
    }
}

int ParameterListBox::itemData(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && !isHeader(row) ? entry->data(Qt::UserRole).toInt() : 0;
}

bool ParameterListBox::isHeader(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && entry->data(kHeaderRole).toBool();
}

int ParameterListBox::firstShownParameter() const
{
    for (int row = 0; row < count(); ++row) {
        if (!isHeader(row) && !isRowHidden(row))
            return row;
    }
    return -1;
}

void ParameterListBox::applyFilter(const ParameterFilter& filter,
                                   const std::function<QString(int position)>& description)
{
    // Backwards, so that each header sees whether a parameter of its group is shown.
    bool memberShown = false;
    for (int row = count() - 1; row >= 0; --row) {
        if (isHeader(row)) {
            setRowHidden(row, !memberShown);
            memberShown = false;
            continue;
        }
        const bool shown =
            filter.isEmpty() || filter.matches(item(row)->text(), description(itemData(row)));
        setRowHidden(row, !shown);
        // A parameter of no group that follows a group tells nothing about its header.
        memberShown = item(row)->data(kGroupedRole).toBool() && (memberShown || shown);
    }
}

} // namespace korvane
