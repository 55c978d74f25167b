// SPDX-License-Identifier: GPL-3.0-or-later
// What a save does to the files around the one it writes: the backup, the file's access,
// and which file a name means.
#include "CliRun.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace clirun;

namespace {

const QString kSample = QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng");
const QString kKey = QStringLiteral("Engine MaxPower");
const QString kValue = QStringLiteral("3000kW");

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

mode_t modeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

mode_t modeOfNode(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

struct Owner
{
    uid_t user = 0;
    gid_t group = 0;
    bool operator==(const Owner&) const = default;
};

Owner ownerOf(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_uid, status.st_gid};
}

// setpriv as the unprivileged user: root may write any file and give it any owner, which
// would hide a save that widens access or cannot keep it.
QStringList asNobody()
{
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kNobody),
            QStringLiteral("--regid=%1").arg(kNoGroup), QStringLiteral("--clear-groups")};
}

bool canRunAsNobody()
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return false;
    return cli({QStringLiteral("--version")}, asNobody()).code == 0;
}

// A device of the test's own (the null device's numbers) where a device is needed: a save
// that wrongly replaced it would replace this one, never the system's.
bool makeNullDevice(const QString& path)
{
    constexpr unsigned kMemoryDevices = 1;
    constexpr unsigned kNull = 3;
    return ::geteuid() == 0 && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666,
                                       makedev(kMemoryDevices, kNull)) == 0;
}

} // namespace

