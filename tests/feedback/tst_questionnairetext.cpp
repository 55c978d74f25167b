// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "FeedbackFixtures.h"
#include "feedback/QuestionnaireText.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QTest>
#include <QUrl>

using namespace korvane;
using korvane::test::expectError;

namespace {

const QChar Nul(0);

OptionValue answers(const QStringList& texts)
{
    OptionValue list = OptionValue::newList();
    for (int i = 0; i < texts.size(); ++i)
        list.list()->Add(QuestionnaireText::answerName(i + 1), texts.at(i));
    return list;
}

QString choices(const char* marks)
{
    return QString::fromLatin1(marks) + Nul;
}

QString comment(const QString& text)
{
    return Nul + text + Nul;
}

} // namespace

class TestQuestionnaireText : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void questionList();
    void answerText_data();
    void answerText();
    void firstQuestionAsInTheExample();
    void wholeBody();
    void bodyInCurrentLanguage();
    void onlySelectedChoicesAreWritten();
    void commentKeepsItsLines();
    void unansweredQuestionsLeaveOnlyTheirLines();
    void answerWithoutNul();
    void unknownKindFails();
    void subject();
    void mailLink_data();
    void mailLink();
    void mailLinkDecodesToTheText();
};

void TestQuestionnaireText::init()
{
    useLanguage(NLS_Specifique::BuiltInLanguage());
}

void TestQuestionnaireText::questionList()
{
    const OptionValue questions = QuestionnaireText::CreerListeQuestions();
    QVERIFY(questions.isList());
    const cOptions& list = *questions.list();
    const QStringList subjects = {"QuestUseful", "QuestEasyToUse", "QuestFrequency", "QuestModif",
                                  "QuestComment"};
    QCOMPARE(list.Count(), subjects.size());

    const QList<QStringList> items = {
        {"QuestQuery:String", "QuestOptionVery:Option", "QuestOptionQuite:Option",
         "QuestOptionNotVery:Option", "QuestOptionNotAtAll:Option"},
        {"QuestQuery:String", "QuestOptionVery:Option", "QuestOptionQuite:Option",
         "QuestOptionNotVery:Option", "QuestOptionNotAtAll:Option"},
        {"QuestFrequencyQuery:String", "QuestFrequencyAlways:Option",
         "QuestFrequencyTimeToTime:Option", "QuestFrequencyRarely:Option",
         "QuestFrequencyNever:Option"},
        {"QuestModifQuery:String", "QuestModifYes:Option", "QuestModifNo:Option"},
        {"QuestCommentQuery:String", "QuestCommentDefault:Textbox"},
    };
    for (int q = 1; q <= list.Count(); ++q) {
        QCOMPARE(list.Name(q), subjects.at(q - 1));
        QVERIFY(list.Value(q).isList());
        const cOptions& question = *list.Value(q).list();
        QStringList found;
        for (int i = 1; i <= question.Count(); ++i)
            found << question.Name(i) + u':' + question.Value(i).text();
        QCOMPARE(found, items.at(q - 1));
    }
    // A new list each time: the window's answers never reach another window's list.
    QVERIFY(QuestionnaireText::CreerListeQuestions().list() != questions.list());
}

void TestQuestionnaireText::answerText_data()
{
    QTest::addColumn<QList<bool>>("choices");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("answer");

    QTest::newRow("second of four")
        << QList<bool>{false, true, false, false} << QStringList() << choices("NONN");
    QTest::newRow("none chosen") << QList<bool>{false, false} << QStringList() << choices("NN");
    QTest::newRow("comment") << QList<bool>() << QStringList{"Bien\r\nmerci"}
                             << comment("Bien\r\nmerci");
    QTest::newRow("empty comment") << QList<bool>() << QStringList{""} << comment("");
    QTest::newRow("NUL typed in the comment")
        << QList<bool>() << QStringList{QStringLiteral("a") + Nul + QStringLiteral("b")}
        << comment("ab");
    QTest::newRow("choices and two boxes")
        << QList<bool>{true} << QStringList{"x", "y"}
        << QStringLiteral("O") + Nul + QStringLiteral("x") + Nul + QStringLiteral("y") + Nul;
}

void TestQuestionnaireText::answerText()
{
    QFETCH(QList<bool>, choices);
    QFETCH(QStringList, texts);
    QFETCH(QString, answer);
    QCOMPARE(QuestionnaireText::answerText(choices, texts), answer);
}

void TestQuestionnaireText::firstQuestionAsInTheExample()
{
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(),
        answers({choices("NONN"), choices("ONNN"), choices("NNNO"), choices("NO"), comment("")}));
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(0, 7), (QStringList{"Question 1 sur 5", "=> Trouvez-vous qu'il est utile ?",
                                           "", "(2) : Assez utile", "", "", "Question 2 sur 5"}));
}

