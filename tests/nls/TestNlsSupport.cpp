// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "RecordingSink.h"

#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "nls/StreamConsoleSink.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QTest>
#include <climits>

using namespace korvane;
using korvane::test::expectError;

// Tests for the shared NLS_Support instance. It covers Init with a Language section, looking a key
// up in the current language table and then in the built-in one, fixed "*" keys, filling
// placeholders, counting arguments, reporting a count mismatch through the Console sink, and
// SendMsg levels. Each test starts the instance again because its state outlives a single test.
class TestNlsSupport : public QObject
{
    Q_OBJECT

private:
    // The Language section of the fixture, or of a text in the same syntax.
    static OptionValue languages();
    // Parses text in the fixture's syntax and returns its Language section. When the text has
    // none, it returns an empty list rather than a null value.
    static OptionValue languagesFrom(const QString& text);
    // Starts the catalogue with the fixture's tables and makes `name` current.
    static void useLanguage(const QString& name);

private slots:
    void initWithoutLanguageSection();
    void initTakesDefault_data();
    void initTakesDefault();
    void fixedKeysIgnoreLanguage_data();
    void fixedKeysIgnoreLanguage();
    void languageTextThenBuiltIn_data();
    void languageTextThenBuiltIn();
    void switchingLanguage();
    void languageNameWithBlank();
    void languageWithoutTable_data();
    void languageWithoutTable();
    void placeholders_data();
    void placeholders();
    void nestedArgumentLists();
    void argumentCount_data();
    void argumentCount();
    void mismatchReportsAndFallsBack();
    void mismatchShowsStoredTextLineBreaks();
    void faultyTranslationOfReportCannotLoop_data();
    void faultyTranslationOfReportCannotLoop();
    void fixedKeyMismatchFailsAfterReport();
    void unknownKeyFails();
    void sendMsgLevels_data();
    void sendMsgLevels();
    void streamSinkWritesOneNotice();
};

// Reads the fixture file again on every call, so each test works on an unchanged section.
OptionValue TestNlsSupport::languages()
{
    const OptionValue tree =
        TokenUtils::ReadFile(QStringLiteral(KORVANE_TEST_DATA "/nls/Languages.txt"), false);
    return TokenUtils::GetValue(tree, QStringLiteral("Language"));
}

OptionValue TestNlsSupport::languagesFrom(const QString& text)
{
    return TokenUtils::GetValue(TokenUtils::ReadText(text, false), QStringLiteral("Language"),
                                OptionValue::newList());
}

// Init picks the section's Default language, then SetCurrentLanguage replaces it with `name`. The
// built-in language name Init reports is not used here.
void TestNlsSupport::useLanguage(const QString& name)
{
    QString builtIn;
    const OptionValue section = languages();
    NLS_Support::instance().Init(builtIn, section);
    NLS_Support::instance().SetCurrentLanguage(name, section);
}

// With no section at all, Init reports an empty language name. Every text then comes from the
// built-in French table, and nothing is reported to the sink.
void TestNlsSupport::initWithoutLanguageSection()
{
    RecordingSink sink;
    QString builtIn;
    NLS_Support& nls = NLS_Support::instance();
    QCOMPARE(nls.Init(builtIn, OptionValue()), QString());
    QCOMPARE(builtIn, QStringLiteral("Français"));
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), QStringLiteral("&Quitter"));
    QCOMPARE(nls.GetMsg(QStringLiteral("MessageSaveDone")), QStringLiteral("Sauvegarde effectuée"));
    QCOMPARE(nls.GetMsg(QStringLiteral("*AppName")), QStringLiteral("Korvane"));
    // A nothing (an empty block) counts as no section too.
    QCOMPARE(nls.Init(builtIn, OptionValue::nothing()), QString());
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceMenu")), QStringLiteral("&Fichier"));
    QVERIFY(sink.notices.isEmpty());
}

