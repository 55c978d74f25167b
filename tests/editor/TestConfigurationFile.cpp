// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "editor/ConfigurationFile.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace korvane;
using korvane::test::expectError;

// Qt test suite that checks ConfigurationFile from the outside: loading and section lookup, the
// order of the program, user and shared search folders, which file a save writes to, backups, kept
// encodings and layout, and a failed load. Before each test, init points XDG_CONFIG_HOME at a new
// temporary folder, and cleanup deletes it, so the user's folder always starts empty. writeFile
// and readFile deal in raw bytes, and language reads "Language Default" through a new
// ConfigurationFile. Most tests follow the same order: write bytes, load, change a value with
// TokenUtils::SetValue, save, then inspect the files on disk.
class TestConfigurationFile : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString& path, const QByteArray& bytes);
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // empty content.
    static QByteArray readFile(const QString& path);
    // Loads the path into a fresh ConfigurationFile, so it reads what is on disk rather than the
    // state of the object under test.
    static QString language(const QString& path);

    // Stands in for $XDG_CONFIG_HOME, so that no test touches the real user's folder.
    std::unique_ptr<QTemporaryDir> m_configHome;

private slots:
    void init();
    void cleanup();
    void missingFileIsEmpty();
    void sections();
    void searchFoldersInOrder();
    void locate_data();
    void locate();
    void defaultPathFindsTheUsersCopy();
    void writeBack_data();
    void writeBack();
    void userCopyKeepsTheEncoding();
    void userCopyWithoutBackupOfAMissingFile();
    void isWritableInPlace_data();
    void isWritableInPlace();
    void writtenBackInItsEncoding_data();
    void writtenBackInItsEncoding();
    void savedInPlace_data();
    void savedInPlace();
    void newFileIsWrittenAsEightBitText();
    void syntaxErrorLeavesPreviousConfiguration();
};

// Records a test failure if the file cannot be opened or if fewer bytes are written than given.
void TestConfigurationFile::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestConfigurationFile::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString TestConfigurationFile::language(const QString& path)
{
    ConfigurationFile configuration;
    configuration.load(path);
    // GetValue is given an empty value as its fallback, and GetText turns the found value into
    // plain text.
    return TokenUtils::GetText(TokenUtils::GetValue(configuration.tree(),
                                                    QStringLiteral("Language Default"),
                                                    OptionValue(QString())),
                               0, false);
}

void TestConfigurationFile::init()
{
    // A new folder for every test, so a user's copy saved by one test is never found by the next.
    m_configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(m_configHome->isValid());
    // ConfigurationFile derives the user's folder from this variable, as
    // <XDG_CONFIG_HOME>/Korvane/ (see searchFoldersInOrder).
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome->path()));
}

void TestConfigurationFile::cleanup()
{
    // Deleting the QTemporaryDir removes the folder and any user's copy a test saved in it.
    m_configHome.reset();
}

void TestConfigurationFile::missingFileIsEmpty()
{
    QTemporaryDir dir;
    ConfigurationFile configuration;
    // The temporary folder is empty, so this path names a file that does not exist.
    configuration.load(dir.filePath(QStringLiteral("Configuration.txt")));
    QVERIFY(!configuration.existed());
    // Loading a missing file still gives list values, not null ones, so list()->Count() can be
    // called on the tree and on both sections without checks.
    QVERIFY(configuration.tree().isList());
    QCOMPARE(configuration.tree().list()->Count(), 0);
    QCOMPARE(configuration.configSection().list()->Count(), 0);
    QCOMPARE(configuration.languageSection().list()->Count(), 0);
}

