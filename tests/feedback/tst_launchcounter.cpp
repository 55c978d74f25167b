// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeedbackFixtures.h"
#include "QuestionnaireDriver.h"
#include "feedback/LaunchCounter.h"
#include "feedback/LaunchSettings.h"
#include "feedback/frmQuestionnaire.h"
#include "nls/NLS_Support.h"
#include "shell/ShellExecuteModule.h"
#include "text/TokenUtils.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace korvane;

// Counting at start-up, with a plain widget in the place of the main window.
class TestLaunchCounter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsCounted_data();
    void startsCounted();
    void sixteenthStartShowsQuestionnaire();
    void mainWindowShownLaterStaysHidden();
    void cancelOffersItAgainAtNextStart();
    void noCountingAfterFinish();

private:
    void storeCount(int count);
    // The rest of start-up after the counting: the file named on the command line is read.
    OptionValue openCommandLineFile();

    QTemporaryDir* m_dir = nullptr;
    QWidget* m_main = nullptr;
};

void TestLaunchCounter::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QString builtIn;
    NLS_Support::instance().Init(builtIn, OptionValue());
}

void TestLaunchCounter::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    m_main = new QWidget;
    m_main->setWindowTitle(QStringLiteral("main"));
    // Links go to the desktop services, which the tests catch.
    ShellExecuteModule::setOpenerProgram(QString());
}

void TestLaunchCounter::cleanup()
{
    delete m_main;
    m_main = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestLaunchCounter::storeCount(int count)
{
    QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("NbLancements"), QString::number(count));
}

OptionValue TestLaunchCounter::openCommandLineFile()
{
    return TokenUtils::ReadFile(QStringLiteral(KORVANE_TEST_DATA "/feedback/loco.eng"), true);
}

void TestLaunchCounter::startsCounted_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("shown");
    QTest::newRow("first start") << 0 << 1 << false;
    QTest::newRow("fifteenth start") << 14 << 15 << false;
    QTest::newRow("sixteenth start") << 15 << 16 << true;
    QTest::newRow("later start") << 30 << 31 << true;
}

void TestLaunchCounter::startsCounted()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, shown);

    if (before > 0)
        storeCount(before);
    m_main->show();
    QPointer<frmQuestionnaire> questionnaire = LaunchCounter::countLaunch(m_main);
    QCOMPARE(LaunchSettings::launchCount(), qint64(after));
    QCOMPARE(!questionnaire.isNull(), shown);
    QCOMPARE(m_main->isVisible(), !shown);
    QCOMPARE(LaunchCounter::questionnaireOpen(m_main), shown);
    QVERIFY(!LaunchSettings::sent());
}

void TestLaunchCounter::sixteenthStartShowsQuestionnaire()
{
    storeCount(15);
    m_main->show();
    QPointer<frmQuestionnaire> questionnaire = LaunchCounter::countLaunch(m_main);
    QVERIFY(questionnaire);
    QVERIFY(questionnaire->isVisible());
    QVERIFY(questionnaire->isWindow());
    QCOMPARE(questionnaire->parentWidget(), m_main);
    QVERIFY(!questionnaire->isModal());
    QVERIFY(!m_main->isVisible());
    QCOMPARE(questionnaire->currentQuestion(), 1);

    // Start-up goes on behind the questionnaire.
    const OptionValue tree = openCommandLineFile();
    QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("Engine MaxPower")).text(),
             QStringLiteral("3000kW"));
    QVERIFY(questionnaire->isVisible());
    QVERIFY(!m_main->isVisible());

    questionnaire->close();
    QVERIFY(m_main->isVisible());
    QVERIFY(!LaunchCounter::questionnaireOpen(m_main));
    QTRY_VERIFY(questionnaire.isNull());
    QCOMPARE(LaunchSettings::launchCount(), qint64(16));
}

void TestLaunchCounter::mainWindowShownLaterStaysHidden()
{
    // The main window is shown only once its start-up has ended.
    storeCount(15);
    QPointer<frmQuestionnaire> questionnaire = LaunchCounter::countLaunch(m_main);
    QVERIFY(questionnaire);
    QVERIFY(LaunchCounter::questionnaireOpen(m_main));
    m_main->show();
    QTRY_VERIFY(!m_main->isVisible());
    QTest::qWait(20);
    QVERIFY(!m_main->isVisible());
    QVERIFY(questionnaire->isVisible());

    questionnaire->close();
    QVERIFY(m_main->isVisible());
    QTest::qWait(20);
    QVERIFY(m_main->isVisible());
}

void TestLaunchCounter::cancelOffersItAgainAtNextStart()
{
    storeCount(15);
    QPointer<frmQuestionnaire> questionnaire = LaunchCounter::countLaunch(m_main);
    QuestionnaireDriver(questionnaire).choose(2);
    QuestionnaireDriver(questionnaire).next();
    QuestionnaireDriver(questionnaire).cancel();
    QTRY_VERIFY(questionnaire.isNull());
    QVERIFY(!LaunchSettings::sent());

    questionnaire = LaunchCounter::countLaunch(m_main);
    QVERIFY(questionnaire);
    QCOMPARE(LaunchSettings::launchCount(), qint64(17));
    // A new window: the earlier answers are gone.
    QCOMPARE(questionnaire->currentQuestion(), 1);
    QCOMPARE(QuestionnaireDriver(questionnaire).selected(), 0);
    QVERIFY(!questionnaire->answers().isList());
}

void TestLaunchCounter::noCountingAfterFinish()
{
    UrlCatcher links;
    storeCount(15);
    m_main->show();
    QPointer<frmQuestionnaire> questionnaire = LaunchCounter::countLaunch(m_main);
    QuestionnaireDriver driver(questionnaire);
    driver.answerAll({1, 1, 1, 1}, QStringLiteral("ok"));
    driver.cancel(); // Finish, on the last question
    QCOMPARE(links.urls.size(), 1);
    QVERIFY(LaunchSettings::sent());
    QVERIFY(m_main->isVisible());
    QTRY_VERIFY(questionnaire.isNull());

    for (int start = 0; start < 3; ++start) {
        QVERIFY(!LaunchCounter::countLaunch(m_main));
        QCOMPARE(LaunchSettings::launchCount(), qint64(16));
        QVERIFY(m_main->isVisible());
    }
}

QTEST_MAIN(TestLaunchCounter)
#include "tst_launchcounter.moc"
