#include "editor/ConfigurationFile.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korvane;

class TestConfigurationFile : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

private slots:
    void missingFileIsEmpty();
    void sections();
    void defaultPathIsNextToTheProgram();
    void writtenBackInItsEncoding_data();
    void writtenBackInItsEncoding();
    void newFileIsWrittenAsEightBitText();
    void syntaxErrorLeavesPreviousConfiguration();
};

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

void TestConfigurationFile::missingFileIsEmpty()
{
    QTemporaryDir dir;
    ConfigurationFile configuration;
    configuration.load(dir.filePath(QStringLiteral("Configuration.txt")));
    QVERIFY(!configuration.existed());
    QVERIFY(configuration.tree().isList());
    QCOMPARE(configuration.tree().list()->Count(), 0);
    QCOMPARE(configuration.configSection().list()->Count(), 0);
    QCOMPARE(configuration.languageSection().list()->Count(), 0);
}

void TestConfigurationFile::sections()
{
    ConfigurationFile configuration;
    configuration.load(QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"));
    QVERIFY(configuration.existed());
    const OptionValue config = configuration.configSection();
    QVERIFY(config.isList());
    QCOMPARE(config.list()->Count(), 11);
    // Sections are the tree's own lists.
    QCOMPARE(config.list(), configuration.tree().list()->Value(1).list());
    // A missing section is a new empty list that is not added to the tree.
    QCOMPARE(configuration.languageSection().list()->Count(), 0);
    QCOMPARE(configuration.tree().list()->Count(), 1);
}

void TestConfigurationFile::defaultPathIsNextToTheProgram()
{
    QCOMPARE(ConfigurationFile::defaultPath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Configuration.txt"));
    QVERIFY(ConfigurationFile::programFolder().endsWith(u'/'));
}

void TestConfigurationFile::writtenBackInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QString text = QStringLiteral("Language ( Default ( Deutsch ) Note ( \"Grüße\" ) )\r\n");
    QTest::newRow("UTF-8") << text.toUtf8() << int(TextCodec::Encoding::Utf8);
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << int(TextCodec::Encoding::Utf8Bom);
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
    QCOMPARE(int(configuration.encoding()), encoding);
    QVERIFY(TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(QStringLiteral("Français")), true, false));
    QVERIFY(configuration.save());

    QCOMPARE(readFile(path + QStringLiteral(".bak")), bytes);
    TextCodec::Encoding written = TextCodec::Encoding::Utf8;
    const QString text = TextCodec::decode(readFile(path), &written);
    QCOMPARE(int(written), encoding);
    QVERIFY(text.contains(QStringLiteral("Default ( Français )")));
    QVERIFY(text.contains(QStringLiteral("\"Grüße\"")));
}

void TestConfigurationFile::newFileIsWrittenAsEightBitText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
    ConfigurationFile configuration;
    configuration.load(path);
    TokenUtils::SetValue(configuration.tree(), QStringLiteral("Language Default"),
                         OptionValue(QStringLiteral("Français")), true, false);
    QVERIFY(configuration.save());
    QCOMPARE(readFile(path), QByteArray("Language (\r\n\tDefault ( Fran\xE7"
                                        "ais )\r\n)\r\n"));
}

void TestConfigurationFile::syntaxErrorLeavesPreviousConfiguration()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configuration.txt"));
    writeFile(path, "Config ( Editor ( \"a\\x\" ) )");
    ConfigurationFile configuration;
    configuration.load(QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"));
    try {
        configuration.load(path);
        QFAIL("an escape the reader does not accept must be reported");
    } catch (const Error& e) {
        QCOMPARE(e.number(), 4765);
    }
    QCOMPARE(configuration.path(), QStringLiteral(KORVANE_TEST_DATA "/editor/Parameters.txt"));
    QCOMPARE(configuration.configSection().list()->Count(), 11);
}

QTEST_GUILESS_MAIN(TestConfigurationFile)
#include "TestConfigurationFile.moc"