void TestConfigurationFile::sections()
{
    ConfigurationFile configuration;
    // KORVANE_TEST_DATA is a string literal joined to the relative path at compile time.
    configuration.load(QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"));
    QVERIFY(configuration.existed());
    const OptionValue config = configuration.configSection();
    QVERIFY(config.isList());
    // The Config section of the test data file holds 11 entries.
    QCOMPARE(config.list()->Count(), 11);
    // Sections are the tree's own lists.
    QCOMPARE(config.list(), configuration.tree().list()->Value(1).list());
    // A missing section is a new empty list that is not added to the tree.
    QCOMPARE(configuration.languageSection().list()->Count(), 0);
    // The tree still holds a single entry after languageSection() was called.
    QCOMPARE(configuration.tree().list()->Count(), 1);
}

void TestConfigurationFile::searchFoldersInOrder()
{
    const QStringList folders = ConfigurationFile::searchFolders();
    QCOMPARE(folders.size(), 3);
    // Each folder ends in a slash, so fileName() can be appended directly, as locate() does below.
    QCOMPARE(folders.at(0), QCoreApplication::applicationDirPath() + QStringLiteral("/"));
    // The user's folder follows the XDG_CONFIG_HOME set by init().
    QCOMPARE(folders.at(1), m_configHome->path() + QStringLiteral("/Korvane/"));
    QCOMPARE(folders.at(2), ConfigurationFile::sharedFolder());
    // The shared folder belongs to the installation, not to the program's own folder.
    QVERIFY(folders.at(2).endsWith(QStringLiteral("/korvane/")));
    QVERIFY(folders.at(2) != folders.at(0));
    QVERIFY(ConfigurationFile::programFolder().endsWith(u'/'));
}

// Taken together, the rows show the priority program, then user, then shared; a folder named like
// the file is passed over; and the user's path is returned when no file exists.
void TestConfigurationFile::locate_data()
{
    // Which of the program's folder, the user's folder and the shared folder hold a
    // configuration, and which one is read. "dir" is a folder named like the file.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("expected");
    // Each cell is "file", "dir" or empty for nothing, and "expected" names the folder whose path
    // locate() must return.
    QTest::newRow("all three") << "file"
                               << "file"
                               << "file"
                               << "program";
    // No user's copy is needed for the program's folder to win over the shared one.
    QTest::newRow("program and shared") << "file"
                                        << ""
                                        << "file"
                                        << "program";
    QTest::newRow("user and shared") << ""
                                     << "file"
                                     << "file"
                                     << "user";
    QTest::newRow("shared only") << ""
                                 << ""
                                 << "file"
                                 << "shared";
    QTest::newRow("user only") << ""
                               << "file"
                               << ""
                               << "user";
    QTest::newRow("folder named like the file") << "dir"
                                                << ""
                                                << "file"
                                                << "shared";
    // Nothing anywhere: the user's copy is where a first change goes.
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "user";
}

void TestConfigurationFile::locate()
{
    QFETCH(QString, program);
    QFETCH(QString, user);
    QFETCH(QString, shared);
    QFETCH(QString, expected);
    // root stands for an installation, with bin/ and share/korvane/ folders, while the user's
    // folder stays under the XDG home from init().
    QTemporaryDir root;
    const QString userFolder = m_configHome->path() + QStringLiteral("/Korvane/");
    const QMap<QString, QString> folders{
        {QStringLiteral("program"), root.filePath(QStringLiteral("bin")) + u'/'},
        {QStringLiteral("user"), userFolder},
        {QStringLiteral("shared"), root.filePath(QStringLiteral("share/korvane")) + u'/'}};
    const QMap<QString, QString> kinds{{QStringLiteral("program"), program},
                                       {QStringLiteral("user"), user},
                                       {QStringLiteral("shared"), shared}};
    // Each of the three folders is created even when it stays empty, so only the presence of the
    // file differs between rows.
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        const QString file = folders.value(it.key()) + ConfigurationFile::fileName();
        QVERIFY(QDir().mkpath(folders.value(it.key())));
        if (it.value() == QLatin1String("file"))
            writeFile(file, "Language ( Default ( " + it.key().toLatin1() + " ) )\r\n");
        else if (it.value() == QLatin1String("dir"))
            QVERIFY(QDir().mkpath(file));
    }
    // The folders are passed explicitly, so the result does not depend on the test binary's real
    // folder.
    const QString path = ConfigurationFile::locate({folders.value(QStringLiteral("program")),
                                                    folders.value(QStringLiteral("user")),
                                                    folders.value(QStringLiteral("shared"))});
    QCOMPARE(path, folders.value(expected) + ConfigurationFile::fileName());
}

