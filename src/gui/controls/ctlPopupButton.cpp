// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ctlPopupButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace korvane {

ctlPopupButton::ctlPopupButton(QWidget* parent)
    : QWidget(parent), m_command1(new QPushButton(QStringLiteral("PopupMenu"), this))
{
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(rect());
    m_command1->installEventFilter(this);
    setFocusProxy(m_command1);
    // Mouse presses never reach the button (see eventFilter), so a click can only come from
    // the keyboard, the access key or code: it stands for a press at the top-left corner.
    connect(m_command1, &QPushButton::clicked, this, [this] { openMenuAt(QPoint(0, 0)); });
}

void ctlPopupButton::setMenu(QMenu* menu)
{
    m_menu = menu;
    emit PropertyChanged(QStringLiteral("Menu"));
}

void ctlPopupButton::setDefaultMenu(QAction* item)
{
    m_defaultMenu = item;
    emit PropertyChanged(QStringLiteral("DefaultMenu"));
}

QString ctlPopupButton::Caption() const
{
    return m_command1->text();
}

void ctlPopupButton::setCaption(const QString& caption)
{
    m_command1->setText(caption);
    emit PropertyChanged(QStringLiteral("Caption"));
    m_command1->repaint();
}

void ctlPopupButton::Refresh()
{
    m_command1->repaint();
}

QSize ctlPopupButton::sizeHint() const
{
    return m_command1->sizeHint();
}

QSize ctlPopupButton::minimumSizeHint() const
{
    return m_command1->minimumSizeHint();
}

void ctlPopupButton::popupMenu(QMenu* menu, const QPoint& globalPos)
{
    menu->exec(globalPos);
}

void ctlPopupButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_command1->setGeometry(rect());
}

bool ctlPopupButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_command1)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The menu replaces the button's own press/click cycle; other buttons do nothing.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            openMenuAt(m_command1->mapTo(this, mouse->position().toPoint()));
        return true;
    }
    case QEvent::KeyPress: {
        // Enter activates a focused button here as it does on the desktop the program's
        // users come from; QPushButton only does so inside dialogs.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !key->isAutoRepeat() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_command1->click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ctlPopupButton::openMenuAt(const QPoint& localPos)
{
    if (!m_menu)
        return;
    emit BeforeOpen(m_menu);
    // A BeforeOpen handler may have replaced or destroyed the menu.
    const QPointer<QMenu> menu = m_menu;
    if (!menu)
        return;

    // The default item belongs to this opening only: the owner's own setting comes back
    // when the menu closes. After the menu has run, only guarded pointers are used, since
    // an item's action may have destroyed this control or the menu.
    const QPointer<QAction> ownerDefault = menu->defaultAction();
    const QPointer<QPushButton> button = m_command1;
    menu->setDefaultAction(m_defaultMenu);
    button->setDown(true);
    popupMenu(menu, mapToGlobal(localPos));
    if (button)
        button->setDown(false);
    if (menu)
        menu->setDefaultAction(ownerDefault);
}

} // namespace korvane