// The tables sit under a Korvane entry of the section, and the Default name may be quoted or bare.
// Init returns the Default name as written even when no table matches it, as in "Klingon", and
// GetMsg then gives the French text. With no Default, the name is empty.
void TestNlsSupport::initTakesDefault_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quit");

    const QString tables = QStringLiteral(
        " Korvane ( English ( InterfaceQuit ( \"&Quit\" ) ) Deutsch ( InterfaceQuit ( "
        "\"&Beenden\" ) ) ) )");
    QTest::newRow("quoted") << QStringLiteral("Language ( Default ( \"Deutsch\" )") + tables
                            << "Deutsch"
                            << "&Beenden";
    QTest::newRow("unquoted") << QStringLiteral("Language ( Default ( English )") + tables
                              << "English"
                              << "&Quit";
    // Table names are found without regard to letter case.
    QTest::newRow("other case") << QStringLiteral("Language ( Default ( english )") + tables
                                << "english"
                                << "&Quit";
    QTest::newRow("no Default") << QStringLiteral("Language (") + tables << ""
                                << "&Quitter";
    QTest::newRow("no such language")
        << QStringLiteral("Language ( Default ( Klingon )") + tables << "Klingon"
        << "&Quitter";
}

void TestNlsSupport::initTakesDefault()
{
    QFETCH(QString, config);
    QFETCH(QString, name);
    QFETCH(QString, quit);
    QString builtIn;
    NLS_Support& nls = NLS_Support::instance();
    QCOMPARE(nls.Init(builtIn, languagesFrom(config)), name);
    QCOMPARE(builtIn, QStringLiteral("Français"));
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), quit);
}

// A "*" key always reads the built-in table. The unstarred AppName reads the English fixture
// table's own "Other name".
void TestNlsSupport::fixedKeysIgnoreLanguage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("separator") << "*InterfaceSeparator"
                               << "-";
    QTest::newRow("empty caption") << "*InterfaceNul"
                                   << "";
    // The language table has its own AppName; the fixed key never reads it.
    QTest::newRow("application name") << "*AppName"
                                      << "Korvane";
    QTest::newRow("not fixed") << "AppName"
                               << "Other name";
}

void TestNlsSupport::fixedKeysIgnoreLanguage()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    useLanguage(QStringLiteral("English"));
    QCOMPARE(NLS_Support::instance().GetMsg(key), text);
}

// Key lookup ignores letter case. A key missing from the language table falls back to the built-in
// text without any notice. A blank in a key goes one level deeper, so "Group Inner" reads Inner
// inside Group. Unquoted words in a stored value come back joined by one space.
void TestNlsSupport::languageTextThenBuiltIn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("own text") << "InterfaceQuit"
                              << "&Quit";
    QTest::newRow("key in other letter case") << "INTERFACEquit"
                                              << "&Quit";
    QTest::newRow("missing: built-in") << "InterfaceSave"
                                       << "&Enregistrer";
    QTest::newRow("unquoted words joined") << "MessageSaveDone"
                                           << "File saved";
    QTest::newRow("key path into a nested table") << "Group Inner"
                                                  << "deep";
}

void TestNlsSupport::languageTextThenBuiltIn()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    RecordingSink sink;
    useLanguage(QStringLiteral("English"));
    QCOMPARE(NLS_Support::instance().GetMsg(key), text);
    // Falling back to the built-in text for a missing key must leave no notice.
    QVERIFY(sink.notices.isEmpty());
}

// The fixture's Default is English. Switching to the built-in language name finds no table of that
// name, so the French texts return.
void TestNlsSupport::switchingLanguage()
{
    NLS_Support& nls = NLS_Support::instance();
    QString builtIn;
    const OptionValue section = languages();
    QCOMPARE(nls.Init(builtIn, section), QStringLiteral("English"));
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), QStringLiteral("&Quit"));
    nls.SetCurrentLanguage(QStringLiteral("Deutsch"), section);
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), QStringLiteral("&Beenden"));
    // The built-in language has no table here: back to the French texts.
    nls.SetCurrentLanguage(builtIn, section);
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), QStringLiteral("&Quitter"));
}

