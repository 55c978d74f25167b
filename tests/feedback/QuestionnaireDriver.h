// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "feedback/frmQuestionnaire.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace korvane {

// Works the questionnaire window the way a user does, through its controls.
class QuestionnaireDriver
{
public:
    explicit QuestionnaireDriver(frmQuestionnaire* window) : m_window(window) {}

    QPushButton* button(const char* name) const
    {
        return m_window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QRadioButton* choice(int index) const
    {
        return m_window->findChild<QRadioButton*>(QStringLiteral("optQuest_%1").arg(index));
    }
    QLabel* line(int index) const
    {
        return m_window->findChild<QLabel*>(QStringLiteral("lblQuest_%1").arg(index));
    }
    QPlainTextEdit* box(int index) const
    {
        return m_window->findChild<QPlainTextEdit*>(QStringLiteral("txtQuest_%1").arg(index));
    }
    // The elements made for the shown question, without the template.
    int choiceCount() const { return count<QRadioButton*>("optQuest_"); }
    int lineCount() const { return count<QLabel*>("lblQuest_"); }
    int boxCount() const { return count<QPlainTextEdit*>("txtQuest_"); }
    // The index of the selected choice, 0 for none.
    int selected() const
    {
        for (int i = 1; i <= choiceCount(); ++i) {
            if (choice(i)->isChecked())
                return i;
        }
        return 0;
    }

    void choose(int index) const { choice(index)->click(); }
    void next() const { button("cmdSuivant")->click(); }
    void previous() const { button("cmdPrecedent")->click(); }
    void cancel() const { button("cmdAnnuler")->click(); }

    // Answers the first four questions with the given choices and stops on the last one, where
    // the comment is typed.
    void answerAll(const QList<int>& choices, const QString& comment) const
    {
        for (const int c : choices) {
            choose(c);
            next();
        }
        box(1)->setPlainText(comment);
    }

private:
    template <typename T> int count(const char* prefix) const
    {
        int n = 0;
        for (QObject* o : m_window->findChildren<T>()) {
            if (o->objectName().startsWith(QLatin1String(prefix)) &&
                o->objectName() != QLatin1String(prefix) + u'0')
                ++n;
        }
        return n;
    }

    frmQuestionnaire* m_window;
};

// Stands in for the desktop: keeps the links it is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace korvane