void TestQuestionnaireText::wholeBody()
{
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(),
        answers({choices("NONN"), choices("ONNN"), choices("NONN"), choices("NO"),
                 comment(QStringLiteral("Très bien & #1\r\n100% utile"))}));
    const QString expected =
        QStringLiteral("Question 1 sur 5\r\n"
                       "=> Trouvez-vous qu'il est utile ?\r\n\r\n"
                       "(2) : Assez utile\r\n\r\n"
                       "\r\n"
                       "Question 2 sur 5\r\n"
                       "=> Trouvez-vous qu'il est facile à utiliser ?\r\n\r\n"
                       "(1) : Très facile à utiliser\r\n\r\n"
                       "\r\n"
                       "Question 3 sur 5\r\n"
                       "=> Quand l'utilisez-vous ?\r\n\r\n"
                       "(2) : De temps en temps\r\n\r\n"
                       "\r\n"
                       "Question 4 sur 5\r\n"
                       "=> Avez-vous modifié le fichier de configuration ?\r\n\r\n"
                       "(2) : Non\r\n\r\n"
                       "\r\n"
                       "Question 5 sur 5\r\n"
                       "=> Commentaires :\r\n\r\n"
                       "Très bien & #1\r\n100% utile\r\n"
                       "\r\n");
    QCOMPARE(body, expected);
}

void TestQuestionnaireText::bodyInCurrentLanguage()
{
    useLanguage(QStringLiteral("English"));
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(),
        answers({choices("NONN"), choices("ONNN"), choices("NONN"), choices("NO"), comment("ok")}));
    QVERIFY2(body.startsWith(QStringLiteral("Question 1 of 5\r\n"
                                            "=> Do you find it useful?\r\n\r\n"
                                            "(2) : Quite useful\r\n\r\n\r\n"
                                            "Question 2 of 5\r\n"
                                            // The subject has no English text: built-in.
                                            "=> Do you find it facile à utiliser?\r\n\r\n"
                                            "(1) : Very facile à utiliser\r\n")),
             qPrintable(body));
    QVERIFY(body.endsWith(QStringLiteral("Question 5 of 5\r\n=> Comments:\r\n\r\nok\r\n\r\n")));
}

void TestQuestionnaireText::onlySelectedChoicesAreWritten()
{
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(),
        answers({choices("NNNO"), choices("NNNN"), choices("ONNN"), choices("ON"), comment("")}));
    QVERIFY(body.contains(QStringLiteral("(4) : Pas du tout utile\r\n")));
    QVERIFY(!body.contains(QStringLiteral("Très utile")));
    QVERIFY(!body.contains(QStringLiteral("Assez")));
    QVERIFY(body.contains(QStringLiteral("(1) : Toujours\r\n")));
    QVERIFY(body.contains(QStringLiteral("(1) : Oui\r\n")));
    QVERIFY(!body.contains(QStringLiteral("Non")));
    QCOMPARE(body.count(QStringLiteral(") : ")), 3);
}

void TestQuestionnaireText::commentKeepsItsLines()
{
    const QString text = QStringLiteral("premier\r\n\r\n.troisième\r\nfin");
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(),
        answers({choices("ONNN"), choices("ONNN"), choices("ONNN"), choices("ON"), comment(text)}));
    QVERIFY(body.endsWith(QStringLiteral("=> Commentaires :\r\n\r\n") + text +
                          QStringLiteral("\r\n\r\n")));
}

void TestQuestionnaireText::unansweredQuestionsLeaveOnlyTheirLines()
{
    // Answers held under names, whatever their order; a question without one shows no choice.
    OptionValue list = OptionValue::newList();
    list.list()->Add(QStringLiteral("Q5"), comment("fin"));
    list.list()->Add(QStringLiteral("Q1"), choices("ONNN"));
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(), list);
    QVERIFY(body.startsWith(QStringLiteral(
        "Question 1 sur 5\r\n=> Trouvez-vous qu'il est utile ?\r\n\r\n(1) : Très utile\r\n\r\n\r\n"
        "Question 2 sur 5\r\n=> Trouvez-vous qu'il est facile à utiliser ?\r\n\r\n\r\n"
        "Question 3 sur 5\r\n")));
    QVERIFY(body.endsWith(QStringLiteral("=> Commentaires :\r\n\r\nfin\r\n\r\n")));

    const QString none = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(), OptionValue::nothing());
    QCOMPARE(none.count(QStringLiteral("Question ")), 5);
    QVERIFY(!none.contains(QStringLiteral(") : ")));
}

