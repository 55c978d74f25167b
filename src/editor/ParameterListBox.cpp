#include "editor/ParameterListBox.h"

#include "editor/SortedParameterList.h"

namespace korvane {

ParameterListBox::ParameterListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ParameterListBox::addParameter(const QString& name, int position)
{
    // After every item that does not sort after it, so equal names keep their order.
    int row = count();
    while (row > 0 && SortedParameterList::lessThan(name, item(row - 1)->text()))
        --row;
    auto* entry = new QListWidgetItem(name);
    entry->setData(Qt::UserRole, position);
    // A long name is cut by the list's designed width; the tooltip shows it whole.
    entry->setToolTip(name);
    insertItem(row, entry);
}

int ParameterListBox::itemData(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(Qt::UserRole).toInt() : 0;
}

} // namespace korvane
