// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellExecuteModule.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using korvane::ShellExecuteModule;

// Stands in for the desktop: receives what would have been opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this slot for each URL of a registered scheme that it would have
    // opened, so the list keeps every opening in order.
    void open(const QUrl& url) { urls.append(url); }

public:
    // Cleared by init() before each test function, so each test compares only the openings it
    // caused.
    QList<QUrl> urls;
};

class TestShellExecuteModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void opensTarget_data();
    void opensTarget();
    void mailLinkPassedAsWritten();
    void relativePathOfExistingFile();
    void emptyTargetOpensNothing();
    void unopenableTargetFails();

private:
    // Registered for four schemes from initTestCase to cleanupTestCase; it lives as long as the
    // test object that holds it.
    UrlCatcher m_catcher;
};

void TestShellExecuteModule::initTestCase()
{
    // With these handlers set, opening a mailto, http, https or file URL calls m_catcher's open
    // slot. A URL of any other scheme still goes to the platform.
    for (const char* scheme : {"mailto", "http", "https", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
}

void TestShellExecuteModule::cleanupTestCase()
{
    // Removes the handlers, so the desktop services no longer point at m_catcher once the test
    // case is over.
    for (const char* scheme : {"mailto", "http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestShellExecuteModule::init()
{
    m_catcher.urls.clear();
}

// Each row gives the target as it is handed to OpenWithShell and the one URL the handler must
// receive for it.
void TestShellExecuteModule::opensTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("web page") << "https://www.example.org/korvane/"
                              << QUrl(QStringLiteral("https://www.example.org/korvane/"));
    QTest::newRow("web page without scheme")
        << "www.example.org" << QUrl(QStringLiteral("http://www.example.org"));
    // The space in the subject is written as %20 in the expected QUrl.
    QTest::newRow("mail to the author")
        << "mailto:author@example.org?subject=Korvane v1.0.1"
        << QUrl(QStringLiteral("mailto:author@example.org?subject=Korvane%20v1.0.1"));
    // An absolute path, even one with a space in it, is expected as the file URL that
    // QUrl::fromLocalFile builds from it.
    QTest::newRow("absolute path")
        << "/tmp/Train Tools/loco.eng"
        << QUrl::fromLocalFile(QStringLiteral("/tmp/Train Tools/loco.eng"));
}

void TestShellExecuteModule::opensTarget()
{
    QFETCH(QString, target);
    QFETCH(QUrl, url);

    QVERIFY(ShellExecuteModule::OpenWithShell(target, ShellExecuteModule::ShowMaximized));
    // Comparing the whole list checks that exactly one URL was opened, and that it is the expected
    // one.
    QCOMPARE(m_catcher.urls, QList<QUrl>{url});
}

void TestShellExecuteModule::mailLinkPassedAsWritten()
{
    // The link's builder decides its encoding: "&", "#" and "%0A" reach the mail program as
    // they were written.
    const QString link =
        QStringLiteral("mailto:author@example.org?subject=Korvane.1&body=Rails & wagons%0Aline #2");
    QVERIFY(ShellExecuteModule::OpenWithShell(link, ShellExecuteModule::ShowMaximized));
    QCOMPARE(m_catcher.urls.size(), 1);
    const QUrl url = m_catcher.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    // The handler received the link unchanged, character for character.
    QCOMPARE(url.toString(), link);
    // Encoded, each space becomes %20 and %0A stays as it is. Everything after "#" is the
    // fragment, so the query ends at "line%20".
    QCOMPARE(url.query(QUrl::FullyEncoded),
             QStringLiteral("subject=Korvane.1&body=Rails%20&%20wagons%0Aline%20"));
}

void TestShellExecuteModule::relativePathOfExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("loco.eng")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString previous = QDir::currentPath();
    // The target is relative, so it is resolved against the current directory, which is set to the
    // folder that holds the file.
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool opened = ShellExecuteModule::OpenWithShell(QStringLiteral("loco.eng"),
                                                          ShellExecuteModule::ShowNormal);
    // The previous directory is restored before any check. A failing QVERIFY returns at once and
    // would otherwise leave the directory changed for the tests that follow.
    QDir::setCurrent(previous);
    QVERIFY(opened);
    // The expected URL is built from the file's full path inside the temporary folder.
    QCOMPARE(m_catcher.urls, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
}

void TestShellExecuteModule::emptyTargetOpensNothing()
{
    // An empty string and a string of spaces only both return false, and the handler receives
    // nothing for either.
    QVERIFY(!ShellExecuteModule::OpenWithShell(QString(), ShellExecuteModule::ShowMaximized));
    QVERIFY(!ShellExecuteModule::OpenWithShell(QStringLiteral("  "),
                                               ShellExecuteModule::ShowMaximized));
    QVERIFY(m_catcher.urls.isEmpty());
}

void TestShellExecuteModule::unopenableTargetFails()
{
    // No handler for this scheme, and the offscreen platform opens nothing itself.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    // The scheme has no handler, so the call must return false. The warning it may print is
    // ignored by the pattern above.
    QVERIFY(!ShellExecuteModule::OpenWithShell(QStringLiteral("korvane-nothing:loco"),
                                               ShellExecuteModule::ShowMaximized));
    QVERIFY(m_catcher.urls.isEmpty());
}

// Runs every private slot as a test function, calling init before each one.
QTEST_MAIN(TestShellExecuteModule)
#include "tst_shellexecutemodule.moc"
