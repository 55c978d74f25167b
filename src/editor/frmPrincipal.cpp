#include "editor/frmPrincipal.h"

#include "controls/Twips.h"
#include "controls/ctlPopupButton.h"
#include "controls/dlgDialog.h"
#include "editor/ParameterListBox.h"
#include "editor/Traitement.h"
#include "editor/TreeFileWriter.h"
#include "feedback/LaunchCounter.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "shell/ShellExecuteModule.h"
#include "shell/mCreateAssociation.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/FileAttributes.h"
#include "util/System.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

namespace korvane {

namespace {

const char* const kTag = "tag";

QString textOf(const OptionValue& value)
{
    return TokenUtils::displayText(value);
}

// The number at the start of a text, the way a lenient numeric reader takes it: blanks,
// tabs and line feeds are ignored wherever they stand; a sign, digits with at most one
// point, and an exponent introduced by E or D.
double numericPrefix(const QString& text)
{
    QString compact;
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            compact += c;
    }
    QString number;
    qsizetype i = 0;
    if (i < compact.size() && (compact[i] == u'+' || compact[i] == u'-'))
        number += compact[i++];
    bool point = false;
    bool digits = false;
    for (; i < compact.size(); ++i) {
        const QChar c = compact[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
        } else if (c == u'.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    if (i < compact.size() && QStringLiteral("EeDd").contains(compact[i])) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < compact.size() && (compact[j] == u'+' || compact[j] == u'-'))
            exponent += compact[j++];
        const qsizetype firstDigit = j;
        while (j < compact.size() && compact[j].isDigit() && compact[j].unicode() < 128)
            exponent += compact[j++];
        if (j > firstDigit)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// A file marked read-only: its owner may not write it (which binds root as well, as the
// read-only attribute binds every user), or the current user may not.
bool isReadOnly(const QFileInfo& info)
{
    return !info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner);
}

QString withSeparator(const QString& folder)
{
    if (folder.isEmpty() || System::isSeparator(folder.back()))
        return folder;
    return folder + u'\\';
}

} // namespace

frmPrincipal::frmPrincipal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    m_askYesNo = [this](const QString& text) {
        return QMessageBox::question(this, NLS_Specifique::ApplicationTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    m_runEditor = &frmPrincipal::runEditorAndWait;
    buildControls();
}

frmPrincipal::~frmPrincipal()
{
    delete m_mnuHiddenPopup;
    delete m_fileDialog;
}

void frmPrincipal::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(8100), Twips::toPixels(4305));
    // The window was laid out for an 8-point dialog font; the desktop's font family at that
    // size keeps every caption inside its control.
    QFont dialogFont = font();
    dialogFont.setPointSizeF(8);
    setFont(dialogFont);

