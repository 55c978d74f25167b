// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "FeedbackFixtures.h"
#include "QuestionnaireDriver.h"
#include "RecordingSink.h"
#include "ScriptedSmtpServer.h"
#include "controls/Twips.h"
#include "feedback/LaunchSettings.h"
#include "feedback/QuestionnaireText.h"
#include "feedback/frmQuestionnaire.h"
#include "mail/MessageWindow.h"
#include "mail/smtpmailer.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "shell/ShellExecuteModule.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace korvane;
using korvane::test::expectError;

namespace {

QString answer(frmQuestionnaire* window, int question)
{
    if (!window->answers().isList())
        return QString();
    return TokenUtils::GetValue(window->answers(), QuestionnaireText::answerName(question),
                                QStringLiteral("(none)"))
        .text();
}

// The body of the link, decoded.
QString linkBody(const QUrl& url)
{
    for (const QString& part : url.query(QUrl::FullyEncoded).split(u'&')) {
        if (part.startsWith(QStringLiteral("body=")))
            return QUrl::fromPercentEncoding(part.mid(5).toLatin1());
    }
    return QStringLiteral("(no body)");
}

QByteArray authorAddress()
{
    return NLS_Support::instance().GetMsg(QStringLiteral("*AdresseEmail")).toUtf8();
}

const QList<int> Choices = {2, 1, 3, 2};
const QString Comment = QStringLiteral("Très bien & merci #1\n100 % utile\n\nfin");

} // namespace

class TestFrmQuestionnaire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls();
    void textsOfCurrentLanguage();
    void loadRefusesOtherControls();
    void firstQuestion();
    void questionsAndTheirControls_data();
    void questionsAndTheirControls();
    void nextWithoutChoice();
    void answersKeptAcrossPreviousAndNext();
    void previousFromUnansweredStoresNothing();
    void lastQuestion();
    void escape_data();
    void escape();
    void cancelLeavesQuestionnaireUnsent();
    void handlerAttachedWhileOpen();
    void finishSendsThroughAccount();
    void finishWithoutAccountOpensLink();
    void finishWithServerRefusingOpensLink();
    void finishWithNowhereToSend();
    void busyWhileSending();
    void cancelWhileSending();
    void linkNoProgramTookIsSaid();
    void successIsConfirmed();

private:
    frmQuestionnaire* open();
    void answerAndFinish(frmQuestionnaire* window);

    QTemporaryDir* m_dir = nullptr;
    QWidget* m_owner = nullptr;
    QPointer<frmQuestionnaire> m_window;
};

void TestFrmQuestionnaire::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestFrmQuestionnaire::init()
{
    useLanguage(NLS_Specifique::BuiltInLanguage());
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    smtpmailer::setConnectDeadline(1500);
    smtpmailer::setReplyDeadline(1500);
    m_owner = new QWidget;
    m_owner->setObjectName(QStringLiteral("owner"));
    // Links go to the desktop services, which the tests catch; the opener program is
    // tested on its own.
    ShellExecuteModule::setOpenerProgram(QString());
}

void TestFrmQuestionnaire::cleanup()
{
    delete m_owner; // takes an open questionnaire with it
    m_owner = nullptr;
    QVERIFY(m_window.isNull());
    smtpmailer::setConnectDeadline(smtpmailer::DefaultDeadlineMs);
    smtpmailer::setReplyDeadline(smtpmailer::DefaultDeadlineMs);
    delete m_dir;
    m_dir = nullptr;
}

frmQuestionnaire* TestFrmQuestionnaire::open()
{
    m_window = new frmQuestionnaire(m_owner);
    m_window->showInPlaceOfOwner();
    return m_window;
}

void TestFrmQuestionnaire::answerAndFinish(frmQuestionnaire* window)
{
    QuestionnaireDriver(window).answerAll(Choices, Comment);
    QuestionnaireDriver(window).cancel();
}