void TestNlsSupport::languageNameWithBlank()
{
    // The name goes into a key path unquoted, so its blank descends one level deeper:
    // "Korvane Deutsch Neu" looks for "Neu" inside "Deutsch" and finds nothing.
    useLanguage(QStringLiteral("Deutsch Neu"));
    QCOMPARE(NLS_Support::instance().GetMsg(QStringLiteral("InterfaceQuit")),
             QStringLiteral("&Quitter"));

    QString builtIn;
    const OptionValue section = languagesFrom(QStringLiteral(
        "Language ( Default ( \"Deutsch Neu\" ) Korvane ( \"Deutsch Neu\" ( InterfaceQuit ( "
        "\"&Schließen\" ) ) ) )"));
    // Init still returns the name as given, even though its table cannot be reached through the
    // key path.
    QCOMPARE(NLS_Support::instance().Init(builtIn, section), QStringLiteral("Deutsch Neu"));
    QCOMPARE(NLS_Support::instance().GetMsg(QStringLiteral("InterfaceQuit")),
             QStringLiteral("&Quitter"));
}

// The names cover a language whose value is words, one whose value is an empty block, one that is
// absent, and an empty name. Each must leave an empty list as the current table.
void TestNlsSupport::languageWithoutTable_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("value is words") << "Words";
    QTest::newRow("value is an empty block") << "Hollow";
    QTest::newRow("absent") << "Klingon";
    QTest::newRow("empty name") << "";
}

void TestNlsSupport::languageWithoutTable()
{
    QFETCH(QString, language);
    useLanguage(language);
    NLS_Support& nls = NLS_Support::instance();
    // The current table is an empty list rather than a null value, so every lookup in it falls
    // through to the built-in text.
    QVERIFY(nls.currentTable().isList());
    QCOMPARE(nls.currentTable().list()->Count(), 0);
    QCOMPARE(nls.GetMsg(QStringLiteral("InterfaceQuit")), QStringLiteral("&Quitter"));
}

