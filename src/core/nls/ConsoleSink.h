// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// Where the notices of Console end up. The editor shows them in message boxes,
// korvane-cli on stderr, tests record them.
class ConsoleSink
{
public:
    virtual ~ConsoleSink();

    // One notice of level 0 to 3 (Console::Level); lines of `text` are separated by CR LF.
    virtual void show(int level, const QString& title, const QString& text) = 0;
};

} // namespace korvane