    auto label = [this](const char* name, const QRect& rect, const char* key) {
        auto* l = new QLabel(QString::fromLatin1(key), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(rect);
        return l;
    };
    auto button = [this](const char* name, const QRect& rect, const char* key) {
        auto* b = new QPushButton(QString::fromLatin1(key), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(rect);
        return b;
    };

    m_mnuPopupButton = new ctlPopupButton(this);
    m_mnuPopupButton->setObjectName(QStringLiteral("mnuPopupButton"));
    m_mnuPopupButton->setGeometry(Twips::rect(120, 120, 1455, 375));
    m_mnuPopupButton->setCaption(QStringLiteral("InterfaceMenu"));

    m_lblTitre = label("lblTitre", Twips::rect(1560, 120, 6375, 255), "InterfaceDescription");
    m_lblTitre->setAlignment(Qt::AlignCenter);
    QFont titleFont = font();
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_lblTitre->setFont(titleFont);
    m_lblTitre->setStyleSheet(QStringLiteral("color: red;"));

    QFont linkFont = font();
    linkFont.setPointSizeF(8.25);
    linkFont.setUnderline(true);
    m_lblLienWeb = label("lblLienWeb", Twips::rect(6840, 480, 1095, 255), "*SiteWeb");
    m_lblLienEMail = label("lblLienEMail", Twips::rect(6840, 720, 1095, 255), "*AdresseEmail");
    for (QLabel* link : {m_lblLienWeb, m_lblLienEMail}) {
        link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        link->setFont(linkFont);
        link->setStyleSheet(QStringLiteral("color: blue;"));
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    m_lblAideParametres =
        label("lblAideParametres", Twips::rect(120, 600, 3135, 255), "InterfaceLstParam");
    m_lstParametres = new ParameterListBox(this);
    m_lstParametres->setObjectName(QStringLiteral("lstParametres"));
    m_lstParametres->setGeometry(Twips::rect(120, 840, 3135, 3375));
    m_lblAideParametres->setBuddy(m_lstParametres);

    m_lblAideValeur =
        label("lblAideValeur", Twips::rect(3480, 1320, 4455, 255), "InterfaceValParam");
    m_txtValeur = new QLineEdit(this);
    m_txtValeur->setObjectName(QStringLiteral("txtValeur"));
    m_txtValeur->setGeometry(Twips::rect(3480, 1560, 1455, 285));
    m_lblAideValeur->setBuddy(m_txtValeur);
    m_cboValeur = new QComboBox(this);
    m_cboValeur->setObjectName(QStringLiteral("cboValeur"));
    m_cboValeur->setGeometry(Twips::rect(5640, 1560, 1455, 315));
    m_cboValeur->setEditable(false);
    m_cmdValeur = button("cmdValeur", Twips::rect(7200, 1560, 615, 255), "InterfaceChooseFile");
    m_txtDescription = new QPlainTextEdit(this);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setGeometry(Twips::rect(3480, 2040, 4455, 1695));
    m_txtDescription->setReadOnly(true);
    m_txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_cmdEnregistrer =
        button("cmdEnregistrer", Twips::rect(5160, 3840, 1335, 375), "InterfaceSave");
    m_cmdQuitter = button("cmdQuitter", Twips::rect(6600, 3840, 1335, 375), "InterfaceQuit");

    // The menu that the popup button opens; it has no menu bar of its own.
    m_mnuHiddenPopup = new QMenu(QStringLiteral("*InterfaceNul"));
    m_mnuHiddenPopup->setObjectName(QStringLiteral("mnuHiddenPopup"));
    auto item = [this](const char* name, const char* key) {
        QAction* action = m_mnuHiddenPopup->addAction(QString::fromLatin1(key));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto separator = [this](const char* name) {
        QAction* action = m_mnuHiddenPopup->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        action->setText(QStringLiteral("*InterfaceSeparator"));
    };
    m_mnuEditionManuelle = item("mnuEditionManuelle", "InterfaceManualEdition");
    separator("mnuBarre1");
    m_mnuOuvrir = item("mnuOuvrir", "InterfaceOpen");
    separator("mnuBarre2");
    m_mnuEnregistrer = item("mnuEnregistrer", "InterfaceSave");
    m_mnuEnregistrerSous = item("mnuEnregistrerSous", "InterfaceSaveAs");
    separator("mnuBarre3");
    m_mnuLangue = m_mnuHiddenPopup->addMenu(QStringLiteral("InterfaceLanguage"));
    m_mnuLangue->setObjectName(QStringLiteral("mnuLangueMenu"));
    m_mnuLangue->menuAction()->setObjectName(QStringLiteral("mnuLangue"));
    QAction* builtIn = m_mnuLangue->addAction(QStringLiteral("*InterfaceNul"));
    builtIn->setObjectName(QStringLiteral("mnuLangueChoix_0"));
    builtIn->setCheckable(true);
    m_mnuLangueChoix << builtIn;
    separator("mnuBarre4");
    m_mnuQuitter = item("mnuQuitter", "InterfaceQuit");

    connect(m_lstParametres, &QListWidget::currentRowChanged, this,
            &frmPrincipal::lstParametres_Click);
    // The highlighted item is always the current one: a mouse click whose value check failed
    // would otherwise leave the refused item highlighted while the edited one is shown.
    connect(m_lstParametres, &QListWidget::itemSelectionChanged, this, [this] {
        const QModelIndex current = m_lstParametres->currentIndex();
        if (current.isValid() && !m_lstParametres->selectionModel()->isSelected(current))
            m_lstParametres->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    });
    connect(m_cmdValeur, &QPushButton::clicked, this, &frmPrincipal::cmdValeur_Click);
    connect(m_cmdEnregistrer, &QPushButton::clicked, this, &frmPrincipal::mnuEnregistrer_Click);
    connect(m_cmdQuitter, &QPushButton::clicked, this, &frmPrincipal::mnuQuitter_Click);
    connect(m_mnuOuvrir, &QAction::triggered, this, &frmPrincipal::mnuOuvrir_Click);
    connect(m_mnuEnregistrer, &QAction::triggered, this, &frmPrincipal::mnuEnregistrer_Click);
    connect(m_mnuEnregistrerSous, &QAction::triggered, this,
            &frmPrincipal::mnuEnregistrerSous_Click);
    connect(m_mnuEditionManuelle, &QAction::triggered, this,
            &frmPrincipal::mnuEditionManuelle_Click);
    connect(m_mnuQuitter, &QAction::triggered, this, &frmPrincipal::mnuQuitter_Click);
    connect(builtIn, &QAction::triggered, this, [this] { mnuLangueChoix_Click(0); });
    connect(m_mnuPopupButton, &ctlPopupButton::BeforeOpen, this,
            &frmPrincipal::mnuPopupButton_BeforeOpen);
}

QString frmPrincipal::GetMsg(const QString& key, const QVariantList& args) const
{
    return NLS_Support::instance().GetMsg(key, args);
}

void frmPrincipal::SendMsg(int level, const QString& key, const QVariantList& args) const
{
    NLS_Support::instance().SendMsg(level, key, args);
}

void frmPrincipal::showError(const Error& error)
{
    SendMsg(2, QStringLiteral("MessageErrorNumber"), {error.number(), error.description()});
}

bool frmPrincipal::startUp(const QString& configurationPath, const QString& commandLine)
{
    m_configModified = false;
    m_configuration.load(configurationPath);
    m_configSection = m_configuration.configSection();
    m_languageSection = m_configuration.languageSection();

    QString builtInName;
    m_currentLanguage = NLS_Support::instance().Init(builtInName, m_languageSection);
    Traitement::FillParameterList(m_configSection, *m_lstParametres);
    buildLanguageMenu(builtInName);
    Load();
    setWindowTitle(NLS_Specifique::ApplicationTitle());
    m_shownIndex = -1;

    const QString appName = GetMsg(QStringLiteral("*AppName"));
    if (mCreateAssociation::CreateAssociation(QStringLiteral("eng"), appName,
                                              QCoreApplication::applicationFilePath(),
                                              QStringLiteral("Fichier ") + appName) != -1)
        SendMsg(2, QStringLiteral("MessageErrorInAssociation"));

    m_mnuPopupButton->setMenu(m_mnuHiddenPopup);

    // May open the questionnaire in place of this window; start-up goes on behind it.
    LaunchCounter::countLaunch(this);

    if (commandLine.isEmpty()) {
        showNoFile();
        return true;
    }
    QString path = commandLine;
    if (path.startsWith(u'"')) {
        path = System::TrimBlanks(commandLine).toString();
        path = path.mid(1, path.size() - 2);
    }
    if (FileAttributes::kindOf(System::NativePath(path)) == FileAttributes::Kind::Missing) {
        SendMsg(2, QStringLiteral("MessageFileNotFound"), {path});
        return false;
    }
    if (!loadEngFile(path)) {
        // The reader's error was shown; the window stays open without a file.
        showNoFile();
        return true;
    }
    m_engModified = false;
    selectFirstParameter();
    return true;
}

void frmPrincipal::buildLanguageMenu(const QString& builtInName)
{
    bool found = false;
    OptionValue languages;
    if (m_languageSection.isList())
        languages = TokenUtils::GetValue(m_languageSection, GetMsg(QStringLiteral("*AppName")),
                                         OptionValue::newList());
    if (languages.isList()) {
        const cOptions& list = *languages.list();
        for (int i = 1; i <= list.Count(); ++i) {
            if (list.Name(i) == QStringLiteral("\"\"") || !list.Value(i).isList())
                continue;
            QAction* choice = m_mnuLangue->addAction(list.Name(i));
            const int index = m_mnuLangueChoix.size();
            choice->setObjectName(QStringLiteral("mnuLangueChoix_%1").arg(index));
            choice->setCheckable(true);
            connect(choice, &QAction::triggered, this,
                    [this, index] { mnuLangueChoix_Click(index); });
            m_mnuLangueChoix << choice;
            if (!found && list.Name(i) == m_currentLanguage) {
                choice->setChecked(true);
                found = true;
            }
        }
    }
    m_mnuLangueChoix[0]->setText(builtInName);
    m_mnuLangueChoix[0]->setChecked(!found);
    if (!found)
        m_currentLanguage = builtInName;
}

void frmPrincipal::applyCaption(QObject* control, const QString& caption)
{
    QString key = control->property(kTag).toString();
    if (key.isEmpty()) {
        key = caption;
        control->setProperty(kTag, key);
    }
    const QString text = GetMsg(key);
    if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* b = qobject_cast<QPushButton*>(control))
        b->setText(text);
    else if (auto* p = qobject_cast<ctlPopupButton*>(control)) {
        p->setCaption(text);
        p->Refresh();
    } else if (auto* a = qobject_cast<QAction*>(control)) {
        if (!a->isSeparator())
            a->setText(text);
    }
}

void frmPrincipal::Load()
{
    NLS_Support::instance().SetCurrentLanguage(m_currentLanguage, m_languageSection);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Windows owned by this one (the questionnaire, a message box) are not its controls.
        if (control->isWindow())
            continue;
        if (auto* l = qobject_cast<QLabel*>(control))
            applyCaption(l, l->text());
        else if (auto* b = qobject_cast<QPushButton*>(control))
            applyCaption(b, b->text());
        else if (auto* p = qobject_cast<ctlPopupButton*>(control))
            applyCaption(p, p->Caption());
        else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QListWidget*>(control) ||
                 qobject_cast<QComboBox*>(control) || qobject_cast<QPlainTextEdit*>(control))
            continue;
        else
            throw Error(1, QStringLiteral("frmPrincipal.Load"),
                        QStringLiteral("Type ") +
                            QString::fromLatin1(control->metaObject()->className()));
    }
    QList<QAction*> items = m_mnuHiddenPopup->actions();
    items << m_mnuLangue->actions();
    for (QAction* action : items) {
        if (!action->objectName().startsWith(QStringLiteral("mnuLangueChoix")))
            applyCaption(action, action->text());
    }
    m_mnuLangue->setTitle(m_mnuLangue->menuAction()->text());
    placeLinkLabels();
}

void frmPrincipal::placeLinkLabels()
{
    for (QLabel* link : {m_lblLienWeb, m_lblLienEMail}) {
        // Measured in the label's own font, so that the underlined text is never clipped.
        const int width = link->fontMetrics().horizontalAdvance(link->text()) + 2;
        link->setGeometry(this->width() - width - Twips::toPixels(120), link->y(), width,
                          link->height());
    }
}

void frmPrincipal::showNoFile()
{
    m_engFilePath.clear();
    m_engModified = false;
    m_lstParametres->setEnabled(false);
    m_cmdEnregistrer->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_lblAideValeur), static_cast<QWidget*>(m_txtValeur),
                       static_cast<QWidget*>(m_cboValeur), static_cast<QWidget*>(m_cmdValeur),
                       static_cast<QWidget*>(m_txtDescription)})
        w->hide();
}

