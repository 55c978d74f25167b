// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordingSink.h"
#include "TestFiles.h"
#include "controls/dlgDialog.h"
#include "editor/ParameterListBox.h"
#include "editor/frmPrincipal.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "util/Error.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace korvane {

// One main window over files in a temporary folder. Every notice is recorded, every Yes/No
// question and file dialog is answered from the lists the test fills in, so that nothing
// modal ever opens. The desktop association written at start-up goes to folders of its own.
class MainWindowHarness
{
public:
    // What a file dialog was asked to show.
    struct DialogSeen
    {
        QFileDialog::AcceptMode mode;
        QStringList nameFilters;
        QString directory;
        QStringList selectedFiles;
    };

    MainWindowHarness()
        : m_previousDataHome(qgetenv("XDG_DATA_HOME")),
          m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir(m_xdg.path()).mkpath(QStringLiteral("data"));
        QDir(m_xdg.path()).mkpath(QStringLiteral("config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_xdg.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_xdg.filePath(QStringLiteral("config"))));
        dlgDialog::setPresenter([this](QFileDialog& dialog) -> std::optional<QString> {
            dialogs.append({dialog.acceptMode(), dialog.nameFilters(),
                            dialog.directory().absolutePath(), dialog.selectedFiles()});
            if (dialogAnswers.isEmpty()) {
                unexpected << QStringLiteral("file dialog");
                return std::nullopt;
            }
            return dialogAnswers.takeFirst();
        });
    }

    ~MainWindowHarness()
    {
        m_window.reset();
        dlgDialog::setPresenter({});
        qputenv("XDG_DATA_HOME", m_previousDataHome);
        qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
    }

    MainWindowHarness(const MainWindowHarness&) = delete;
    MainWindowHarness& operator=(const MainWindowHarness&) = delete;

    // The folder holding the test's files; "Configuration.txt" there is the configuration.
    QString path(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }
    QString configurationPath() const { return path(QStringLiteral("Configuration.txt")); }
    QString xdgDataHome() const { return m_xdg.filePath(QStringLiteral("data")); }

    static QString fixture(const QString& name)
    {
        return QStringLiteral(KORVANE_TEST_DATA "/editor/") + name;
    }

    static QByteArray readBytes(const QString& file) { return test::bytesOf(file); }

    // Writes bytes to a file of the test folder (sub-folders are made) and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString target = path(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile f(target);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return target;
    }

    // Copies a fixture into the test folder, replacing each "@NAME@" of `fill`.
    QString copyFixture(const QString& fixtureName, const QString& name,
                        const QMap<QString, QString>& fill = {}) const
    {
        QByteArray bytes = readBytes(fixture(fixtureName));
        for (auto it = fill.cbegin(); it != fill.cend(); ++it)
            bytes.replace(QByteArray('@' + it.key().toUtf8() + '@'), it.value().toUtf8());
        return writeFile(name, bytes);
    }

    // The usual set-up: the window configuration, Loco.eng and the files its file
    // parameters name. Returns the path of Loco.eng.
    QString prepareLoco(const QString& editor = QString())
    {
        copyFixture(QStringLiteral("Window.txt"), QStringLiteral("Configuration.txt"),
                    {{QStringLiteral("EDITOR"), editor}});
        writeFile(QStringLiteral("Loco.s"), "shape");
        writeFile(QStringLiteral("SOUND/Loco.sms"), "sound");
        return copyFixture(QStringLiteral("Loco.eng"), QStringLiteral("Loco.eng"));
    }

    // Builds the window, runs its start-up and shows it. The result is startUp's.
    bool start(const QString& commandLine = QString())
    {
        m_window = std::make_unique<frmPrincipal>();
        m_window->setQuestionHandler([this](const QString& text) {
            questions << text;
            if (answers.isEmpty()) {
                unexpected << QStringLiteral("question: ") + text;
                return false;
            }
            return answers.takeFirst();
        });
        const bool started = m_window->startUp(configurationPath(), commandLine);
        if (started)
            m_window->show();
        return started;
    }

