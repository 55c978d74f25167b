// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/MessageWindow.h"

#include <QPointer>

#include <memory>

namespace korvane {

// The SMTP client's hold on a receiver for its socket's notifications, for as long as a
// front end may send: it starts the socket layer and attaches smtpmailer to a new
// MessageWindow; end() drops any connection and gives the window its previous handler back.
// Both the send-mail command and the questionnaire window send through one.
class MailSession
{
public:
    // The window is a child of `owner` when one is given (it then goes with the owner),
    // else the session's own.
    explicit MailSession(QObject* owner = nullptr);
    // Ends the session if end() was not called.
    ~MailSession();
    MailSession(const MailSession&) = delete;
    MailSession& operator=(const MailSession&) = delete;

    // Closes the client's connection, if any, and detaches it from the window; only the
    // first call does anything.
    void end();

    MessageWindow* window() const { return m_window; }

private:
    std::unique_ptr<MessageWindow> m_ownWindow;
    QPointer<MessageWindow> m_window;
    bool m_ended = false;
};

} // namespace korvane