void frmPrincipal::showFileControls()
{
    m_lstParametres->setEnabled(true);
    m_lblAideValeur->show();
    m_cmdEnregistrer->setEnabled(true);
}

void frmPrincipal::selectFirstParameter()
{
    // An empty list has no first item to select.
    if (m_lstParametres->count() > 0)
        m_lstParametres->setCurrentRow(0);
}

bool frmPrincipal::loadEngFile(const QString& path)
{
    try {
        OptionValue tree = TokenUtils::ReadFile(path, true);
        m_engTree = tree;
        m_engFilePath = path;
        return true;
    } catch (const Error& error) {
        showError(error);
        return false;
    }
}

// --- Parameter display ---------------------------------------------------------------

void frmPrincipal::lstParametres_Click()
{
    try {
        showParameter();
    } catch (const Error& error) {
        showError(error);
    }
}

bool frmPrincipal::showParameter()
{
    if (!CommitValue())
        return false;
    const int row = m_lstParametres->currentRow();
    if (row < 0)
        return false;
    const QString name = m_lstParametres->item(row)->text();
    m_currentParameter = Traitement::definitionAt(m_configSection, m_lstParametres->itemData(row));

    QString description = textOf(TokenUtils::GetValue(
        m_currentParameter, QStringLiteral("Description"), OptionValue(QString())));
    if (description.startsWith(u'"'))
        description = description.mid(1, description.size() - 2);
    m_txtDescription->setPlainText(
        QString(description).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    m_txtDescription->setVisible(!description.isEmpty());

    const OptionValue values =
        TokenUtils::GetValue(m_currentParameter, QStringLiteral("Values"), OptionValue::null());
    const OptionValue units =
        TokenUtils::GetValue(m_currentParameter, QStringLiteral("Units"), OptionValue::null());
    const bool hasValues = !values.isNull();
    const bool hasUnits = !units.isNull();
    if (hasValues && hasUnits) {
        SendMsg(2, QStringLiteral("MessageErrorParamValuesUnits"), {name});
        m_txtValeur->hide();
        m_cboValeur->hide();
        return true;
    }

    const bool hasChoices = hasValues || hasUnits;
    if (hasChoices) {
        const QStringList pieces =
            System::Split(textOf(hasValues ? values : units), QStringLiteral(" "));
        m_cboValeur->clear();
        m_cboValeur->addItems(pieces.mid(1));
    }
    m_cboValeur->setVisible(hasChoices);
    m_txtValeur->setVisible(!hasValues);

    bool isFile = false;
    if (!hasChoices)
        isFile =
            textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("Type"))).toLower() ==
            QStringLiteral("file");
    arrangeEditors(hasValues, hasUnits, isFile);
    m_cmdValeur->setVisible(isFile);

    const QString key = textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("Key")));
    m_valueSuffix.clear();

    QString text;
    bool found = false;
    if (!key.isEmpty()) {
        const OptionValue value = TokenUtils::GetValue(m_engTree, key, OptionValue::null());
        if (!value.isNull()) {
            text = textOf(value);
            const QString type =
                textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("Type")));
            const qsizetype hash = text.indexOf(u'#');
            if (type.toLower() != QStringLiteral("string") && hash >= 0) {
                // The blanks before the "#" belong to what is set aside, so that a value
                // left as it is goes back into the file unchanged.
                qsizetype end = hash;
                while (end > 0 && text[end - 1] == u' ')
                    --end;
                m_valueSuffix = text.mid(end);
                text = text.left(end);
            }
            found = true;
        }
    }
    if (!found && hasChoices) {
        const OptionValue def = TokenUtils::GetValue(m_currentParameter, QStringLiteral("Default"),
                                                     OptionValue::null());
        if (!def.isNull()) {
            text = textOf(def);
            found = true;
        }
    }
    if (!found) {
        SendMsg(1, QStringLiteral("MessageKeyNotFound"), {key, name});
        m_txtValeur->hide();
        m_cboValeur->hide();
        m_cmdValeur->hide();
        return true;
    }

    int index = 0;
    QString shown = text;
    if (hasValues) {
        index = FindListItem(m_cboValeur, text, false);
        m_cboValeur->setCurrentIndex(index);
    } else if (hasUnits) {
        m_txtValeur->setText(QString::number(numericPrefix(text), 'g', 15));
        qsizetype first = 0;
        while (first < text.size() && QStringLiteral("01234567890.+-Ee").contains(text[first]))
            ++first;
        shown = text.mid(first);
        index = FindListItem(m_cboValeur, shown, false);
        m_cboValeur->setCurrentIndex(index);
    } else {
        const bool modified = m_engModified;
        m_txtValeur->setText(text);
        m_engModified = modified;
    }
    if (hasChoices && index == -1) {
        SendMsg(2, QStringLiteral("MessageErrorParamValueNotFound"), {shown, name});
        m_txtValeur->hide();
        m_cboValeur->hide();
    }
    return true;
}

