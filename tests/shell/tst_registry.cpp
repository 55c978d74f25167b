// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RegFileStore.h"
#include "shell/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using korvane::RegFileStore;
using korvane::Registry;

namespace {

const QString TypesKey = QStringLiteral("Software\\Korvane\\Types");
const QString AccountKey =
    QStringLiteral("Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001");
const QString PortlessAccountKey =
    QStringLiteral("Software\\Microsoft\\Internet Account Manager\\Accounts\\00000002");

// Reads a test data file from the KORVANE_TEST_DATA/shell directory; a missing file stops the
// whole run through qFatal rather than failing one test, because every data row built from it
// would be meaningless.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(KORVANE_TEST_DATA "/shell/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The registry editor writes its exports in UTF-16LE with a byte-order mark.
QByteArray asUtf16(const QByteArray& utf8)
{
    // Decodes the UTF-8 fixture first, so that each non-ASCII character becomes a UTF-16 code unit
    // before it is split into bytes.
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes("\xFF\xFE");
    // Each QChar is one UTF-16 code unit, written low byte first; for example, U+00E9 becomes the
    // bytes E9 00.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

// Qt Test case for Registry and RegFileStore: every test gets a fresh temporary config directory
// that the store's default path points into, and install() writes the file that a
// default-constructed Registry then reads.
class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs init and cleanup around every test function and around every data row, so no
    // installed file leaks from one row into the next.
    void init();
    void cleanup();

    void construction();
    void defaultPath();
    void noFile();
    // Each _data slot fills a table, and Qt runs the slot of the same name once per row.
    void keyExists_data();
    void keyExists();
    void value_data();
    void value();
    void valueTypeFollowsLastSuccessfulRead();
    void missingValueGivesDefault();
    void readTwice();
    void accountAsTheQuestionnaireReadsIt();
    void accountWithoutPort();
    void version4File();
    void fileWithoutHeader();
    void fileEncodings_data();
    void fileEncodings();
    void fileChangedBetweenReads();
    void snapshotKeepsItsReading();
    void keyTree_data();
    void keyTree();
    void expandEnvironmentStrings_data();
    void expandEnvironmentStrings();

private:
    void install(const QByteArray& content);

    // Owned here: created in init and deleted in cleanup, which removes the directory together
    // with any registry file written into it.
    QTemporaryDir* m_dir = nullptr;
};

void TestRegistry::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Redirecting XDG_CONFIG_HOME into the temporary directory makes RegFileStore::defaultPath
    // resolve under it, as the defaultPath test checks.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    // Fixed variables for expansion: KORVANE_REG_TEST has a known value, and KORVANE_REG_UNSET is
    // removed so that it must stay unexpanded.
    qputenv("KORVANE_REG_TEST", "/opt/korvane");
    qunsetenv("KORVANE_REG_UNSET");
}

void TestRegistry::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestRegistry::install(const QByteArray& content)
{
    // The path depends on the XDG_CONFIG_HOME set in init, so install must only run after init.
    const QString path = RegFileStore::defaultPath();
    // The fresh temporary directory lacks the config subdirectories, so they are created before
    // writing.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the byte count catches a short write; a failed check here returns only from
    // install, not from the calling test.
    QCOMPARE(file.write(content), content.size());
}

// A new Registry has root 0, empty section and value names, type 0 and an invalid default.
void TestRegistry::construction()
{
    Registry registry;
    QCOMPARE(registry.ClassKey(), 0u);
    QVERIFY(registry.SectionKey().isEmpty());
    QVERIFY(registry.ValueKey().isEmpty());
    QCOMPARE(registry.ValueType(), 0);
    QVERIFY(!registry.Default().isValid());
}

void TestRegistry::defaultPath()
{
    QCOMPARE(RegFileStore::defaultPath(),
             m_dir->filePath(QStringLiteral("config/Korvane/registry.reg")));
}

// With no file installed, lookups fail: KeyExists is false and Value is invalid until a default is
// set, and the type set beforehand (42) survives because no read succeeded.
void TestRegistry::noFile()
{
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(AccountKey);
    registry.setValueKey(QStringLiteral("SMTP Server"));
    registry.setValueType(42);
    QVERIFY(!registry.KeyExists());
    QVERIFY(!registry.Value().isValid());
    registry.setDefault(QStringLiteral("fallback"));
    QCOMPARE(registry.Value(), QVariant(QStringLiteral("fallback")));
    QCOMPARE(registry.ValueType(), 42);
}

