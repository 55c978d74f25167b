// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/MailSession.h"
#include "text/OptionValue.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace korvane {

// The feedback questionnaire: five questions shown one at a time, Previous, Next, and Cancel,
// which becomes Finish on the last question and sends the answers to the author.
//
// The window is modeless and belongs to the main window, which stays hidden while the
// questionnaire is open (showInPlaceOfOwner) and comes back when it closes. While it exists it
// hosts the SMTP client's socket notifications. It deletes itself when it closes.
class frmQuestionnaire : public QWidget
{
    Q_OBJECT
public:
    // Builds the window over `owner` (which may be null), ready on its first question.
    explicit frmQuestionnaire(QWidget* owner = nullptr);
    ~frmQuestionnaire() override;

    // Shows the window and hides its owner until the window closes, even when the owner is
    // shown again meanwhile (as a start-up that shows its main window last would do).
    void showInPlaceOfOwner();

    // Applies the current language's texts to the buttons and the frame.
    void Load();
    // Shows the current question with its stored answer.
    void AfficherQuestion();
    // The mail body for a question list and its answers.
    static QString RecuperationTexteQuestionnaire(const OptionValue& iQuestions,
                                                  const OptionValue& iAnswers);

    // Sends the answers, over SMTP through the user's account or else as a mailto: link
    // handed to the desktop; true when they went out.
    bool EnvoyerQuestionnaire(const QString& iAddress, const QString& iName,
                              const QString& iSubject, const QString& iBody);

    int currentQuestion() const { return m_current; }
    int questionCount() const;
    const OptionValue& questions() const { return m_questions; }
    const OptionValue& answers() const { return m_answers; }
    MessageWindow* messageWindow() const { return m_mail->window(); }
    // True while the answers are being sent: the window then refuses to close.
    bool isSending() const { return m_sending; }
    // True when Escape presses cmdAnnuler (every question but the last).
    bool escapeCancels() const { return m_escapeCancels; }

public slots:
    void cmdPrecedent_Click();
    void cmdSuivant_Click();
    void cmdAnnuler_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void CreerListeQuestions();
    bool MemoriserReponse();
    void Finish();
    void removeElements();
    // The lowest pixel of a frame's title (or the top of its contents, if lower).
    static int titleBottom(const QGroupBox* frame);
    // Twips between a frame's title and the first control of the question.
    static constexpr int kTitleGap = 60;
    void keepOwnerHidden();
    void unload(bool showOwner);
    int textHeight(const QString& text, int width, bool wrap) const;

    QPointer<QWidget> m_owner;
    // The mail client's hold on its socket notifications, while the window is open.
    std::unique_ptr<MailSession> m_mail;

    // Controls, named as the window's design names them; index 0 of each array is the hidden
    // template, the elements made for the current question follow.
    QGroupBox* m_fraQuest = nullptr;
    QList<QPlainTextEdit*> m_txtQuest;
    QList<QRadioButton*> m_optQuest;
    QList<QLabel*> m_lblQuest;
    QPushButton* m_cmdPrecedent = nullptr;
    QPushButton* m_cmdSuivant = nullptr;
    QPushButton* m_cmdAnnuler = nullptr;
    QLabel* m_lblEtat = nullptr; // "Sending…" while the answers go out

    OptionValue m_questions;
    qint16 m_current = 1;
    OptionValue m_answers;
    bool m_escapeCancels = true;
    bool m_sending = false;
    bool m_cancelled = false;  // the user cancelled the sending
    bool m_linkFailed = false; // the mail link was tried and no program took it
    bool m_holdingOwner = false;
    bool m_unloaded = false;
};

} // namespace korvane