void frmPrincipal::arrangeEditors(bool hasValues, bool hasUnits, bool isFile)
{
    // Twips, as the window is designed; the value label anchors the editors.
    const int left = 3480;
    const int width = 4455;
    const int gap = 120;
    const int top = 1560;
    const int textHeight = 285;
    const int comboHeight = 315;
    const int buttonWidth = 615;
    if (hasValues) {
        m_cboValeur->setGeometry(Twips::rect(left, top, width, comboHeight));
    } else if (hasUnits) {
        const int textWidth = width - 1000 - gap;
        m_txtValeur->setGeometry(Twips::rect(left, top, textWidth, textHeight));
        m_cboValeur->setGeometry(Twips::rect(left + textWidth + gap, top, 1000, comboHeight));
    } else if (isFile) {
        const int textWidth = width - buttonWidth - gap;
        m_txtValeur->setGeometry(Twips::rect(left, top, textWidth, textHeight));
        m_cmdValeur->setGeometry(Twips::rect(left + textWidth + gap, top, buttonWidth, textHeight));
    } else {
        m_txtValeur->setGeometry(Twips::rect(left, top, width, textHeight));
    }
}

int frmPrincipal::FindListItem(QComboBox* list, const QString& text, bool caseSensitive) const
{
    for (int i = list->count() - 1; i >= 0; --i) {
        const QString item = list->itemText(i);
        if (caseSensitive ? item == text : item.toLower() == text.toLower())
            return i;
    }
    return -1;
}