void TestFrmQuestionnaire::controls()
{
    frmQuestionnaire* window = open();
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), m_owner);
    QCOMPARE(window->size(), QSize(382, 215));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->windowTitle(), NLS_Specifique::ApplicationTitle());
    const QPoint centre = window->screen()->availableGeometry().center();
    // Placed before the window had its frame, so off by at most the frame's thickness.
    const QPoint offset = window->frameGeometry().center() - centre;
    QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4,
             qPrintable(QStringLiteral("%1 %2").arg(offset.x()).arg(offset.y())));

    auto* frame = window->findChild<QGroupBox*>(QStringLiteral("fraQuest"));
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), Twips::rect(120, 120, 5535, 2415));

    const struct
    {
        const char* name;
        QRect place;
    } templates[] = {{"txtQuest_0", Twips::rect(120, 240, 5175, 285)},
                     {"optQuest_0", Twips::rect(120, 600, 5175, 255)},
                     {"lblQuest_0", Twips::rect(120, 960, 5175, 255)}};
    for (const auto& t : templates) {
        auto* control = frame->findChild<QWidget*>(QString::fromLatin1(t.name));
        QVERIFY2(control, t.name);
        QCOMPARE(control->geometry(), t.place);
        QVERIFY2(control->isHidden(), t.name);
    }
    QVERIFY(
        qobject_cast<QPlainTextEdit*>(frame->findChild<QWidget*>(QStringLiteral("txtQuest_0"))));
    QVERIFY(qobject_cast<QRadioButton*>(frame->findChild<QWidget*>(QStringLiteral("optQuest_0"))));
    QVERIFY(qobject_cast<QLabel*>(frame->findChild<QWidget*>(QStringLiteral("lblQuest_0"))));

    const struct
    {
        const char* name;
        int left;
        const char* key;
        const char* text;
    } buttons[] = {{"cmdPrecedent", 2160, "QuestPrec", "&Précédent"},
                   {"cmdSuivant", 3360, "QuestNext", "&Suivant"},
                   {"cmdAnnuler", 4560, "QuestCancel", "&Annuler"}};
    QuestionnaireDriver driver(window);
    for (const auto& b : buttons) {
        QPushButton* button = driver.button(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->parentWidget(), window);
        QCOMPARE(button->geometry(), Twips::rect(b.left, 2760, 1095, 375));
        QCOMPARE(button->property("tag").toString(), QString::fromLatin1(b.key));
        QCOMPARE(button->text(), QString::fromUtf8(b.text));
    }
}

