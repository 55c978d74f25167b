// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedback/LaunchSettings.h"
#include "nls/NLS_Support.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using korvane::LaunchSettings;

class TestLaunchSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsFileInUserConfigFolder();
    void firstStartCountsOne();
    void sixteenthStartOffersQuestionnaire();
    void laterStartsOfferItAgainUntilSent();
    void noCountingOnceSent();
    void fileAsWritten();
    void storedValues_data();
    void storedValues();
    void countFromText_data();
    void countFromText();
    void booleanFromText_data();
    void booleanFromText();

private:
    void writeFile(const QByteArray& content);
    QByteArray readFile() const;

    QTemporaryDir* m_dir = nullptr;
};

void TestLaunchSettings::initTestCase()
{
    QString builtIn;
    korvane::NLS_Support::instance().Init(builtIn, korvane::OptionValue());
}

void TestLaunchSettings::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
}

void TestLaunchSettings::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestLaunchSettings::writeFile(const QByteArray& content)
{
    const QString path = LaunchSettings::settingsPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray TestLaunchSettings::readFile() const
{
    QFile file(LaunchSettings::settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestLaunchSettings::settingsFileInUserConfigFolder()
{
    QCOMPARE(LaunchSettings::settingsPath(),
             m_dir->filePath(QStringLiteral("config/Korvane/Korvane.ini")));
    // Nothing is written before the first start is counted.
    QVERIFY(!QFile::exists(LaunchSettings::settingsPath()));
    QCOMPARE(LaunchSettings::launchCount(), qint64(0));
    QVERIFY(!LaunchSettings::sent());
}

void TestLaunchSettings::firstStartCountsOne()
{
    QVERIFY(!LaunchSettings::countLaunch());
    QCOMPARE(LaunchSettings::launchCount(), qint64(1));
    QVERIFY(!LaunchSettings::sent());
}

void TestLaunchSettings::sixteenthStartOffersQuestionnaire()
{
    for (int start = 1; start <= 15; ++start) {
        QVERIFY2(!LaunchSettings::countLaunch(), qPrintable(QString::number(start)));
        QCOMPARE(LaunchSettings::launchCount(), qint64(start));
    }
    QVERIFY(LaunchSettings::countLaunch());
    QCOMPARE(LaunchSettings::launchCount(), qint64(16));
}

void TestLaunchSettings::laterStartsOfferItAgainUntilSent()
{
    writeFile("[General]\nNbLancements=16\n");
    QVERIFY(LaunchSettings::countLaunch());
    QCOMPARE(LaunchSettings::launchCount(), qint64(17));
    QVERIFY(LaunchSettings::countLaunch());
    QCOMPARE(LaunchSettings::launchCount(), qint64(18));
}

void TestLaunchSettings::noCountingOnceSent()
{
    writeFile("[General]\nNbLancements=16\n");
    LaunchSettings::setSent();
    QVERIFY(LaunchSettings::sent());
    for (int start = 0; start < 3; ++start) {
        QVERIFY(!LaunchSettings::countLaunch());
        QCOMPARE(LaunchSettings::launchCount(), qint64(16));
    }
}

void TestLaunchSettings::fileAsWritten()
{
    for (int start = 0; start < 16; ++start)
        LaunchSettings::countLaunch();
    LaunchSettings::setSent();
    // Both keys in the [General] section, as decimal text and "-1".
    const QSettings raw(LaunchSettings::settingsPath(), QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), QStringList());
    QCOMPARE(raw.value(QStringLiteral("NbLancements")).toString(), QStringLiteral("16"));
    QCOMPARE(raw.value(QStringLiteral("Envoi")).toString(), QStringLiteral("-1"));
    const QByteArray text = readFile();
    QVERIFY2(text.startsWith("[General]\n"), text.constData());
    QVERIFY2(text.contains("\nNbLancements=16\n"), text.constData());
    QVERIFY2(text.contains("\nEnvoi=-1\n"), text.constData());
}

void TestLaunchSettings::storedValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("fifteenth start") << QByteArray("[General]\nNbLancements=14\n") << false << 15;
    QTest::newRow("sent as -1") << QByteArray("[General]\nNbLancements=40\nEnvoi=-1\n") << false
                                << 40;
    QTest::newRow("sent as True") << QByteArray("[General]\nNbLancements=40\nEnvoi=True\n") << false
                                  << 40;
    QTest::newRow("not sent as False")
        << QByteArray("[General]\nNbLancements=40\nEnvoi=False\n") << true << 41;
    QTest::newRow("not sent as 0")
        << QByteArray("[General]\nNbLancements=40\nEnvoi=0\n") << true << 41;
    QTest::newRow("unreadable flag is not sent")
        << QByteArray("[General]\nNbLancements=40\nEnvoi=maybe\n") << true << 41;
    QTest::newRow("unreadable count starts again")
        << QByteArray("[General]\nNbLancements=many\n") << false << 1;
    QTest::newRow("negative count starts again")
        << QByteArray("[General]\nNbLancements=-5\n") << false << 1;
    QTest::newRow("count at its limit stays there")
        << QByteArray("[General]\nNbLancements=9223372036854775807\n") << true << -1;
}

void TestLaunchSettings::storedValues()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, offered);
    QFETCH(int, countAfter);

    writeFile(file);
    QCOMPARE(LaunchSettings::countLaunch(), offered);
    if (countAfter < 0)
        QCOMPARE(LaunchSettings::launchCount(), std::numeric_limits<qint64>::max());
    else
        QCOMPARE(LaunchSettings::launchCount(), qint64(countAfter));
}

void TestLaunchSettings::countFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    QTest::newRow("decimal") << "16" << qint64(16);
    QTest::newRow("blanks") << " 7 " << qint64(7);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("words") << "seize" << qint64(0);
    QTest::newRow("fraction") << "2.5" << qint64(0);
    QTest::newRow("negative") << "-3" << qint64(0);
}

void TestLaunchSettings::countFromText()
{
    QFETCH(QString, text);
    QFETCH(qint64, count);
    QCOMPARE(LaunchSettings::countFromText(text), count);
}

void TestLaunchSettings::booleanFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other text") << "oui" << false;
}

void TestLaunchSettings::booleanFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(LaunchSettings::booleanFromText(text), value);
}

QTEST_GUILESS_MAIN(TestLaunchSettings)
#include "tst_launchsettings.moc"