// --- Checking and storing a value ----------------------------------------------------

bool frmPrincipal::GetDouble(const QString& Data, double& Value)
{
    if (Data.isEmpty())
        return false;
    static const QString digits = QStringLiteral("01234567890.,+-Ee");
    for (const QChar c : Data) {
        if (!digits.contains(c))
            return false;
    }
    const QLocale locale;
    bool ok = false;
    double number = locale.toDouble(Data, &ok);
    if (ok)
        Value = number;
    number = locale.toDouble(QString(Data).replace(u'.', u','), &ok);
    if (ok)
        Value = number;
    return true;
}

bool frmPrincipal::CommitValue()
{
    if (m_engFilePath.isEmpty())
        return true;
    if (m_shownIndex == -1) {
        m_engModified = false;
        m_commitEnabled = true;
        m_shownIndex = m_lstParametres->currentRow();
        return true;
    }
    if (!m_commitEnabled)
        return false;

    bool rejected = false;
    bool isFile = false;
    QString type;
    QString path;
    const bool textShown = !m_txtValeur->isHidden();
    const bool comboShown = !m_cboValeur->isHidden();
    if (textShown) {
        type = textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("Type")));
        const QString kind = type.toLower();
        const QString text = m_txtValeur->text();
        double number = 0;
        if (kind == QStringLiteral("double")) {
            rejected = !GetDouble(text, number);
        } else if (kind == QStringLiteral("file")) {
            const QString subdir = withSeparator(
                textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("SubDir"))));
            path = text;
            if (path.startsWith(u'"')) {
                path = System::TrimBlanks(text).toString();
                path = path.mid(1, path.size() - 2);
            }
            path.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
            path.replace(u'\\', u'/');
            // ".." is resolved by name, as the file chooser resolves it, so that a value the
            // chooser gave is found even when SubDir passes through a missing folder.
            const QString full =
                System::NativePath(System::GetPathName(m_engFilePath) + subdir + path);
            rejected = !System::Exists(QDir::cleanPath(full));
            isFile = true;
        } else if (kind == QStringLiteral("integer")) {
            rejected = !GetDouble(text, number) || number != std::floor(number);
        } else if (kind != QStringLiteral("string")) {
            rejected = true;
        }

        if (rejected) {
            if (isFile) {
                rejected = !m_askYesNo(GetMsg(QStringLiteral("MessageErrorBadValue")));
            } else {
                SendMsg(2, QStringLiteral("MessageErrorBadType"), {text, type});
            }
            if (rejected) {
                // Back to the parameter being edited; the click this raises does nothing.
                m_commitEnabled = false;
                m_lstParametres->setCurrentRow(m_shownIndex);
                m_commitEnabled = true;
                return false;
            }
        }
    }

    m_shownIndex = m_lstParametres->currentRow();
    if (!textShown && !comboShown)
        return true;

    QString newText;
    if (type.toLower() == QStringLiteral("file")) {
        newText = u'"' + path + u'"';
    } else {
        if (textShown)
            newText += m_txtValeur->text();
        if (comboShown)
            newText += m_cboValeur->currentText();
        if (newText.isEmpty())
            newText = QStringLiteral("\"\"");
    }
    const QString key = textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("Key")));
    if (TokenUtils::SetValue(m_engTree, key, OptionValue(newText + m_valueSuffix), true, true))
        m_engModified = true;
    return true;
}