// Every row appears twice, once with the UTF-8 fixture and once with its UTF-16LE form, under
// names such as "utf16 account".
void TestRegistry::keyExists_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<quint32>("root");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("exists");

    for (const char* encoding : {"utf8", "utf16"}) {
        const QByteArray file = qstrcmp(encoding, "utf8") == 0
                                    ? fixture(QStringLiteral("registry.reg"))
                                    : asUtf16(fixture(QStringLiteral("registry.reg")));
        // The lambda captures encoding and file by reference and is only called within the same
        // loop pass, while both still exist.
        auto row = [&](const char* name, quint32 root, const QString& section, bool exists) {
            QTest::addRow("%s %s", encoding, name) << file << root << section << exists;
        };
        row("account", Registry::HKEY_CURRENT_USER, AccountKey, true);
        // Key names match regardless of letter case.
        row("letter case", Registry::HKEY_CURRENT_USER, QStringLiteral("software\\KORVANE\\types"),
            true);
        row("trailing backslash", Registry::HKEY_CURRENT_USER, TypesKey + QLatin1Char('\\'), true);
        // Expected true even though this path has no section of its own, so a key counts as
        // existing when a listed key lies beneath it.
        row("parent not listed", Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft"),
            true);
        // An empty section names the root itself.
        row("root", Registry::HKEY_CURRENT_USER, QString(), true);
        row("missing", Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Nowhere"), false);
        // Matching works on whole path parts: "Korv" does not match the longer part "Korvane".
        row("prefix of a name", Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korv"),
            false);
        row("removed", Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvane\\Removed"),
            false);
        // The same path under another root is a separate key.
        row("other root", Registry::HKEY_LOCAL_MACHINE, AccountKey, false);
        row("machine key", Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Korvane"), true);
        // Root 0 matches nothing.
        row("no root", 0, AccountKey, false);
        // A doubled backslash gives an empty part, which is expected to fail rather than collapse
        // into one separator.
        row("empty part", Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\\\Korvane"),
            false);
    }
}

void TestRegistry::keyExists()
{
    QFETCH(QByteArray, file);
    QFETCH(quint32, root);
    QFETCH(QString, section);
    QFETCH(bool, exists);

    install(file);
    Registry registry;
    registry.setClassKey(root);
    registry.setSectionKey(section);
    QCOMPARE(registry.KeyExists(), exists);
}

// Each row reads one name under TypesKey and checks the value, its QVariant type and the reported
// type code; -1 means a failed read must leave the -1 that value() presets.
void TestRegistry::value_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("type");

    for (const char* encoding : {"utf8", "utf16"}) {
        const QByteArray file = qstrcmp(encoding, "utf8") == 0
                                    ? fixture(QStringLiteral("registry.reg"))
                                    : asUtf16(fixture(QStringLiteral("registry.reg")));
        auto row = [&](const char* name, const QString& value, const QVariant& expected, int type) {
            QTest::addRow("%s %s", encoding, name) << file << value << expected << type;
        };
        // An empty name reads the key's unnamed value.
        row("default value", QString(), QStringLiteral("default text"), 1);
        row("text", QStringLiteral("Text"), QStringLiteral("plain text"), 1);
        row("name letter case", QStringLiteral("TEXT"), QStringLiteral("plain text"), 1);
        row("escapes", QStringLiteral("Quoted"), QStringLiteral("say \"hi\" to C:\\Temp\\"), 1);
        // QString("") rather than QString(): the result must be a valid string-typed QVariant,
        // because value() also compares the type.
        row("empty text", QStringLiteral("Empty"), QString(""), 1);
        // Number rows come back as unsigned int (31u), so the type check rejects an int result.
        row("dword", QStringLiteral("Number"), QVariant::fromValue(31u), 4);
        row("big-endian dword", QStringLiteral("Big"), QVariant::fromValue(25u), 5);
        // Known variables are expanded when the value is read; KORVANE_REG_UNSET stays as written
        // because init removed it.
        row("expandable text", QStringLiteral("Expand"),
            QStringLiteral("/opt/korvane\\bin;%KORVANE_REG_UNSET%"), 2);
        // Each list item keeps its NUL terminator, so "one" and "two" give 8 characters: o n e NUL
        // t w o NUL.
        row("list of texts", QStringLiteral("List"),
            QString(QStringLiteral("one") + QChar(0) + QStringLiteral("two") + QChar(0)), 7);
        row("list over several lines", QStringLiteral("Long List"),
            QStringLiteral("first item of a list long enough to need continuation lines") +
                QChar(0) + QStringLiteral("second") + QChar(0),
            7);
        row("bytes over two lines", QStringLiteral("Bytes"), QByteArray::fromHex("deadbeef"), 3);
        // A value of type 0 is a valid empty QByteArray, not an invalid QVariant.
        row("no type", QStringLiteral("None"), QByteArray(""), 0);
        // Data of this type is not converted to a number; its raw bytes are returned.
        row("qword as bytes", QStringLiteral("Qword"), QByteArray::fromHex("0100000000000000"), 11);
        // Text whose data lacks a terminating NUL still reads as "ab".
        row("text without terminator", QStringLiteral("Unterminated"), QStringLiteral("ab"), 1);
        // This name exists only under AccountKey, so it is not found under TypesKey.
        row("value of another key", QStringLiteral("SMTP Port"), QVariant(), -1);
        // Malformed data is treated like a missing name: an invalid result and an unchanged type.
        row("malformed number", QStringLiteral("Broken Number"), QVariant(), -1);
        row("malformed bytes", QStringLiteral("Broken Bytes"), QVariant(), -1);
        row("removed value", QStringLiteral("Gone"), QVariant(), -1);
        row("missing value", QStringLiteral("Nothing"), QVariant(), -1);
    }
}

