// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ConfigurationFile.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/System.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace korvane;

// The Configuration.txt that ships with the program: its language tables against the
// built-in texts, and its parameters against the sample engine file.
class TestShippedConfiguration : public QObject
{
    Q_OBJECT

private:
    static QString sourcePath()
    {
        return QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt");
    }
    static OptionValue builtInTable();
    static QSet<QString> placeholders(const QString& text);
    static QStringList choices(const OptionValue& definition, const QString& key);

private slots:
    void initTestCase();
    void copiedNextToTheExecutable();
    void startsInEnglish();
    void germanTextsKeepTheirUmlauts();
    void languageTablesCoverEveryKey_data();
    void languageTablesCoverEveryKey();
    void parameterDefinitions();
    void parametersFitTheSampleEngine();

private:
    ConfigurationFile m_configuration;
};

OptionValue TestShippedConfiguration::builtInTable()
{
    QString builtIn;
    NLS_Support::instance().Init(builtIn, OptionValue::newList());
    return NLS_Support::instance().builtInTable();
}

QSet<QString> TestShippedConfiguration::placeholders(const QString& text)
{
    QSet<QString> found;
    static const QRegularExpression placeholder(QStringLiteral("\\{\\d+\\}"));
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        found.insert(m.captured());
    return found;
}

QStringList TestShippedConfiguration::choices(const OptionValue& definition, const QString& key)
{
    const OptionValue v = TokenUtils::GetValue(definition, key, OptionValue::null());
    if (v.isNull())
        return {};
    return System::Split(v.text(), QStringLiteral(" ")).mid(1);
}

void TestShippedConfiguration::initTestCase()
{
    m_configuration.load(sourcePath());
    QVERIFY(m_configuration.existed());
}

void TestShippedConfiguration::copiedNextToTheExecutable()
{
    QFile source(sourcePath());
    QFile copy(QStringLiteral(KORVANE_BINARY_DIR "/app/korvane-cli/Configuration.txt"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), source.readAll());
}

void TestShippedConfiguration::startsInEnglish()
{
    QString builtIn;
    NLS_Support& nls = NLS_Support::instance();
    QCOMPARE(nls.Init(builtIn, m_configuration.languageSection()), QStringLiteral("English"));
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), QStringLiteral("&Quit"));
    QCOMPARE(nls.GetMsg(QStringLiteral("QuestQuestion"), {2, 5}),
             QStringLiteral("Question 2 of 5"));
}

void TestShippedConfiguration::germanTextsKeepTheirUmlauts()
{
    QCOMPARE(m_configuration.encoding(), TextCodec::Encoding::Utf8);
    QString builtIn;
    NLS_Support& nls = NLS_Support::instance();
    nls.Init(builtIn, m_configuration.languageSection());
    nls.SetCurrentLanguage(QStringLiteral("Deutsch"), m_configuration.languageSection());
    QCOMPARE(nls.GetMsg(QStringLiteral("MessageOpenCanceled")),
             QStringLiteral("Öffnen abgebrochen"));
    QCOMPARE(nls.GetMsg(QStringLiteral("QuestUseful")), QStringLiteral("nützlich"));
}

void TestShippedConfiguration::languageTablesCoverEveryKey_data()
{
    QTest::addColumn<QString>("language");
    const OptionValue tables =
        TokenUtils::GetValue(m_configuration.languageSection(), QStringLiteral("Korvane"));
    QVERIFY(tables.isList());
    QStringList names;
    for (int i = 1; i <= tables.list()->Count(); ++i) {
        if (tables.list()->Value(i).isList()) {
            names << tables.list()->Name(i);
            QTest::newRow(qPrintable(tables.list()->Name(i))) << tables.list()->Name(i);
        }
    }
    QVERIFY(names.contains(QStringLiteral("English")));
    QVERIFY(names.contains(QStringLiteral("Deutsch")));
}