// --- File dialog -----------------------------------------------------------------------

dlgDialog* frmPrincipal::fileDialog()
{
    if (!m_fileDialog)
        m_fileDialog = new dlgDialog();
    return m_fileDialog;
}

void frmPrincipal::cmdValeur_Click()
{
    try {
        QString ext = textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("Extension")));
        if (ext.isEmpty())
            ext = QStringLiteral("*.*");
        const int row = m_lstParametres->currentRow();
        const QString name = row >= 0 ? m_lstParametres->item(row)->text() : QString();
        dlgDialog* dialog = fileDialog();
        dialog->setFlags(2623492);
        dialog->setInitDir(System::GetPathName(m_engFilePath));
        dialog->setFileName(QString());
        dialog->setFilter(name + QStringLiteral(" (") + ext + QStringLiteral(")|") + ext + u'|' +
                          GetMsg(QStringLiteral("DialogAllFiles")) + QStringLiteral("|*.*"));
        dialog->setFilterIndex(0);
        dialog->setCancelError(true);
        try {
            dialog->ShowOpen();
        } catch (const Error&) {
            return; // cancelled
        }
        const QString chosen = dialog->FileName();
        const QString subdir = withSeparator(
            textOf(TokenUtils::GetValue(m_currentParameter, QStringLiteral("SubDir"))));
        // The parameter's folder, with its ".." resolved, is where relative paths start.
        const QString from =
            QDir::cleanPath(System::NativePath(System::GetPathName(m_engFilePath) + subdir)) + u'/';
        QString relative = System::RelativePath(from, System::GetPathName(chosen));
        if (relative == QStringLiteral(".\\") || relative == QStringLiteral("./"))
            relative.clear();
        m_txtValeur->setText(relative + System::GetFileName(chosen));
        CommitValue();
    } catch (const Error& error) {
        showError(error);
    }
}

// --- Opening, saving, closing ----------------------------------------------------------

