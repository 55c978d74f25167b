// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling of the registry reader (BM_Registry*): a registry export with one key nested N
// levels deep, and one with N keys removed one after another, each read once. Reading must
// grow linearly with the file; the fitted complexity must come out as N.
#include "shell/RegFileStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

constexpr quint32 kCurrentUser = 0x80000001;

QString writeRegistry(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("Windows Registry Editor Version 5.00\r\n\r\n" + body);
    return path;
}

// [HKEY_CURRENT_USER\k\k\…] with a value at the bottom, asked for that value.
void BM_RegistryDeepKey(benchmark::State& state)
{
    const int levels = int(state.range(0));
    QByteArray key = "[HKEY_CURRENT_USER";
    QString path;
    for (int i = 0; i < levels; ++i) {
        key += "\\k";
        path += QStringLiteral("k\\");
    }
    QTemporaryDir dir;
    const QString file = writeRegistry(dir, key + "]\r\n\"V\"=\"x\"\r\n");
    for (auto _ : state) {
        const RegFileStore store(file);
        benchmark::DoNotOptimize(store.value(kCurrentUser, path, QStringLiteral("V")));
    }
    state.SetComplexityN(levels);
    state.counters["file_KB"] = double(QFileInfo(file).size()) / 1024;
}

// N keys made and removed again in turn, then one key asked for.
void BM_RegistryDeletions(benchmark::State& state)
{
    const int keys = int(state.range(0));
    QByteArray body;
    for (int i = 0; i < keys; ++i) {
        const QByteArray name = "HKEY_CURRENT_USER\\Software\\K" + QByteArray::number(i);
        body += "[" + name + "]\r\n\"V\"=\"x\"\r\n[-" + name + "]\r\n";
    }
    body += "[HKEY_CURRENT_USER\\Software\\Last]\r\n\"V\"=\"x\"\r\n";
    QTemporaryDir dir;
    const QString file = writeRegistry(dir, body);
    for (auto _ : state) {
        const RegFileStore store(file);
        benchmark::DoNotOptimize(
            store.value(kCurrentUser, QStringLiteral("Software\\Last"), QStringLiteral("V")));
    }
    state.SetComplexityN(keys);
    state.counters["file_KB"] = double(QFileInfo(file).size()) / 1024;
}

void levels(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)
        ->Range(1 << 10, 1 << 16)
        ->Complexity(benchmark::oAuto)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_RegistryDeepKey)->Apply(levels);
BENCHMARK(BM_RegistryDeletions)->Apply(levels);