void TestShippedConfiguration::languageTablesCoverEveryKey()
{
    QFETCH(QString, language);
    const OptionValue table = TokenUtils::GetValue(m_configuration.languageSection(),
                                                   QStringLiteral("Korvane ") + language);
    const cOptions& builtIn = *builtInTable().list();
    QCOMPARE(table.list()->Count(), builtIn.Count());
    for (int i = 1; i <= builtIn.Count(); ++i) {
        const QString key = builtIn.Name(i);
        // Same order as the built-in table, so that translators can compare side by side.
        QCOMPARE(table.list()->Name(i), key);
        const OptionValue own = TokenUtils::GetValue(table, key, OptionValue::null());
        QVERIFY2(own.isText(), qPrintable(key));
        const QString text = own.text();
        const QString reference = builtIn.Value(i).text();
        QVERIFY2(text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'), qPrintable(key));
        QVERIFY2(NLS_Support::argumentCount(text) == NLS_Support::argumentCount(reference),
                 qPrintable(key));
        QVERIFY2(placeholders(text) == placeholders(reference), qPrintable(key));
    }
}

void TestShippedConfiguration::parameterDefinitions()
{
    const OptionValue config = m_configuration.configSection();
    // Manual editing looks Editor up without a default.
    TokenUtils::GetValue(config, QStringLiteral("Editor"));

    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    // The set grew from the first few dozen parameters to the brakes, couplings and Open
    // Rails additions that real files set; it stays short enough to scan.
    QVERIFY(list.count() >= 80 && list.count() <= 120);

    // Every unit spelling the simulators accept, and nothing else.
    const QSet<QString> units{
        "t",       "t-uk",  "t-us",   "kg",   "lb",    "kW",   "hp",      "W",       "N",
        "kN",      "lbf",   "mph",    "kmh",  "km/h",  "kph",  "m/s",     "m",       "cm",
        "mm",      "km",    "in",     "in/2", "ft",    "mile", "l",       "gal",     "gals",
        "g-uk",    "g-us",  "m^3",    "ft^3", "in^3",  "m^2",  "ft^2",    "A",       "amp",
        "s",       "h",     "psi",    "bar",  "kPa",   "inHg", "psi/s",   "psi/min", "bar/s",
        "bar/min", "kPa/s", "inHg/s", "N/m",  "N/m/s", "Ns/m", "lbf/mph", "Nm/s^2",  "lbf/mph^2"};
    QSet<QString> names;
    for (const SortedParameterList::Item& item : list.items()) {
        const OptionValue definition = Traitement::definitionAt(config, item.position);
        const char* name = qPrintable(item.name);
        QVERIFY2(!names.contains(item.name), name);
        names.insert(item.name);
        QVERIFY2(
            !TokenUtils::GetText(TokenUtils::GetValue(definition, QStringLiteral("Key")), 0, false)
                 .isEmpty(),
            name);
        const QString type =
            TokenUtils::GetValue(definition, QStringLiteral("Type")).text().toLower();
        QVERIFY2(QStringList({"string", "double", "integer", "file"}).contains(type), name);
        const QString description =
            TokenUtils::GetValue(definition, QStringLiteral("Description")).text();
        QVERIFY2(description.size() > 20 && description.startsWith(u'"'), name);

        const QStringList values = choices(definition, QStringLiteral("Values"));
        const QStringList unitChoices = choices(definition, QStringLiteral("Units"));
        QVERIFY2(values.isEmpty() || unitChoices.isEmpty(), name);
        for (const QString& unit : unitChoices)
            QVERIFY2(units.contains(unit), qPrintable(item.name + u' ' + unit));
        if (!unitChoices.isEmpty())
            QVERIFY2(type == QStringLiteral("double"), name);
        if (type == QStringLiteral("file")) {
            QVERIFY2(TokenUtils::GetValue(definition, QStringLiteral("Extension"))
                         .text()
                         .startsWith(QStringLiteral("*.")),
                     name);
            const OptionValue subDir = TokenUtils::GetValue(definition, QStringLiteral("SubDir"));
            QVERIFY2(subDir.isText(), name);
        }
    }
}

void TestShippedConfiguration::parametersFitTheSampleEngine()
{
    const OptionValue config = m_configuration.configSection();
    const OptionValue engine =
        TokenUtils::ReadFile(QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng"), true);
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    int found = 0;
    for (const SortedParameterList::Item& item : list.items()) {
        const OptionValue definition = Traitement::definitionAt(config, item.position);
        const QString key = TokenUtils::GetValue(definition, QStringLiteral("Key")).text();
        const OptionValue value = TokenUtils::GetValue(engine, key, OptionValue::null());
        // The set now also holds wagon-only and Open Rails parameters that the sample engine
        // does not set; the real files check those (tst_shippedparameters).
        if (value.isNull())
            continue;
        ++found;
        QVERIFY2(value.isText(), qPrintable(key));
        QString text = value.text();
        // The editor shows a quoted choice without its quotes (Air_twin_pipe is quoted).
        if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
            text = text.mid(1, text.size() - 2);
        const QStringList values = choices(definition, QStringLiteral("Values"));
        const QStringList units = choices(definition, QStringLiteral("Units"));
        const QString type =
            TokenUtils::GetValue(definition, QStringLiteral("Type")).text().toLower();
        auto listed = [](const QStringList& list, const QString& word) {
            return list.contains(word, Qt::CaseInsensitive);
        };
        if (!values.isEmpty()) {
            QVERIFY2(listed(values, text), qPrintable(key + u' ' + text));
        } else if (!units.isEmpty()) {
            // The unit is what follows the number, as the editor cuts it.
            const QString numberCharacters = QStringLiteral("01234567890.+-Ee");
            qsizetype cut = 0;
            while (cut < text.size() && numberCharacters.contains(text[cut]))
                ++cut;
            QVERIFY2(cut > 0, qPrintable(key + u' ' + text));
            // A bare number is read in the simulator's default unit, which the description
            // names, now that pressures and rates have Units too.
            QVERIFY2(text.mid(cut).isEmpty() || listed(units, text.mid(cut)),
                     qPrintable(key + u' ' + text));
        } else if (type == QStringLiteral("double") || type == QStringLiteral("integer")) {
            for (const QChar c : text)
                QVERIFY2(QStringLiteral("01234567890.,+-Ee").contains(c), qPrintable(key));
        } else {
            QVERIFY2(!text.isEmpty(), qPrintable(key));
        }
    }
    // The sample engine sets most of the engine's and wagon's usual parameters.
    QVERIFY(found >= list.count() / 2);
}

QTEST_GUILESS_MAIN(TestShippedConfiguration)
#include "TestShippedConfiguration.moc"