void TestConfigurationFile::defaultPathFindsTheUsersCopy()
{
    // Neither the test's folder nor a shared folder beside it has a configuration.
    const QString userFile = m_configHome->path() + QStringLiteral("/Korvane/Configuration.txt");
    // Both folders must lack a configuration, otherwise defaultPath() would return one of them and
    // the test would not reach the user's copy.
    QVERIFY(!QFileInfo::exists(ConfigurationFile::programFolder() + ConfigurationFile::fileName()));
    QVERIFY(!QFileInfo::exists(ConfigurationFile::sharedFolder() + ConfigurationFile::fileName()));
    // With no file anywhere, the default is the user's path, the place a first change would be
    // saved.
    QCOMPARE(ConfigurationFile::defaultPath(), userFile);
    // The Korvane folder does not exist yet inside the fresh XDG home.
    QVERIFY(QDir().mkpath(QFileInfo(userFile).absolutePath()));
    writeFile(userFile, "Language ( Default ( Deutsch ) )\r\n");
    QCOMPARE(ConfigurationFile::defaultPath(), userFile);
    ConfigurationFile configuration;
    configuration.load(ConfigurationFile::defaultPath());
    QVERIFY(configuration.existed());
    QCOMPARE(language(configuration.path()), QStringLiteral("Deutsch"));
}

// Reading a row: "read-only shared copy" gives a save to the user's copy, and because the user's
// folder comes before the shared one, the change is still found after a restart.
void TestConfigurationFile::writeBack_data()
{
    // readFrom: where the configuration was found; writable: what the writable check says
    // of it; userCopy: a user's copy exists before (it is read only when readFrom is it).
    QTest::addColumn<QString>("readFrom");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("userCopy");
    QTest::addColumn<QString>("writtenTo");
    // The language found at the next start.
    QTest::addColumn<QString>("afterRestart");
    QTest::newRow("writable shared copy") << "shared" << true << false << "shared"
                                          << "Français";
    QTest::newRow("read-only shared copy") << "shared" << false << false << "user"
                                           << "Français";
    QTest::newRow("writable program folder") << "program" << true << true << "program"
                                             << "Français";
    // The program's folder is searched first: its own copy still wins over the user's.
    QTest::newRow("read-only program folder, user's copy exists")
        << "program" << false << true << "user"
        << "English";
    QTest::newRow("user's copy") << "user" << true << true << "user"
                                 << "Français";
    // The user's copy is the last resort: it is written whatever the check says.
    QTest::newRow("user's copy, check refuses") << "user" << false << true << "user"
                                                << "Français";
}

