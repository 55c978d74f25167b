// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailSession.h"
#include "mail/MessageWindow.h"
#include "mail/smtpmailer.h"

#include <QPointer>
#include <QTest>

using namespace korvane;

class MailSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void attachedUntilEnded();
    void windowStaysWithItsOwner();
};

void MailSessionTest::attachedUntilEnded()
{
    MailSession session;
    QVERIFY(session.window());
    QVERIFY(session.window()->messageHandler());
    session.end();
    QVERIFY(!session.window()->messageHandler());
    QCOMPARE(smtpmailer::socketHandle(), 0);
    // Only the first end does anything.
    session.end();
    QVERIFY(!session.window()->messageHandler());
}

void MailSessionTest::windowStaysWithItsOwner()
{
    QObject owner;
    QPointer<MessageWindow> window;
    {
        MailSession session(&owner);
        window = session.window();
        QCOMPARE(window->parent(), &owner);
        QVERIFY(window->messageHandler());
    }
    // The session ended as it went; the window goes with its owner.
    QVERIFY(window);
    QVERIFY(!window->messageHandler());
}

QTEST_GUILESS_MAIN(MailSessionTest)
#include "tst_mailsession.moc"