void TestRegistry::value()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    QFETCH(int, type);

    install(file);
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(TypesKey);
    registry.setValueKey(name);
    // -1 serves as a marker: rows whose read fails expect it back unchanged.
    registry.setValueType(-1);
    const QVariant value = registry.Value();
    // QVariant equality can convert between types, so the type is compared separately to tell an
    // int result from an unsigned one.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    QCOMPARE(registry.ValueType(), type);
}

// ValueType changes only when a read succeeds: reading "Nothing" keeps the 5 from "Big", and then
// "Text" sets 1.
void TestRegistry::valueTypeFollowsLastSuccessfulRead()
{
    install(fixture(QStringLiteral("registry.reg")));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(TypesKey);
    registry.setValueKey(QStringLiteral("Big"));
    QCOMPARE(registry.Value(), QVariant::fromValue(25u));
    QCOMPARE(registry.ValueType(), 5);

    registry.setValueKey(QStringLiteral("Nothing"));
    registry.Value();
    QCOMPARE(registry.ValueType(), 5);

    registry.setValueKey(QStringLiteral("Text"));
    registry.Value();
    QCOMPARE(registry.ValueType(), 1);
}

void TestRegistry::missingValueGivesDefault()
{
    install(fixture(QStringLiteral("registry.reg")));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(TypesKey);
    registry.setValueKey(QStringLiteral("Nothing"));
    registry.setDefault(7);
    QCOMPARE(registry.Value(), QVariant(7));

    // A missing key gives the default as well, even for a name that exists elsewhere.
    registry.setSectionKey(QStringLiteral("Software\\Nowhere"));
    // "Text" exists under TypesKey, but under the missing section the default 7 is still returned.
    registry.setValueKey(QStringLiteral("Text"));
    QCOMPARE(registry.Value(), QVariant(7));
}

void TestRegistry::readTwice()
{
    install(fixture(QStringLiteral("registry.reg")));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(TypesKey);
    registry.setValueKey(QStringLiteral("List"));
    const QVariant first = registry.Value();
    // A second read must give the same value as the first.
    QCOMPARE(registry.Value(), first);
    // 8 is "one", NUL, "two", NUL.
    QCOMPARE(first.toString().size(), 8);
}

void TestRegistry::accountAsTheQuestionnaireReadsIt()
{
    // Uses the UTF-16LE form of the fixture, the form that asUtf16 describes as the registry
    // editor's export.
    install(asUtf16(fixture(QStringLiteral("registry.reg"))));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(AccountKey);
    QVERIFY(registry.KeyExists());

    QStringList texts;
    for (const char* name : {"SMTP Email Address", "SMTP Display Name", "SMTP Server"}) {
        registry.setValueKey(QLatin1String(name));
        texts << registry.Value().toString();
    }
    registry.setValueKey(QStringLiteral("SMTP Port"));
    const QVariant port = registry.Value();

    QCOMPARE(texts,
             QStringList({QStringLiteral("author@example.org"), QStringLiteral("Jean Dupont"),
                          QStringLiteral("smtp.example.org")}));
    // The port is read as unsigned and narrowed to quint16; ValueType reports 4 because the port
    // was the last successful read.
    QCOMPARE(quint16(port.toUInt()), quint16(25));
    QCOMPARE(registry.ValueType(), 4);
}

