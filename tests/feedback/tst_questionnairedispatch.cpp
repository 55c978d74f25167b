// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeedbackFixtures.h"
#include "ScriptedSmtpServer.h"
#include "SocketFixture.h"
#include "feedback/QuestionnaireDispatch.h"
#include "feedback/QuestionnaireText.h"
#include "mail/MessageWindow.h"
#include "mail/WinsockBas.h"
#include "mail/smtpmailer.h"
#include "nls/NLS_Support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korvane;

namespace {

const QString Author = QStringLiteral("author@example.org");
const QString AuthorName = QStringLiteral("Korvane Author");
const QString Subject = QStringLiteral("Korvane v1.0.1");
const QString Body = QStringLiteral("Question 1 sur 5\r\n=> R&D #1 à 100 %\r\n");

} // namespace

class TestQuestionnaireDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noAccount();
    void accountRead();
    void accountValues_data();
    void accountValues();
    void mailAccepted();
    void serverRefuses_data();
    void serverRefuses();
    void linkNotTakenIsNotSent();

private:
    bool send();

    QTemporaryDir* m_dir = nullptr;
    MessageWindow* m_window = nullptr;
    QStringList m_links;
    bool m_linkTaken = true;
};

void TestQuestionnaireDispatch::initTestCase()
{
    QString text;
    NLS_Support::instance().Init(text, OptionValue());
    QVERIFY(WinsockBas::StartSockets(text));
}

void TestQuestionnaireDispatch::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    smtpmailer::setConnectDeadline(1500);
    smtpmailer::setReplyDeadline(1500);
    m_window = new MessageWindow;
    smtpmailer::AttachMessageHandler(m_window);
    m_links.clear();
    m_linkTaken = true;
}

void TestQuestionnaireDispatch::cleanup()
{
    smtpmailer::closeSocket();
    smtpmailer::DetachMessageHandler(m_window);
    delete m_window;
    m_window = nullptr;
    smtpmailer::setConnectDeadline(smtpmailer::DefaultDeadlineMs);
    smtpmailer::setReplyDeadline(smtpmailer::DefaultDeadlineMs);
    delete m_dir;
    m_dir = nullptr;
}

bool TestQuestionnaireDispatch::send()
{
    return QuestionnaireDispatch::EnvoyerQuestionnaire(Author, AuthorName, Subject, Body,
                                                       [this](const QString& link) {
                                                           m_links << link;
                                                           return m_linkTaken;
                                                       });
}

void TestQuestionnaireDispatch::noAccount()
{
    ScriptedSmtpServer server; // listening, but nobody is to call
    QVERIFY(!QuestionnaireDispatch::readAccount());
    QVERIFY(send());
    QCOMPARE(m_links, QStringList{QuestionnaireText::mailLink(Author, Subject, Body)});
    QTest::qWait(50);
    QCOMPARE(server.connectionCount(), 0);
}

void TestQuestionnaireDispatch::accountRead()
{
    QVERIFY(installMailAccount(2525));
    const auto account = QuestionnaireDispatch::readAccount();
    QVERIFY(account);
    QCOMPARE(account->server, QStringLiteral("127.0.0.1"));
    QCOMPARE(account->port, qint16(2525));
    QCOMPARE(account->address, QStringLiteral("jean.dupont@example.org"));
    QCOMPARE(account->name, QStringLiteral("Jean Dupont"));
}

void TestQuestionnaireDispatch::accountValues_data()
{
    QTest::addColumn<QByteArray>("portLine");
    QTest::addColumn<qint16>("port");

    QTest::newRow("number") << QByteArray("\"SMTP Port\"=dword:00000019") << qint16(25);
    QTest::newRow("text") << QByteArray("\"SMTP Port\"=\"587\"") << qint16(587);
    QTest::newRow("highest port") << QByteArray("\"SMTP Port\"=dword:0000ffff") << qint16(-1);
    QTest::newRow("beyond the ports") << QByteArray("\"SMTP Port\"=dword:00010019") << qint16(0);
    QTest::newRow("not a number") << QByteArray("\"SMTP Port\"=\"smtp\"") << qint16(0);
    QTest::newRow("missing") << QByteArray() << qint16(0);
}

void TestQuestionnaireDispatch::accountValues()
{
    QFETCH(QByteArray, portLine);
    QFETCH(qint16, port);

    QVERIFY(QDir().mkpath(QFileInfo(RegFileStore::defaultPath()).absolutePath()));
    QFile file(RegFileStore::defaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" +
               QuestionnaireDispatch::AccountKey.toLatin1() + "]\n" + portLine + "\n");
    file.close();
    const auto account = QuestionnaireDispatch::readAccount();
    QVERIFY(account);
    QCOMPARE(account->port, port);
    QCOMPARE(account->server, QString());
    QCOMPARE(account->address, QString());
}

void TestQuestionnaireDispatch::mailAccepted()
{
    ScriptedSmtpServer server;
    QVERIFY(installMailAccount(server.port()));
    QVERIFY(send());
    QVERIFY(m_links.isEmpty());
    QCOMPARE(server.connectionCount(), 1);
    const QList<QByteArray> lines = server.lines();
    // The text is not ASCII and the server takes 8-bit data.
    QVERIFY(lines.contains("MAIL FROM:<jean.dupont@example.org> BODY=8BITMIME"));
    QVERIFY(lines.contains("RCPT TO:<author@example.org>"));
    QVERIFY(lines.contains("FROM: Jean Dupont <jean.dupont@example.org>"));
    QVERIFY(lines.contains("TO: Korvane Author <author@example.org>"));
    QVERIFY(lines.contains("Reply-to: <jean.dupont@example.org>"));
    QVERIFY(lines.contains("SUBJECT: " + Subject.toUtf8()));
    QVERIFY2(server.message().contains(Body.toUtf8()), server.message().constData());
}

void TestQuestionnaireDispatch::serverRefuses_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("recipient refused")
        << QByteArray("RCPT") << QByteArray("550 5.1.1 No such user\r\n");
    QTest::newRow("mail refused") << QByteArray("END") << QByteArray("554 5.7.1 Rejected\r\n");
    QTest::newRow("server silent") << QByteArray("MAIL") << QByteArray();
    QTest::newRow("nobody listening") << QByteArray() << QByteArray();
}

void TestQuestionnaireDispatch::serverRefuses()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);

    ScriptedSmtpServer server;
    const bool listening = !command.isEmpty();
    if (listening)
        server.setReply(command, reply);
    QVERIFY(installMailAccount(listening ? server.port() : SocketFixture::closedPort()));
    QVERIFY(send());
    if (listening)
        QCOMPARE(server.connectionCount(), 1); // the link came after the attempt
    QCOMPARE(m_links, QStringList{QuestionnaireText::mailLink(Author, Subject, Body)});
}

void TestQuestionnaireDispatch::linkNotTakenIsNotSent()
{
    m_linkTaken = false;
    QVERIFY(!send());
    QCOMPARE(m_links.size(), 1);
}

QTEST_GUILESS_MAIN(TestQuestionnaireDispatch)
#include "tst_questionnairedispatch.moc"
