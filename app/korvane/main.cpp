#include "editor/ConfigurationFile.h"
#include "editor/frmPrincipal.h"
#include "nls/Console.h"
#include "nls/MessageBoxSink.h"
#include "nls/NLS_Specifique.h"
#include "util/Error.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("korvane")));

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
    window.show();
    return QApplication::exec();
}
