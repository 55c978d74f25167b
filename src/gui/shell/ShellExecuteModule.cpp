// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellExecuteModule.h"

#include "util/Error.h"
#include "util/System.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <optional>

namespace korvane {

QUrl ShellExecuteModule::urlFor(const QString& target)
{
    if (target.trimmed().isEmpty())
        return QUrl();
    return QUrl::fromUserInput(target, QDir::currentPath());
}

bool ShellExecuteModule::OpenWithShell(const QString& target, ShowCommand showCommand)
{
    Q_UNUSED(showCommand);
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
    try {
        return System::WaitForShell(program, {url.toString(QUrl::FullyEncoded)}) == 0;
    } catch (const Error&) {
        return false; // the opener could not be started
    }
}

} // namespace korvane
