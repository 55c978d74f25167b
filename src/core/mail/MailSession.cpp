// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailSession.h"

#include "mail/MessageWindow.h"
#include "mail/WinsockBas.h"
#include "mail/smtpmailer.h"

namespace korvane {

// The window either belongs to `owner` or to this session; in both cases m_window points to it,
// and the smtpmailer handler is attached to it.
MailSession::MailSession(QObject* owner)
{
    QString description;
    WinsockBas::StartSockets(description);
    if (owner) {
        // A child of `owner` is deleted along with it; because m_window is a QPointer, it then
        // reads null.
        m_window = new MessageWindow(owner);
    } else {
        m_ownWindow = std::make_unique<MessageWindow>();
        m_window = m_ownWindow.get();
    }
    smtpmailer::AttachMessageHandler(m_window);
}

MailSession::~MailSession()
{
    end();
}

void MailSession::end()
{
    if (m_ended)
        return;
    // Set before the teardown, so the destructor's call after an explicit end() does nothing.
    m_ended = true;
    smtpmailer::closeSocket();
    smtpmailer::DetachMessageHandler(m_window);
}

} // namespace korvane
