// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MessageWindow.h"

namespace korvane {

MessageWindow::MessageWindow(QObject* parent) : QObject(parent) {}

MessageWindow::Handler MessageWindow::setMessageHandler(Handler handler)
{
    Handler previous = std::move(m_handler);
    m_handler = std::move(handler);
    return previous;
}

qintptr MessageWindow::sendMessage(quint32 message, qintptr wParam, qintptr lParam)
{
    // A copy, so that a handler which replaces itself while it runs stays alive until it returns.
    const Handler handler = m_handler;
    return callHandler(handler, this, message, wParam, lParam);
}

qintptr MessageWindow::callHandler(const Handler& handler, MessageWindow* window, quint32 message,
                                   qintptr wParam, qintptr lParam)
{
    if (!handler)
        return 0;
    return handler(window, message, wParam, lParam);
}

} // namespace korvane
