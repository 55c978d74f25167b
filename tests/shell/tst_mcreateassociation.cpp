// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AssociationStore.h"
#include "shell/XdgAssociationStore.h"
#include "shell/mCreateAssociation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using korvane::AssociationStore;
using korvane::mCreateAssociation;
using korvane::XdgAssociationStore;

namespace {

// Records what the association asks of its store, and fails where told to.
class RecordingStore : public AssociationStore
{
public:
    bool write(const Association& association) override
    {
        written.append(association);
        return writeSucceeds;
    }
    bool notifyChanged() override
    {
        ++notices;
        return noticeSucceeds;
    }

    QList<Association> written;
    int notices = 0;
    bool writeSucceeds = true;
    bool noticeSucceeds = true;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs a tool of the desktop as a session without a known desktop would, so that the generic
// (freedesktop) lookup is the one exercised.
QString runDesktopTool(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(failed: %1)")
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestCreateAssociation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void extensionForms_data();
    void extensionForms();
    void rejectedBeforeAnyWrite_data();
    void rejectedBeforeAnyWrite();
    void emptyDescription();
    void failedWriteIsNotAnnounced();
    void failedNoticeIsAFailure();

    void writesFreedesktopEntries();
    void secondRunLeavesSameFiles();
    void badArgumentsWriteNothing_data();
    void badArgumentsWriteNothing();
    void failedWriteKeepsEarlierFiles();
    void failingNoticeToolIsAFailure();
    void missingNoticeToolsAreSkipped();
    void keepsOtherDefaultApplications();
    void linkedDefaultsListStaysALink();
    void keepsTypesOfOtherExtensions();
    void desktopEntryIsValid();
    void launcherRunsTheProgramWithTheFile();
    void xdgMimeKnowsTheType();
    void xdgMimeKnowsTheDefault();

    void desktopId_data();
    void desktopId();
    void execArgument_data();
    void execArgument();

private:
    QString dataHome() const { return m_dir->filePath(QStringLiteral("data")); }
    QString configHome() const { return m_dir->filePath(QStringLiteral("config")); }
    QMap<QString, QByteArray> snapshot() const;

    QTemporaryDir* m_dir = nullptr;
    QString m_exe;
    QByteArray m_path;
};

void TestCreateAssociation::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_path = qgetenv("PATH");
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    // A blank in the path: the open command must keep it as one argument.
    m_exe = m_dir->filePath(QStringLiteral("Train Tools/korvane"));
    writeFile(m_exe, "#!/bin/sh\n");
    QFile::setPermissions(m_exe, QFile::permissions(m_exe) | QFile::ExeOwner);
}

void TestCreateAssociation::cleanup()
{
    qputenv("PATH", m_path);
    delete m_dir;
    m_dir = nullptr;
}

QMap<QString, QByteArray> TestCreateAssociation::snapshot() const
{
    QMap<QString, QByteArray> files;
    for (const QString& root : {dataHome(), configHome()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(m_dir->path()).relativeFilePath(path), readAll(path));
        }
    }
    return files;
}

void TestCreateAssociation::extensionForms_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("recorded");

    QTest::newRow("without dot") << "eng"
                                 << ".eng";
    QTest::newRow("with dot") << ".eng"
                              << ".eng";
    QTest::newRow("upper case") << "ENG"
                                << ".ENG";
    QTest::newRow("double extension after the dot") << ".tar.gz"
                                                    << ".tar.gz";
}

void TestCreateAssociation::extensionForms()
{
    QFETCH(QString, extension);
    QFETCH(QString, recorded);

    RecordingStore store;
    QCOMPARE(mCreateAssociation::CreateAssociation(extension, QStringLiteral("Korvane"), m_exe,
                                                   QStringLiteral("Fichier Korvane"), store),
             qint16(-1));
    QCOMPARE(store.written.size(), 1);
    QCOMPARE(store.written.first().extension, recorded);
    QCOMPARE(store.written.first().appName, QStringLiteral("Korvane"));
    QCOMPARE(store.written.first().exePath, m_exe);
    QCOMPARE(store.written.first().description, QStringLiteral("Fichier Korvane"));
    QCOMPARE(store.notices, 1);
}

void TestCreateAssociation::rejectedBeforeAnyWrite_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("exeExists");

    QTest::newRow("missing executable") << "eng" << false;
    QTest::newRow("missing executable, bad extension") << "e/ng" << false;
    for (const char* c : {"\\", "/", ":", "*", "?", "<", ">", "|", "\""})
        QTest::addRow("forbidden %s", c) << QStringLiteral("e%1ng").arg(QLatin1String(c)) << true;
    QTest::newRow("dot inside") << "e.ng" << true;
    QTest::newRow("dot at the end") << "eng." << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("dot alone") << "." << true;
    QTest::newRow("control character") << "e\nng" << true;
}

