// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmPrincipal.h"

#include "controls/TagProperty.h"
#include "controls/Twips.h"
#include "controls/ctlPopupButton.h"
#include "controls/dlgDialog.h"
#include "editor/FindingsDialog.h"
#include "editor/ParameterEdit.h"
#include "editor/ParameterFilter.h"
#include "editor/ParameterListBox.h"
#include "editor/Traitement.h"
#include "editor/TreeFileWriter.h"
#include "feedback/LaunchCounter.h"
#include "feedback/LaunchSettings.h"
#include "lint/VehicleLinter.h"
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "shell/ShellExecuteModule.h"
#include "shell/mCreateAssociation.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/FileAttributes.h"
#include "util/System.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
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
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

namespace korvane {

namespace {

// The value area as the window is designed (twips): the value label's left edge and width,
// which anchor the editors, the note line and the description.
constexpr int kValueAreaLeft = 3480;
constexpr int kValueAreaWidth = 4455;

// The file dialogs' options: Open wants an existing folder; Save As asks before replacing a
// file and declines a read-only one. The other bits are those the program always passed.
constexpr qint32 kOpenDialogFlags =
    dlgDialog::HideReadOnly | dlgDialog::PathMustExist | dlgDialog::Explorer | dlgDialog::LongNames;
constexpr qint32 kSaveDialogFlags = dlgDialog::OverwritePrompt | dlgDialog::PathMustExist |
                                    dlgDialog::NoReadOnlyReturn | dlgDialog::NoTestFileCreate |
                                    dlgDialog::NoNetworkButton | dlgDialog::NoLongNames |
                                    dlgDialog::LongNames;
// The flags the program has always passed, bit for bit.
static_assert(kOpenDialogFlags == 2623492);
static_assert(kSaveDialogFlags == 2590722);

// The window's designed size, in twips; it opens at this size and is never smaller.
constexpr int kDesignedWidth = 8100;
constexpr int kDesignedHeight = 4305;
// The designed widths of the list and of the value area share a wider window's extra width.
constexpr int kListWidth = 3135;
constexpr int kValueWidth = 4455;
// The window's size and position, in the per-user settings.
const QString kGeometryKey = QStringLiteral("Window/Geometry");

QString textOf(const OptionValue& value)
{
    return TokenUtils::displayText(value);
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
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Opens at the designed size; the list and the value area grow with the window.
    const QSize designed(Twips::toPixels(kDesignedWidth), Twips::toPixels(kDesignedHeight));
    setMinimumSize(designed);
    resize(designed);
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
    // The search box takes the top of the list's designed place.
    m_txtFiltre = new QLineEdit(this);
    m_txtFiltre->setObjectName(QStringLiteral("txtFiltre"));
    m_txtFiltre->setClearButtonEnabled(true);
    m_txtFiltre->installEventFilter(this);
    m_lstParametres = new ParameterListBox(this);
    m_lstParametres->setObjectName(QStringLiteral("lstParametres"));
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
    // Notes about the value shown (not in this file, a unit not listed …): a grey line in
    // the value area, never a message box, so that walking the list stays quiet.
    m_lblNote = new QLabel(this);
    m_lblNote->setObjectName(QStringLiteral("lblNote"));
    m_lblNote->setForegroundRole(QPalette::PlaceholderText);
    m_lblNote->hide();

    m_cmdEnregistrer = button("cmdEnregistrer", QRect(), "InterfaceSave");
    m_cmdQuitter = button("cmdQuitter", QRect(), "InterfaceQuit");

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
        // The key is kept as for every item, but a separator shows no text: a text would
        // turn it into a labelled section in some styles.
        action->setProperty(TagProperty::Name, QStringLiteral("*InterfaceSeparator"));
    };
    m_mnuEditionManuelle = item("mnuEditionManuelle", "InterfaceManualEdition");
    m_mnuVerifier = item("mnuVerifier", "InterfaceCheck");
    separator("mnuBarre1");
    m_mnuOuvrir = item("mnuOuvrir", "InterfaceOpen");
    separator("mnuBarre2");
    m_mnuEnregistrer = item("mnuEnregistrer", "InterfaceSave");
    m_mnuEnregistrerSous = item("mnuEnregistrerSous", "InterfaceSaveAs");
    m_mnuEnregistrerStandard = item("mnuEnregistrerStandard", "InterfaceSaveStandard");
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

