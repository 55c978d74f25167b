#pragma once

#include "editor/ParameterList.h"

#include <QListWidget>

namespace korvane {

// The editor's parameter list: kept sorted without regard to letter case, each item
// carrying the position of its definition in the Config section.
class ParameterListBox : public QListWidget, public ParameterList
{
    Q_OBJECT
public:
    explicit ParameterListBox(QWidget* parent = nullptr);

    void addParameter(const QString& name, int position) override;

    // The position of the definition behind a row; 0 for no row.
    int itemData(int row) const;
};

} // namespace korvane