// An empty language selects no table, so the French built-in texts are used. Keys such as Quoted,
// Half, Brace, BackslashN and Backslashes exist only in the English fixture table.
void TestNlsSupport::placeholders_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("text");

    QTest::newRow("two numbers") << ""
                                 << "QuestQuestion" << QVariantList{2, 5} << "Question 2 sur 5";
    QTest::newRow("translated") << "English"
                                << "QuestQuestion" << QVariantList{2, 5} << "Question 2 of 5";
    // Placeholders are filled in order, so an argument "{1}" put in for {0} is filled in
    // turn by argument 1.
    QTest::newRow("argument is {1}")
        << ""
        << "QuestQuestion" << QVariantList{"{1}", 5} << "Question 5 sur 5";
    // {0} becomes 3 first; {1} then becomes "{0}", which stays as it is because {0} has already
    // been filled.
    QTest::newRow("argument is {0}")
        << ""
        << "QuestQuestion" << QVariantList{3, "{0}"} << "Question 3 sur {0}";
    QTest::newRow("quoted placeholder gives the bare argument")
        << "English"
        << "Quoted" << QVariantList{"x y"} << "x y";
    QTest::newRow("argument's own quotes removed when at both ends")
        << "English"
        << "Quoted" << QVariantList{"\"q\""} << "\"q\"";
    QTest::newRow("quote at one end only stays") << "English"
                                                 << "Half" << QVariantList{} << "\"abc\" def";
    QTest::newRow("{ followed by a letter takes one argument")
        << "English"
        << "Brace" << QVariantList{"unused"} << "a {x} b";
    QTest::newRow("backslash backslash n") << "English"
                                           << "BackslashN" << QVariantList{} << "a\\\r\nb";
    QTest::newRow("run of backslashes") << "English"
                                        << "Backslashes" << QVariantList{} << "a\\b";
    // Escapes are handled after the arguments are filled in. The argument's backslash-n becomes a
    // line break, so "nouveau" ends up as a line break followed by "ouveau".
    QTest::newRow("path with a folder beginning with n")
        << ""
        << "MessageFileNotFound" << QVariantList{"C:\\Trains\\nouveau\\x.eng"}
        << "Fichier introuvable : C:\\Trains\r\nouveau\\x.eng";
    // The argument holds two backslashes, then three. Each run becomes a single backslash, giving
    // \server\share.
    QTest::newRow("backslash run in an argument")
        << ""
        << "MessageFileNotFound" << QVariantList{"\\\\server\\\\\\share"}
        << "Fichier introuvable : \\server\\share";
    // The empty argument fills {0}, and the six backslash-n escapes each become a carriage return
    // plus line feed.
    QTest::newRow("six line breaks")
        << ""
        << "QuestCommentDefault" << QVariantList{""} << "\r\n\r\n\r\n\r\n\r\n\r\n";
    QTest::newRow("line break and quotes inside")
        << ""
        << "MessageErrorParamValuesUnits" << QVariantList{"Mass"}
        << "Erreur pour le paramètre Mass\r\nIl contient les items Values et Units";
    QTest::newRow("inner quotes") << ""
                                  << "MessageKeyNotFound" << QVariantList{"Wagon Mass", "Masse"}
                                  << "La clé \"Wagon Mass\" indiquée pour le paramètre "
                                     "\"Masse\" n'existe pas !";
    // The argument C:\Trains keeps its backslash because \T is not turned into anything. The
    // stored backslash before the closing quote survives as a backslash followed by a quote.
    QTest::newRow("ends with quote, backslash, quote")
        << ""
        << "ConceptionDirWithoutSlash" << QVariantList{"C:\\Trains"}
        << "Le répertoire \"C:\\Trains\" ne se termine pas par \"\\\"";
    // The number 1.5 is written as "1.5" in place of {0}.
    QTest::newRow("number argument") << ""
                                     << "DialogFiles" << QVariantList{1.5} << "Fichiers *.1.5";
}

void TestNlsSupport::placeholders()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, text);
    RecordingSink sink;
    useLanguage(language);
    QCOMPARE(NLS_Support::instance().GetMsg(key, arguments), text);
    QVERIFY(sink.notices.isEmpty());
}

// A single list argument is unpacked into the arguments, and a list nested inside it is unpacked
// as well. With {1, list}, the list in second place fills {1} with an empty text. The count of two
// still matches, so no notice is given.
void TestNlsSupport::nestedArgumentLists()
{
    RecordingSink sink;
    useLanguage(QString());
    NLS_Support& nls = NLS_Support::instance();
    const QVariantList inner{7, 9};
    QCOMPARE(nls.GetMsg(QStringLiteral("QuestQuestion"), {QVariant(inner)}),
             QStringLiteral("Question 7 sur 9"));
    QCOMPARE(nls.GetMsg(QStringLiteral("QuestQuestion"), {QVariant(QVariantList{QVariant(inner)})}),
             QStringLiteral("Question 7 sur 9"));
    // Only a list in first place stands for the arguments.
    QCOMPARE(nls.GetMsg(QStringLiteral("QuestQuestion"), {1, QVariant(inner)}),
             QStringLiteral("Question 1 sur "));
    QVERIFY(sink.notices.isEmpty());
}

