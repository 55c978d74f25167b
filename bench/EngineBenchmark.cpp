// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the structured-text engine.
//
// File benchmarks (BM_File*) work on the .eng file named by KORVANE_BENCH_FILE, as made
// by korvane-gen-eng; bench/run.sh runs each in a process of its own so that the
// "peak_MB" counter (the process's peak resident memory) belongs to that operation.
// Scaling benchmarks (BM_Scale*) need no file: they time the text helpers and the
// engine on growing inputs and fit their complexity, which must come out as N.
#include "editor/TreeFileWriter.h"
#include "text/TextLayout.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/System.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>

using namespace korvane;

namespace {

QString benchFile()
{
    return QString::fromLocal8Bit(qgetenv("KORVANE_BENCH_FILE"));
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

bool fileReady(benchmark::State& state)
{
    if (benchFile().isEmpty() || !QFileInfo(benchFile()).isFile()) {
        state.SkipWithError("KORVANE_BENCH_FILE names no file");
        return false;
    }
    return true;
}

void finish(benchmark::State& state, qint64 bytesPerIteration)
{
    state.SetBytesProcessed(state.iterations() * bytesPerIteration);
    state.counters["peak_MB"] = peakMegabytes();
}

// The tree of the benchmark file, read once per process.
const OptionValue& fileTree()
{
    static const OptionValue tree = TokenUtils::ReadFile(benchFile(), true);
    return tree;
}

// The bytes that the long list and the long text take in the file (UTF-16).
qint64 writtenBytes(const OptionValue& value)
{
    return 2 * TokenUtils::GetText(value, 1, true).size();
}

// ---- whole file -----------------------------------------------------------------------

void BM_FileRead(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    for (auto _ : state) {
        OptionValue tree = TokenUtils::ReadFile(benchFile(), true);
        benchmark::DoNotOptimize(tree);
    }
    finish(state, QFileInfo(benchFile()).size());
}
BENCHMARK(BM_FileRead)->Unit(benchmark::kMillisecond);

void BM_FileWrite(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    const OptionValue& tree = fileTree();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = TreeFileWriter::fileBytes(tree, true, true);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    finish(state, size);
}
BENCHMARK(BM_FileWrite)->Unit(benchmark::kMillisecond);

void BM_FileReadWrite(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    for (auto _ : state) {
        const OptionValue tree = TokenUtils::ReadFile(benchFile(), true);
        const QByteArray bytes = TreeFileWriter::fileBytes(tree, true, true);
        benchmark::DoNotOptimize(bytes.constData());
    }
    finish(state, QFileInfo(benchFile()).size());
}
BENCHMARK(BM_FileReadWrite)->Unit(benchmark::kMillisecond);

// Reading as the editor reads a file it will save: with the positions of every name and
// value.
void BM_FileReadLayout(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    for (auto _ : state) {
        TextLayout layout;
        OptionValue tree = TokenUtils::ReadFile(benchFile(), true, nullptr, &layout);
        benchmark::DoNotOptimize(tree);
        benchmark::DoNotOptimize(layout);
    }
    finish(state, QFileInfo(benchFile()).size());
}
BENCHMARK(BM_FileReadLayout)->Unit(benchmark::kMillisecond);

// A save that keeps the layout, one value changed: the changes placed in the text, the
// text read again as the check, the bytes made.
void BM_FileWriteInPlace(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    TextLayout layout;
    OptionValue tree = TokenUtils::ReadFile(benchFile(), true, nullptr, &layout);
    TokenUtils::SetValue(tree, QStringLiteral("CurveTable Point1 2"), OptionValue("0.5"), false,
                         true);
    qint64 size = 0;
    for (auto _ : state) {
        TreeFileWriter::LayoutSave save;
        const QByteArray bytes = TreeFileWriter::fileBytes(tree, layout, true, true,
                                                           TextCodec::Encoding::Windows1252, &save);
        if (!save.kept)
            state.SkipWithError("the change was not placed");
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    finish(state, size);
}
BENCHMARK(BM_FileWriteInPlace)->Unit(benchmark::kMillisecond);

// ---- key paths on the long list (CurveTable) and the long text (Samples) ---------------

int curvePoints()
{
    return TokenUtils::GetValue(fileTree(), QStringLiteral("CurveTable")).list()->Count();
}

int sampleWords()
{
    const QString samples = TokenUtils::GetValue(fileTree(), QStringLiteral("Samples")).text();
    return int(samples.count(u' ')) + 1;
}

void BM_FileGetValueLongList(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    const OptionValue& tree = fileTree();
    const int n = curvePoints();
    // By name: every entry is compared before the last one matches.
    const QString key = QStringLiteral("CurveTable Point%1 2").arg(n);
    for (auto _ : state) {
        OptionValue v = TokenUtils::GetValue(tree, key);
        benchmark::DoNotOptimize(v);
    }
    state.counters["entries"] = n;
    finish(state, writtenBytes(TokenUtils::GetValue(tree, QStringLiteral("CurveTable"))));
}
BENCHMARK(BM_FileGetValueLongList)->Unit(benchmark::kMicrosecond);

void BM_FileGetValueLongText(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    const OptionValue& tree = fileTree();
    const int n = sampleWords();
    const QString key = QStringLiteral("Samples %1").arg(n);
    for (auto _ : state) {
        OptionValue v = TokenUtils::GetValue(tree, key);
        benchmark::DoNotOptimize(v);
    }
    state.counters["words"] = n;
    finish(state, writtenBytes(TokenUtils::GetValue(tree, QStringLiteral("Samples"))));
}
BENCHMARK(BM_FileGetValueLongText)->Unit(benchmark::kMicrosecond);

void BM_FileSetValueLongList(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    OptionValue tree = fileTree();
    const int n = curvePoints();
    const QString key = QStringLiteral("CurveTable Point%1 2").arg(n);
    const OptionValue values[2] = {QStringLiteral("1.5"), QStringLiteral("2.5")};
    int i = 0;
    for (auto _ : state) {
        const bool changed = TokenUtils::SetValue(tree, key, values[++i & 1], true, true);
        benchmark::DoNotOptimize(changed);
    }
    state.counters["entries"] = n;
    finish(state, writtenBytes(TokenUtils::GetValue(tree, QStringLiteral("CurveTable"))));
}
BENCHMARK(BM_FileSetValueLongList)->Unit(benchmark::kMicrosecond);

void BM_FileSetValueLongText(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    OptionValue tree = fileTree();
    const int n = sampleWords();
    const QString key = QStringLiteral("Samples %1").arg(n);
    const OptionValue values[2] = {QStringLiteral("1.5"), QStringLiteral("2.5")};
    int i = 0;
    for (auto _ : state) {
        const bool changed = TokenUtils::SetValue(tree, key, values[++i & 1], true, true);
        benchmark::DoNotOptimize(changed);
    }
    state.counters["words"] = n;
    finish(state, writtenBytes(TokenUtils::GetValue(tree, QStringLiteral("Samples"))));
}
BENCHMARK(BM_FileSetValueLongText)->Unit(benchmark::kMicrosecond);

// ---- scaling: each must fit O(N) -------------------------------------------------------

QString repeated(const QString& piece, qsizetype length)
{
    QString s;
    s.reserve(length + piece.size());
    while (s.size() < length)
        s += piece;
    return s;
}

void scale(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oAuto);
}

void BM_ScaleReplaceGrowing(benchmark::State& state)
{
    const QString text = repeated(QStringLiteral("ab\"cd "), state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            System::Replace(text, QStringLiteral("\""), QStringLiteral("\\\"")));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleReplaceGrowing)->Apply(scale);

void BM_ScaleReplaceShrinkingRun(benchmark::State& state)
{
    // One long run of backslashes: every replacement makes the next match.
    const QString text = QString(state.range(0), u'\\');
    for (auto _ : state)
        benchmark::DoNotOptimize(
            System::Replace(text, QStringLiteral("\\\\"), QStringLiteral("\\")));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleReplaceShrinkingRun)->Apply(scale);

void BM_ScaleSplitQuoted(benchmark::State& state)
{
    const QString text = repeated(QStringLiteral("Wagon \"Old Loco\" 12 "), state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(System::Split(text, QStringLiteral(" "), QStringLiteral("\"")));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleSplitQuoted)->Apply(scale);

void BM_ScaleGetTextLines(benchmark::State& state)
{
    // A quoted text cut at every line-break escape, with runs of escapes, deep inside.
    const QString text =
        u'"' + repeated(QStringLiteral("line\\n\\n\\nnext \\\"q\\\" "), state.range(0)) + u'"';
    const OptionValue value(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenUtils::GetText(value, 40, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleGetTextLines)->Apply(scale);

void BM_ScaleGetTextList(benchmark::State& state)
{
    const OptionValue tree =
        TokenUtils::ReadText(repeated(QStringLiteral("Point ( 1.5 2.5 ) "), state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenUtils::GetText(tree, 0, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleGetTextList)->Apply(scale);

void BM_ScaleReadLongText(benchmark::State& state)
{
    const QString text = QStringLiteral("Samples ( ") +
                         repeated(QStringLiteral("1.25 "), state.range(0)) +
                         QStringLiteral(") Names ( ") +
                         repeated(QStringLiteral("\"a b\" + \"c\\n\" "), state.range(0)) + u')';
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenUtils::ReadText(text, false));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleReadLongText)->Apply(scale);

void BM_ScaleSetValueLongText(benchmark::State& state)
{
    OptionValue tree = TokenUtils::ReadText(
        QStringLiteral("Samples ( ") + repeated(QStringLiteral("1.25 "), state.range(0)) + u')',
        false);
    const int words =
        int(TokenUtils::GetValue(tree, QStringLiteral("Samples")).text().count(u' ')) + 1;
    const QString key = QStringLiteral("Samples %1").arg(words);
    const OptionValue values[2] = {QStringLiteral("1"), QStringLiteral("2")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenUtils::SetValue(tree, key, values[++i & 1], true, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleSetValueLongText)->Apply(scale);

void BM_ScaleSetValueLongList(benchmark::State& state)
{
    OptionValue tree = TokenUtils::ReadText(
        QStringLiteral("Table ( ") + repeated(QStringLiteral("P ( 1 2 ) "), state.range(0)) + u')',
        false);
    const int n = TokenUtils::GetValue(tree, QStringLiteral("Table")).list()->Count();
    const QString key = QStringLiteral("Table %1 2").arg(n);
    const OptionValue values[2] = {QStringLiteral("1"), QStringLiteral("2")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenUtils::SetValue(tree, key, values[++i & 1], true, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScaleSetValueLongList)->Apply(scale);

} // namespace

BENCHMARK_MAIN();
