// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedback/QuestionnaireDispatch.h"

#include "feedback/QuestionnaireText.h"
#include "mail/smtpmailer.h"
#include "shell/RegFileStore.h"
#include "shell/Registry.h"

namespace korvane {

const QString QuestionnaireDispatch::AccountKey =
    QStringLiteral("Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001");

namespace {

qint16 portFrom(const QVariant& value)
{
    bool ok = false;
    const qlonglong port = value.toString().trimmed().toLongLong(&ok);
    if (!ok || port < 0 || port > 0xFFFF)
        return 0; // no connection is possible on port 0, so the link is used
    return qint16(quint16(port));
}

} // namespace

std::optional<QuestionnaireDispatch::MailAccount> QuestionnaireDispatch::readAccount()
{
    // The account's values belong together: all are read from one reading of the file.
    Registry registry(RegFileStore::snapshot(RegFileStore::defaultPath()));
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(AccountKey);
    if (!registry.KeyExists())
        return std::nullopt;

    const auto read = [&registry](const char* name) {
        registry.setValueKey(QString::fromLatin1(name));
        return registry.Value();
    };
    MailAccount account;
    account.address = read("SMTP Email Address").toString();
    account.name = read("SMTP Display Name").toString();
    account.server = read("SMTP Server").toString();
    account.port = portFrom(read("SMTP Port"));
    return account;
}

bool QuestionnaireDispatch::EnvoyerQuestionnaire(const QString& iAddress, const QString& iName,
                                                 const QString& iSubject, const QString& iBody,
                                                 const LinkOpener& openLink)
{
    if (const std::optional<MailAccount> account = readAccount()) {
        if (smtpmailer::SendMailMessage(account->server, account->port, account->address, iAddress,
                                        account->name, iName, account->address, iSubject,
                                        iBody) == 1)
            return true;
    }
    // Only a link the desktop took counts as sent: otherwise nothing reached anybody, and the
    // questionnaire is offered again at the next start.
    return openLink && openLink(QuestionnaireText::mailLink(iAddress, iSubject, iBody));
}

} // namespace korvane
