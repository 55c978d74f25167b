// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/Console.h"

#include "nls/NLS_Specifique.h"
#include "nls/StreamConsoleSink.h"

#include <QTextStream>
#include <cstdio>

namespace korvane {

namespace {

// Both objects are built on first use and live until the process ends. The stream is declared
// first because the sink is given it, so it is destroyed after the sink.
ConsoleSink& stderrSink()
{
    static QTextStream stream(stderr);
    static StreamConsoleSink sink(stream);
    return sink;
}

// The calling thread's own sink, if it has one.
thread_local ConsoleSink* t_threadSink = nullptr;

} // namespace

Console& Console::instance()
{
    static Console console;
    return console;
}

void Console::WriteLine(Level iLevel, const QString& iText)
{
    if (iLevel < Information || iLevel > DesignError)
        return;
    // A thread's own sink takes precedence. Otherwise sink() gives the installed sink or the
    // stderr default, so target is never null.
    ConsoleSink* const target = t_threadSink ? t_threadSink : sink();
    target->show(iLevel, NLS_Specifique::ApplicationTitle(), iText);
}

ConsoleSink* Console::setThreadSink(ConsoleSink* sink)
{
    ConsoleSink* const previous = t_threadSink;
    t_threadSink = sink;
    return previous;
}

ConsoleSink* Console::setSink(ConsoleSink* sink)
{
    ConsoleSink* previous = m_sink;
    m_sink = sink;
    return previous;
}

ConsoleSink* Console::sink() const
{
    return m_sink ? m_sink : &stderrSink();
}

} // namespace korvane
