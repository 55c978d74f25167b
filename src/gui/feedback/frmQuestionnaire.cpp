// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedback/frmQuestionnaire.h"

#include "controls/TagProperty.h"
#include "controls/Twips.h"

#include "feedback/LaunchSettings.h"
#include "feedback/QuestionnaireDispatch.h"
#include "feedback/QuestionnaireText.h"
#include "mail/MailSession.h"
#include "mail/smtpmailer.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "shell/ShellExecuteModule.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QtMath>

#include <climits>

namespace korvane {

namespace {

const QChar kNul(0);

// Widgets break lines at LF only; the catalogue's texts break them with CR LF.
QString forDisplay(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return shown;
}

// What a text box holds, with its lines ending the way the mail body's lines do.
QString fromBox(const QPlainTextEdit* box)
{
    return box->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

// Shows that the program is busy for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The name a control has in its design: "optQuest" for "optQuest_2".
QString designName(const QObject* control)
{
    const QString name = control->objectName();
    const qsizetype cut = name.lastIndexOf(u'_');
    return cut < 0 ? name : name.left(cut);
}

} // namespace

frmQuestionnaire::frmQuestionnaire(QWidget* owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmQuestionnaire"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();

    m_mail = std::make_unique<MailSession>(this);

    setWindowIcon(owner ? owner->windowIcon() : QApplication::windowIcon());
    setWindowTitle(NLS_Specifique::ApplicationTitle());
    Load();
    CreerListeQuestions();
    m_current = 1;
    AfficherQuestion();
}

frmQuestionnaire::~frmQuestionnaire()
{
    // An owner being destroyed takes this window with it; it is not to be shown again then.
    unload(false);
}

void frmQuestionnaire::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(5730), Twips::toPixels(3225));
    // The layout was made for an 8-point dialog font, as the main window's.
    QFont dialogFont = font();
    dialogFont.setPointSizeF(8);
    setFont(dialogFont);

    m_fraQuest = new QGroupBox(this);
    m_fraQuest->setObjectName(QStringLiteral("fraQuest"));
    m_fraQuest->setGeometry(Twips::rect(120, 120, 5535, 2415));

    auto* txt = new QPlainTextEdit(m_fraQuest);
    txt->setObjectName(QStringLiteral("txtQuest_0"));
    txt->setGeometry(Twips::rect(120, 240, 5175, 285));
    txt->setTabChangesFocus(true);
    txt->hide();
    m_txtQuest << txt;

    auto* opt = new QRadioButton(m_fraQuest);
    opt->setObjectName(QStringLiteral("optQuest_0"));
    opt->setGeometry(Twips::rect(120, 600, 5175, 255));
    opt->hide();
    m_optQuest << opt;

    auto* lbl = new QLabel(m_fraQuest);
    lbl->setObjectName(QStringLiteral("lblQuest_0"));
    lbl->setGeometry(Twips::rect(120, 960, 5175, 255));
    lbl->setTextFormat(Qt::PlainText);
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl->hide();
    m_lblQuest << lbl;

    auto button = [this](const char* name, int left, const char* key) {
        auto* b = new QPushButton(QString::fromLatin1(key), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips::rect(left, 2760, 1095, 375));
        b->setAutoDefault(false);
        return b;
    };
    // Says that the answers are being sent, left of the buttons.
    m_lblEtat = new QLabel(this);
    m_lblEtat->setObjectName(QStringLiteral("lblEtat"));
    m_lblEtat->setGeometry(Twips::rect(120, 2760, 1935, 375));
    m_lblEtat->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblEtat->hide();
    m_cmdPrecedent = button("cmdPrecedent", 2160, "QuestPrec");
    m_cmdSuivant = button("cmdSuivant", 3360, "QuestNext");
    m_cmdAnnuler = button("cmdAnnuler", 4560, "QuestCancel");
    connect(m_cmdPrecedent, &QPushButton::clicked, this, &frmQuestionnaire::cmdPrecedent_Click);
    connect(m_cmdSuivant, &QPushButton::clicked, this, &frmQuestionnaire::cmdSuivant_Click);
    connect(m_cmdAnnuler, &QPushButton::clicked, this, &frmQuestionnaire::cmdAnnuler_Click);

