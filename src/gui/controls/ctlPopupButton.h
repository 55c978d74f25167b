// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace korvane {

// A push button that opens a popup menu where it is pressed: the main window's only menu.
//
// A left press opens Menu with its top-left corner at the press point; activation without a
// press (Space, Enter, the caption's access key) opens it at the control's top-left corner.
// BeforeOpen is raised just before, so that the owner can enable or disable items. Other
// mouse buttons do nothing. While Menu is unset nothing opens and no event is raised.
//
// Tag text: like every captioned control of the program (buttons, labels, menu items), the
// control keeps the message key of its caption in the dynamic property TagProperty::Name
// (controls/TagProperty.h), read and written with property()/setProperty(). The window copies the
// designed caption there the first time it applies texts, then sets Caption to the key's
// text and calls Refresh.
class ctlPopupButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QMenu* Menu READ Menu WRITE setMenu)
    Q_PROPERTY(QAction* DefaultMenu READ DefaultMenu WRITE setDefaultMenu)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit ctlPopupButton(QWidget* parent = nullptr);

    // Not owned; reads as nullptr once the menu is destroyed.
    QMenu* Menu() const { return m_menu; }
    void setMenu(QMenu* menu);

    // The item shown as the menu's default (bold) item while the control has it open;
    // nullptr means none. Not owned.
    QAction* DefaultMenu() const { return m_defaultMenu; }
    void setDefaultMenu(QAction* item);

    // The text of Command1; "&" marks the access key.
    QString Caption() const;
    void setCaption(const QString& caption);

    // Repaints Command1 now.
    void Refresh();

    // The button that always covers the whole control.
    QPushButton* Command1() const { return m_command1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void BeforeOpen(QMenu* Menu);
    // "Menu", "DefaultMenu" or "Caption", for a container that keeps the control's settings.
    void PropertyChanged(const QString& name);

protected:
    // Shows the menu with its top-left corner at a global position and returns when it
    // closes. Tests override it to see where and how the menu would open without running
    // its modal loop.
    virtual void popupMenu(QMenu* menu, const QPoint& globalPos);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openMenuAt(const QPoint& localPos);

    QPushButton* m_command1;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_defaultMenu;
};

} // namespace korvane