    // The menu's shortcuts work while the menu is closed: the window holds the items too.
    m_mnuOuvrir->setShortcut(QKeySequence::Open);
    m_mnuEnregistrer->setShortcut(QKeySequence::Save);
    // Not every desktop defines these two standard keys; these are the usual ones.
    m_mnuEnregistrerSous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_mnuQuitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addActions({m_mnuOuvrir, m_mnuEnregistrer, m_mnuEnregistrerSous, m_mnuQuitter});
    m_mnuRechercher = new QAction(this);
    m_mnuRechercher->setObjectName(QStringLiteral("mnuRechercher"));
    m_mnuRechercher->setShortcut(QKeySequence::Find);
    addAction(m_mnuRechercher);
    connect(m_mnuRechercher, &QAction::triggered, this, [this] {
        m_txtFiltre->setFocus(Qt::ShortcutFocusReason);
        m_txtFiltre->selectAll();
    });
    connect(m_txtFiltre, &QLineEdit::textChanged, this, &frmPrincipal::applyFilter);
    placeControls();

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
    // Only a change the user makes is stored: typing, or picking a choice or a unit.
    connect(m_txtValeur, &QLineEdit::textEdited, this, [this] { m_touched = true; });
    connect(m_cboValeur, &QComboBox::activated, this, [this] { m_touched = true; });
    connect(m_cmdEnregistrer, &QPushButton::clicked, this, &frmPrincipal::mnuEnregistrer_Click);
    connect(m_cmdQuitter, &QPushButton::clicked, this, &frmPrincipal::mnuQuitter_Click);
    connect(m_mnuOuvrir, &QAction::triggered, this, &frmPrincipal::mnuOuvrir_Click);
    connect(m_mnuEnregistrer, &QAction::triggered, this, &frmPrincipal::mnuEnregistrer_Click);
    connect(m_mnuEnregistrerSous, &QAction::triggered, this,
            &frmPrincipal::mnuEnregistrerSous_Click);
    connect(m_mnuEnregistrerStandard, &QAction::triggered, this,
            &frmPrincipal::mnuEnregistrerStandard_Click);
    connect(m_mnuEditionManuelle, &QAction::triggered, this,
            &frmPrincipal::mnuEditionManuelle_Click);
    connect(m_mnuVerifier, &QAction::triggered, this, &frmPrincipal::mnuVerifier_Click);
    connect(m_mnuQuitter, &QAction::triggered, this, &frmPrincipal::mnuQuitter_Click);
    connect(builtIn, &QAction::triggered, this, [this] { mnuLangueChoix_Click(0); });
    connect(m_mnuPopupButton, &ctlPopupButton::BeforeOpen, this,
            &frmPrincipal::mnuPopupButton_BeforeOpen);
}

QString frmPrincipal::GetMsg(const QString& key, const QVariantList& args) const
{
    return NLS_Support::instance().GetMsg(key, args);
}

void frmPrincipal::SendMsg(Console::Level level, const QString& key, const QVariantList& args) const
{
    NLS_Support::instance().SendMsg(level, key, args);
}

void frmPrincipal::showError(const Error& error)
{
    SendMsg(Console::Critical, QStringLiteral("MessageErrorNumber"),
            {error.number(), error.description()});
}

bool frmPrincipal::startUp(const QString& configurationPath, const QString& commandLine)
{
    m_configModified = false;
    m_configuration.load(configurationPath);
    m_configSection = m_configuration.configSection();
    m_languageSection = m_configuration.languageSection();

    QString builtInName;
    m_currentLanguage = NLS_Support::instance().Init(builtInName, m_languageSection);
    buildLanguageMenu(builtInName);
    Load();
    updateCaption();
    m_shownIndex = -1;
    restoreWindowGeometry();

    const QString appName = GetMsg(QStringLiteral("*AppName"));
    if (mCreateAssociation::CreateAssociation(QStringLiteral("eng"), appName,
                                              QCoreApplication::applicationFilePath(),
                                              QStringLiteral("Fichier ") + appName) != -1)
        SendMsg(Console::Critical, QStringLiteral("MessageErrorInAssociation"));

    m_mnuPopupButton->setMenu(m_mnuHiddenPopup);

    // May open the questionnaire in place of this window; start-up goes on behind it.
    LaunchCounter::countLaunch(this);

    if (commandLine.isEmpty()) {
        showNoFile();
        return true;
    }
    QString path = commandLine;
    // A command line opening with a quote is taken as quoted, its blanks after the end quote
    // aside.
    if (path.startsWith(u'"'))
        path = Quoting::unquotedFromOpening(System::TrimBlanks(commandLine).toString());
    if (FileAttributes::kindOf(System::NativePath(path)) == FileAttributes::Kind::Missing) {
        SendMsg(Console::Critical, QStringLiteral("MessageFileNotFound"), {path});
        return false;
    }
    if (!loadEngFile(path)) {
        // The reader's error was shown; the window stays open without a file.
        showNoFile();
        return true;
    }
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
    QString key = control->property(TagProperty::Name).toString();
    if (key.isEmpty()) {
        key = caption;
        control->setProperty(TagProperty::Name, key);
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
        // Windows owned by this one (the questionnaire, a message box) are not its controls;
        // the note shows a text of its own.
        if (control->isWindow() || control == m_lblNote)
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
            throw Error(ErrorNumber::UnexpectedKind, QStringLiteral("frmPrincipal.Load"),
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
    m_txtFiltre->setPlaceholderText(
        GetMsg(QStringLiteral("InterfaceFilter"),
               {m_mnuRechercher->shortcut().toString(QKeySequence::NativeText)}));
    placeLinkLabels();
    fillParameterList();
}

void frmPrincipal::fillParameterList()
{
    // Parameter names follow the language, so the list is filled again and sorted anew;
    // the parameter shown stays shown, and what the user typed stays.
    const int shownPosition = m_lstParametres->itemData(m_shownIndex);
    const int currentPosition = m_lstParametres->itemData(m_lstParametres->currentRow());
    const QSignalBlocker blocker(m_lstParametres);
    m_lstParametres->clear();
    Traitement::FillParameterList(m_configSection, *m_lstParametres);
    int shownRow = -1;
    for (int row = 0; row < m_lstParametres->count(); ++row) {
        const int position = m_lstParametres->itemData(row);
        if (position == currentPosition)
            m_lstParametres->setCurrentRow(row);
        if (position == shownPosition)
            shownRow = row;
    }
    if (m_shownIndex >= 0)
        m_shownIndex = shownRow;
    if (m_document.isOpen())
        markParameters();
    // What the user typed in the filter still narrows the new list.
    applyFilter();
    if (!m_edit || m_shownIndex < 0)
        return;
    const QString name = m_lstParametres->item(m_shownIndex)->text();
    const OptionValue definition = Traitement::definitionAt(m_configSection, shownPosition);
    m_edit.emplace(name, definition, m_document);
    // The note and the default hint speak the new language too.
    if (!m_touched) {
        showEdit();
    } else {
        m_txtDescription->setPlainText(m_edit->description());
        m_txtDescription->setVisible(!m_edit->description().isEmpty());
    }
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

int frmPrincipal::listGrowth() const
{
    const int extra = std::max(0, width() - Twips::toPixels(kDesignedWidth));
    return extra * kListWidth / (kListWidth + kValueWidth);
}

int frmPrincipal::valueGrowth() const
{
    return std::max(0, width() - Twips::toPixels(kDesignedWidth)) - listGrowth();
}

int frmPrincipal::heightGrowth() const
{
    return std::max(0, height() - Twips::toPixels(kDesignedHeight));
}

void frmPrincipal::placeControls()
{
    // The designed places, in twips, with what a larger window adds: the list grows down
    // and to the right, the value area moves right with it and grows, the buttons keep to
    // the bottom right corner.
    const int list = listGrowth();
    const int value = valueGrowth();
    const int down = heightGrowth();
    m_lblTitre->setGeometry(Twips::rect(1560, 120, 6375, 255).adjusted(0, 0, list + value, 0));
    m_lblAideParametres->setGeometry(Twips::rect(120, 600, 3135, 255).adjusted(0, 0, list, 0));
    m_txtFiltre->setGeometry(Twips::rect(120, 840, 3135, 285).adjusted(0, 0, list, 0));
    m_lstParametres->setGeometry(Twips::rect(120, 1200, 3135, 3015).adjusted(0, 0, list, down));
    m_lblAideValeur->setGeometry(
        Twips::rect(3480, 1320, 4455, 255).adjusted(list, 0, list + value, 0));
    m_cmdEnregistrer->setGeometry(
        Twips::rect(5160, 3840, 1335, 375).translated(list + value, down));
    m_cmdQuitter->setGeometry(Twips::rect(6600, 3840, 1335, 375).translated(list + value, down));
    // Without a parameter shown the value area is hidden and keeps its designed places.
    if (m_edit) {
        const ParameterEdit::Editor editor = m_edit->editor();
        arrangeEditors(editor == ParameterEdit::Editor::Choices,
                       editor == ParameterEdit::Editor::NumberAndUnit,
                       editor == ParameterEdit::Editor::File);
        showNote(m_lblNote->text());
    }
    placeLinkLabels();
}

void frmPrincipal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void frmPrincipal::restoreWindowGeometry()
{
    const QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    // Nothing stored, or a stored value that cannot be read: the designed size stays.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void frmPrincipal::saveWindowGeometry() const
{
    QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    settings.setValue(kGeometryKey, saveGeometry());
    settings.sync();
}

void frmPrincipal::applyFilter()
{
    const ParameterFilter filter(m_txtFiltre->text());
    // Hiding rows leaves the current parameter and its value as they are: nothing is
    // committed until the user moves to another parameter.
    m_lstParametres->applyFilter(filter, [this](int position) {
        return ParameterEdit::descriptionOf(Traitement::definitionAt(m_configSection, position));
    });
}

void frmPrincipal::enterList()
{
    m_lstParametres->setFocus(Qt::OtherFocusReason);
    const int current = m_lstParametres->currentRow();
    if (current >= 0 && !m_lstParametres->isRowHidden(current))
        return;
    const int first = m_lstParametres->firstShownParameter();
    if (first < 0)
        return;
    // Choosing another parameter commits the value shown, as a click does.
    m_lstParametres->setCurrentRow(first);
    // A refused value keeps the user on it, in its editor.
    if (m_lstParametres->currentRow() != first) {
        if (m_txtValeur->isVisible())
            m_txtValeur->setFocus(Qt::OtherFocusReason);
        else
            m_cboValeur->setFocus(Qt::OtherFocusReason);
    }
}

void frmPrincipal::showNoFile()
{
    m_document = VehicleDocument();
    m_findings.clear();
    m_edit.reset();
    m_touched = false;
    updateCaption();
    m_lstParametres->setEnabled(false);
    m_cmdEnregistrer->setEnabled(false);
    // The menu's shortcuts follow the items' state while the menu is closed.
    mnuPopupButton_BeforeOpen(m_mnuHiddenPopup);
    for (QWidget* w : {static_cast<QWidget*>(m_lblAideValeur), static_cast<QWidget*>(m_txtValeur),
                       static_cast<QWidget*>(m_cboValeur), static_cast<QWidget*>(m_cmdValeur),
                       static_cast<QWidget*>(m_txtDescription), static_cast<QWidget*>(m_lblNote)})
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
    // An empty list has no first item to select; a header is never selected.
    const int first = m_lstParametres->firstShownParameter();
    if (first >= 0)
        m_lstParametres->setCurrentRow(first);
}

bool frmPrincipal::loadEngFile(const QString& path)
{
    try {
        VehicleDocument document;
        document.open(path);
        m_document = std::move(document);
        m_edit.reset();
        m_touched = false;
        m_shownIndex = -1;
        markParameters();
        updateCaption();
        mnuPopupButton_BeforeOpen(m_mnuHiddenPopup);
        checkFile();
        return true;
    } catch (const Error& error) {
        showError(error);
        return false;
    }
}

void frmPrincipal::markParameters()
{
    // Parameters of a block the file does not have (engine values in a wagon) are greyed.
    const QColor greyed = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < m_lstParametres->count(); ++row) {
        if (m_lstParametres->isHeader(row))
            continue;
        QListWidgetItem* item = m_lstParametres->item(row);
        bool applies = true;
        try {
            const ParameterEdit edit(
                item->text(),
                Traitement::definitionAt(m_configSection, m_lstParametres->itemData(row)),
                m_document);
            applies = edit.origin() != ParameterEdit::Origin::NoBlock;
        } catch (const Error&) {
            // A faulty definition is reported when the parameter is shown.
        }
        item->setData(Qt::ForegroundRole, applies ? QVariant() : QVariant(greyed));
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
    if (row < 0 || m_lstParametres->isHeader(row) || !m_document.isOpen())
        return false;
    m_edit.reset();
    m_touched = false;
    m_shownIndex = row;
    m_edit.emplace(m_lstParametres->item(row)->text(),
                   Traitement::definitionAt(m_configSection, m_lstParametres->itemData(row)),
                   m_document);
    showEdit();
    return true;
}

void frmPrincipal::showEdit()
{
    const ParameterEdit& edit = *m_edit;
    m_txtDescription->setPlainText(edit.description());
    m_txtDescription->setVisible(!edit.description().isEmpty());

    const ParameterEdit::Editor editor = edit.editor();
    const bool hasValues = editor == ParameterEdit::Editor::Choices;
    const bool hasUnits = editor == ParameterEdit::Editor::NumberAndUnit;
    const bool isFile = editor == ParameterEdit::Editor::File;
    const bool none = editor == ParameterEdit::Editor::None;
    arrangeEditors(hasValues, hasUnits, isFile);

    m_cboValeur->clear();
    m_cboValeur->addItems(edit.choices());
    m_cboValeur->setCurrentIndex(edit.choice());
    m_txtValeur->setText(edit.text());
    // The configuration's default is a hint where the file has no value, never a value.
    const QString hint =
        edit.defaultText().isEmpty() || edit.origin() == ParameterEdit::Origin::File
            ? QString()
            : GetMsg(QStringLiteral("MessageDefaultHint"), {edit.defaultText()});
    m_txtValeur->setPlaceholderText(hint);
    m_cboValeur->setPlaceholderText(hint);

    // A value the file inherits from an included file is shown greyed.
    QPalette palette = this->palette();
    if (!edit.inheritedFrom().isEmpty()) {
        palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::PlaceholderText));
    }
    m_txtValeur->setPalette(palette);
    m_cboValeur->setPalette(palette);

    m_cboValeur->setVisible(hasValues || hasUnits);
    m_txtValeur->setVisible(!hasValues && !none);
    m_cmdValeur->setVisible(isFile);
    for (QWidget* w : {static_cast<QWidget*>(m_txtValeur), static_cast<QWidget*>(m_cboValeur),
                       static_cast<QWidget*>(m_cmdValeur)})
        w->setEnabled(edit.canStore());

    showNote(edit.note().isEmpty() ? QString() : GetMsg(edit.note().key, edit.note().args));
}

void frmPrincipal::checkFile()
{
    // The file as it stands on disk, checked as korvane-cli check does.
    try {
        m_findings = VehicleLinter(m_configSection).checkFile(m_document.path());
    } catch (const Error&) {
        m_findings.clear(); // read a moment ago; gone since: nothing to say about it
    }
}

void frmPrincipal::mnuVerifier_Click()
{
    if (!m_document.isOpen())
        return;
    FindingsDialog dialog(this,
                          m_findings.isEmpty()
                              ? GetMsg(QStringLiteral("MessageNoFindings"))
                              : GetMsg(QStringLiteral("MessageFindingsCount"), {m_findings.size()}),
                          {GetMsg(QStringLiteral("InterfaceFindingLine")),
                           GetMsg(QStringLiteral("InterfaceFindingColumn")),
                           GetMsg(QStringLiteral("InterfaceFindingMessage"))},
                          m_findings);
    dialog.present();
}

void frmPrincipal::showNote(const QString& ownNote)
{
    // A value's own note first; otherwise the line says how many findings the file has.
    const QString text = !ownNote.isEmpty() || m_findings.isEmpty()
                             ? ownNote
                             : GetMsg(QStringLiteral("MessageFindingsCount"), {m_findings.size()});
    // Twips, as the window is designed: the note takes the top of the description's place.
    const int left = kValueAreaLeft;
    const int width = kValueAreaWidth;
    const int noteTop = 1920;
    const int noteHeight = 255;
    const int descriptionTop = 2040;
    const int descriptionBottom = 3735;
    const int gap = 60;
    m_lblNote->setText(text);
    m_lblNote->setToolTip(text);
    m_lblNote->setVisible(!text.isEmpty());
    const int list = listGrowth();
    const int value = valueGrowth();
    m_lblNote->setGeometry(
        Twips::rect(left, noteTop, width, noteHeight).adjusted(list, 0, list + value, 0));
    const int top = text.isEmpty() ? descriptionTop : noteTop + noteHeight + gap;
    m_txtDescription->setGeometry(Twips::rect(left, top, width, descriptionBottom - top)
                                      .adjusted(list, 0, list + value, heightGrowth()));
}

void frmPrincipal::arrangeEditors(bool hasValues, bool hasUnits, bool isFile)
{
    // Twips, as the window is designed; the value label anchors the editors.
    const int left = kValueAreaLeft;
    const int width = kValueAreaWidth;
    const int gap = 120;
    const int top = 1560;
    const int textHeight = 285;
    const int comboHeight = 315;
    const int buttonWidth = 615;
    const int unitsWidth = 1000;
    // In a larger window the area moves right with the list; the text box takes the
    // extra width, the unit list and the file button keep theirs at its right.
    const int shift = listGrowth();
    const int grow = valueGrowth();
    if (hasValues) {
        m_cboValeur->setGeometry(
            Twips::rect(left, top, width, comboHeight).adjusted(shift, 0, shift + grow, 0));
    } else if (hasUnits) {
        const int textWidth = width - unitsWidth - gap;
        m_txtValeur->setGeometry(
            Twips::rect(left, top, textWidth, textHeight).adjusted(shift, 0, shift + grow, 0));
        m_cboValeur->setGeometry(Twips::rect(left + textWidth + gap, top, unitsWidth, comboHeight)
                                     .translated(shift + grow, 0));
    } else if (isFile) {
        const int textWidth = width - buttonWidth - gap;
        m_txtValeur->setGeometry(
            Twips::rect(left, top, textWidth, textHeight).adjusted(shift, 0, shift + grow, 0));
        m_cmdValeur->setGeometry(Twips::rect(left + textWidth + gap, top, buttonWidth, textHeight)
                                     .translated(shift + grow, 0));
    } else {
        m_txtValeur->setGeometry(
            Twips::rect(left, top, width, textHeight).adjusted(shift, 0, shift + grow, 0));
    }
}

// --- Checking and storing a value ----------------------------------------------------

bool frmPrincipal::GetDouble(const QString& Data, double& Value)
{
    return ParameterEdit::readNumber(Data, &Value);
}

void frmPrincipal::putSelectionBack()
{
    // Back to the parameter being edited; the click this raises does nothing.
    m_commitEnabled = false;
    m_lstParametres->setCurrentRow(m_shownIndex);
    m_commitEnabled = true;
}

bool frmPrincipal::CommitValue()
{
    // Only what the user changed is stored: a value merely shown is never written.
    if (!m_document.isOpen() || !m_edit || !m_touched)
        return true;
    if (!m_commitEnabled)
        return false;

    const QString text = m_txtValeur->text();
    const int choice = m_cboValeur->currentIndex();
    ParameterEdit::Result result = m_edit->commit(m_document, text, choice);
    if (result.outcome == ParameterEdit::Outcome::NeedsConfirmation) {
        if (m_askYesNo(GetMsg(result.reason.key, result.reason.args)))
            result = m_edit->commit(m_document, text, choice, true);
        else
            result.outcome = ParameterEdit::Outcome::Rejected;
    } else if (result.outcome == ParameterEdit::Outcome::Rejected) {
        SendMsg(Console::Critical, result.reason.key, result.reason.args);
    }
    if (result.outcome == ParameterEdit::Outcome::Rejected) {
        putSelectionBack();
        return false;
    }
    if (result.outcome == ParameterEdit::Outcome::NotStored)
        SendMsg(Console::Warning, result.reason.key, result.reason.args);
    m_touched = false;
    updateCaption();
    // What is shown now comes from the tree, as the file will hold it.
    if (result.outcome == ParameterEdit::Outcome::Stored) {
        const int row = m_shownIndex >= 0 ? m_shownIndex : m_lstParametres->currentRow();
        if (row >= 0 && row == m_lstParametres->currentRow()) {
            m_edit = m_edit->over(m_document);
            showEdit();
        }
    }
    return true;
}

// --- File dialog -----------------------------------------------------------------------

dlgDialog* frmPrincipal::fileDialog()
{
    if (!m_fileDialog)
        m_fileDialog = new dlgDialog();
    return m_fileDialog;
}

std::optional<QString> frmPrincipal::askForFile(FileDialogKind kind, const QString& folder,
                                                const QString& fileName, const QString& description,
                                                const QString& pattern)
{
    dlgDialog* dialog = fileDialog();
    dialog->setFlags(kind == FileDialogKind::Save ? kSaveDialogFlags : kOpenDialogFlags);
    dialog->setInitDir(folder);
    dialog->setFileName(fileName);
    dialog->setFilter(description + u'|' + pattern + u'|' +
                      GetMsg(QStringLiteral("DialogAllFiles")) + QStringLiteral("|*.*"));
    dialog->setFilterIndex(0);
    dialog->setCancelError(true);
    try {
        if (kind == FileDialogKind::Save)
            dialog->ShowSave();
        else
            dialog->ShowOpen();
    } catch (const Error& error) {
        // Only a cancel is no failure: any other error of the dialog reaches the user.
        if (!error.is(ErrorNumber::CancelSelected))
            throw;
        return std::nullopt;
    }
    return dialog->FileName();
}

void frmPrincipal::cmdValeur_Click()
{
    try {
        if (!m_edit)
            return;
        const QString ext = m_edit->extension();
        const std::optional<QString> chosen =
            askForFile(FileDialogKind::Open, m_document.folder(), QString(),
                       m_edit->name() + QStringLiteral(" (") + ext + u')', ext);
        if (!chosen)
            return;
        m_txtValeur->setText(m_edit->chosenFileText(m_document, *chosen));
        m_touched = true;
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
            SendMsg(Console::Warning, QStringLiteral("MessageOpenCanceled"));
            return;
        }
        if (m_document.isModified() && m_askYesNo(GetMsg(QStringLiteral("MessageSaveChanges"))))
            save();

        const QString current = m_document.path();
        QString x = System::GetExtension(current).mid(1);
        if (x.isEmpty())
            x = QStringLiteral("eng");
        const std::optional<QString> chosen = askForFile(
            FileDialogKind::Open, System::GetPathName(current), System::GetFileName(current),
            GetMsg(QStringLiteral("DialogFiles"), {x}), QStringLiteral("*.") + x);
        if (!chosen) {
            SendMsg(Console::Information, QStringLiteral("MessageOpenCanceled"));
            return;
        }
        // A file that cannot be read leaves the open one as it was, under its own name.
        if (!loadEngFile(*chosen))
            return;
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
        SendMsg(Console::Warning, QStringLiteral("MessageNotSaved"));
        return false;
    }
    if (!m_document.isModified()) {
        SendMsg(Console::Information, QStringLiteral("MessageSaveDone"));
        return true;
    }
    // A file that no longer exists is written again.
    if (VehicleDocument::isReadOnly(m_document.path())) {
        mnuEnregistrerSous_Click();
        return !m_document.isModified();
    }
    QString reason;
    const bool ok = runSave([this] { return m_document.save(); }, &reason);
    updateCaption();
    if (ok) {
        checkFile();
        if (m_edit && !m_touched)
            showEdit();
    }
    reportSave(ok, reason);
    return ok;
}

bool frmPrincipal::runSave(const std::function<bool()>& write, QString* reason)
{
    reason->clear();
    try {
        const bool ok = write();
        if (!ok)
            *reason = m_document.writeError();
        return ok;
    } catch (const Error& error) {
        // The backup could not be made, so nothing was written.
        *reason = error.description();
        return false;
    }
}

void frmPrincipal::reportSave(bool ok, const QString& reason) const
{
    if (ok)
        SendMsg(Console::Information, QStringLiteral("MessageSaveDone"));
    else if (reason.isEmpty())
        SendMsg(Console::Warning, QStringLiteral("MessageSaveError"));
    else
        SendMsg(Console::Warning, QStringLiteral("MessageSaveFailed"),
                {QDir::toNativeSeparators(m_document.path()), reason});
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
            SendMsg(Console::Warning, QStringLiteral("MessageNotSaved"));
            return;
        }
        const QString current = m_document.path();
        const QString e = System::GetExtension(current);
        const QString x = e.mid(1);
        const std::optional<QString> chosen = askForFile(
            FileDialogKind::Save, System::GetPathName(current), System::GetFileName(current),
            GetMsg(QStringLiteral("DialogFiles"), {x}), QStringLiteral("*") + e);
        if (!chosen) {
            SendMsg(Console::Information, QStringLiteral("MessageSaveCanceled"));
            return;
        }
        QString reason;
        const bool ok = runSave([&] { return m_document.saveAs(*chosen); }, &reason);
        updateCaption();
        // The names inside the tree changed: what is shown comes from the tree again.
        if (m_edit && m_shownIndex >= 0) {
            m_edit = m_edit->over(m_document);
            showEdit();
        }
        reportSave(ok, reason);
    } catch (const Error& error) {
        showError(error);
    }
}