    if (const QScreen* s = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmQuestionnaire::Load()
{
    NLS_Support& nls = NLS_Support::instance();
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The frame and the question's controls get their texts per question, the state
        // line while the answers are being sent.
        if (designName(control).endsWith(QStringLiteral("Quest")) || control == m_lblEtat)
            continue;
        auto* button = qobject_cast<QPushButton*>(control);
        auto* frame = qobject_cast<QGroupBox*>(control);
        if (!button && !frame)
            throw Error(ErrorNumber::UnexpectedKind, QStringLiteral("frmQuestionnaire.Load"),
                        QStringLiteral("Type ") +
                            QString::fromLatin1(control->metaObject()->className()));
        QString key = control->property(TagProperty::Name).toString();
        if (key.isEmpty()) {
            key = button ? button->text() : frame->title();
            control->setProperty(TagProperty::Name, key);
        }
        if (button)
            button->setText(nls.GetMsg(key));
        else
            frame->setTitle(nls.GetMsg(key));
    }
}

void frmQuestionnaire::CreerListeQuestions()
{
    m_questions = QuestionnaireText::CreerListeQuestions();
}

int frmQuestionnaire::questionCount() const
{
    return m_questions.isList() ? m_questions.list()->Count() : 0;
}

int frmQuestionnaire::textHeight(const QString& text, int width, bool wrap) const
{
    const QFontMetrics metrics(font());
    int height = 0;
    // Every line break starts a line, so trailing breaks add empty lines.
    for (const QString& line : forDisplay(text).split(u'\n')) {
        if (line.isEmpty() || !wrap) {
            height += metrics.lineSpacing();
            continue;
        }
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, line);
        height += qMax(bounds.height(), metrics.lineSpacing());
    }
    return height;
}

int frmQuestionnaire::titleBottom(const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    const QRect contents = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                          QStyle::SC_GroupBoxContents, frame);
    return qMax(label.bottom(), contents.top());
}

void frmQuestionnaire::removeElements()
{
    while (m_lblQuest.size() > 1)
        delete m_lblQuest.takeLast();
    while (m_optQuest.size() > 1)
        delete m_optQuest.takeLast();
    while (m_txtQuest.size() > 1)
        delete m_txtQuest.takeLast();
}