// A missing port gives an invalid QVariant whose conversions yield an empty string and 0.
void TestRegistry::accountWithoutPort()
{
    install(fixture(QStringLiteral("registry.reg")));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(PortlessAccountKey);
    QVERIFY(registry.KeyExists());
    registry.setValueKey(QStringLiteral("SMTP Port"));
    const QVariant port = registry.Value();
    QVERIFY(!port.isValid());
    QCOMPARE(port.toString(), QString());
    QCOMPARE(port.toInt(), 0);
}

void TestRegistry::version4File()
{
    // registry4.reg is read through the same Registry calls; the checks below cover plain text,
    // text given in hex and a number.
    install(fixture(QStringLiteral("registry4.reg")));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(QStringLiteral("Software\\Korvane"));
    QVERIFY(registry.KeyExists());
    registry.setValueKey(QStringLiteral("Name"));
    QCOMPARE(registry.Value(), QVariant(QStringLiteral("Caf\u00e9")));
    // Version 4 keeps texts given in hex in the 8-bit code page, not in UTF-16.
    registry.setValueKey(QStringLiteral("Path"));
    QCOMPARE(registry.Value(), QVariant(QStringLiteral("/opt/korvane\\x")));
    QCOMPARE(registry.ValueType(), 2);
    registry.setValueKey(QStringLiteral("Number"));
    QCOMPARE(registry.Value(), QVariant::fromValue(25u));
}

// The four rows hold the same text in different encodings, and each must decode to "Café €5" with
// type 1.
void TestRegistry::fileEncodings_data()
{
    // The same file as the registry editor, an older one or a text editor writes it.
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Korvane]\r\n"
                                        "\"Name\"=\"Caf\u00e9 \u20ac5\"\r\n");
    QTest::addColumn<QByteArray>("bytes");
    // asUtf16 expects UTF-8 input, so the text is encoded to UTF-8 first.
    QTest::newRow("UTF-16LE with its mark") << asUtf16(text.toUtf8());
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // The euro sign is 0x80 in the Windows code page, a control character in Latin-1.
    QTest::newRow("Windows-1252")
        << QString(text).replace(QStringLiteral("\u20ac"), QStringLiteral("\u0080")).toLatin1();
}

void TestRegistry::fileEncodings()
{
    QFETCH(QByteArray, bytes);
    install(bytes);
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(QStringLiteral("Software\\Korvane"));
    registry.setValueKey(QStringLiteral("Name"));
    QCOMPARE(registry.Value(), QVariant(QStringLiteral("Caf\u00e9 \u20ac5")));
    QCOMPARE(registry.ValueType(), 1);
}

// A file without the expected header line yields no key and no value.
void TestRegistry::fileWithoutHeader()
{
    install(fixture(QStringLiteral("not-a-registry.reg")));
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(QStringLiteral("Software\\Korvane"));
    registry.setValueKey(QStringLiteral("Name"));
    QVERIFY(!registry.KeyExists());
    QVERIFY(!registry.Value().isValid());
}

// The same Registry finds the key after the file appears, so its earlier failed lookup is not
// kept.
void TestRegistry::fileChangedBetweenReads()
{
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(AccountKey);
    QVERIFY(!registry.KeyExists());
    install(fixture(QStringLiteral("registry.reg")));
    QVERIFY(registry.KeyExists());
}

void TestRegistry::snapshotKeepsItsReading()
{
    install("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\K]\r\n\"Port\"=\"25\"\r\n");
    // The snapshot keeps the content read here; rewriting the file afterwards does not change it,
    // while a new RegFileStore on the same path sees 587.
    const auto snapshot = RegFileStore::snapshot(RegFileStore::defaultPath());
    install("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\K]\r\n\"Port\"=\"587\"\r\n");
    // Registry also accepts an explicit store; the default constructor used elsewhere reads the
    // file at the default path.
    const auto port = [](std::shared_ptr<const korvane::RegistryStore> store) {
        Registry registry(std::move(store));
        registry.setClassKey(Registry::HKEY_CURRENT_USER);
        registry.setSectionKey(QStringLiteral("Software\\K"));
        registry.setValueKey(QStringLiteral("Port"));
        return registry.Value().toString();
    };
    QCOMPARE(port(snapshot), QStringLiteral("25"));
    QCOMPARE(port(std::make_shared<RegFileStore>(RegFileStore::defaultPath())),
             QStringLiteral("587"));
}