void frmPrincipal::mnuOuvrir_Click()
{
    try {
        if (!CommitValue()) {
            SendMsg(1, QStringLiteral("MessageOpenCanceled"));
            return;
        }
        if (m_engModified && m_askYesNo(GetMsg(QStringLiteral("MessageSaveChanges"))))
            save();

        QString x = System::GetExtension(m_engFilePath).mid(1);
        if (x.isEmpty())
            x = QStringLiteral("eng");
        dlgDialog* dialog = fileDialog();
        dialog->setFlags(2623492);
        dialog->setInitDir(System::GetPathName(m_engFilePath));
        dialog->setFileName(System::GetFileName(m_engFilePath));
        dialog->setFilter(GetMsg(QStringLiteral("DialogFiles"), {x}) + QStringLiteral("|*.") + x +
                          u'|' + GetMsg(QStringLiteral("DialogAllFiles")) + QStringLiteral("|*.*"));
        dialog->setFilterIndex(0);
        dialog->setCancelError(true);
        try {
            dialog->ShowOpen();
        } catch (const Error&) {
            SendMsg(0, QStringLiteral("MessageOpenCanceled"));
            return;
        }
        // A file that cannot be read leaves the open one as it was, under its own name.
        if (!loadEngFile(dialog->FileName()))
            return;
        m_engModified = false;
        m_shownIndex = -1;
        showFileControls();
        m_lstParametres->setCurrentRow(-1);
        selectFirstParameter();
    } catch (const Error& error) {
        showError(error);
    }
}

bool frmPrincipal::save()
{
    if (!CommitValue()) {
        SendMsg(1, QStringLiteral("MessageNotSaved"));
        return false;
    }
    if (!m_engModified) {
        SendMsg(0, QStringLiteral("MessageSaveDone"));
        return true;
    }
    // A file that no longer exists is written again.
    const QFileInfo info(m_engFilePath);
    if (info.exists() && isReadOnly(info)) {
        mnuEnregistrerSous_Click();
        return !m_engModified;
    }
    bool ok = false;
    try {
        ok = TreeFileWriter::WriteTreeFile(m_engFilePath, m_engTree, true, true);
    } catch (const Error&) {
        ok = false; // the backup could not be made, so nothing was written
    }
    m_engModified = !ok;
    SendMsg(ok ? 0 : 1,
            ok ? QStringLiteral("MessageSaveDone") : QStringLiteral("MessageSaveError"));
    return ok;
}

void frmPrincipal::mnuEnregistrer_Click()
{
    try {
        save();
    } catch (const Error& error) {
        showError(error);
    }
}

void frmPrincipal::mnuEnregistrerSous_Click()
{
    try {
        if (!CommitValue()) {
            SendMsg(1, QStringLiteral("MessageNotSaved"));
            return;
        }
        const QString e = System::GetExtension(m_engFilePath);
        const QString x = e.mid(1);
        dlgDialog* dialog = fileDialog();
        dialog->setFlags(2590722);
        dialog->setInitDir(System::GetPathName(m_engFilePath));
        dialog->setFileName(System::GetFileName(m_engFilePath));
        dialog->setFilter(GetMsg(QStringLiteral("DialogFiles"), {x}) + QStringLiteral("|*") + e +
                          u'|' + GetMsg(QStringLiteral("DialogAllFiles")) + QStringLiteral("|*.*"));
        dialog->setFilterIndex(0);
        dialog->setCancelError(true);
        try {
            dialog->ShowSave();
        } catch (const Error&) {
            SendMsg(0, QStringLiteral("MessageSaveCanceled"));
            return;
        }
        m_engFilePath = dialog->FileName();
        const QString name = System::GetFileNameWithoutExtension(m_engFilePath);
        for (const char* key : {"Wagon #1", "Engine #1", "Engine Wagon"})
            TokenUtils::SetValue(m_engTree, QString::fromLatin1(key), OptionValue(name), false,
                                 true);
        bool ok = false;
        try {
            ok = TreeFileWriter::WriteTreeFile(m_engFilePath, m_engTree, true, true);
        } catch (const Error&) {
            ok = false;
        }
        m_engModified = !ok;
        if (m_engModified)
            SendMsg(1, QStringLiteral("MessageSaveError"));
        else
            SendMsg(0, QStringLiteral("MessageSaveDone"));
    } catch (const Error& error) {
        showError(error);
    }
}

void frmPrincipal::mnuQuitter_Click()
{
    close();
}

void frmPrincipal::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        try {
            queryUnload();
        } catch (const Error& error) {
            showError(error);
        }
        unload();
        emit unloaded();
    }
    event->accept();
}