void TestConfigurationFile::writeBack()
{
    QFETCH(QString, readFrom);
    QFETCH(bool, writable);
    QFETCH(bool, userCopy);
    QFETCH(QString, writtenTo);
    QFETCH(QString, afterRestart);

    // The program and shared files sit under a temporary installation root, and the user's file
    // sits under the XDG home from init().
    QTemporaryDir root;
    const QMap<QString, QString> files{
        {QStringLiteral("program"), root.filePath(QStringLiteral("bin/Configuration.txt"))},
        {QStringLiteral("user"),
         m_configHome->path() + QStringLiteral("/Korvane/Configuration.txt")},
        {QStringLiteral("shared"),
         root.filePath(QStringLiteral("share/korvane/Configuration.txt"))}};
    const QByteArray original = "Language (\r\n\tDefault ( English )\r\n)\r\n";
    const QByteArray previousUserCopy = "Language (\r\n\tDefault ( Deutsch )\r\n)\r\n";
    for (const QString& folder : files)
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    // The user's copy as source is written by the next branch, so every row reading from "user"
    // also sets userCopy.
    if (readFrom != QLatin1String("user"))
        writeFile(files.value(readFrom), original);
    // A previous user's copy holds Deutsch, so it differs from both the original English and the
    // saved Français.
    if (userCopy)
        writeFile(files.value(QStringLiteral("user")),
                  readFrom == QLatin1String("user") ? original : previousUserCopy);

    const QString source = files.value(readFrom);
    QStringList checked;
    ConfigurationFile configuration;
    // The lambda captures by reference; checked and writable are declared before configuration and
    // outlive it. It logs each path asked about and answers with the row's value.
    configuration.setWritableCheck([&](const QString& path) {
        checked << path;
        return writable;
    });
    configuration.load(source);
    QVERIFY(TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(QStringLiteral("Français")), true, false));
    QVERIFY(configuration.save());

    const QString target = files.value(writtenTo);
    QCOMPARE(configuration.path(), target);
    QCOMPARE(language(target), QStringLiteral("Français"));
    // A save in place keeps the bytes read as the .bak beside the file.
    if (target == source) {
        QCOMPARE(readFile(source + QStringLiteral(".bak")), original);
    } else {
        // The file read stays as it was, without a backup of its own.
        QCOMPARE(readFile(source), original);
        QVERIFY(!QFileInfo::exists(source + QStringLiteral(".bak")));
        // The user's backup is their previous configuration: their former copy, or the
        // file the new copy replaces.
        QCOMPARE(readFile(target + QStringLiteral(".bak")), userCopy ? previousUserCopy : original);
    }
    // When the source is not the user's copy, the check is asked exactly once, and only about the
    // file that was read. When the source is the user's copy, its calls are not checked.
    if (readFrom != QLatin1String("user"))
        QCOMPARE(checked, QStringList{source});

    // After a restart the choice is found again where the lookup looks first.
    const QStringList folders{QFileInfo(files.value(QStringLiteral("program"))).path(),
                              QFileInfo(files.value(QStringLiteral("user"))).path(),
                              QFileInfo(files.value(QStringLiteral("shared"))).path()};
    // A fresh lookup over the three folders stands in for the next start.
    QCOMPARE(language(ConfigurationFile::locate(folders)), afterRestart);

    // A second change goes to the file now in use.
    QVERIFY(TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(QStringLiteral("Deutsch")), true, false));
    // The object now points at target, so this save goes there without another choice of file.
    QVERIFY(configuration.save());
    QCOMPARE(configuration.path(), target);
    QCOMPARE(language(target), QStringLiteral("Deutsch"));
    // The backup is replaced on every save: after the second save it holds the first saved value.
    QCOMPARE(language(target + QStringLiteral(".bak")), QStringLiteral("Français"));
}

void TestConfigurationFile::userCopyKeepsTheEncoding()
{
    QTemporaryDir root;
    const QString shared = root.filePath(QStringLiteral("Configuration.txt"));
    // ₤ has no Windows-1252 byte, so keeping it requires the user's copy to stay UTF-16.
    const QByteArray bytes = TextCodec::encode(
        QStringLiteral("Language ( Default ( English ) Note ( \"Grüße ₤\" ) )\r\n"),
        TextCodec::Encoding::Utf16LE);
    writeFile(shared, bytes);
    ConfigurationFile configuration;
    // The check always refuses, which forces the save into the user's copy.
    configuration.setWritableCheck([](const QString&) { return false; });
    configuration.load(shared);
    TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                         OptionValue(QStringLiteral("Français")), true, false);
    QVERIFY(configuration.save());

    const QString user = m_configHome->path() + QStringLiteral("/Korvane/Configuration.txt");
    QCOMPARE(configuration.path(), user);
    // Starting from a value other than the expected one means the comparison passes only if
    // decode() reported UTF-16LE.
    TextCodec::Encoding written = TextCodec::Encoding::Utf8;
    const QString text = TextCodec::decode(readFile(user), &written);
    QCOMPARE(int(written), int(TextCodec::Encoding::Utf16LE));
    QVERIFY(text.contains(QStringLiteral("\"Grüße ₤\"")));
    // With no earlier user's copy, the user's backup is the shared file's bytes, unchanged.
    QCOMPARE(readFile(user + QStringLiteral(".bak")), bytes);
    QCOMPARE(readFile(shared), bytes);
}