// Each body is placed after the version 5 header in keyTree; "-" expects the key to be missing,
// and "" expects the key to exist without a "V" text.
void TestRegistry::keyTree_data()
{
    QTest::addColumn<QByteArray>("body"); // after the header line
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value"); // of "V"; "-" for a missing key
    QByteArray deep = "[HKEY_CURRENT_USER";
    QString deepPath;
    // 3000 levels checks that lookups handle a very long path.
    for (int i = 0; i < 3000; ++i) {
        deep += "\\k";
        // deepPath ends in a backslash, which the keyExists rows show is accepted.
        deepPath += QStringLiteral("k\\");
    }
    deep += "]\r\n\"V\"=\"bottom\"\r\n";
    QTest::newRow("3000 levels deep") << deep << deepPath << "bottom";
    // left(3000) keeps 1500 "k\" pairs; that key exists because a deeper one is listed, and the
    // missing "V" reads as "" through an invalid QVariant.
    QTest::newRow("halfway down a deep key") << deep << deepPath.left(3000) << "";
    // One level below the deepest listed key does not exist.
    QTest::newRow("below the deepest") << deep << deepPath + QStringLiteral("k") << "-";
    // "[-" removes A together with everything beneath it, so A\B disappears.
    const QByteArray removed = "[HKEY_CURRENT_USER\\A\\B]\r\n\"V\"=\"old\"\r\n"
                               "[-HKEY_CURRENT_USER\\A]\r\n";
    QTest::newRow("removed with its parent") << removed << "A\\B"
                                             << "-";
    // Listing A\B again after the removal recreates it, without its old value.
    QTest::newRow("made again after removal") << removed + "[HKEY_CURRENT_USER\\A\\B]\r\n"
                                              << "A\\B"
                                              << "";
    // Removing a key that was never present does no harm, and later sections still load; section
    // "x" finds X regardless of letter case.
    QTest::newRow("removal of a missing key")
        << QByteArray("[-HKEY_CURRENT_USER\\X\\Y]\r\n[HKEY_CURRENT_USER\\X]\r\n\"V\"=\"x\"\r\n")
        << "x"
        << "x";
    // Key and value names both match regardless of case: "aB" finds Ab, and "V" finds "v".
    QTest::newRow("other letter case")
        << QByteArray("[HKEY_CURRENT_USER\\Ab]\r\n\"v\"=\"1\"\r\n") << "aB"
        << "1";
}

void TestRegistry::keyTree()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, section);
    QFETCH(QString, value);
    install("Windows Registry Editor Version 5.00\r\n\r\n" + body);
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(section);
    registry.setValueKey(QStringLiteral("V"));
    QCOMPARE(registry.KeyExists(), value != QStringLiteral("-"));
    // The value is only checked when the key exists.
    if (registry.KeyExists())
        QCOMPARE(registry.Value().toString(), value);
}

// Rows cover %NAME% replaced by a set variable, unknown names kept as written, %% kept literally,
// and an unclosed % left alone.
void TestRegistry::expandEnvironmentStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QStringLiteral("plain") << QStringLiteral("plain");
    QTest::newRow("one") << QStringLiteral("%KORVANE_REG_TEST%/bin")
                         << QStringLiteral("/opt/korvane/bin");
    QTest::newRow("twice") << QStringLiteral("%KORVANE_REG_TEST%;%KORVANE_REG_TEST%")
                           << QStringLiteral("/opt/korvane;/opt/korvane");
    QTest::newRow("unknown kept") << QStringLiteral("a%KORVANE_REG_UNSET%b")
                                  << QStringLiteral("a%KORVANE_REG_UNSET%b");
    // The closing % of the unknown name is not reused as the opening of the next, so
    // %KORVANE_REG_TEST% still expands.
    QTest::newRow("unknown then known") << QStringLiteral("%KORVANE_REG_UNSET%%KORVANE_REG_TEST%")
                                        << QStringLiteral("%KORVANE_REG_UNSET%/opt/korvane");
    QTest::newRow("empty name") << QStringLiteral("100%% sure") << QStringLiteral("100%% sure");
    QTest::newRow("unclosed") << QStringLiteral("50% of %KORVANE_REG_TEST")
                              << QStringLiteral("50% of %KORVANE_REG_TEST");
}

void TestRegistry::expandEnvironmentStrings()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // A static call, so no Registry object or file is needed.
    QCOMPARE(Registry::expandEnvironmentStrings(text), expected);
}

// A main without a GUI application object, since the tests use only QtCore types.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