void frmQuestionnaire::AfficherQuestion()
{
    NLS_Support& nls = NLS_Support::instance();
    removeElements();
    const int count = questionCount();
    m_fraQuest->setTitle(nls.GetMsg(QStringLiteral("QuestQuestion"), {int(m_current), count}));
    // The question starts inside the frame: below its title and border line, whatever the
    // style draws them like.
    int y = qMax(m_txtQuest.first()->y(), titleBottom(m_fraQuest) + Twips::toPixels(kTitleGap));

    const cOptions& questions = *m_questions.list();
    const QString subject = nls.GetMsg(questions.Name(m_current));
    const cOptions& items = *questions.Value(m_current).list();
    for (int i = 1; i <= items.Count(); ++i) {
        const QString kind = items.Value(i).text();
        const QString text = nls.GetMsg(items.Name(i), {subject});
        QWidget* control = nullptr;
        QWidget* model = nullptr;
        int height = 0;
        if (kind == QuestionnaireText::KindOption) {
            model = m_optQuest.first();
            auto* opt = new QRadioButton(m_fraQuest);
            opt->setObjectName(QStringLiteral("optQuest_%1").arg(m_optQuest.size()));
            // The trailing line breaks give the choice its height; shown, they would push the
            // text above the button's circle.
            QString shown = forDisplay(text);
            while (shown.endsWith(u'\n'))
                shown.chop(1);
            opt->setText(shown);
            height = qMax(textHeight(text, model->width(), false), opt->sizeHint().height());
            m_optQuest << opt;
            control = opt;
        } else if (kind == QuestionnaireText::KindString) {
            model = m_lblQuest.first();
            auto* lbl = new QLabel(m_fraQuest);
            lbl->setObjectName(QStringLiteral("lblQuest_%1").arg(m_lblQuest.size()));
            lbl->setTextFormat(Qt::PlainText);
            lbl->setWordWrap(true);
            lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            lbl->setText(forDisplay(text));
            height = textHeight(text, model->width(), true);
            m_lblQuest << lbl;
            control = lbl;
        } else if (kind == QuestionnaireText::KindTextbox) {
            model = m_txtQuest.first();
            auto* txt = new QPlainTextEdit(m_fraQuest);
            txt->setObjectName(QStringLiteral("txtQuest_%1").arg(m_txtQuest.size()));
            txt->setTabChangesFocus(true);
            txt->setPlainText(forDisplay(text));
            // The box's frame and margins come on top of its lines, and its last line counts
            // as shown only with one more pixel below it; then every line shows without
            // scrolling.
            const int chrome =
                2 * txt->frameWidth() + qCeil(2 * txt->document()->documentMargin()) + 1;
            height = textHeight(text, model->width(), true) + chrome;
            m_txtQuest << txt;
            control = txt;
        } else {
            throw Error(ErrorNumber::UnexpectedKind,
                        QStringLiteral("frmQuestionnaire.AfficherQuestion"),
                        QStringLiteral("Valeur ") + kind);
        }
        control->setGeometry(model->x(), y, model->width(), height);
        control->show();
        y += height;
    }

    // The stored answer: one "O" or "N" per choice, a NUL, then each text box's text and a NUL.
    QString a =
        m_answers.isList()
            ? TokenUtils::GetValue(m_answers, QuestionnaireText::answerName(m_current), QString())
                  .text()
            : QString();
    for (qsizetype i = 1; i < m_optQuest.size(); ++i)
        m_optQuest.at(i)->setChecked(i <= a.size() && a.at(i - 1) == u'O');
    a = a.mid(a.indexOf(kNul) + 1);
    for (qsizetype i = 1; i < m_txtQuest.size(); ++i) {
        const qsizetype end = a.indexOf(kNul);
        m_txtQuest.at(i)->setPlainText(forDisplay(end < 0 ? a : a.left(end)));
        a = a.mid(end + 1);
    }

    m_cmdPrecedent->setEnabled(m_current > 1);
    const bool last = m_current == count;
    m_escapeCancels = !last;
    m_cmdSuivant->setEnabled(!last);
    m_cmdAnnuler->setText(nls.GetMsg(last ? QStringLiteral("QuestFinish")
                                          : m_cmdAnnuler->property(TagProperty::Name).toString()));
}

bool frmQuestionnaire::MemoriserReponse()
{
    bool answered = m_optQuest.size() <= 1;
    QList<bool> choices;
    for (qsizetype i = 1; i < m_optQuest.size(); ++i) {
        choices << m_optQuest.at(i)->isChecked();
        answered = answered || choices.last();
    }
    QStringList texts;
    for (qsizetype i = 1; i < m_txtQuest.size(); ++i)
        texts << fromBox(m_txtQuest.at(i));
    if (answered) {
        if (!m_answers.isList())
            m_answers = OptionValue::newList();
        TokenUtils::SetValue(m_answers, QuestionnaireText::answerName(m_current),
                             QuestionnaireText::answerText(choices, texts), true, false);
    }
    return answered;
}

void frmQuestionnaire::cmdSuivant_Click()
{
    if (m_current >= questionCount())
        return;
    if (MemoriserReponse()) {
        ++m_current;
        AfficherQuestion();
    } else {
        NLS_Support::instance().SendMsg(Console::Warning, QStringLiteral("QuestNoAnswer"));
    }
}

