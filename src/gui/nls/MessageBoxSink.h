// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/ConsoleSink.h"

namespace korvane {

// Shows the program's notices as modal message boxes with the level's icon.
class MessageBoxSink : public ConsoleSink
{
public:
    void show(Console::Level level, const QString& title, const QString& text) override;
};

} // namespace korvane