void TestFrmQuestionnaire::textsOfCurrentLanguage()
{
    useLanguage(QStringLiteral("English"));
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    QCOMPARE(driver.button("cmdPrecedent")->text(), QStringLiteral("&Previous"));
    QCOMPARE(driver.button("cmdSuivant")->text(), QStringLiteral("&Next"));
    QCOMPARE(driver.button("cmdAnnuler")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(window->findChild<QGroupBox*>(QStringLiteral("fraQuest"))->title(),
             QStringLiteral("Question 1 of 5"));
    QCOMPARE(driver.line(1)->text(), QStringLiteral("Do you find it useful?\n"));
    QCOMPARE(driver.choice(2)->text(), QStringLiteral("Quite useful"));
    // Applying the texts again keeps the keys the buttons were designed with.
    useLanguage(NLS_Specifique::BuiltInLanguage());
    window->Load();
    QCOMPARE(driver.button("cmdSuivant")->text(), QStringLiteral("&Suivant"));
    QCOMPARE(driver.button("cmdSuivant")->property("tag").toString(), QStringLiteral("QuestNext"));
}

void TestFrmQuestionnaire::loadRefusesOtherControls()
{
    frmQuestionnaire* window = open();
    auto* foreign = new QLineEdit(window);
    foreign->setObjectName(QStringLiteral("txtAutre"));
    const std::optional<Error> error =
        expectError(1, QStringLiteral("frmQuestionnaire.Load"), [&] { window->Load(); });
    QVERIFY(error);
    QCOMPARE(error->description(), QStringLiteral("Type QLineEdit"));
    // Controls named after the question are left to the question's display.
    foreign->setObjectName(QStringLiteral("txtQuest_9"));
    window->Load();
}

void TestFrmQuestionnaire::firstQuestion()
{
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    QCOMPARE(window->currentQuestion(), 1);
    QCOMPARE(window->questionCount(), 5);
    QCOMPARE(window->findChild<QGroupBox*>(QStringLiteral("fraQuest"))->title(),
             QStringLiteral("Question 1 sur 5"));
    QCOMPARE(driver.lineCount(), 1);
    QCOMPARE(driver.choiceCount(), 4);
    QCOMPARE(driver.boxCount(), 0);
    QCOMPARE(driver.line(1)->text(), QStringLiteral("Trouvez-vous qu'il est utile ?\n"));
    QCOMPARE(driver.choice(1)->text(), QStringLiteral("Très utile"));
    QCOMPARE(driver.choice(4)->text(), QStringLiteral("Pas du tout utile"));
    QCOMPARE(driver.selected(), 0);
    QVERIFY(!driver.button("cmdPrecedent")->isEnabled());
    QVERIFY(driver.button("cmdSuivant")->isEnabled());
    QVERIFY(driver.button("cmdAnnuler")->isEnabled());
    QVERIFY(window->escapeCancels());
}

void TestFrmQuestionnaire::questionsAndTheirControls_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("1") << 1
                       << QStringList{"Trouvez-vous qu'il est utile ?\n", "Très utile\n",
                                      "Assez utile\n", "Pas très utile\n", "Pas du tout utile\n"};
    QTest::newRow("2") << 2
                       << QStringList{"Trouvez-vous qu'il est facile à utiliser ?\n",
                                      "Très facile à utiliser\n", "Assez facile à utiliser\n",
                                      "Pas très facile à utiliser\n",
                                      "Pas du tout facile à utiliser\n"};
    QTest::newRow("3") << 3
                       << QStringList{"Quand l'utilisez-vous ?\n", "Toujours\n",
                                      "De temps en temps\n", "Rarement\n", "Jamais\n"};
    QTest::newRow("4") << 4
                       << QStringList{"Avez-vous modifié le fichier de configuration ?\n", "Oui\n",
                                      "Non\n"};
    QTest::newRow("5") << 5 << QStringList{"Commentaires :\n", "\n\n\n\n\n\n"};
}

void TestFrmQuestionnaire::questionsAndTheirControls()
{
    QFETCH(int, question);
    QFETCH(QStringList, texts);

    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    for (int q = 1; q < question; ++q) {
        driver.choose(1);
        driver.next();
    }
    QCOMPARE(window->currentQuestion(), question);
    auto* frame = window->findChild<QGroupBox*>(QStringLiteral("fraQuest"));
    QCOMPARE(frame->title(), QStringLiteral("Question %1 sur 5").arg(question));

    // The controls in display order: the question line first, then the choices or the box.
    QList<QWidget*> controls{driver.line(1)};
    for (int i = 1; i <= driver.choiceCount(); ++i)
        controls << driver.choice(i);
    for (int i = 1; i <= driver.boxCount(); ++i)
        controls << driver.box(i);
    QCOMPARE(controls.size(), texts.size());
    QCOMPARE(driver.lineCount(), 1);

    const QFontMetrics metrics(window->font());
    // The first control stands inside the frame, clear of the title that the style draws
    // on the frame's top line.
    int y = controls.first()->y();
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    QVERIFY2(y > title.bottom() + 1,
             qPrintable(QStringLiteral("%1 %2").arg(y).arg(title.bottom())));
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* control = controls.at(i);
        const QString name = control->objectName();
        QVERIFY2(control->isVisible(), qPrintable(name));
        QCOMPARE(control->parentWidget(), frame);
        QCOMPARE(control->x(), 8);
        QCOMPARE(control->width(), 345);
        QCOMPARE(control->y(), y);
        // As tall as its text: every line break starts a line.
        const int lines = int(texts.at(i).count(u'\n')) + 1;
        QVERIFY2(control->height() >= lines * metrics.lineSpacing(), qPrintable(name));
        // Nothing leaves the frame, and no caption is cut at the right.
        QVERIFY2(control->geometry().bottom() < frame->height(), qPrintable(name));
        if (auto* choice = qobject_cast<QRadioButton*>(control)) {
            QVERIFY2(choice->sizeHint().width() <= choice->width(), qPrintable(name));
            QVERIFY2(choice->sizeHint().height() <= choice->height(), qPrintable(name));
        }
        y += control->height();
    }
    QCOMPARE(driver.line(1)->text(), texts.first());
    for (int i = 1; i <= driver.choiceCount(); ++i)
        QCOMPARE(driver.choice(i)->text() + u'\n', texts.at(i));
    if (driver.boxCount() == 1) {
        // Its seven lines fit inside the box, and a question never answered starts empty.
        QPlainTextEdit* box = driver.box(1);
        QCOMPARE(box->toPlainText(), QString());
        box->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        QCoreApplication::processEvents();
        QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    }
}

