// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineTool.h"
#include "editor/SortedParameterList.h"
#include "nls/Console.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "text/cOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace korvane;

// korvane-cli params and messages.
// One line per key of the built-in table.
int builtInCount()
{
    QString language;
    OptionsPtr values;
    NLS_Specifique().GetDefaultValues(language, values);
    return values->Count();
}

class TestCliNls : public QObject
{
    Q_OBJECT

private:
    struct Result
    {
        int code;
        QString out;
        QString err;
    };
    static Result run(const QStringList& arguments);
    static Result runExecutable(const QStringList& arguments);
    static QString sample() { return QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng"); }
    static QString data(const char* name)
    {
        return QStringLiteral(KORVANE_TEST_DATA "/") + QString::fromUtf8(name);
    }

private slots:
    void paramsListsSortedValues();
    void paramsFoldsBlocksAndReportsBrokenDefinitions();
    void paramsShowWhereValuesComeFrom();
    void paramsWithoutConfiguration();
    void messages_data();
    void messages();
    void messagesKeepStoredForm();
    void usageErrors_data();
    void usageErrors();
    void shippedConfigurationNextToExecutable();
    void consoleSinkRestoredAfterCommand();
};

TestCliNls::Result TestCliNls::run(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CommandLineTool tool(outStream, errStream);
    const int code = tool.run(arguments);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

TestCliNls::Result TestCliNls::runExecutable(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KORVANE_BINARY_DIR "/app/korvane-cli/korvane-cli"), arguments);
    if (!process.waitForFinished(60000))
        return {-1, QString(), QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void TestCliNls::paramsListsSortedValues()
{
    const Result r = run({QStringLiteral("params"), sample(), QStringLiteral("--config"),
                          data("editor/Parameters.txt")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // Values as the editor shows them (a quoted text without its quotes), and the note of
    // the value area after an empty column (the built-in French texts: no language table).
    const QString notInFile = NLS_Support::instance().GetMsg(QStringLiteral("MessageNotInFile"));
    const QString noKey = NLS_Support::instance().GetMsg(QStringLiteral("MessageNoKey"));
    QCOMPARE(r.out, QStringLiteral("alpha\t127t-uk\n"
                                   "beta gamma\tKV Class 66 Freight\n"
                                   "Brakes\t\u2014\t\t%1\n"
                                   "Half\" \t\u2014\t\t%2\n"
                                   "Mass\t2460kW\n"
                                   "Mass\t127t-uk\n"
                                   "Quoted entry\t\u2014\t\t%1\n"
                                   "Zeta\tEngine\n")
                        .arg(notInFile, noKey));
}

void TestCliNls::paramsFoldsBlocksAndReportsBrokenDefinitions()
{
    const Result r = run(
        {QStringLiteral("params"), sample(), QStringLiteral("--config"), data("cli/Blocks.txt")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QStringLiteral("Coupling break\t1e7N 1e7N\n"
                                   "Inertia\tBox ( 2.69m 3.9m 21.35m )\n"
                                   "Sound\tKV_Class66_Wagon.sms\n"));
    QVERIFY2(
        r.err.startsWith(QStringLiteral("korvane-cli: parameter No key: error 3: KeyNotFound")),
        qPrintable(r.err));
}

void TestCliNls::paramsShowWhereValuesComeFrom()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(sample(), dir.filePath(QStringLiteral("Loco.eng"))));
    QDir(dir.path()).mkdir(QStringLiteral("OpenRails"));
    QFile override(dir.filePath(QStringLiteral("OpenRails/Loco.eng")));
    QVERIFY(override.open(QIODevice::WriteOnly));
    override.write("\r\ninclude ( \"../Loco.eng\" )\r\nEngine ( MaxPower ( 3000kW ) )\r\n");
    override.close();
    const Result r = run({QStringLiteral("params"), override.fileName(), QStringLiteral("--config"),
                          data("editor/Parameters.txt")});
    QCOMPARE(r.code, 0);
    const QString inherited = NLS_Support::instance().GetMsg(QStringLiteral("MessageInherited"),
                                                             {QStringLiteral("../Loco.eng")});
    // The override's own value, then one the included file supplies.
    QVERIFY2(r.out.contains(QStringLiteral("\nMass\t3000kW\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("\nMass\t127t-uk\t../Loco.eng\t") + inherited + u'\n'),
             qPrintable(r.out));
}

void TestCliNls::paramsWithoutConfiguration()
{
    const Result r = run({QStringLiteral("params"), sample(), QStringLiteral("--config"),
                          data("cli/NoSuchConfiguration.txt")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains(QStringLiteral("NoSuchConfiguration.txt not found")));
}

void TestCliNls::messages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");
    const QString languages = data("nls/Languages.txt");
    QTest::newRow("start language")
        << QStringList{"--config", languages}
        << QStringList{"AppName\tOther name", "InterfaceQuit\t&Quit", "InterfaceSave\t&Enregistrer",
                       "MessageSaveDone\tFile saved"};
    QTest::newRow("chosen language") << QStringList{"--language", "Deutsch", "--config", languages}
                                     << QStringList{"AppName\tKorvane", "InterfaceQuit\t&Beenden",
                                                    "MessageSaveDone\tSauvegarde effectuée"};
    QTest::newRow("built-in language")
        << QStringList{"--config", languages, "--language", "Français"}
        << QStringList{"InterfaceQuit\t&Quitter", "QuestQuestion\tQuestion {0} sur {1}"};
    QTest::newRow("no configuration")
        << QStringList{"--config", data("cli/NoSuchConfiguration.txt")}
        << QStringList{"AppName\tKorvane", "InterfaceNul\t", "InterfaceSeparator\t-",
                       "QuestCommentDefault\t{0}\\n\\n\\n\\n\\n\\n", "QuestComment\t"};
}

void TestCliNls::messages()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    const Result r = run(QStringList{QStringLiteral("messages")} + options);
    QCOMPARE(r.err.isEmpty(), QFile::exists(options[options.indexOf("--config") + 1]));
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.endsWith(u'\n'));
    const QStringList out = r.out.chopped(1).split(u'\n');
    QCOMPARE(out.size(), builtInCount());
    QVERIFY(out.first().startsWith(QStringLiteral("AppName\t")));
    QVERIFY(out.last().startsWith(QStringLiteral("MessageSaveFailed\t")));
    for (const QString& line : lines)
        QVERIFY2(out.contains(line), qPrintable(line));
}

void TestCliNls::messagesKeepStoredForm()
{
    const Result r =
        run({QStringLiteral("messages"), QStringLiteral("--config"), data("nls/Languages.txt")});
    const QStringList out = r.out.split(u'\n');
    // Escapes and placeholders as stored; only the enclosing quotes go.
    QVERIFY(out.contains(QStringLiteral("MessageErrorParamValuesUnits\tParam {0}\\nboth {1}")));
    QVERIFY(out.contains(QStringLiteral("QuestQuestion\tQuestion {0} of {1}")));
    QVERIFY(out.contains(QStringLiteral(
        "ConceptionDirWithoutSlash\tLe répertoire \"{0}\" ne se termine pas par \"\\\"")));
    QVERIFY(out.contains(QStringLiteral(
        "ConceptionBadParamCount\tLe message {0} dispose de {1} paramètre(s) ; {2} était(ent) "
        "fourni(s) :\\n{3}")));
    // Keys of the language table that the built-in table lacks are not listed.
    for (const QString& line : out)
        QVERIFY2(!line.startsWith(QStringLiteral("Quoted\t")), qPrintable(line));
}

void TestCliNls::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("params without file") << QStringList{"params"};
    QTest::newRow("params with two files") << QStringList{"params", "a.eng", "b.eng"};
    QTest::newRow("--config without path") << QStringList{"params", "a.eng", "--config"};
    QTest::newRow("messages with a file") << QStringList{"messages", "a.eng"};
    QTest::newRow("--language without name") << QStringList{"messages", "--language"};
}

void TestCliNls::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Result r = run(arguments);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains(QStringLiteral("Usage: korvane-cli")));
}