void TestConfigurationFile::userCopyWithoutBackupOfAMissingFile()
{
    // No configuration anywhere: the first change creates the user's copy, folder included.
    QTemporaryDir root;
    ConfigurationFile configuration;
    // A single empty folder holds no configuration, so locate() falls back to the user's path.
    configuration.load(ConfigurationFile::locate({root.path()}));
    QVERIFY(!configuration.existed());
    TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                         OptionValue(QStringLiteral("English")), true, false);
    // Neither the Korvane folder nor the file exists yet, so the save must create both.
    QVERIFY(configuration.save());
    const QString user = m_configHome->path() + QStringLiteral("/Korvane/Configuration.txt");
    QCOMPARE(configuration.path(), user);
    QCOMPARE(language(user), QStringLiteral("English"));
    // No backup is made when nothing existed before.
    QVERIFY(!QFileInfo::exists(user + QStringLiteral(".bak")));
}

// Expected is true only when the folder is writable and the file, if present, is writable too; a
// writable file in a read-only folder is refused.
void TestConfigurationFile::isWritableInPlace_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("expected");
    QTest::newRow("writable file") << true << false << false << true;
    QTest::newRow("new file in a writable folder") << false << false << false << true;
    QTest::newRow("read-only file") << true << true << false << false;
    QTest::newRow("writable file in a read-only folder") << true << false << true << false;
    QTest::newRow("new file in a read-only folder") << false << false << true << false;
}

void TestConfigurationFile::isWritableInPlace()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, readOnlyFile);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, expected);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("share"));
    const QString path = folder + QStringLiteral("/Configuration.txt");
    QVERIFY(QDir().mkpath(folder));
    if (fileExists)
        writeFile(path, "Language ( )\r\n");
    if (readOnlyFile)
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup));
    // Root passes every permission check; the rule then cannot be seen here.
    const bool bypassed = (readOnlyFile && QFileInfo(path).isWritable()) ||
                          (readOnlyFolder && QFileInfo(folder).isWritable());
    const bool result = ConfigurationFile::isWritableInPlace(path);
    // Write access is restored before any QSKIP or comparison can return, so QTemporaryDir can
    // still delete the folder's contents.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (bypassed)
        QSKIP("permissions do not bind this user (root); tests/install checks the rule as an "
              "unprivileged user");
    QCOMPARE(result, expected);
    // A path in a folder that does not exist is never writable in place.
    QVERIFY(!ConfigurationFile::isWritableInPlace(root.filePath(QStringLiteral("missing/x.txt"))));
}

void TestConfigurationFile::writtenBackInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QString text = QStringLiteral("Language ( Default ( Deutsch ) Note ( \"Grüße\" ) )\r\n");
    QTest::newRow("UTF-8") << text.toUtf8() << int(TextCodec::Encoding::Utf8);
    // EF BB BF is the UTF-8 byte order mark, which must be detected and written back.
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << int(TextCodec::Encoding::Utf8Bom);
    // ü and ß have the same single bytes in Latin-1 and Windows-1252, so toLatin1() gives valid
    // Windows-1252 here.
    QTest::newRow("Windows-1252") << text.toLatin1() << int(TextCodec::Encoding::Windows1252);
    QTest::newRow("UTF-16") << TextCodec::encode(text, TextCodec::Encoding::Utf16LE)
                            << int(TextCodec::Encoding::Utf16LE);
}

