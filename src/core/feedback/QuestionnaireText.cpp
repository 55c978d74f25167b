// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedback/QuestionnaireText.h"

#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QRegularExpression>
#include <QUrl>

namespace korvane {

// The kinds an item of a question can have; the reader of answers below tells items apart by these
// texts, and any other kind makes it throw.
const QString QuestionnaireText::KindString = QStringLiteral("String");
const QString QuestionnaireText::KindOption = QStringLiteral("Option");
const QString QuestionnaireText::KindTextbox = QStringLiteral("Textbox");

namespace {

// Every line of the answers' text ends in CR LF, and so does each line break that a mail link
// carries.
const QString kLineBreak = QStringLiteral("\r\n");
// Separates the option marks from the first text in an answer, and ends each text.
const QChar kNul(0);

// One item of a question: its message key and its kind. The kind is held by reference, so it must
// name a string that outlives the list, such as the Kind constants.
struct Item
{
    const char* key;
    const QString& kind;
};

// Builds a question as a list of items in the given order: each entry is named by its message key
// and has its kind as its value.
OptionValue question(std::initializer_list<Item> items)
{
    OptionValue list = OptionValue::newList();
    for (const Item& item : items)
        list.list()->Add(QString::fromLatin1(item.key), item.kind);
    return list;
}

} // namespace

OptionValue QuestionnaireText::CreerListeQuestions()
{
    const QString& s = KindString;
    const QString& o = KindOption;
    OptionValue questions = OptionValue::newList();
    cOptions& list = *questions.list();
    // Both subjects share the same query and four options; the subject's own message is put into
    // each item's text when the answers are read.
    for (const char* subject : {"QuestUseful", "QuestEasyToUse"}) {
        list.Add(QString::fromLatin1(subject), question({{"QuestQuery", s},
                                                         {"QuestOptionVery", o},
                                                         {"QuestOptionQuite", o},
                                                         {"QuestOptionNotVery", o},
                                                         {"QuestOptionNotAtAll", o}}));
    }
    list.Add(QStringLiteral("QuestFrequency"), question({{"QuestFrequencyQuery", s},
                                                         {"QuestFrequencyAlways", o},
                                                         {"QuestFrequencyTimeToTime", o},
                                                         {"QuestFrequencyRarely", o},
                                                         {"QuestFrequencyNever", o}}));
    list.Add(QStringLiteral("QuestModif"),
             question({{"QuestModifQuery", s}, {"QuestModifYes", o}, {"QuestModifNo", o}}));
    list.Add(QStringLiteral("QuestComment"),
             question({{"QuestCommentQuery", s}, {"QuestCommentDefault", KindTextbox}}));
    return questions;
}

// Names the answer to the question at a 1-based position, so the answer to the third question is
// stored as Q3.
QString QuestionnaireText::answerName(int question)
{
    return QStringLiteral("Q") + QString::number(question);
}

// Encodes one answer as a mark per option (O chosen, N not), then a NUL, then each text followed
// by a NUL. Three options with the second chosen and the text hi give NON, NUL, hi, NUL.
QString QuestionnaireText::answerText(const QList<bool>& choices, const QStringList& texts)
{
    QString answer;
    for (const bool selected : choices)
        answer += selected ? u'O' : u'N';
    answer += kNul;
    for (const QString& text : texts) {
        // A NUL typed into the text would cut the answer short.
        answer += QString(text).remove(kNul);
        answer += kNul;
    }
    return answer;
}

QString QuestionnaireText::RecuperationTexteQuestionnaire(const OptionValue& iQuestions,
                                                          const OptionValue& iAnswers)
{
    NLS_Support& nls = NLS_Support::instance();
    QString result;
    if (!iQuestions.isList())
        return result;
    const cOptions& questions = *iQuestions.list();
    const int count = questions.Count();
    // Positions are 1-based, matching the Q names that answerName gives. Each question adds a
    // heading (such as question 2 of 5), its query lines, the chosen options with their numbers
    // and the typed texts.
    for (int a = 1; a <= count; ++a) {
        QString block =
            result + nls.GetMsg(QStringLiteral("QuestQuestion"), {a, count}) + kLineBreak;
        const QString subject = nls.GetMsg(questions.Name(a));
        // Every question answered has its entry under its own name; a question without one
        // (only possible when the answers are handed in from elsewhere) reads as unanswered.
        const QString r = iAnswers.isList()
                              ? TokenUtils::GetValue(iAnswers, answerName(a), QString()).text()
                              : QString();
        // An answer with no NUL leaves p at -1, so a textbox then reads from the start. An empty
        // answer therefore shows no option and an empty text.
        qsizetype p = r.indexOf(kNul); // 0-based; -1 when there is none
        int k = 0;
        const OptionValue& items = questions.Value(a);
        const int itemCount = items.isList() ? items.list()->Count() : 0;
        for (int i = 1; i <= itemCount; ++i) {
            const cOptions& itemList = *items.list();
            const QString kind = itemList.Value(i).text();
            const QString text = nls.GetMsg(itemList.Name(i), {subject});
            if (kind == KindString) {
                block += QStringLiteral("=> ") + text + kLineBreak;
            } else if (kind == KindOption) {
                // Options are numbered in their order among the question's options, so k is both
                // the printed number and the position of that option's mark in the answer.
                ++k;
                if (k <= r.size() && r.at(k - 1) == u'O')
                    block += u'(' + QString::number(k) + QStringLiteral(") : ") + text + kLineBreak;
            } else if (kind == KindTextbox) {
                // Tracing NON, NUL, hi, NUL: p is 3 and q is 6, so the text is the two characters
                // from position 4. p then moves to q, so a further textbox reads the next text.
                const qsizetype q = r.indexOf(kNul, p + 1);
                if (q < 0) {
                    block += r.mid(p + 1);
                } else {
                    block += r.mid(p + 1, q - p - 1);
                    p = q;
                }
                block += kLineBreak;
            } else {
                throw Error(ErrorNumber::UnexpectedKind,
                            QStringLiteral("frmQuestionnaire.RecuperationTexteQuestionnaire"),
                            QStringLiteral("Valeur ") + kind);
            }
        }
        // Each finished block ends with an empty line before the next question.
        result = block + kLineBreak;
    }
    return result;
}

// The mail's subject: the application title, a dot and the revision number.
QString QuestionnaireText::subject()
{
    return NLS_Specifique::ApplicationTitle() + u'.' + QString::number(KORVANE_VERSION_REVISION);
}

QString QuestionnaireText::mailLink(const QString& address, const QString& subject,
                                    const QString& body)
{
    // Every line break, whatever its form, travels as CR LF (RFC 6068 section 5).
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Line breaks are first turned into CR LF and the text is then percent-encoded; the address
    // goes in as given.
    const auto encoded = [](const QString& text) {
        return QString::fromLatin1(
            QUrl::toPercentEncoding(QString(text).replace(lineBreak, kLineBreak)));
    };
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + encoded(subject) +
           QStringLiteral("&body=") + encoded(body);
}

} // namespace korvane