void TestCreateAssociation::rejectedBeforeAnyWrite()
{
    QFETCH(QString, extension);
    QFETCH(bool, exeExists);

    const QString exe = exeExists ? m_exe : m_dir->filePath(QStringLiteral("absent/korvane"));
    RecordingStore store;
    QCOMPARE(mCreateAssociation::CreateAssociation(extension, QStringLiteral("Korvane"), exe,
                                                   QStringLiteral("Fichier Korvane"), store),
             qint16(0));
    QVERIFY(store.written.isEmpty());
    QCOMPARE(store.notices, 0);
}

void TestCreateAssociation::emptyDescription()
{
    RecordingStore store;
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QString(), store),
             qint16(-1));
    QCOMPARE(store.written.first().description, QStringLiteral("Korvane Document"));
}

void TestCreateAssociation::failedWriteIsNotAnnounced()
{
    RecordingStore store;
    store.writeSucceeds = false;
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane"), store),
             qint16(0));
    QCOMPARE(store.written.size(), 1);
    QCOMPARE(store.notices, 0);
}

void TestCreateAssociation::failedNoticeIsAFailure()
{
    RecordingStore store;
    store.noticeSucceeds = false;
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane"), store),
             qint16(0));
    QCOMPARE(store.notices, 1);
}

void TestCreateAssociation::writesFreedesktopEntries()
{
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));

    const QByteArray package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                               "shared-mime-info\">\n"
                               "  <mime-type type=\"application/x-korvane-eng\">\n"
                               "    <comment>Fichier Korvane</comment>\n"
                               "    <icon name=\"korvane\"/>\n"
                               "    <glob pattern=\"*.eng\"/>\n"
                               "  </mime-type>\n"
                               "</mime-info>\n";
    QCOMPARE(readAll(dataHome() + QStringLiteral("/mime/packages/Korvane-eng.xml")), package);

    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Korvane\n"
                             "Exec=\"" +
                             m_exe.toUtf8() +
                             "\" %f\n"
                             "Icon=korvane\n"
                             "MimeType=application/x-korvane-eng;\n"
                             "NoDisplay=true\n"
                             "Terminal=false\n";
    QCOMPARE(readAll(dataHome() + QStringLiteral("/applications/Korvane.desktop")), entry);

    QCOMPARE(readAll(configHome() + QStringLiteral("/mimeapps.list")),
             QByteArray("[Default Applications]\napplication/x-korvane-eng=Korvane.desktop;\n"));

    // The notice: the tools rebuild their caches where they are installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QVERIFY(QFile::exists(dataHome() + QStringLiteral("/mime/mime.cache")));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        QVERIFY(readAll(dataHome() + QStringLiteral("/applications/mimeinfo.cache"))
                    .contains("application/x-korvane-eng=Korvane.desktop;"));
}

void TestCreateAssociation::secondRunLeavesSameFiles()
{
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    const QMap<QString, QByteArray> first = snapshot();
    QVERIFY(first.contains(QStringLiteral("data/applications/Korvane.desktop")));

    // ".eng" is the same extension as "eng".
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral(".eng"),
                                                   QStringLiteral("Korvane"), m_exe,
                                                   QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QCOMPARE(snapshot(), first);
}

void TestCreateAssociation::badArgumentsWriteNothing_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<bool>("exeExists");

    QTest::newRow("missing executable") << "eng"
                                        << "Korvane" << false;
    QTest::newRow("slash") << "e/ng"
                           << "Korvane" << true;
    QTest::newRow("backslash") << "e\\ng"
                               << "Korvane" << true;
    QTest::newRow("asterisk") << "*"
                              << "Korvane" << true;
    QTest::newRow("dot inside") << "e.ng"
                                << "Korvane" << true;
    QTest::newRow("empty") << ""
                           << "Korvane" << true;
    QTest::newRow("glob class") << "e[n]g"
                                << "Korvane" << true;
    QTest::newRow("no application name") << "eng"
                                         << "" << true;
    QTest::newRow("application name of dots and slashes") << "eng"
                                                          << "../.." << true;
}

void TestCreateAssociation::badArgumentsWriteNothing()
{
    QFETCH(QString, extension);
    QFETCH(QString, appName);
    QFETCH(bool, exeExists);

    const QString exe = exeExists ? m_exe : m_dir->filePath(QStringLiteral("korvane"));
    QCOMPARE(mCreateAssociation::CreateAssociation(extension, appName, exe,
                                                   QStringLiteral("Fichier Korvane")),
             qint16(0));
    QVERIFY(!QFileInfo::exists(dataHome()));
    QVERIFY(!QFileInfo::exists(configHome()));
}

