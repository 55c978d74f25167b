// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as a structured-text file, written and read back.
#include "FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString failure = korvane::FuzzChecks::checkReadWrite(bytes);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "read-write check failed: %s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