void frmPrincipal::queryUnload()
{
    const bool committed = CommitValue();
    if (m_lstParametres->currentRow() < 0 || !committed || !m_engModified)
        return;
    if (m_askYesNo(GetMsg(QStringLiteral("MessageSaveChanges"))))
        save();
}

void frmPrincipal::unload()
{
    if (!m_configModified)
        return;
    try {
        m_configModified = !m_configuration.save();
    } catch (const Error&) {
        // A configuration that cannot be written keeps the previous language choice.
    }
}

// --- Manual editing --------------------------------------------------------------------

QString frmPrincipal::defaultEditorCommand()
{
    // Editors that can be asked to stay in the foreground until their window closes.
    static const char* const candidates[][2] = {
        {"gedit", "gedit --wait"},
        {"gnome-text-editor", "gnome-text-editor --standalone"},
        {"kate", "kate --block"},
        {"xed", "xed --wait"},
        {"pluma", "pluma"},
        {"mousepad", "mousepad --disable-server"},
        {"featherpad", "featherpad --standalone"},
        {"gvim", "gvim --nofork"},
        {"code", "code --wait"}};
    for (const auto& candidate : candidates) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(candidate[0])).isEmpty())
            return QString::fromLatin1(candidate[1]);
    }
    return QStringLiteral("xdg-open");
}

bool frmPrincipal::runEditorAndWait(const QString& command, const QString& file)
{
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    arguments << file;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return true;
}

void frmPrincipal::mnuEditionManuelle_Click()
{
    try {
        if (!CommitValue())
            return;
        QString editor = textOf(TokenUtils::GetValue(m_configSection, QStringLiteral("Editor")));
        if (editor.size() >= 2 && editor.startsWith(u'"') && editor.endsWith(u'"'))
            editor = editor.mid(1, editor.size() - 2);
        if (editor.isEmpty())
            editor = defaultEditorCommand();
        if (m_engModified) {
            SendMsg(1, QStringLiteral("MessageMustSaveBeforeEditing"));
            return;
        }
        showMinimized();
        const bool ran = m_runEditor(editor, m_engFilePath);
        showNormal();
        if (!ran) {
            SendMsg(2, QStringLiteral("MessageEditorNotStarted"), {editor});
            return;
        }
        // A file the editor left unreadable is reported; the tree held before stays.
        if (!loadEngFile(m_engFilePath))
            return;
        m_shownIndex = -1;
        lstParametres_Click();
    } catch (const Error& error) {
        showError(error);
    }
}

// --- Language menu, menu enabling, links -------------------------------------------------

void frmPrincipal::mnuLangueChoix_Click(int Index)
{
    try {
        for (QAction* choice : m_mnuLangueChoix)
            choice->setChecked(false);
        m_mnuLangueChoix[Index]->setChecked(true);
        m_currentLanguage = m_mnuLangueChoix[Index]->text();
        Load();
        const bool changed =
            TokenUtils::SetValue(m_configuration.tree(), QStringLiteral("Language Default"),
                                 OptionValue(m_currentLanguage), true, false);
        if (!m_configModified)
            m_configModified = changed;
    } catch (const Error& error) {
        showError(error);
    }
}

void frmPrincipal::mnuPopupButton_BeforeOpen(QMenu* /*Menu*/)
{
    const bool fileOpen = !m_engFilePath.isEmpty();
    m_mnuEditionManuelle->setEnabled(fileOpen);
    m_mnuEnregistrer->setEnabled(fileOpen);
    m_mnuEnregistrerSous->setEnabled(fileOpen);
}

void frmPrincipal::lblLienWeb_Click()
{
    ShellExecuteModule::OpenWithShell(m_lblLienWeb->text(), 3);
}

void frmPrincipal::lblLienEMail_Click()
{
    const QString subject =
        NLS_Specifique::ApplicationTitle() + u'.' + QString::number(KORVANE_VERSION_REVISION);
    ShellExecuteModule::OpenWithShell(QStringLiteral("mailto:") + m_lblLienEMail->text() +
                                          QStringLiteral("?subject=") +
                                          QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                                      3);
}

void frmPrincipal::keyPressEvent(QKeyEvent* event)
{
    // cmdQuitter is the window's cancel button: Escape presses it.
    if (event->matches(QKeySequence::Cancel)) {
        m_cmdQuitter->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click is the left button released over the label, as for a button.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = qobject_cast<QWidget*>(watched);
        if (mouse->button() != Qt::LeftButton || !label ||
            !label->rect().contains(mouse->position().toPoint()))
            return QWidget::eventFilter(watched, event);
        if (watched == m_lblLienWeb) {
            lblLienWeb_Click();
            return true;
        }
        if (watched == m_lblLienEMail) {
            lblLienEMail_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvane
