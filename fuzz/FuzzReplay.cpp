// SPDX-License-Identifier: GPL-3.0-or-later
// Replays a fuzz corpus through the checks of the fuzz targets, without libFuzzer, so
// that any compiler (and the sanitizer build of the tests) can run it.
// Usage: korvane-fuzz-replay read-write|key-paths FILE_OR_FOLDER...
#include "FuzzChecks.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QStringList inputFiles(const QString& path)
{
    if (QFileInfo(path).isFile())
        return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc < 3) {
        err << "Usage: korvane-fuzz-replay read-write|key-paths FILE_OR_FOLDER...\n";
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    QString (*check)(const QByteArray&) = nullptr;
    if (target == QStringLiteral("read-write"))
        check = &korvane::FuzzChecks::checkReadWrite;
    else if (target == QStringLiteral("key-paths"))
        check = &korvane::FuzzChecks::checkKeyPaths;
    if (!check) {
        err << "korvane-fuzz-replay: unknown target " << target << "\n";
        return 2;
    }

    int inputs = 0;
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QStringList files = inputFiles(path);
        if (files.isEmpty()) {
            err << "korvane-fuzz-replay: no input in " << path << "\n";
            return 2;
        }
        for (const QString& file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                err << file << ": cannot be read\n";
                ++failures;
                continue;
            }
            ++inputs;
            const QString failure = check(f.readAll());
            if (!failure.isEmpty()) {
                err << file << ": " << failure << "\n";
                ++failures;
            }
        }
    }
    err << target << ": " << inputs << " inputs replayed, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}