// The count is the highest number read after a "{", plus one. A letter or a lone "{" at the end
// reads as 0 and counts 1. {-3} counts 0. {1.6} rounds to 2 and counts 3. {1e1} reads as 10 and
// counts 11. A number too large is capped at INT_MAX.
void TestNlsSupport::argumentCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << "\"Sauvegarde effectuée\"" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("{0}") << "{0}" << 1;
    QTest::newRow("highest wins") << "{2} {0}" << 3;
    QTest::newRow("repeated") << "{0} {0} {0}" << 1;
    QTest::newRow("letter after {") << "{x}" << 1;
    QTest::newRow("lone { at the end") << "abc{" << 1;
    QTest::newRow("blank before the number") << "{ 2}" << 3;
    QTest::newRow("negative") << "{-3}" << 0;
    QTest::newRow("rounded") << "{1.6}" << 3;
    QTest::newRow("exponent") << "{1e1}" << 11;
    QTest::newRow("huge") << "{99999999999999999999}" << INT_MAX;
}

void TestNlsSupport::argumentCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(NLS_Support::argumentCount(text), count);
}

// Each mismatch report is a level-2 notice titled with the application title. It is built from the
// French built-in ConceptionBadParamCount text, with the offending stored text quoted after a line
// break. Once both texts have failed, an error of level 3 is raised.
void TestNlsSupport::mismatchReportsAndFallsBack()
{
    RecordingSink sink;
    useLanguage(QStringLiteral("English"));
    NLS_Support& nls = NLS_Support::instance();
    // A text without placeholders called with one argument: the translation is reported,
    // then the built-in text, which takes none either; nothing is left to show.
    // No text takes the argument.
    QVERIFY(expectError(
        3, {}, [&] { nls.GetMsg(QStringLiteral("InterfaceQuit"), {QStringLiteral("extra")}); }));
    QCOMPARE(sink.notices.size(), 2);
    QCOMPARE(sink.notices[0].level, 2);
    QCOMPARE(sink.notices[0].title, NLS_Specifique::ApplicationTitle());
    QCOMPARE(sink.notices[0].text,
             QStringLiteral("Le message InterfaceQuit dispose de 0 paramètre(s) ; 1 était(ent) "
                            "fourni(s) :\r\n\"&Quit\""));
    QCOMPARE(sink.notices[1].text,
             QStringLiteral("Le message *InterfaceQuit dispose de 0 paramètre(s) ; 1 était(ent) "
                            "fourni(s) :\r\n\"&Quitter\""));
}

// The translation's backslash-n escape shows as a line break inside the quoted text of the report.
// The built-in text then takes the single argument, so only one notice is given.
void TestNlsSupport::mismatchShowsStoredTextLineBreaks()
{
    RecordingSink sink;
    useLanguage(QStringLiteral("English"));
    // The translation takes two arguments, the built-in text one.
    QCOMPARE(NLS_Support::instance().GetMsg(QStringLiteral("MessageErrorParamValuesUnits"),
                                            {QStringLiteral("Mass")}),
             QStringLiteral("Erreur pour le paramètre Mass\r\nIl contient les items Values et "
                            "Units"));
    QCOMPARE(sink.notices.size(), 1);
    QCOMPARE(sink.notices[0].text,
             QStringLiteral("Le message MessageErrorParamValuesUnits dispose de 2 paramètre(s) ; "
                            "1 était(ent) fourni(s) :\r\n\"Param {0}\r\nboth {1}\""));
}

void TestNlsSupport::faultyTranslationOfReportCannotLoop_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("report translated with one placeholder") << "Broken";
    QTest::newRow("report translated with four placeholders") << "Reworded";
}

// The Broken and Reworded fixture languages translate the report text with the wrong number of
// placeholders. The report still uses the built-in French wording and stops after the one notice,
// rather than reporting its own faulty text in turn.
void TestNlsSupport::faultyTranslationOfReportCannotLoop()
{
    QFETCH(QString, language);
    RecordingSink sink;
    useLanguage(language);
    QCOMPARE(NLS_Support::instance().GetMsg(QStringLiteral("InterfaceQuit")),
             QStringLiteral("&Quitter"));
    QCOMPARE(sink.notices.size(), 1);
    QCOMPARE(sink.notices[0].level, 2);
    QCOMPARE(sink.notices[0].text,
             QStringLiteral("Le message InterfaceQuit dispose de 1 paramètre(s) ; 0 était(ent) "
                            "fourni(s) :\r\n\"Quit {0}\""));
}