    frmPrincipal& window() { return *m_window; }
    bool hasWindow() const { return m_window != nullptr; }

    template <typename T> T* control(const char* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    QListWidget* list() { return control<QListWidget>("lstParametres"); }
    QLineEdit* txtValeur() { return control<QLineEdit>("txtValeur"); }
    QComboBox* cboValeur() { return control<QComboBox>("cboValeur"); }
    QPushButton* cmdValeur() { return control<QPushButton>("cmdValeur"); }
    QPlainTextEdit* txtDescription() { return control<QPlainTextEdit>("txtDescription"); }
    QLabel* lblAideValeur() { return control<QLabel>("lblAideValeur"); }
    QPushButton* cmdEnregistrer() { return control<QPushButton>("cmdEnregistrer"); }

    // The row of a parameter; a group header of the same text is not it.
    int rowOf(const QString& parameter)
    {
        for (QListWidgetItem* item : list()->findItems(parameter, Qt::MatchExactly)) {
            const int row = list()->row(item);
            if (!isHeader(row))
                return row;
        }
        return -1;
    }
    bool isHeader(int row)
    {
        const auto* box = qobject_cast<ParameterListBox*>(list());
        return box && box->isHeader(row);
    }

    // Selects a parameter as the program does, which commits the one shown.
    bool select(const QString& parameter)
    {
        const int row = rowOf(parameter);
        if (row < 0)
            return false;
        list()->setCurrentRow(row);
        return true;
    }

    // Types into the value box as the user does, replacing its text; only a value the
    // user changed is stored.
    void typeValue(const QString& text)
    {
        // Editing calls, unlike setText, count as the user's editing (textEdited).
        QLineEdit* box = txtValeur();
        if (!box->isEnabled())
            return;
        box->selectAll();
        if (text.isEmpty())
            box->del();
        else
            box->insert(text);
    }

    // Picks a choice or a unit in the drop-down list as the user does.
    void pickChoice(int index)
    {
        cboValeur()->setCurrentIndex(index);
        emit cboValeur()->activated(index);
    }

    QString currentParameter()
    {
        QListWidgetItem* item = list()->currentItem();
        return item ? item->text() : QString();
    }

    // The display text stored at a key path of the open file; "<none>" when absent.
    QString stored(const QString& key)
    {
        const OptionValue value =
            TokenUtils::GetValue(m_window->engTree(), key, OptionValue::null());
        return value.isNull() ? QStringLiteral("<none>") : TokenUtils::displayText(value);
    }

    // The value at a key path of a file on disk; "<none>" when absent.
    static QString storedOnDisk(const QString& file, const QString& key)
    {
        const OptionValue value =
            TokenUtils::GetValue(TokenUtils::ReadFile(file, true), key, OptionValue::null());
        return value.isNull() ? QStringLiteral("<none>") : TokenUtils::displayText(value);
    }

    static QString message(const QString& key, const QVariantList& args = {})
    {
        return NLS_Support::instance().GetMsg(key, args);
    }

    // "level:text" for every notice shown so far.
    QStringList notices() const
    {
        QStringList shown;
        for (const RecordingSink::Notice& notice : sink.notices)
            shown << QStringLiteral("%1:%2").arg(notice.level).arg(notice.text);
        return shown;
    }
    static QString notice(int level, const QString& key, const QVariantList& args = {})
    {
        return QStringLiteral("%1:%2").arg(level).arg(message(key, args));
    }
    void clearRecords()
    {
        sink.notices.clear();
        questions.clear();
        dialogs.clear();
    }

    RecordingSink sink;
    // Answers to the Yes/No questions, in order, and the questions asked.
    QList<bool> answers;
    QStringList questions;
    // Answers to the file dialogs (a path, or nothing for Cancel), and the dialogs shown.
    QList<std::optional<QString>> dialogAnswers;
    QList<DialogSeen> dialogs;
    // Questions and dialogs that came without an answer prepared.
    QStringList unexpected;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_xdg;
    QByteArray m_previousDataHome;
    QByteArray m_previousConfigHome;
    std::unique_ptr<frmPrincipal> m_window;
};

} // namespace korvane