void frmPrincipal::mnuEnregistrerStandard_Click()
{
    try {
        if (!CommitValue()) {
            SendMsg(Console::Warning, QStringLiteral("MessageNotSaved"));
            return;
        }
        if (!m_document.isOpen())
            return;
        // Written whether or not the tree changed: the layout is what the user asks to
        // change. A file this user may not write is left alone, as Save would leave it.
        bool ok = false;
        QString reason;
        if (!VehicleDocument::isReadOnly(m_document.path()))
            ok = runSave([this] { return m_document.saveInStandardLayout(); }, &reason);
        reportSave(ok, reason);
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
        saveWindowGeometry();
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
    if (m_lstParametres->currentRow() < 0 || !committed || !m_document.isModified())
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

void frmPrincipal::updateCaption()
{
    // The application first, then the file; the mark shows while changes are unsaved.
    QString title = NLS_Specifique::ApplicationTitle();
    if (m_document.isOpen())
        title += QStringLiteral(" \u2014 ") + QFileInfo(m_document.path()).fileName() +
                 QStringLiteral("[*]");
    setWindowTitle(title);
    setWindowModified(m_document.isModified());
}

bool frmPrincipal::runEditorAndWait(const QString& command, const QString& file)
{
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    arguments << file;
    // The window keeps painting while the editor runs.
    try {
        System::WaitForShell(program, arguments);
    } catch (const Error&) {
        return false; // could not be started
    }
    return true;
}

void frmPrincipal::mnuEditionManuelle_Click()
{
    try {
        if (!CommitValue())
            return;
        QString editor = textOf(TokenUtils::GetValue(m_configSection, QStringLiteral("Editor")));
        editor = Quoting::unquoted(editor);
        if (editor.isEmpty())
            editor = defaultEditorCommand();
        if (m_document.isModified()) {
            SendMsg(Console::Warning, QStringLiteral("MessageMustSaveBeforeEditing"));
            return;
        }
        showMinimized();
        const QString path = m_document.path();
        const bool ran = m_runEditor(editor, path);
        showNormal();
        if (!ran) {
            SendMsg(Console::Critical, QStringLiteral("MessageEditorNotStarted"), {editor});
            return;
        }
        // A file the editor left unreadable is reported; the tree held before stays.
        if (!loadEngFile(path))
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
    const bool fileOpen = m_document.isOpen();
    m_mnuEditionManuelle->setEnabled(fileOpen);
    m_mnuVerifier->setEnabled(fileOpen);
    m_mnuEnregistrer->setEnabled(fileOpen);
    m_mnuEnregistrerSous->setEnabled(fileOpen);
    m_mnuEnregistrerStandard->setEnabled(fileOpen);
}

void frmPrincipal::lblLienWeb_Click()
{
    ShellExecuteModule::OpenWithShell(m_lblLienWeb->text(), ShellExecuteModule::ShowMaximized);
}

void frmPrincipal::lblLienEMail_Click()
{
    const QString subject =
        NLS_Specifique::ApplicationTitle() + u'.' + QString::number(KORVANE_VERSION_REVISION);
    ShellExecuteModule::OpenWithShell(QStringLiteral("mailto:") + m_lblLienEMail->text() +
                                          QStringLiteral("?subject=") +
                                          QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                                      ShellExecuteModule::ShowMaximized);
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
    if (watched == m_txtFiltre && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape first empties the search box; in an empty one it quits as anywhere else.
        if (key->matches(QKeySequence::Cancel) && !m_txtFiltre->text().isEmpty()) {
            m_txtFiltre->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            enterList();
            return true;
        }
    }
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