void TestFrmQuestionnaire::nextWithoutChoice()
{
    RecordingSink sink;
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    driver.next();
    QCOMPARE(window->currentQuestion(), 1);
    QCOMPARE(sink.notices.size(), 1);
    QCOMPARE(sink.notices.first().level, 1);
    QCOMPARE(sink.notices.first().title, NLS_Specifique::ApplicationTitle());
    QCOMPARE(sink.notices.first().text, QStringLiteral("Vous devez répondre à cette question !"));
    QVERIFY(!window->answers().isList() || window->answers().list()->Count() == 0);

    driver.choose(3);
    driver.next();
    QCOMPARE(window->currentQuestion(), 2);
    QCOMPARE(sink.notices.size(), 1);
}

void TestFrmQuestionnaire::answersKeptAcrossPreviousAndNext()
{
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    const QChar nul(0);

    driver.choose(2);
    driver.next();
    QCOMPARE(answer(window, 1), QStringLiteral("NONN") + nul);
    driver.choose(4);
    driver.next();
    driver.choose(1);
    driver.next();
    driver.choose(2);
    driver.next();
    QCOMPARE(window->currentQuestion(), 5);
    driver.box(1)->setPlainText(QStringLiteral("ligne 1\nligne 2"));

    driver.previous();
    QCOMPARE(answer(window, 5), nul + QStringLiteral("ligne 1\r\nligne 2") + nul);
    QCOMPARE(window->currentQuestion(), 4);
    QCOMPARE(driver.selected(), 2);
    QCOMPARE(driver.boxCount(), 0);
    // A changed choice replaces the stored one.
    driver.choose(1);
    driver.previous();
    QCOMPARE(answer(window, 4), QStringLiteral("ON") + nul);
    QCOMPARE(driver.selected(), 1);
    driver.previous();
    QCOMPARE(driver.selected(), 4);
    driver.previous();
    QCOMPARE(window->currentQuestion(), 1);
    QCOMPARE(driver.selected(), 2);
    QCOMPARE(driver.choiceCount(), 4);

    for (int q = 1; q < 5; ++q)
        driver.next();
    QCOMPARE(window->currentQuestion(), 5);
    QCOMPARE(driver.box(1)->toPlainText(), QStringLiteral("ligne 1\nligne 2"));
    QCOMPARE(window->answers().list()->Count(), 5);
}

void TestFrmQuestionnaire::previousFromUnansweredStoresNothing()
{
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    driver.choose(3);
    driver.next();
    driver.previous(); // question 2 had no choice
    QCOMPARE(window->currentQuestion(), 1);
    QCOMPARE(window->answers().list()->Count(), 1);
    QCOMPARE(answer(window, 2), QStringLiteral("(none)"));
    QCOMPARE(driver.selected(), 3);
    driver.next();
    QCOMPARE(driver.selected(), 0);
}