void TestQuestionnaireText::answerWithoutNul()
{
    // A box's text without its NUL runs to the end of the answer.
    OptionValue list = answers({choices("ONNN"), choices("ONNN"), choices("ONNN"), choices("ON"),
                                Nul + QStringLiteral("sans fin")});
    QVERIFY(QuestionnaireText::RecuperationTexteQuestionnaire(
                QuestionnaireText::CreerListeQuestions(), list)
                .endsWith(QStringLiteral("\r\nsans fin\r\n\r\n")));
}

void TestQuestionnaireText::unknownKindFails()
{
    OptionValue questions = OptionValue::newList();
    OptionValue items = OptionValue::newList();
    items.list()->Add(QStringLiteral("QuestQuery"), QStringLiteral("Checkbox"));
    questions.list()->Add(QStringLiteral("QuestUseful"), items);
    const std::optional<Error> error =
        expectError(1, QStringLiteral("frmQuestionnaire.RecuperationTexteQuestionnaire"), [&] {
            QuestionnaireText::RecuperationTexteQuestionnaire(questions, answers({choices("")}));
        });
    QVERIFY(error);
    QCOMPARE(error->description(), QStringLiteral("Valeur Checkbox"));
}

void TestQuestionnaireText::subject()
{
    QCOMPARE(QuestionnaireText::subject(),
             NLS_Specifique::ApplicationTitle() + u'.' + QString::number(KORVANE_VERSION_REVISION));
    QCOMPARE(QuestionnaireText::subject(), QStringLiteral("Korvane v%1.%2.%3")
                                               .arg(KORVANE_VERSION_MAJOR)
                                               .arg(KORVANE_VERSION_MINOR)
                                               .arg(KORVANE_VERSION_REVISION));
}

void TestQuestionnaireText::mailLink_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("link");

    const QString to = QStringLiteral("mailto:author@example.org?subject=");
    QTest::newRow("plain") << "Korvane v1.0.1"
                           << "Bonjour" << to + "Korvane%20v1.0.1&body=Bonjour";
    QTest::newRow("CR LF") << "s"
                           << "a\r\nb" << to + "s&body=a%0D%0Ab";
    QTest::newRow("LF and CR alone") << "s"
                                     << "a\nb\rc" << to + "s&body=a%0D%0Ab%0D%0Ac";
    QTest::newRow("empty lines") << "s"
                                 << "a\r\n\r\n"
                                 << to + "s&body=a%0D%0A%0D%0A";
    QTest::newRow("ampersand and hash") << "s"
                                        << "R&D #2" << to + "s&body=R%26D%20%232";
    QTest::newRow("percent") << "s"
                             << "100%0A" << to + "s&body=100%250A";
    QTest::newRow("query characters") << "a=b?c"
                                      << "x+y=z?" << to + "a%3Db%3Fc&body=x%2By%3Dz%3F";
    QTest::newRow("letters beyond ASCII")
        << "Qualité"
        << "Très bien ✓" << to + "Qualit%C3%A9&body=Tr%C3%A8s%20bien%20%E2%9C%93";
    QTest::newRow("empty body") << "s"
                                << "" << to + "s&body=";
}

void TestQuestionnaireText::mailLink()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, link);
    QCOMPARE(QuestionnaireText::mailLink(QStringLiteral("author@example.org"), subject, body),
             link);
}

void TestQuestionnaireText::mailLinkDecodesToTheText()
{
    const QString body = QuestionnaireText::RecuperationTexteQuestionnaire(
        QuestionnaireText::CreerListeQuestions(),
        answers({choices("ONNN"), choices("NNNO"), choices("NONN"), choices("ON"),
                 comment(QStringLiteral("R&D #1 à 50 %\r\n&body=faux"))}));
    const QString link = QuestionnaireText::mailLink(QStringLiteral("author@example.org"),
                                                     QuestionnaireText::subject(), body);
    // Splitting at the separators gives back exactly the two texts.
    const QStringList parts = link.mid(link.indexOf(u'?') + 1).split(u'&');
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts.at(0).startsWith(QStringLiteral("subject=")));
    QVERIFY(parts.at(1).startsWith(QStringLiteral("body=")));
    QCOMPARE(QUrl::fromPercentEncoding(parts.at(0).mid(8).toLatin1()),
             QuestionnaireText::subject());
    QCOMPARE(QUrl::fromPercentEncoding(parts.at(1).mid(5).toLatin1()), body);
    QVERIFY(!link.contains(u'#'));
    QVERIFY(!link.contains(u' '));
}

QTEST_GUILESS_MAIN(TestQuestionnaireText)
#include "tst_questionnairetext.moc"
