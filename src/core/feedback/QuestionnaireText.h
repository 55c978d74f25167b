// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"

#include <QString>

namespace korvane {

// What the feedback questionnaire asks and what its answers become: the list of questions,
// the answer texts, the mail body, its subject and the mailto: link.
//
// The question list holds one entry per question, named by the question's subject key; its
// value lists the question's items in display order, each named by its message key and
// holding its kind (KindString, KindOption or KindTextbox).
//
// An answer text has one character per choice of its question, "O" selected and "N" not,
// then a NUL, then the text of each text box of the question followed by a NUL. The answers
// are a list of such texts named "Q1", "Q2" ... after their question.
class QuestionnaireText
{
public:
    QuestionnaireText() = delete;

    static const QString KindString;  // a line of the question
    static const QString KindOption;  // one choice of the question
    static const QString KindTextbox; // a box for free text

    static OptionValue CreerListeQuestions();

    // "Q" and the question number: the name of a question's entry in the answers.
    static QString answerName(int question);

    // The answer text of one question.
    static QString answerText(const QList<bool>& choices, const QStringList& texts);

    // The mail body, in the current language, lines ending in CR LF. Raises error 1 for an
    // item kind that is none of the three.
    static QString RecuperationTexteQuestionnaire(const OptionValue& iQuestions,
                                                  const OptionValue& iAnswers);

    // The application title, "." and the program's revision number.
    static QString subject();

    // "mailto:" with the subject and the body percent-encoded (RFC 6068): UTF-8, and every
    // line break as %0D%0A, so that no character of the text changes the link's meaning.
    static QString mailLink(const QString& address, const QString& subject, const QString& body);
};

} // namespace korvane
