// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"

#include <QTest>

using namespace korvane;

// Tests for the built-in French table that NLS_Specifique provides: its language name, the order
// of its keys, how its texts are stored, a sample of exact texts, the texts filled in at build
// time, the title made from the project version, and that a new table is made on each call.
class TestNlsSpecifique : public QObject
{
    Q_OBJECT

private:
    // Makes a new NLS_Specifique on each call and returns the table its GetDefaultValues fills, so
    // no test sees entries another test added.
    static OptionsPtr table();

private slots:
    void languageName();
    void keysInOrderWithArgumentCounts_data();
    void keysInOrderWithArgumentCounts();
    void storedTextsAreQuoted();
    void texts_data();
    void texts();
    void buildSettings();
    void applicationTitleFromVersion();
    void eachCallMakesANewTable();
};

OptionsPtr TestNlsSpecifique::table()
{
    NLS_Specifique specifique;
    QString language;
    OptionsPtr values;
    specifique.GetDefaultValues(language, values);
    return values;
}

// The name GetDefaultValues reports must equal BuiltInLanguage(); NLS_Support::Init reports the
// same name through its builtIn output, as TestNlsSupport checks.
void TestNlsSpecifique::languageName()
{
    NLS_Specifique specifique;
    QString language;
    OptionsPtr values;
    specifique.GetDefaultValues(language, values);
    QCOMPARE(language, QStringLiteral("Français"));
    QCOMPARE(NLS_Specifique::BuiltInLanguage(), language);
}

// The row tag is the key and `position` is its 1-based index in the table, so the rows are in
// table order. `arguments` follows NLS_Support::argumentCount: the highest placeholder number plus
// one. For example, ConceptionBadParamCount uses {0} to {3} and so counts 4.
void TestNlsSpecifique::keysInOrderWithArgumentCounts_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("arguments");
    QTest::newRow("AppName") << 1 << 0;
    QTest::newRow("Author") << 2 << 0;
    QTest::newRow("SiteWeb") << 3 << 0;
    QTest::newRow("AdresseEmail") << 4 << 0;
    QTest::newRow("InterfaceNul") << 5 << 0;
    QTest::newRow("InterfaceSeparator") << 6 << 0;
    QTest::newRow("InterfaceMenu") << 7 << 0;
    QTest::newRow("InterfaceDescription") << 8 << 0;
    QTest::newRow("InterfaceLstParam") << 9 << 0;
    QTest::newRow("InterfaceValParam") << 10 << 0;
    QTest::newRow("InterfaceChooseFile") << 11 << 0;
    QTest::newRow("InterfaceManualEdition") << 12 << 0;
    QTest::newRow("InterfaceOpen") << 13 << 0;
    QTest::newRow("InterfaceSave") << 14 << 0;
    QTest::newRow("InterfaceSaveAs") << 15 << 0;
    QTest::newRow("InterfaceLanguage") << 16 << 0;
    QTest::newRow("InterfaceQuit") << 17 << 0;
    QTest::newRow("MessageOpenCanceled") << 18 << 0;
    QTest::newRow("MessageMustSaveBeforeEditing") << 19 << 0;
    QTest::newRow("MessageNotSaved") << 20 << 0;
    QTest::newRow("MessageSaveCanceled") << 21 << 0;
    QTest::newRow("MessageSaveDone") << 22 << 0;
    QTest::newRow("MessageSaveError") << 23 << 0;
    QTest::newRow("MessageFileNotFound") << 24 << 1;
    QTest::newRow("MessageErrorParamValuesUnits") << 25 << 1;
    QTest::newRow("MessageKeyNotFound") << 26 << 2;
    QTest::newRow("MessageErrorParamValueNotFound") << 27 << 2;
    QTest::newRow("MessageErrorBadType") << 28 << 2;
    QTest::newRow("MessageErrorBadValue") << 29 << 0;
    QTest::newRow("MessageSaveChanges") << 30 << 0;
    QTest::newRow("MessageErrorInAssociation") << 31 << 0;
    QTest::newRow("DialogFiles") << 32 << 1;
    QTest::newRow("DialogAllFiles") << 33 << 0;
    QTest::newRow("ConceptionDirWithoutSlash") << 34 << 1;
    QTest::newRow("ConceptionFileNotFound") << 35 << 2;
    QTest::newRow("ConceptionUnknownKeyword") << 36 << 1;
    QTest::newRow("ConceptionBadParamCount") << 37 << 4;
    QTest::newRow("QuestNoAnswer") << 38 << 0;
    QTest::newRow("QuestQuestion") << 39 << 2;
    QTest::newRow("QuestPrec") << 40 << 0;
    QTest::newRow("QuestNext") << 41 << 0;
    QTest::newRow("QuestFinish") << 42 << 0;
    QTest::newRow("QuestCancel") << 43 << 0;
    QTest::newRow("QuestUseful") << 44 << 0;
    QTest::newRow("QuestEasyToUse") << 45 << 0;
    QTest::newRow("QuestQuery") << 46 << 1;
    QTest::newRow("QuestOptionVery") << 47 << 1;
    QTest::newRow("QuestOptionQuite") << 48 << 1;
    QTest::newRow("QuestOptionNotVery") << 49 << 1;
    QTest::newRow("QuestOptionNotAtAll") << 50 << 1;
    QTest::newRow("QuestFrequencyQuery") << 51 << 1;
    QTest::newRow("QuestFrequencyAlways") << 52 << 1;
    QTest::newRow("QuestFrequencyTimeToTime") << 53 << 1;
    QTest::newRow("QuestFrequencyRarely") << 54 << 1;
    QTest::newRow("QuestFrequencyNever") << 55 << 1;
    QTest::newRow("QuestFrequency") << 56 << 0;
    QTest::newRow("QuestModifQuery") << 57 << 1;
    QTest::newRow("QuestModifYes") << 58 << 1;
    QTest::newRow("QuestModifNo") << 59 << 1;
    QTest::newRow("QuestModif") << 60 << 0;
    QTest::newRow("QuestCommentQuery") << 61 << 1;
    QTest::newRow("QuestCommentDefault") << 62 << 1;
    QTest::newRow("QuestComment") << 63 << 0;
    QTest::newRow("MessageErrorNumber") << 64 << 2;
    QTest::newRow("MessageEditorNotStarted") << 65 << 1;
    QTest::newRow("MessageNotInFile") << 66 << 0;
    QTest::newRow("MessageNoBlock") << 67 << 1;
    QTest::newRow("MessageNoKey") << 68 << 0;
    QTest::newRow("MessageChoiceNotListed") << 69 << 1;
    QTest::newRow("MessageUnitNotListed") << 70 << 1;
    QTest::newRow("MessageNotANumber") << 71 << 1;
    QTest::newRow("MessageNotStored") << 72 << 1;
    QTest::newRow("MessageDefaultHint") << 73 << 1;
    QTest::newRow("MessageInherited") << 74 << 1;
    QTest::newRow("MessageGivenTwice") << 75 << 0;
    QTest::newRow("MessageIncludeMissing") << 76 << 1;
    QTest::newRow("MessageIncludeLoop") << 77 << 1;
    QTest::newRow("QuestSending") << 78 << 0;
    QTest::newRow("QuestSent") << 79 << 0;
    QTest::newRow("QuestLinkFailed") << 80 << 0;
    QTest::newRow("InterfaceFilter") << 81 << 1;
    QTest::newRow("InterfaceCheck") << 82 << 0;
    QTest::newRow("MessageFindingsCount") << 83 << 1;
    QTest::newRow("MessageNoFindings") << 84 << 0;
    QTest::newRow("InterfaceFindingLine") << 85 << 0;
    QTest::newRow("InterfaceFindingColumn") << 86 << 0;
    QTest::newRow("InterfaceFindingMessage") << 87 << 0;
    QTest::newRow("InterfaceSaveStandard") << 88 << 0;
    QTest::newRow("MessageSaveFailed") << 89 << 2;
}

void TestNlsSpecifique::keysInOrderWithArgumentCounts()
{
    QFETCH(int, position);
    QFETCH(int, arguments);
    const OptionsPtr values = table();
    // The count is checked in every row, so adding or removing a key fails the whole table, not
    // only the rows whose positions shift.
    QCOMPARE(values->Count(), 89);
    // Name(position) must match the row tag, so a key that moves fails both at its old position
    // and at its new one.
    QCOMPARE(values->Name(position), QString::fromLatin1(QTest::currentDataTag()));
    // The count is taken on the stored text with its quotes, which hold no braces. For example,
    // MessageErrorParamValuesUnits gives 1 from its single {0}.
    QCOMPARE(NLS_Support::argumentCount(values->Value(position).text()), arguments);
}

// Every value must be a text wrapped in double quotes.
void TestNlsSpecifique::storedTextsAreQuoted()
{
    const OptionsPtr values = table();
    for (int i = 1; i <= values->Count(); ++i) {
        const OptionValue& v = values->Value(i);
        QVERIFY2(v.isText(), qPrintable(values->Name(i)));
        // At least two characters are required because a lone quote both starts and ends with a
        // quote. The empty caption InterfaceNul is stored as two quotes.
        QVERIFY2(v.text().size() >= 2 && v.text().startsWith(u'"') && v.text().endsWith(u'"'),
                 qPrintable(values->Name(i)));
    }
}

// Each row gives a key and its stored form exactly as read, outer quotes included. A backslash-n
// stays two characters here; only GetMsg turns it into a line break, as TestNlsSupport's
// placeholder rows show.
void TestNlsSpecifique::texts_data()
{
    // Stored texts, as a language table would hold them after reading.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("application name") << "AppName"
                                      << "\"Korvane\"";
    QTest::newRow("empty caption") << "InterfaceNul"
                                   << "\"\"";
    QTest::newRow("accelerator inside") << "InterfaceChooseFile"
                                        << "\".&..\"";
    QTest::newRow("accent") << "InterfaceLstParam"
                            << "\"&Liste des paramètres :\"";
    QTest::newRow("apostrophe") << "MessageMustSaveBeforeEditing"
                                << "\"Vous devez d'abord sauvegarder les modifications !\"";
    QTest::newRow("grammar kept as it is") << "MessageErrorBadValue"
                                           << "\"La valeur du paramètre est incorrect. Voulez-vous "
                                              "tout de même l'accepter ?\"";
    QTest::newRow("line break escape") << "MessageErrorParamValuesUnits"
                                       << "\"Erreur pour le paramètre {0}\\nIl contient les "
                                          "items Values et Units\"";
    // Quotes inside the text are not escaped. Only the first and last characters act as
    // delimiters, so "{0}" and "{1}" keep their own quotes.
    QTest::newRow("inner quotes") << "MessageErrorParamValueNotFound"
                                  << "\"La valeur actuelle \"{0}\" n'existe pas dans le fichier "
                                     "de configuration pour le paramètre \"{1}\"\"";
    // The text ends with quote, backslash, quote and then the closing quote. The backslash does
    // not escape the quote that follows it.
    QTest::newRow("backslash before the closing quotes")
        << "ConceptionDirWithoutSlash"
        << "\"Le répertoire \"{0}\" ne se termine pas par \"\\\"\"";
    QTest::newRow("report") << "ConceptionBadParamCount"
                            << "\"Le message {0} dispose de {1} paramètre(s) ; {2} "
                               "était(ent) fourni(s) :\\n{3}\"";
    // Six backslash-n escapes follow the one placeholder, so GetMsg with an empty argument gives
    // six line breaks.
    QTest::newRow("six line breaks") << "QuestCommentDefault"
                                     << "\"{0}\\n\\n\\n\\n\\n\\n\"";
    QTest::newRow("question") << "QuestFrequencyQuery"
                              << "\"Quand l'utilisez-vous ?{0}\\n\"";
}

void TestNlsSpecifique::texts()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    // The table is wrapped in an OptionValue so TokenUtils::GetValue can look up the key. The raw
    // stored text is compared, quotes included.
    QCOMPARE(TokenUtils::GetValue(OptionValue(table()), key).text(), stored);
}

// Author, SiteWeb and AdresseEmail are filled in when the program is built. Each must be non-empty
// and have a plausible shape: a link starting with http, an address containing @.
void TestNlsSpecifique::buildSettings()
{
    const OptionsPtr values = table();
    const OptionValue v(values);
    auto inner = [&](const char* key) {
        const QString text = TokenUtils::GetValue(v, QString::fromLatin1(key)).text();
        // Drops the first and last characters, which are the stored quotes, and keeps what lies
        // between them.
        return text.mid(1, text.size() - 2);
    };
    QVERIFY(!inner("Author").isEmpty());
    QVERIFY(inner("SiteWeb").startsWith(QStringLiteral("http")));
    QVERIFY(inner("AdresseEmail").contains(u'@'));
    for (const char* key : {"Author", "SiteWeb", "AdresseEmail"}) {
        // Stored texts are processed by the catalogue: no quote, escape or placeholder.
        QVERIFY2(!inner(key).contains(u'"') && !inner(key).contains(u'\\') &&
                     !inner(key).contains(u'{'),
                 key);
    }
}

// toInt drops leading zeros, so a version part written 05 shows as 5 in the title. Only the first
// two of the four parts appear.
void TestNlsSpecifique::applicationTitleFromVersion()
{
    // The project version has four parts; the title shows the first two.
    const QStringList parts = QStringLiteral(KORVANE_VERSION).split(u'.');
    // A version with other than four parts fails here before the title is compared.
    QCOMPARE(parts.size(), 4);
    const QString expected = QStringLiteral("Korvane v") + QString::number(parts[0].toInt()) +
                             u'.' + QString::number(parts[1].toInt());
    QCOMPARE(NLS_Specifique::ApplicationTitle(), expected);
}

// GetDefaultValues replaces the pointer it is given with a new table rather than adding to the one
// passed in.
void TestNlsSpecifique::eachCallMakesANewTable()
{
    NLS_Specifique specifique;
    QString language;
    OptionsPtr values = std::make_shared<cOptions>();
    const OptionsPtr before = values;
    // The stale entry marks the old table. After the call it must still hold exactly that one
    // entry, and the new table must hold exactly 89 entries with no Stale among them.
    before->Add(QStringLiteral("Stale"), QStringLiteral("x"));
    specifique.GetDefaultValues(language, values);
    // This compares pointers: a different object, not different contents.
    QVERIFY(values != before);
    QCOMPARE(values->Count(), 89);
    QCOMPARE(before->Count(), 1);
}

QTEST_GUILESS_MAIN(TestNlsSpecifique)
#include "TestNlsSpecifique.moc"