void TestCreateAssociation::failedWriteKeepsEarlierFiles()
{
    // A file where the applications folder belongs makes the second write fail.
    writeFile(dataHome() + QStringLiteral("/applications"), "in the way\n");

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(0));
    QVERIFY(readAll(dataHome() + QStringLiteral("/mime/packages/Korvane-eng.xml"))
                .contains("<glob pattern=\"*.eng\"/>"));
    QVERIFY(!QFileInfo::exists(configHome() + QStringLiteral("/mimeapps.list")));
    // Not announced: no cache was built.
    QVERIFY(!QFileInfo::exists(dataHome() + QStringLiteral("/mime/mime.cache")));
}

void TestCreateAssociation::failingNoticeToolIsAFailure()
{
    // Without its cache the new type is unknown to the desktop: the association did not work.
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    const QString tool = bin + QStringLiteral("/update-mime-database");
    writeFile(tool, "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
    qputenv("PATH", bin.toLocal8Bit() + ':' + m_path);

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(0));
    QVERIFY(QFileInfo::exists(dataHome() + QStringLiteral("/applications/Korvane.desktop")));
    QVERIFY(QFileInfo::exists(configHome() + QStringLiteral("/mimeapps.list")));
}

void TestCreateAssociation::missingNoticeToolsAreSkipped()
{
    const QString bin = m_dir->filePath(QStringLiteral("empty-bin"));
    QVERIFY(QDir().mkpath(bin));
    qputenv("PATH", bin.toLocal8Bit());

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QVERIFY(QFileInfo::exists(dataHome() + QStringLiteral("/applications/Korvane.desktop")));
    QVERIFY(!QFileInfo::exists(dataHome() + QStringLiteral("/mime/mime.cache")));
}

void TestCreateAssociation::keepsOtherDefaultApplications()
{
    const QString list = configHome() + QStringLiteral("/mimeapps.list");
    writeFile(list, "# chosen by the user\n"
                    "[Added Associations]\n"
                    "text/plain=vim.desktop;\n"
                    "\n"
                    "[Default Applications]\n"
                    "text/html=firefox.desktop;\n"
                    "application/x-korvane-eng=other-editor.desktop;\n"
                    "image/png=viewer.desktop;\n");

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QCOMPARE(readAll(list), QByteArray("# chosen by the user\n"
                                       "[Added Associations]\n"
                                       "text/plain=vim.desktop;\n"
                                       "\n"
                                       "[Default Applications]\n"
                                       "text/html=firefox.desktop;\n"
                                       "application/x-korvane-eng=Korvane.desktop;\n"
                                       "image/png=viewer.desktop;\n"));

    // A file without the group gets it at its end.
    writeFile(list, "[Added Associations]\ntext/plain=vim.desktop;");
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QCOMPARE(readAll(list), QByteArray("[Added Associations]\n"
                                       "text/plain=vim.desktop;\n"
                                       "\n"
                                       "[Default Applications]\n"
                                       "application/x-korvane-eng=Korvane.desktop;\n"));
}

void TestCreateAssociation::linkedDefaultsListStaysALink()
{
    // Users who keep their settings elsewhere link them into place; the link must survive.
    const QString target = m_dir->filePath(QStringLiteral("dotfiles/mimeapps.list"));
    writeFile(target, "[Default Applications]\ntext/html=firefox.desktop;\n");
    QVERIFY(QDir().mkpath(configHome()));
    const QString list = configHome() + QStringLiteral("/mimeapps.list");
    QVERIFY(QFile::link(target, list));

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QVERIFY(QFileInfo(list).isSymLink());
    QCOMPARE(readAll(target), QByteArray("[Default Applications]\n"
                                         "text/html=firefox.desktop;\n"
                                         "application/x-korvane-eng=Korvane.desktop;\n"));
}

void TestCreateAssociation::keepsTypesOfOtherExtensions()
{
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("wag"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Wagon Korvane")),
             qint16(-1));
    QVERIFY(readAll(dataHome() + QStringLiteral("/applications/Korvane.desktop"))
                .contains("\nMimeType=application/x-korvane-eng;application/x-korvane-wag;\n"));
    QVERIFY(QFileInfo::exists(dataHome() + QStringLiteral("/mime/packages/Korvane-eng.xml")));
    QVERIFY(QFileInfo::exists(dataHome() + QStringLiteral("/mime/packages/Korvane-wag.xml")));
    QCOMPARE(readAll(configHome() + QStringLiteral("/mimeapps.list")),
             QByteArray("[Default Applications]\n"
                        "application/x-korvane-eng=Korvane.desktop;\n"
                        "application/x-korvane-wag=Korvane.desktop;\n"));
}

