// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ConfigurationFile.h"
#include "editor/ParameterEdit.h"
#include "editor/VehicleDocument.h"
#include "lint/LintFinding.h"
#include "nls/Console.h"
#include "text/OptionValue.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;

namespace korvane {

class ParameterListBox;
class ctlPopupButton;
class dlgDialog;
class Error;

// The main window: the open .eng file, its parameters as the configuration describes
// them, the value editors, the menu and the language choice.
class frmPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit frmPrincipal(QWidget* parent = nullptr);
    ~frmPrincipal() override;

    // The start-up sequence. `configurationPath` is Configuration.txt in the program's
    // folder; `commandLine` the text after the program name. Returns false when the
    // program must end (the file named on the command line does not exist).
    bool startUp(const QString& configurationPath, const QString& commandLine);

    // Applies the current language's texts to every control.
    void Load();

    // The number test of "double" and "integer" values.
    static bool GetDouble(const QString& Data, double& Value);

    // Checks the value being edited and stores it in the tree when the user changed it.
    // False: the value was rejected and the caller must not go on.
    bool CommitValue();

    // Yes/No questions go through this; tests answer them.
    using QuestionHandler = std::function<bool(const QString& text)>;
    void setQuestionHandler(QuestionHandler handler) { m_askYesNo = std::move(handler); }
    // Runs the external editor on a file and returns when it has ended; false when it
    // could not be started. Tests may replace it.
    using EditorRunner = std::function<bool(const QString& command, const QString& file)>;
    void setEditorRunner(EditorRunner runner) { m_runEditor = std::move(runner); }

    const QString& engFilePath() const { return m_document.path(); }
    const OptionValue& engTree() const { return m_document.tree(); }
    bool engModified() const { return m_document.isModified(); }
    const VehicleDocument& document() const { return m_document; }
    // The findings of the open file as last saved or opened.
    const QList<LintFinding>& findings() const { return m_findings; }
    // The parameter shown, if any.
    const ParameterEdit* currentEdit() const { return m_edit ? &*m_edit : nullptr; }
    bool configModified() const { return m_configModified; }
    const QString& currentLanguage() const { return m_currentLanguage; }
    int shownIndex() const { return m_shownIndex; }
    dlgDialog* fileDialog();

    // The editor started for manual editing when the configuration names none.
    static QString defaultEditorCommand();
    // Runs `command` (program and arguments, never through a shell) with `file` as one
    // more argument and waits until it ends.
    static bool runEditorAndWait(const QString& command, const QString& file);

public slots:
    void lstParametres_Click();
    void cmdValeur_Click();
    void mnuOuvrir_Click();
    void mnuEnregistrer_Click();
    void mnuEnregistrerSous_Click();
    // Writes the open file in the standard layout (one entry per line, tab indentation,
    // CR LF) instead of keeping its author's layout as Save does.
    void mnuEnregistrerStandard_Click();
    void mnuEditionManuelle_Click();
    void mnuVerifier_Click();
    void mnuLangueChoix_Click(int Index);
    void mnuPopupButton_BeforeOpen(QMenu* Menu);
    void mnuQuitter_Click();
    void lblLienWeb_Click();
    void lblLienEMail_Click();

signals:
    // Closing has run its save prompt and written the configuration back.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildLanguageMenu(const QString& builtInName);
    void applyCaption(QObject* control, const QString& caption);
    void placeLinkLabels();
    // What a window larger than designed adds, in pixels, to the list's width, to the value
    // area's width and to the heights.
    int listGrowth() const;
    int valueGrowth() const;
    int heightGrowth() const;
    void placeControls();
    void restoreWindowGeometry();
    void saveWindowGeometry() const;
    // Shows only the parameters matching the search box.
    void applyFilter();
    // Down in the search box: into the list, on a shown parameter.
    void enterList();
    void showNoFile();
    void showFileControls();
    bool showParameter();
    void showEdit();
    void showNote(const QString& text);
    void checkFile();
    void markParameters();
    void fillParameterList();
    void putSelectionBack();
    // "Korvane v1.0 — FILE" with a mark while changes are unsaved.
    void updateCaption();
    void arrangeEditors(bool hasValues, bool hasUnits, bool isFile);
    void selectFirstParameter();
    bool loadEngFile(const QString& path);
    bool save();
    // Runs one of the document's saves; false with the system's reason when it failed
    // (an empty reason when the system gave none).
    bool runSave(const std::function<bool()>& write, QString* reason);
    // Says how a save went; a failure with its reason when there is one.
    void reportSave(bool ok, const QString& reason) const;
    enum class FileDialogKind
    {
        Open,
        Save
    };
    // The file dialog with the window's settings, a filter for `pattern` and one for all
    // files: the file chosen, nothing when the user cancelled. Any other failure of the
    // dialog is raised.
    std::optional<QString> askForFile(FileDialogKind kind, const QString& folder,
                                      const QString& fileName, const QString& description,
                                      const QString& pattern);
    void queryUnload();
    void unload();
    void showError(const Error& error);

    QString GetMsg(const QString& key, const QVariantList& args = {}) const;
    void SendMsg(Console::Level level, const QString& key, const QVariantList& args = {}) const;

    // Controls, named as the window's design names them.
    ctlPopupButton* m_mnuPopupButton = nullptr;
    QLabel* m_lblTitre = nullptr;
    QLabel* m_lblLienWeb = nullptr;
    QLabel* m_lblLienEMail = nullptr;
    QLabel* m_lblAideParametres = nullptr;
    QLineEdit* m_txtFiltre = nullptr;
    ParameterListBox* m_lstParametres = nullptr;
    QLabel* m_lblAideValeur = nullptr;
    QLineEdit* m_txtValeur = nullptr;
    QComboBox* m_cboValeur = nullptr;
    QPushButton* m_cmdValeur = nullptr;
    QPlainTextEdit* m_txtDescription = nullptr;
    QLabel* m_lblNote = nullptr;
    QPushButton* m_cmdEnregistrer = nullptr;
    QPushButton* m_cmdQuitter = nullptr;

    QMenu* m_mnuHiddenPopup = nullptr;
    QMenu* m_mnuLangue = nullptr;
    QAction* m_mnuEditionManuelle = nullptr;
    QAction* m_mnuVerifier = nullptr;
    QAction* m_mnuOuvrir = nullptr;
    QAction* m_mnuEnregistrer = nullptr;
    QAction* m_mnuEnregistrerSous = nullptr;
    QAction* m_mnuEnregistrerStandard = nullptr;
    QAction* m_mnuQuitter = nullptr;
    QAction* m_mnuRechercher = nullptr; // Ctrl+F: to the search box
    QList<QAction*> m_mnuLangueChoix;

    // State of the open file and of the configuration.
    ConfigurationFile m_configuration;
    QString m_currentLanguage;
    bool m_configModified = false;
    OptionValue m_configSection;
    OptionValue m_languageSection;
    VehicleDocument m_document;
    std::optional<ParameterEdit> m_edit; // the parameter shown
    QList<LintFinding> m_findings;
    bool m_touched = false; // the user changed the value shown
    int m_shownIndex = -1;
    dlgDialog* m_fileDialog = nullptr;
    bool m_commitEnabled = true; // false only while a refused value puts the selection back
    bool m_unloaded = false;

    QuestionHandler m_askYesNo;
    EditorRunner m_runEditor;
};

} // namespace korvane
