// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/Console.h"

#include <QString>

namespace korvane {

// Where the notices of Console end up. The editor shows them in message boxes,
// korvane-cli on stderr, tests record them.
class ConsoleSink
{
public:
    virtual ~ConsoleSink();

    // One notice (a level of Console::Level); lines of `text` are separated by CR LF.
    virtual void show(Console::Level level, const QString& title, const QString& text) = 0;
};

} // namespace korvane
