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

    // Show command asking for a maximised window, as the program's callers pass it.
    static constexpr int SW_SHOWMAXIMIZED = 3;

    // True when the desktop accepted the target. The window style cannot be passed on: the
    // opened program decides how its window appears.
    static bool OpenWithShell(const QString& target, int windowStyle);

    // The address the target stands for: an absolute or existing path becomes a file address,
    // anything else is taken as typed, as in a browser's address bar.
    static QUrl urlFor(const QString& target);
};

} // namespace korvane