void TestCliNls::shippedConfigurationNextToExecutable()
{
    const Result params = runExecutable({QStringLiteral("params"), sample()});
    QCOMPARE(params.err, QString());
    QCOMPARE(params.code, 0);
    const QStringList lines = params.out.chopped(1).split(u'\n');
    // The shipped set holds 80 to 120 parameters since it covers brakes, couplings and
    // the Open Rails additions.
    QVERIFY(lines.size() >= 80 && lines.size() <= 120);
    QVERIFY(lines.contains(QStringLiteral("Wagon mass\t127t-uk")));
    QVERIFY(lines.contains(QStringLiteral("Engine maximum power\t2460kW")));
    QVERIFY(lines.contains(QStringLiteral("Engine cab view\tKV_Class66.cvf")));
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY2(!SortedParameterList::lessThan(lines[i], lines[i - 1]), qPrintable(lines[i]));
    // Wagon-only and Open Rails parameters that the sample engine does not set show the
    // dash; the sample sets most of the others.
    // (After the dash, the note of the value area.)
    QVERIFY(
        !lines.filter(QRegularExpression(QStringLiteral("^Wagon number of axles\t\u2014(\t|$)")))
             .isEmpty());
    QVERIFY(lines.filter(QStringLiteral("\t\u2014")).size() < lines.size() / 2);

    const Result messages = runExecutable({QStringLiteral("messages")});
    QCOMPARE(messages.code, 0);
    const QStringList texts = messages.out.chopped(1).split(u'\n');
    QCOMPARE(texts.size(), builtInCount());
    QVERIFY(texts.contains(QStringLiteral("InterfaceQuit\t&Quit")));
    const Result german = runExecutable(
        {QStringLiteral("messages"), QStringLiteral("--language"), QStringLiteral("Deutsch")});
    QVERIFY(german.out.contains(QStringLiteral("MessageOpenCanceled\tÖffnen abgebrochen\n")));
}

void TestCliNls::consoleSinkRestoredAfterCommand()
{
    ConsoleSink* const before = Console::instance().sink();
    QString err;
    QTextStream errStream(&err);
    QString out;
    QTextStream outStream(&out);
    CommandLineTool tool(outStream, errStream);
    tool.run({QStringLiteral("messages"), QStringLiteral("--config"), data("nls/Languages.txt")});
    QCOMPARE(Console::instance().sink(), before);
    tool.run({QStringLiteral("params")});
    QCOMPARE(Console::instance().sink(), before);
}

QTEST_GUILESS_MAIN(TestCliNls)
#include "TestCliNls.moc"
