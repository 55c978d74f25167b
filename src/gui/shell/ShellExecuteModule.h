// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace korvane {

// Hands a path, a web address or a mailto: link to the desktop, which opens it with the
// program the user has chosen for it.
class ShellExecuteModule
{
public:
    ShellExecuteModule() = delete;

    // How the opened program's window is asked to show (the Windows show commands' values).
    enum ShowCommand : int
    {
        ShowNormal = 1,
        ShowMaximized = 3,
    };

    // True when the desktop accepted the target. The show command cannot be passed on: the
    // opened program decides how its window appears.
    static bool OpenWithShell(const QString& target, ShowCommand showCommand);

    // Opens a link with the desktop's opener program (xdg-open) and waits until it has
    // ended, so that a link no program took counts as not opened: the opener's exit code
    // says whether it worked. Without an opener program the desktop services are asked.
    // The window keeps painting meanwhile.
    static bool OpenAndWait(const QString& target);
    // The opener program; tests set one of their own, or none.
    static void setOpenerProgram(const QString& program);
    static QString openerProgram();

    // The address the target stands for: an absolute or existing path becomes a file address,
    // anything else is taken as typed, as in a browser's address bar.
    static QUrl urlFor(const QString& target);
};

} // namespace korvane