void TestNlsSupport::fixedKeyMismatchFailsAfterReport()
{
    RecordingSink sink;
    useLanguage(QString());
    // A fixed key with a wrong argument count has no text to fall back to.
    QVERIFY(expectError(3, QStringLiteral("TokenUtils.GetValue"), [] {
        NLS_Support::instance().GetMsg(QStringLiteral("*InterfaceQuit"), {1});
    }));
    QCOMPARE(sink.notices.size(), 1);
    QVERIFY(sink.notices[0].text.startsWith(QStringLiteral("Le message *InterfaceQuit ")));
}

void TestNlsSupport::unknownKeyFails()
{
    RecordingSink sink;
    useLanguage(QStringLiteral("English"));
    // "*Quoted" exists only in the English table, and a fixed key never reads that table, so it is
    // not found either.
    for (const QString& key :
         {QStringLiteral("NoSuchKey"), QStringLiteral("*NoSuchKey"), QStringLiteral("*Quoted")}) {
        const std::optional<Error> e =
            expectError(3, {}, [&] { NLS_Support::instance().GetMsg(key); });
        QVERIFY2(e, qPrintable(key + QStringLiteral(" should not be found")));
        // The error's description names the key in quotes, without its leading star.
        QVERIFY(
            e->description().contains(u'"' + QString(key).remove(0, key.startsWith(u'*')) + u'"'));
    }
    QVERIFY(sink.notices.isEmpty());
}

// Levels 0 to 3 reach the sink; levels 5 and -1 are dropped without a notice.
void TestNlsSupport::sendMsgLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("information") << 0 << true;
    QTest::newRow("warning") << 1 << true;
    QTest::newRow("error") << 2 << true;
    QTest::newRow("design error") << 3 << true;
    QTest::newRow("level 5") << 5 << false;
    QTest::newRow("level -1") << -1 << false;
}

void TestNlsSupport::sendMsgLevels()
{
    QFETCH(int, level);
    QFETCH(bool, shown);
    RecordingSink sink;
    useLanguage(QString());
    // QuestQuestion is given its two arguments, so no mismatch report is added to the count
    // checked below.
    NLS_Support::instance().SendMsg(Console::Level(level), QStringLiteral("QuestQuestion"), {1, 5});
    QCOMPARE(sink.notices.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(sink.notices[0].level, level);
        QCOMPARE(sink.notices[0].title, NLS_Specifique::ApplicationTitle());
        QCOMPARE(sink.notices[0].text, QStringLiteral("Question 1 sur 5"));
    }
}

// The stream sink writes its prefix, the level word and the text. Carriage return plus line feed
// becomes a bare line feed, and each notice ends with one. The level-7 line writes nothing.
void TestNlsSupport::streamSinkWritesOneNotice()
{
    QString out;
    QTextStream stream(&out);
    StreamConsoleSink sink(stream, QStringLiteral("tool: "));
    ConsoleSink* previous = Console::instance().setSink(&sink);
    Console::instance().WriteLine(Console::Warning, QStringLiteral("one\r\ntwo"));
    Console::instance().WriteLine(Console::Level(7), QStringLiteral("hidden"));
    // setSink returns the sink it replaces, so getting &sink back confirms it was the one in
    // place. This also puts the previous sink back.
    QCOMPARE(Console::instance().setSink(previous), &sink);
    QCOMPARE(out, QStringLiteral("tool: warning: one\ntwo\n"));
}

QTEST_GUILESS_MAIN(TestNlsSupport)
#include "TestNlsSupport.moc"
