// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ConfigurationFile.h"
#include "editor/frmPrincipal.h"
#include "feedback/LaunchCounter.h"
#include "nls/Console.h"
#include "nls/MessageBoxSink.h"
#include "nls/NLS_Specifique.h"
#include "util/Error.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    // The installed icon theme first; the copies built into the program otherwise.
    QIcon builtInIcon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        builtInIcon.addFile(QStringLiteral(":/icons/%1x%1/apps/korvane.png").arg(size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("korvane"), builtInIcon));

    korvane::MessageBoxSink sink;
    korvane::Console::instance().setSink(&sink);

    // The editor takes one optional argument: the file to open.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    korvane::frmPrincipal window;
    try {
        if (!window.startUp(korvane::ConfigurationFile::defaultPath(), arguments.join(u' ')))
            return 0;
    } catch (const korvane::Error& error) {
        // A configuration that cannot be read ends the program, as at any start-up error.
        QMessageBox::critical(
            nullptr, korvane::NLS_Specifique::ApplicationTitle(),
            QStringLiteral("%1: %2").arg(error.number()).arg(error.description()));
        return 1;
    }
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    // While the questionnaire is open the main window stays hidden; closing it shows ours.
    if (!korvane::LaunchCounter::questionnaireOpen(&window))
        window.show();
    return QApplication::exec();
}
