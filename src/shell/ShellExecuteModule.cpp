#include "shell/ShellExecuteModule.h"

#include <QDesktopServices>
#include <QDir>

namespace korvane {

QUrl ShellExecuteModule::urlFor(const QString& target)
{
    if (target.trimmed().isEmpty())
        return QUrl();
    return QUrl::fromUserInput(target, QDir::currentPath());
}

bool ShellExecuteModule::OpenWithShell(const QString& target, int windowStyle)
{
    Q_UNUSED(windowStyle);
    const QUrl url = urlFor(target);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace korvane
