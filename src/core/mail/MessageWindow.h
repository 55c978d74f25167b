// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

namespace korvane {

// The receiver that socket notifications are addressed to. It hands every message to one
// handler that can be swapped: the mail client puts its own in while it is attached and
// chains to the one it replaced, so whoever owned the receiver before keeps its messages.
// Messages are handled on the thread the receiver lives in (the GUI thread).
class MessageWindow : public QObject
{
public:
    using Handler = std::function<qintptr(MessageWindow* window, quint32 message, qintptr wParam,
                                          qintptr lParam)>;

    explicit MessageWindow(QObject* parent = nullptr);

    // Installs handler and returns the one it replaces (an empty handler means the default,
    // which ignores the message and returns 0).
    Handler setMessageHandler(Handler handler);
    const Handler& messageHandler() const { return m_handler; }

    // Runs the current handler on the message now and returns its result.
    qintptr sendMessage(quint32 message, qintptr wParam, qintptr lParam);

    // Runs the given handler, or the default one when it is empty.
    static qintptr callHandler(const Handler& handler, MessageWindow* window, quint32 message,
                               qintptr wParam, qintptr lParam);

private:
    Handler m_handler;
};

} // namespace korvane
