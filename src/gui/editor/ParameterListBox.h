// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ParameterList.h"

#include <QListWidget>
#include <functional>

namespace korvane {

class ParameterFilter;

// The editor's parameter list: kept sorted without regard to letter case, each item
// carrying the position of its definition in the Config section. Parameters whose names
// begin with the same word (Engine, Wagon …) stand under a header row showing that word;
// headers are neither selectable nor reached by the keyboard.
class ParameterListBox : public QListWidget, public ParameterList
{
    Q_OBJECT
public:
    explicit ParameterListBox(QWidget* parent = nullptr);

    void addParameter(const QString& name, int position) override;

    // The position of the definition behind a row; 0 for no row and for a header.
    int itemData(int row) const;
    bool isHeader(int row) const;
    // The first parameter row not hidden by the filter; -1 when there is none.
    int firstShownParameter() const;

    // Hides the parameters the filter does not match, and the headers left without a
    // shown parameter. `description` gives a definition's description from its position.
    // Never changes the current row.
    void applyFilter(const ParameterFilter& filter,
                     const std::function<QString(int position)>& description);

    // The group a name belongs to: its first word.
    static QString groupOf(const QString& name);

private:
    void placeHeaders();
};

} // namespace korvane
