#include "shell/ShellExecuteModule.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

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

namespace {

// Unset: xdg-open from the path, looked up when first needed.
std::optional<QString>& opener()
{
    static std::optional<QString> program;
    return program;
}

} // namespace

void ShellExecuteModule::setOpenerProgram(const QString& program)
{
    opener() = program;
}

QString ShellExecuteModule::openerProgram()
{
    if (!opener())
        opener() = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return *opener();
}

bool ShellExecuteModule::OpenAndWait(const QString& target)
{
    const QUrl url = urlFor(target);
    if (!url.isValid())
        return false;
    const QString program = openerProgram();
    if (program.isEmpty())
        return QDesktopServices::openUrl(url);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {url.toString(QUrl::FullyEncoded)});
    if (!process.waitForStarted(-1))
        return false;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace korvane