void TestFrmQuestionnaire::lastQuestion()
{
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    for (int q = 1; q < 5; ++q) {
        driver.choose(1);
        driver.next();
    }
    QVERIFY(driver.button("cmdPrecedent")->isEnabled());
    QVERIFY(!driver.button("cmdSuivant")->isEnabled());
    QCOMPARE(driver.button("cmdAnnuler")->text(), QStringLiteral("&Terminer"));
    QVERIFY(!window->escapeCancels());
    driver.previous();
    QVERIFY(driver.button("cmdSuivant")->isEnabled());
    QCOMPARE(driver.button("cmdAnnuler")->text(), QStringLiteral("&Annuler"));
    QVERIFY(window->escapeCancels());
}

void TestFrmQuestionnaire::escape_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("closes");
    for (int q = 1; q <= 4; ++q)
        QTest::addRow("question %d", q) << q << true;
    QTest::newRow("question 5") << 5 << false;
}

void TestFrmQuestionnaire::escape()
{
    QFETCH(int, question);
    QFETCH(bool, closes);

    UrlCatcher links;
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    for (int q = 1; q < question; ++q) {
        driver.choose(1);
        driver.next();
    }
    QVERIFY(!m_owner->isVisible());
    // Pressed where the focus is, the key reaches the window through the question's controls.
    QWidget* focus = question < 5 ? static_cast<QWidget*>(driver.choice(1)) : driver.box(1);
    QTest::keyClick(focus, Qt::Key_Escape);
    if (closes) {
        QVERIFY(!window->isVisible());
        QVERIFY(m_owner->isVisible());
        QTRY_VERIFY(m_window.isNull());
    } else {
        QVERIFY(window->isVisible());
        QCOMPARE(window->currentQuestion(), 5);
        QVERIFY(!m_owner->isVisible());
    }
    QVERIFY(links.urls.isEmpty());
    QVERIFY(!LaunchSettings::sent());
}

void TestFrmQuestionnaire::cancelLeavesQuestionnaireUnsent()
{
    UrlCatcher links;
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    driver.choose(1);
    driver.next();
    QCOMPARE(driver.button("cmdAnnuler")->text(), QStringLiteral("&Annuler"));
    driver.cancel();
    QVERIFY(!window->isVisible());
    QVERIFY(m_owner->isVisible());
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(links.urls.isEmpty());
    QVERIFY(!LaunchSettings::sent());
    QVERIFY(!QFile::exists(LaunchSettings::settingsPath()));
}

void TestFrmQuestionnaire::handlerAttachedWhileOpen()
{
    frmQuestionnaire* window = open();
    QPointer<MessageWindow> messages = window->messageWindow();
    QVERIFY(messages);
    QVERIFY(messages->messageHandler());
    window->close();
    // Detached as the window closed, before it is deleted.
    QVERIFY(messages);
    QVERIFY(!messages->messageHandler());
    QTRY_VERIFY(messages.isNull());
}