void frmQuestionnaire::cmdPrecedent_Click()
{
    if (m_current <= 1)
        return;
    MemoriserReponse();
    --m_current;
    AfficherQuestion();
}

void frmQuestionnaire::cmdAnnuler_Click()
{
    // While the answers are being sent the button cancels the sending.
    if (m_sending) {
        m_cancelled = true;
        smtpmailer::closeSocket();
        return;
    }
    if (m_current == questionCount())
        Finish();
    else
        close();
}

void frmQuestionnaire::Finish()
{
    if (m_sending || !MemoriserReponse())
        return;
    NLS_Support& nls = NLS_Support::instance();
    // The window says it is sending, and its last button cancels the sending.
    m_cmdPrecedent->setEnabled(false);
    m_cmdAnnuler->setText(nls.GetMsg(QStringLiteral("QuestCancel")));
    m_lblEtat->setText(nls.GetMsg(QStringLiteral("QuestSending")));
    m_lblEtat->show();
    m_sending = true;
    m_cancelled = false;
    m_linkFailed = false;
    bool sent = false;
    {
        const WaitCursor busy;
        sent = EnvoyerQuestionnaire(
            nls.GetMsg(QStringLiteral("*AdresseEmail")), nls.GetMsg(QStringLiteral("*Author")),
            QuestionnaireText::subject(), RecuperationTexteQuestionnaire(m_questions, m_answers));
    }
    m_sending = false;
    m_lblEtat->hide();
    if (sent) {
        LaunchSettings::setSent();
        nls.SendMsg(Console::Information, QStringLiteral("QuestSent"));
    } else if (m_linkFailed) {
        // Nothing went out: the answers are asked for again at the next start.
        nls.SendMsg(Console::Warning, QStringLiteral("QuestLinkFailed"));
    }
    close();
}

QString frmQuestionnaire::RecuperationTexteQuestionnaire(const OptionValue& iQuestions,
                                                         const OptionValue& iAnswers)
{
    return QuestionnaireText::RecuperationTexteQuestionnaire(iQuestions, iAnswers);
}

bool frmQuestionnaire::EnvoyerQuestionnaire(const QString& iAddress, const QString& iName,
                                            const QString& iSubject, const QString& iBody)
{
    return QuestionnaireDispatch::EnvoyerQuestionnaire(
        iAddress, iName, iSubject, iBody, [this](const QString& link) {
            // A cancelled sending opens no link either.
            if (m_cancelled)
                return false;
            const bool opened = ShellExecuteModule::OpenAndWait(link);
            m_linkFailed = !opened;
            return opened;
        });
}

void frmQuestionnaire::showInPlaceOfOwner()
{
    show();
    if (!m_owner)
        return;
    m_holdingOwner = true;
    m_owner->installEventFilter(this);
    m_owner->hide();
}

bool frmQuestionnaire::eventFilter(QObject* watched, QEvent* event)
{
    // Hiding from inside the show event would leave the window on screen; it is hidden as
    // soon as the show has completed.
    if (watched == m_owner && event->type() == QEvent::Show && m_holdingOwner)
        QMetaObject::invokeMethod(this, &frmQuestionnaire::keepOwnerHidden, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void frmQuestionnaire::keepOwnerHidden()
{
    if (m_holdingOwner && m_owner)
        m_owner->hide();
}

void frmQuestionnaire::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escapeCancels && m_cmdAnnuler->isEnabled())
            m_cmdAnnuler->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmQuestionnaire::closeEvent(QCloseEvent* event)
{
    // While the answers are being sent the window stays, so that they are not sent twice.
    if (m_sending) {
        event->ignore();
        return;
    }
    event->accept();
    unload(true);
}

void frmQuestionnaire::unload(bool showOwner)
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_owner) {
        m_owner->removeEventFilter(this);
        // Shown before this window goes, so that the program never lacks a visible window.
        if (showOwner)
            m_owner->show();
    }
    m_holdingOwner = false;
    m_mail->end();
}

} // namespace korvane
