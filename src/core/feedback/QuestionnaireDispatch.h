// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace korvane {

// Sends the questionnaire's answers to the author: over SMTP through the user's mail account
// when there is one and the server takes the mail, else as a mailto: link handed to the
// user's mail program.
class QuestionnaireDispatch
{
public:
    QuestionnaireDispatch() = delete;

    // The first account of the mail client, under HKEY_CURRENT_USER.
    static const QString AccountKey;

    struct MailAccount
    {
        QString server;
        qint16 port = 0; // 65535 travels as -1, as the mail client takes it
        QString address;
        QString name;
    };

    // The account as the registry records it; nothing when the key is absent. Missing values
    // read as empty, and a port that is no number from 0 to 65535 as 0.
    static std::optional<MailAccount> readAccount();

    // Hands a link to the desktop; true when it was taken.
    using LinkOpener = std::function<bool(const QString& link)>;

    // True when the answers went out: the server accepted the mail, or the link was opened.
    // The SMTP client must be attached to a window (smtpmailer::AttachMessageHandler).
    static bool EnvoyerQuestionnaire(const QString& iAddress, const QString& iName,
                                     const QString& iSubject, const QString& iBody,
                                     const LinkOpener& openLink);
};

} // namespace korvane