void TestCreateAssociation::desktopEntryIsValid()
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (desktop-file-utils)");

    // Every character that needs care in an Exec key.
    const QString exe =
        m_dir->filePath(QStringLiteral("odd \"name\" $HOME `x` 100% \\ 'q'/korvane"));
    writeFile(exe, "#!/bin/sh\n");
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   exe, QStringLiteral("Fichier <Korvane> & co")),
             qint16(-1));
    QProcess process;
    process.start(validator, {dataHome() + QStringLiteral("/applications/Korvane.desktop")});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    QVERIFY2(process.exitCode() == 0 && !output.contains("error"), output.constData());
}

void TestCreateAssociation::launcherRunsTheProgramWithTheFile()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio is not installed (libglib2.0-bin)");

    // A program in a folder whose name holds the characters a launcher treats specially; it
    // records how it was called.
    const QString out = m_dir->filePath(QStringLiteral("arguments"));
    const QString exe = m_dir->filePath(QStringLiteral("odd \"name\" $HOME `x` \\ 'q'/korvane"));
    QString script = QStringLiteral("#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > '%1'\n").arg(out);
    writeFile(exe, script.toUtf8());
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));

    const QString file = m_dir->filePath(QStringLiteral("Class 66 (v2).eng"));
    writeFile(file, QByteArray("\xFF\xFE", 2));
    runDesktopTool(gio, {QStringLiteral("launch"),
                         dataHome() + QStringLiteral("/applications/Korvane.desktop"), file});
    QTRY_VERIFY_WITH_TIMEOUT(readAll(out).endsWith('|'), 10000);
    QCOMPARE(QString::fromUtf8(readAll(out)), exe + QLatin1Char('|') + file + QLatin1Char('|'));
}

void TestCreateAssociation::xdgMimeKnowsTheType()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        QSKIP("xdg-mime is not installed (xdg-utils)");
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QSKIP("update-mime-database is not installed (shared-mime-info)");
    // Without a desktop, xdg-mime reads the user's MIME database only through mimetype.
    if (QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty())
        QSKIP("mimetype is not installed (libfile-mimeinfo-perl)");

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    const QString file = m_dir->filePath(QStringLiteral("x.eng"));
    writeFile(file, QByteArray("\xFF\xFE", 2));
    QCOMPARE(runDesktopTool(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), file}),
             QStringLiteral("application/x-korvane-eng"));
}

void TestCreateAssociation::xdgMimeKnowsTheDefault()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        QSKIP("xdg-mime is not installed (xdg-utils)");

    QCOMPARE(mCreateAssociation::CreateAssociation(QStringLiteral("eng"), QStringLiteral("Korvane"),
                                                   m_exe, QStringLiteral("Fichier Korvane")),
             qint16(-1));
    QCOMPARE(runDesktopTool(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                      QStringLiteral("application/x-korvane-eng")}),
             QStringLiteral("Korvane.desktop"));
}

void TestCreateAssociation::desktopId_data()
{
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("id");

    QTest::newRow("plain") << "Korvane"
                           << "Korvane";
    QTest::newRow("blank") << "Train Editor"
                           << "Train_Editor";
    QTest::newRow("hyphen and digits") << "korvane-2"
                                       << "korvane-2";
    QTest::newRow("path") << "../bin/x"
                          << "___bin_x";
    QTest::newRow("only dots") << ".."
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("accented") << "\u00c9diteur"
                              << "_diteur";
}

void TestCreateAssociation::desktopId()
{
    QFETCH(QString, appName);
    QFETCH(QString, id);
    QCOMPARE(XdgAssociationStore::desktopId(appName), id);
}

void TestCreateAssociation::execArgument_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "/usr/bin/korvane"
                           << "\"/usr/bin/korvane\"";
    QTest::newRow("blank") << "/opt/Train Tools/korvane"
                           << "\"/opt/Train Tools/korvane\"";
    QTest::newRow("double quote") << "/a\"b"
                                  << "\"/a\\\\\"b\"";
    QTest::newRow("dollar") << "/a$HOME"
                            << "\"/a\\\\$HOME\"";
    QTest::newRow("backtick") << "/a`b`"
                              << "\"/a\\\\`b\\\\`\"";
    QTest::newRow("backslash") << "/a\\b"
                               << "\"/a\\\\\\\\b\"";
    QTest::newRow("percent") << "/100%/k"
                             << "\"/100%%/k\"";
    QTest::newRow("single quote") << "/it's"
                                  << "\"/it's\"";
    QTest::newRow("new line") << "/a\nb"
                              << "\"/a\\nb\"";
}

void TestCreateAssociation::execArgument()
{
    QFETCH(QString, program);
    QFETCH(QString, value);
    QCOMPARE(XdgAssociationStore::execArgument(program), value);
}

QTEST_GUILESS_MAIN(TestCreateAssociation)
#include "tst_mcreateassociation.moc"
