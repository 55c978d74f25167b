// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

class ConsoleSink;

// The program's notices. How they are shown is the business of the sink that the front
// end installs; without one they go to stderr.
class Console
{
public:
    enum Level
    {
        Information = 0,
        Warning = 1,
        Critical = 2,
        DesignError = 3
    };

    static Console& instance();

    // Shows iText with the application title; a level outside the enumerators (a number
    // converted) shows nothing.
    void WriteLine(Level iLevel, const QString& iText);

    // Installs a sink (not owned; nullptr restores the stderr default) and returns the
    // one it replaces, so that a caller can put it back.
    ConsoleSink* setSink(ConsoleSink* sink);
    ConsoleSink* sink() const;

    // A sink for the notices of the calling thread alone (not owned; nullptr sends them to
    // the installed sink again); returns the one it replaces. Work done on another thread
    // keeps its notices there, and the thread that shows them does so with the work's
    // result: two threads never write to one sink at once.
    static ConsoleSink* setThreadSink(ConsoleSink* sink);

private:
    Console() = default;

    ConsoleSink* m_sink = nullptr;
};

} // namespace korvane