class TestCliFiles : public QObject
{
    Q_OBJECT
private slots:
    void backupNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("link to a file of another") << "victim";
        QTest::newRow("dangling link") << "nothing-here";
        QTest::newRow("link to the file itself") << "loco.eng";
    }
    void backupNeverWritesThroughALink()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        QVERIFY(QFile::copy(kSample, path));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        QVERIFY(writeBytes(victim, "precious\n"));
        QVERIFY(QFile::link(target, path + QStringLiteral(".bak")));
        const QByteArray original = bytesOf(path);

        const Run run = cli({QStringLiteral("set"), path, kKey, kValue});
        QCOMPARE(run.code, 0);
        QCOMPARE(bytesOf(victim), QByteArray("precious\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nothing-here"))));
        // The link itself was replaced by the backup.
        const QFileInfo backup(path + QStringLiteral(".bak"));
        QVERIFY(!backup.isSymLink());
        QCOMPARE(bytesOf(backup.filePath()), original);
        QCOMPARE(cli({QStringLiteral("get"), path, kKey}).out, kValue + u'\n');
        // Nothing is left behind of the way the backup was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 3);
    }

    void saveKeepsAccess_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("nobodysFile");
        QTest::addColumn<bool>("savedByNobody");
        QTest::newRow("600, root") << 0600 << false << false;
        QTest::newRow("444, root") << 0444 << false << false;
        QTest::newRow("2640, root") << 02640 << false << false;
        QTest::newRow("nobody's 640, root") << 0640 << true << false;
        QTest::newRow("nobody's 2660, root") << 02660 << true << false;
        QTest::newRow("600, nobody") << 0600 << true << true;
        QTest::newRow("2640, nobody") << 02640 << true << true;
    }
    void saveKeepsAccess()
    {
        QFETCH(int, mode);
        QFETCH(bool, nobodysFile);
        QFETCH(bool, savedByNobody);
        if (::geteuid() != 0)
            QSKIP("giving files to another user needs root");
        if (savedByNobody && !canRunAsNobody())
            QSKIP("setpriv cannot run korvane-cli as nobody here");
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const QString path = dir.filePath(QStringLiteral("loco.eng"));
        QVERIFY(QFile::copy(kSample, path));
        const Owner owner = nobodysFile ? Owner{kNobody, kNoGroup} : Owner{0, 0};
        QVERIFY(::chown(QFile::encodeName(path).constData(), owner.user, owner.group) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);

        const Run run = cli({QStringLiteral("set"), path, kKey, kValue},
                            savedByNobody ? asNobody() : QStringList());
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(cli({QStringLiteral("get"), path, kKey}).out, kValue + u'\n');
        QCOMPARE(int(modeOf(path)), mode);
        QCOMPARE(ownerOf(path), owner);
        // The backup is no more readable than the file; it carries the same owner.
        const QString backup = path + QStringLiteral(".bak");
        QCOMPARE(int(modeOf(backup)), mode);
        QCOMPARE(ownerOf(backup), owner);
    }

    void backslashIsPartOfAName_data()
    {
        QTest::addColumn<bool>("literalName");
        QTest::addColumn<bool>("folderAndFile");
        QTest::addColumn<QString>("changed");
        QTest::newRow("both exist: the name as written") << true << true << "a\\b.eng";
        QTest::newRow("only the name as written") << true << false << "a\\b.eng";
        QTest::newRow("only a folder and a file: a Windows path") << false << true << "a/b.eng";
    }
    void backslashIsPartOfAName()
    {
        QFETCH(bool, literalName);
        QFETCH(bool, folderAndFile);
        QFETCH(QString, changed);
        QTemporaryDir dir;
        const QString literal = dir.filePath(QStringLiteral("a\\b.eng"));
        const QString nested = dir.filePath(QStringLiteral("a/b.eng"));
        if (literalName)
            QVERIFY(QFile::copy(kSample, literal));
        if (folderAndFile) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a")));
            QVERIFY(QFile::copy(kSample, nested));
        }

        QCOMPARE(cli({QStringLiteral("set"), literal, kKey, kValue}).code, 0);
        const QString other = changed == QStringLiteral("a/b.eng") ? literal : nested;
        QCOMPARE(cli({QStringLiteral("get"), dir.filePath(changed), kKey}).out, kValue + u'\n');
        QVERIFY(QFileInfo::exists(dir.filePath(changed) + QStringLiteral(".bak")));
        if (QFileInfo::exists(other)) {
            QCOMPARE(bytesOf(other), bytesOf(kSample));
            QVERIFY(!QFileInfo::exists(other + QStringLiteral(".bak")));
        }
    }

    void whatIsNotAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("dot file") << ".loco.eng" << 0 << "";
        QTest::newRow("folder") << "folder.eng" << 1 << "is a folder, not a file";
        QTest::newRow("FIFO") << "pipe.eng" << 1 << "is a named pipe (FIFO), not a file";
        QTest::newRow("device") << "null.eng" << 1 << "is a device, not a file";
        QTest::newRow("missing") << "missing.eng" << 1 << "error 4: File ";
    }
    void whatIsNotAFile()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(kSample, dir.filePath(QStringLiteral(".loco.eng"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.eng")));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.eng"))).constData(),
                         0600) == 0);
        const QString path = dir.filePath(name);
        if (name == QStringLiteral("null.eng") && !makeNullDevice(path))
            QSKIP("no device node can be made here");

        for (const QStringList& args : {QStringList{QStringLiteral("get"), path, kKey},
                                        QStringList{QStringLiteral("set"), path, kKey, kValue}}) {
            const Run run = cli(args);
            QCOMPARE(run.code, code);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        }
        if (code == 0)
            QCOMPARE(cli({QStringLiteral("get"), path, kKey}).out, kValue + u'\n');
    }

    void writeFailureSaysWhy_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << true << "out.eng"
                                   << "No space left on device";
        QTest::newRow("missing folder") << false << "no/such/folder.eng"
                                        << "No such file or directory";
        // Renaming a new file into place would replace the device itself.
        QTest::newRow("device") << false << "null.eng"
                                << "it is a device, not a file";
    }
    void writeFailureSaysWhy()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, out);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // A disk of one page in a mount namespace of the command's own.
        const QString mountTiny =
            QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$0\" && exec \"$@\"");
        const QStringList prefix = fullDisk ? QStringList{QStringLiteral("unshare"),
                                                          QStringLiteral("-m"),
                                                          QStringLiteral("sh"),
                                                          QStringLiteral("-c"),
                                                          mountTiny,
                                                          dir.path()}
                                            : QStringList();
        if (fullDisk &&
            (::geteuid() != 0 ||
             QProcess::execute(QStringLiteral("unshare"),
                               {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                mountTiny, dir.path(), QStringLiteral("true")}) != 0))
            QSKIP("no private mount of a small disk here");
        const QString path = dir.filePath(out);
        const bool device = out == QStringLiteral("null.eng");
        if (device && !makeNullDevice(path))
            QSKIP("no device node can be made here");
        const Run run = cli({QStringLiteral("write"), kSample, path}, prefix);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(path + QStringLiteral(" could not be written: ") + reason),
                 qPrintable(run.err));
        if (device)
            QVERIFY(S_ISCHR(modeOfNode(path)));
    }
};

QTEST_GUILESS_MAIN(TestCliFiles)
#include "TestCliFiles.moc"