void TestConfigurationFile::writtenBackInItsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
    writeFile(path, bytes);

    ConfigurationFile configuration;
    configuration.load(path);
    // The encoding is detected on load and reported as the row's value.
    QCOMPARE(int(configuration.encoding()), encoding);
    QVERIFY(TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(QStringLiteral("Français")), true, false));
    QVERIFY(configuration.save());

    // The backup is the exact bytes read, including any byte order mark.
    QCOMPARE(readFile(path + QStringLiteral(".bak")), bytes);
    TextCodec::Encoding written = TextCodec::Encoding::Utf8;
    const QString text = TextCodec::decode(readFile(path), &written);
    QCOMPARE(int(written), encoding);
    // Only the value changed; the layout is kept.
    QCOMPARE(text, QStringLiteral("Language ( Default ( Français ) Note ( \"Grüße\" ) )\r\n"));
}

void TestConfigurationFile::savedInPlace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The Config block with its comments and uneven spacing must come back unchanged in every row.
    const QString config =
        QStringLiteral("# Korvane's settings\nConfig (\n  Editor ( \"xed\" )  # mine\n)\n");
    // The padding in "Default    (" is kept; only the value's text changes.
    QTest::newRow("value replaced")
        << config + QStringLiteral("Language (\n  Default    ( English )\n  Korvane ( )\n)")
        << config + QStringLiteral("Language (\n  Default    ( Deutsch )\n  Korvane ( )\n)");
    // A new entry goes at the end of its existing block with its siblings' two-space indent.
    QTest::newRow("entry added to its block")
        << config + QStringLiteral("Language (\n  Korvane ( )\n)\n")
        << config + QStringLiteral("Language (\n  Korvane ( )\n  Default ( Deutsch )\n)\n");
    // With no Language block, a whole block is appended after the existing text. Like the rows
    // above, it uses \n line ends and a two-space indent, not the \r\n and tab of a new file.
    QTest::newRow("block added at the end")
        << config << config + QStringLiteral("Language (\n  Default ( Deutsch )\n)\n");
}

void TestConfigurationFile::savedInPlace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
    // The test texts are plain ASCII, so Latin-1 gives the same bytes as UTF-8.
    writeFile(path, before.toLatin1());
    ConfigurationFile configuration;
    configuration.load(path);
    QVERIFY(TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(QStringLiteral("Deutsch")), true, false));
    QVERIFY(configuration.save());
    QCOMPARE(QString::fromLatin1(readFile(path)), after);
    // A second change goes into the text just written.
    QVERIFY(TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(QStringLiteral("English")), true, false));
    QVERIFY(configuration.save());
    // A copy of after is needed because QString::replace changes the string in place and after is
    // const.
    QCOMPARE(QString::fromLatin1(readFile(path)),
             QString(after).replace(QStringLiteral("Deutsch"), QStringLiteral("English")));
}

void TestConfigurationFile::newFileIsWrittenAsEightBitText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
    ConfigurationFile configuration;
    // The file does not exist, so save() creates it.
    configuration.load(path);
    TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                         OptionValue(QStringLiteral("Français")), true, false);
    QVERIFY(configuration.save());
    // ç is the single byte E7, so the new file is 8-bit text, not UTF-8. The literal is split
    // after \xE7 because a hex escape would otherwise also take the next "a", which is a hex
    // digit.
    QCOMPARE(readFile(path), QByteArray("Language (\r\n\tDefault ( Fran\xE7"
                                        "ais )\r\n)\r\n"));
}

void TestConfigurationFile::syntaxErrorLeavesPreviousConfiguration()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
    // In C++, "a\\x" writes the three characters a, backslash, x into the file.
    writeFile(path, "Config ( Editor ( \"a\\x\" ) )");
    ConfigurationFile configuration;
    // A valid configuration is loaded first, so there is a previous state that the failed load
    // must leave alone.
    configuration.load(QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"));
    // An escape the reader does not accept must be reported.
    QVERIFY(expectError(4765, {}, [&] { configuration.load(path); }));
    // The failed load leaves both the path and the tree of the earlier load.
    QCOMPARE(configuration.path(), QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"));
    QCOMPARE(configuration.configSection().list()->Count(), 11);
}

// Creates a QCoreApplication without a GUI, which applicationDirPath() in searchFoldersInOrder
// needs. The .moc include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConfigurationFile)
#include "TestConfigurationFile.moc"