void TestFrmQuestionnaire::finishSendsThroughAccount()
{
    UrlCatcher links;
    ScriptedSmtpServer server;
    QVERIFY(installMailAccount(server.port()));
    frmQuestionnaire* window = open();
    answerAndFinish(window);

    QVERIFY(links.urls.isEmpty());
    QCOMPARE(server.connectionCount(), 1);
    const QList<QByteArray> lines = server.lines();
    QVERIFY(lines.contains("RCPT TO:<" + authorAddress() + ">"));
    QVERIFY(lines.contains("SUBJECT: " + QuestionnaireText::subject().toUtf8()));
    const QString body = QString::fromUtf8(server.message());
    QVERIFY2(body.contains(QStringLiteral("Question 1 sur 5\r\n=> Trouvez-vous qu'il est utile ?"
                                          "\r\n\r\n(2) : Assez utile\r\n")),
             qPrintable(body));
    QVERIFY2(body.contains(QStringLiteral("(3) : Rarement\r\n")), qPrintable(body));
    QVERIFY2(body.contains(QStringLiteral("=> Commentaires :\r\n\r\nTrès bien & merci #1\r\n"
                                          "100 % utile\r\n\r\nfin\r\n")),
             qPrintable(body));

    QVERIFY(LaunchSettings::sent());
    const QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Envoi")).toString(), QStringLiteral("-1"));
    QVERIFY(!window->isVisible());
    QVERIFY(m_owner->isVisible());
    QCOMPARE(smtpmailer::socketHandle(), 0);
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::finishWithoutAccountOpensLink()
{
    UrlCatcher links;
    ScriptedSmtpServer server;
    frmQuestionnaire* window = open();
    answerAndFinish(window);

    QCOMPARE(server.connectionCount(), 0);
    QCOMPARE(links.urls.size(), 1);
    const QUrl url = links.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QString::fromUtf8(authorAddress()));
    const QString encoded = url.toString(QUrl::FullyEncoded);
    // The comment's characters travel encoded, its line breaks as CR LF.
    QVERIFY2(encoded.contains(QStringLiteral("Tr%C3%A8s%20bien%20%26%20merci%20%231%0D%0A100%20%25"
                                             "%20utile%0D%0A%0D%0Afin%0D%0A")),
             qPrintable(encoded));
    QVERIFY(!encoded.contains(u'#'));
    const QString body = linkBody(url);
    QVERIFY(body.startsWith(QStringLiteral("Question 1 sur 5\r\n")));
    QVERIFY(
        body.endsWith(QStringLiteral("Très bien & merci #1\r\n100 % utile\r\n\r\nfin\r\n\r\n")));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QuestionnaireText::subject());
    QVERIFY(LaunchSettings::sent());
    QVERIFY(m_owner->isVisible());
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::finishWithServerRefusingOpensLink()
{
    UrlCatcher links;
    ScriptedSmtpServer server;
    server.setReply("RCPT", "550 5.1.1 <" + authorAddress() + ">: Recipient address rejected\r\n");
    QVERIFY(installMailAccount(server.port()));
    frmQuestionnaire* window = open();
    answerAndFinish(window);

    QCOMPARE(server.connectionCount(), 1);
    QVERIFY(server.lines().contains("RCPT TO:<" + authorAddress() + ">"));
    QCOMPARE(links.urls.size(), 1);
    QVERIFY(linkBody(links.urls.first()).contains(QStringLiteral("100 % utile")));
    QVERIFY(LaunchSettings::sent());
    // The socket the refused dialogue left open went with the window.
    QCOMPARE(smtpmailer::socketHandle(), 0);
    QTRY_VERIFY(server.clientClosed());
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::finishWithNowhereToSend()
{
    // No account, and no program takes the link: nothing went out, so it is asked again.
    const QRegularExpression unsupported(QStringLiteral("does not support .*openUrl"));
    QTest::ignoreMessage(QtWarningMsg, unsupported);
    QVERIFY(!QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:nobody@example.org"))));
    QTest::ignoreMessage(QtWarningMsg, unsupported);
    frmQuestionnaire* window = open();
    answerAndFinish(window);
    QVERIFY(!LaunchSettings::sent());
    QVERIFY(m_owner->isVisible());
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::busyWhileSending()
{
    UrlCatcher links;
    ScriptedSmtpServer server;
    // The greeting takes its time, so that the window can be looked at during the send.
    server.setReply("GREETING", {{"220-test.local\r\n", "220 ready\r\n"}, 300});
    QVERIFY(installMailAccount(server.port()));
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    driver.answerAll(Choices, Comment);

    struct
    {
        bool checked = false;
        bool sending = false;
        bool waitCursor = false;
        bool cancelEnabled = false;
        QString cancelText;
        QString state;
        bool previousEnabled = true;
        bool closeRefused = false;
        bool escapeIgnored = false;
    } seen;
    QTimer::singleShot(100, window, [&] {
        seen.checked = true;
        seen.sending = window->isSending();
        seen.waitCursor = QApplication::overrideCursor() &&
                          QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        seen.cancelEnabled = driver.button("cmdAnnuler")->isEnabled();
        seen.cancelText = driver.button("cmdAnnuler")->text();
        auto* state = window->findChild<QLabel*>(QStringLiteral("lblEtat"));
        seen.state = state && state->isVisible() ? state->text() : QString();
        seen.previousEnabled = driver.button("cmdPrecedent")->isEnabled();
        seen.closeRefused = !window->close() && window->isVisible();
        QTest::keyClick(window, Qt::Key_Escape);
        seen.escapeIgnored = window->isVisible();
    });
    driver.cancel();

    QVERIFY(seen.checked);
    QVERIFY(seen.sending);
    QVERIFY(seen.waitCursor);
    // The window says it is sending and offers to cancel.
    QVERIFY(seen.cancelEnabled);
    QCOMPARE(seen.cancelText, NLS_Support::instance().GetMsg(QStringLiteral("QuestCancel")));
    QCOMPARE(seen.state, NLS_Support::instance().GetMsg(QStringLiteral("QuestSending")));
    QVERIFY(!seen.previousEnabled);
    QVERIFY(seen.closeRefused);
    QVERIFY(seen.escapeIgnored);
    // Sent once, then the window closed and the cursor came back.
    QCOMPARE(server.connectionCount(), 1);
    QVERIFY(server.lines().contains("QUIT"));
    QVERIFY(links.urls.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!window->isSending());
    QVERIFY(!window->isVisible());
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::cancelWhileSending()
{
    UrlCatcher links;
    ScriptedSmtpServer server;
    // A server that accepts the connection and says nothing for a long while.
    server.setReply("GREETING", {{"220-test.local\r\n", "220 ready\r\n"}, 20000});
    QVERIFY(installMailAccount(server.port()));
    smtpmailer::setReplyDeadline(smtpmailer::DefaultDeadlineMs);
    frmQuestionnaire* window = open();
    QuestionnaireDriver driver(window);
    driver.answerAll(Choices, Comment);
    QTimer::singleShot(100, window, [&driver] { driver.button("cmdAnnuler")->click(); });
    driver.cancel();
    // Ended by the click: the greeting never came, so nothing more was said; nothing sent,
    // no link opened.
    QVERIFY(!server.lines().contains("EHLO"));
    QVERIFY(!server.lines().contains("HELO"));
    QVERIFY(links.urls.isEmpty());
    QVERIFY(!LaunchSettings::sent());
    QVERIFY(!window->isSending());
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::linkNoProgramTookIsSaid()
{
    // No account, and the desktop's opener finds no mail program: it says so and exits 1.
    const QString opener = m_dir->filePath(QStringLiteral("xdg-open"));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 1\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ShellExecuteModule::setOpenerProgram(opener);
    RecordingSink sink;
    frmQuestionnaire* window = open();
    answerAndFinish(window);
    QVERIFY(!LaunchSettings::sent());
    QCOMPARE(sink.notices.size(), 1);
    QCOMPARE(sink.notices.first().level, 1);
    QCOMPARE(sink.notices.first().text,
             NLS_Support::instance().GetMsg(QStringLiteral("QuestLinkFailed")));
    QTRY_VERIFY(m_window.isNull());

    // An opener that worked counts as sent.
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    sink.notices.clear();
    frmQuestionnaire* again = open();
    answerAndFinish(again);
    QVERIFY(LaunchSettings::sent());
    QTRY_VERIFY(m_window.isNull());
}

void TestFrmQuestionnaire::successIsConfirmed()
{
    ScriptedSmtpServer server;
    QVERIFY(installMailAccount(server.port()));
    RecordingSink sink;
    frmQuestionnaire* window = open();
    answerAndFinish(window);
    QVERIFY(LaunchSettings::sent());
    QCOMPARE(sink.notices.size(), 1);
    QCOMPARE(sink.notices.first().level, 0);
    QCOMPARE(sink.notices.first().text,
             NLS_Support::instance().GetMsg(QStringLiteral("QuestSent")));
    QTRY_VERIFY(m_window.isNull());
}

QTEST_MAIN(TestFrmQuestionnaire)
#include "tst_frmquestionnaire.moc"
