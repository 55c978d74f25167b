// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ConfigurationFile.h"
#include "editor/ParameterEdit.h"
#include "editor/PreparedParameter.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "editor/VehicleDocument.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/System.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace korvane;

namespace {

// How a description says that its key exists only in Open Rails, per language.
const QString kOpenRailsMark = QStringLiteral("Open Rails addition: ");
const QString kOpenRailsMarkGerman = QStringLiteral("Erweiterung von Open Rails: ");
const QString kOpenRailsMarkFrench = QStringLiteral("Ajout d'Open Rails : ");

// Bounds that keep the list easy to scan: enough parameters to matter, few enough leading
// words that the sorted list falls into groups.
constexpr int kFewestParameters = 80;
constexpr int kMostParameters = 120;
constexpr int kMostGroups = 4;

QString unquoted(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

// The shipped parameter set against real engine and wagon files (../shared/corpus, read in
// place) and the sample engine: what those files hold shows without a note, every key is
// found in them or is an Open Rails addition, and every parameter speaks every language.
class TestShippedParameters : public QObject
{
    Q_OBJECT

private:
    struct Parameter
    {
        QString name;
        OptionValue definition;
        QString key;
    };
    static QStringList vehicleFiles(bool withCorpus);
    static QString text(const OptionValue& definition, const QString& path);

private slots:
    void initTestCase();
    void filesShowWithoutNotes_data();
    void filesShowWithoutNotes();
    void everyKeyIsFoundOrMarked();
    void preparedShowsAsFresh_data();
    void preparedShowsAsFresh();
    void everyParameterInEveryLanguage_data();
    void everyParameterInEveryLanguage();
    void cleanupTestCase();

private:
    QList<Parameter> m_parameters;
    QStringList m_languages;
};

QStringList TestShippedParameters::vehicleFiles(bool withCorpus)
{
    QStringList files{QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng")};
    if (!withCorpus)
        return files;
    QDirIterator it(QStringLiteral(KORVANE_CORPUS), {"*.eng", "*.wag"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString TestShippedParameters::text(const OptionValue& definition, const QString& path)
{
    const OptionValue value = TokenUtils::GetValue(definition, path, OptionValue::null());
    return value.isNull() ? QString() : unquoted(TokenUtils::displayText(value));
}

void TestShippedParameters::initTestCase()
{
    ConfigurationFile configuration;
    configuration.load(QStringLiteral(KORVANE_SOURCE_DIR "/data/Configuration.txt"));
    QVERIFY(configuration.existed());
    // Plain names: no language is current.
    QString builtIn;
    NLS_Support::instance().Init(builtIn, OptionValue::newList());
    NLS_Support::instance().SetCurrentLanguage(QString(), OptionValue::newList());
    const OptionValue config = configuration.configSection();
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    for (const SortedParameterList::Item& item : list.items()) {
        const OptionValue definition = Traitement::definitionAt(config, item.position);
        m_parameters.append({item.name, definition, text(definition, QStringLiteral("Key"))});
    }
    QVERIFY(m_parameters.size() >= kFewestParameters);
    QVERIFY(m_parameters.size() <= kMostParameters);

    m_languages << QStringLiteral("English") << NLS_Specifique::BuiltInLanguage();
    const OptionValue tables =
        TokenUtils::GetValue(configuration.languageSection(), QStringLiteral("Korvane"));
    for (int i = 1; tables.isList() && i <= tables.list()->Count(); ++i) {
        if (!m_languages.contains(tables.list()->Name(i)))
            m_languages << tables.list()->Name(i);
    }
    QVERIFY(m_languages.contains(QStringLiteral("Deutsch")));
}

void TestShippedParameters::filesShowWithoutNotes_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& path : vehicleFiles(true))
        QTest::newRow(qPrintable(QFileInfo(path).fileName().right(60))) << path;
}

void TestShippedParameters::filesShowWithoutNotes()
{
    QFETCH(QString, path);
    VehicleDocument document;
    document.open(path);
    int shown = 0;
    for (const Parameter& p : std::as_const(m_parameters)) {
        const ParameterEdit edit(p.name, p.definition, document);
        if (edit.origin() != ParameterEdit::Origin::File)
            continue;
        // An empty block such as AntiSlip ( ) holds no value to show.
        const OptionValue value = TokenUtils::GetValue(document.tree(), p.key, OptionValue::null());
        if (value.isNothing())
            continue;
        const QString stored = TokenUtils::displayText(value);
        ++shown;
        QStringList args;
        for (const QVariant& a : edit.note().args)
            args << a.toString();
        // Where a value comes from (twice in the file, an included file) is no fault of
        // the value's form.
        const bool aboutOrigin = edit.note().key == QStringLiteral("MessageGivenTwice") ||
                                 edit.note().key == QStringLiteral("MessageInherited");
        QVERIFY2(edit.note().isEmpty() || aboutOrigin,
                 qPrintable(p.name + QStringLiteral(": ") + stored + QStringLiteral(" → ") +
                            edit.note().key + u' ' + args.join(u',')));
    }
    QVERIFY(shown > 0);
}

void TestShippedParameters::everyKeyIsFoundOrMarked()
{
    const QString corpus = QStringLiteral(KORVANE_CORPUS);
    if (!QFileInfo(corpus).isDir())
        QSKIP("the authors' files are not here");
    QList<OptionValue> trees;
    for (const QString& path : vehicleFiles(true)) {
        VehicleDocument document;
        document.open(path);
        trees << document.tree();
    }
    for (const Parameter& p : std::as_const(m_parameters)) {
        const bool marked =
            text(p.definition, QStringLiteral("Description")).startsWith(kOpenRailsMark);
        // Names that begin with ORTS are Open Rails' own; no other simulator reads them.
        bool openRailsName = false;
        for (const QString& segment : System::Split(p.key, QStringLiteral(" ")))
            openRailsName = openRailsName || segment.startsWith(QStringLiteral("ORTS"));
        QVERIFY2(marked == openRailsName, qPrintable(p.name));
        bool found = false;
        for (const OptionValue& tree : std::as_const(trees))
            found = found || !TokenUtils::GetValue(tree, p.key, OptionValue::null()).isNull();
        QVERIFY2(found || marked, qPrintable(p.name + QStringLiteral(": ") + p.key));
    }
}

void TestShippedParameters::preparedShowsAsFresh_data()
{
    // Each file after another one: nothing the first showed may stay in the second.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("path");
    const QStringList files = vehicleFiles(true);
    for (qsizetype i = 0; i < files.size(); ++i)
        QTest::newRow(qPrintable(QFileInfo(files[i]).fileName().right(60)))
            << files[(i + files.size() - 1) % files.size()] << files[i];
}

void TestShippedParameters::preparedShowsAsFresh()
{
    QFETCH(QString, before);
    QFETCH(QString, path);
    VehicleDocument first;
    first.open(before);
    VehicleDocument document;
    document.open(path);
    const auto described = [](const ParameterEdit& e) {
        QStringList args;
        for (const QVariant& a : e.note().args)
            args << a.toString();
        return QStringList{QString::number(int(e.origin())),
                           QString::number(int(e.editor())),
                           e.text(),
                           QString::number(e.choice()),
                           e.shownValue(),
                           e.suffix(),
                           e.inheritedFrom(),
                           e.defaultText(),
                           e.note().key,
                           args.join(u','),
                           e.key(),
                           e.type(),
                           e.choices().join(u' '),
                           e.description()};
    };
    for (const Parameter& p : std::as_const(m_parameters)) {
        const PreparedParameter prepared(p.name, p.definition);
        const ParameterEdit fresh(p.name, p.definition, document);
        QCOMPARE(described(prepared.over(first).over(document)), described(fresh));
    }
}

void TestShippedParameters::everyParameterInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("mark");
    QTest::newRow("English") << QString() << kOpenRailsMark;
    QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << kOpenRailsMarkGerman;
    QTest::newRow("built-in") << NLS_Specifique::BuiltInLanguage() << kOpenRailsMarkFrench;
}

void TestShippedParameters::everyParameterInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, mark);
    const QString prefix = language.isEmpty() ? QString() : u'"' + language + QStringLiteral("\" ");
    const QSet<QString> fields{"Name",  "Key",     "Type",      "Description", "Values",
                               "Units", "Default", "Extension", "SubDir"};
    QSet<QString> names;
    QSet<QString> groups;
    for (const Parameter& p : std::as_const(m_parameters)) {
        const QString name = text(p.definition, prefix + QStringLiteral("Name"));
        const QString description = text(p.definition, prefix + QStringLiteral("Description"));
        QVERIFY2(!name.isEmpty(), qPrintable(p.name));
        QVERIFY2(description.size() > name.size(), qPrintable(p.name));
        QVERIFY2(!names.contains(name.toCaseFolded()), qPrintable(name));
        names.insert(name.toCaseFolded());
        groups.insert(name.section(u' ', 0, 0));
        // The Open Rails mark is given in every language or in none.
        QCOMPARE(description.startsWith(mark),
                 text(p.definition, QStringLiteral("Description")).startsWith(kOpenRailsMark));
        if (!language.isEmpty()) {
            QVERIFY2(name != p.name, qPrintable(p.name));
            QVERIFY2(description != text(p.definition, QStringLiteral("Description")),
                     qPrintable(p.name));
        }
        // A block that is neither a field nor a known language is a misspelt language.
        const cOptions& entries = *p.definition.list();
        for (int i = 1; i <= entries.Count(); ++i) {
            QVERIFY2(fields.contains(entries.Name(i)) || m_languages.contains(entries.Name(i)),
                     qPrintable(p.name + QStringLiteral(": ") + entries.Name(i)));
        }
    }
    QVERIFY2(groups.size() <= kMostGroups, qPrintable(QStringList(groups.values()).join(u',')));
}

void TestShippedParameters::cleanupTestCase()
{
    NLS_Support::instance().SetCurrentLanguage(QString(), OptionValue::newList());
}

QTEST_GUILESS_MAIN(TestShippedParameters)
#include "TestShippedParameters.moc"
