// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TreeFileWriter.h"

#include "text/InPlaceWriter.h"
#include "text/TokenUtils.h"
#include "text/TreeTextWriter.h"
#include "util/Error.h"
#include "util/FileAttributes.h"
#include "util/System.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryFile>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

namespace {

Error backupError(const QString& backupPath, const QString& why)
{
    return Error(ErrorNumber::PathFileAccess, QStringLiteral("frmPrincipal.WriteTreeFile"),
                 QStringLiteral("%1: %2 (%3)")
                     .arg(standardDescription(ErrorNumber::PathFileAccess), backupPath, why));
}

QString headerLines()
{
    return TokenUtils::header() + QStringLiteral("\r\n\r\n");
}

// The mark of UTF-16LE, then the header line and an empty line when asked for.
QByteArray wideStart(bool header)
{
    QByteArray bytes("\xFF\xFE");
    if (header)
        TextCodec::appendUtf16LE(bytes, headerLines());
    return bytes;
}

// Releases what it is given on a thread of its own: freeing a large tree's hundreds of
// thousands of entries takes as long as writing a good part of it, and the writer need not
// wait for it. The destructor waits until everything given is released.
class Releaser
{
public:
    Releaser() : m_thread([this] { run(); }) {}
    ~Releaser()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Releaser(const Releaser&) = delete;
    Releaser& operator=(const Releaser&) = delete;

    void release(OptionValue value)
    {
        // Woken for a batch, not for each value: a wake costs the writer a system call.
        constexpr std::size_t kBatch = 64;
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            m_given.push_back(std::move(value));
            wake = m_given.size() >= kBatch;
        }
        if (wake)
            m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_done || !m_given.empty(); });
            std::vector<OptionValue> given = std::move(m_given);
            m_given.clear();
            const bool done = m_done;
            lock.unlock();
            given.clear(); // the release itself, while the writer goes on
            lock.lock();
            if (done && m_given.empty())
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<OptionValue> m_given;
    bool m_done = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

bool TreeFileWriter::writeWide(QIODevice& device, bool header,
                               const std::function<void(const TreeTextWriter::Sink&)>& writeText)
{
    bool written = writeAll(device, wideStart(header));
    QByteArray bytes;
    writeText([&](const QString& piece) {
        if (!written)
            return;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // The text's own characters are its UTF-16LE bytes: written without a copy.
            written = writeAll(device,
                               QByteArray::fromRawData(reinterpret_cast<const char*>(piece.utf16()),
                                                       piece.size() * 2));
        } else {
            TextCodec::appendUtf16LE(bytes, piece);
            written = writeAll(device, bytes);
            bytes.resize(0);
        }
    });
    return written;
}

bool TreeFileWriter::writeAll(QIODevice& device, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool TreeFileWriter::writeTree(QIODevice& device, const OptionValue& tree, bool wide, bool header,
                               TextCodec::Encoding narrow)
{
    if (!wide)
        return writeAll(device, fileBytes(tree, wide, header, narrow));
    // Written piece by piece: a large tree is never held whole as text or bytes.
    return writeWide(device, header,
                     [&](const TreeTextWriter::Sink& sink) { TokenUtils::WriteText(tree, sink); });
}

void TreeFileWriter::makeBackup(const QString& path)
{
    const QString native = System::NativePath(path);
    // The backup's name follows the file's own, backslashes and all.
    writeBackup(native, native + QStringLiteral(".bak"));
}

void TreeFileWriter::makeBackup(const QString& path, const QString& backupPath)
{
    writeBackup(System::NativePath(path), System::NativePath(backupPath));
}

void TreeFileWriter::writeBackup(const QString& path, const QString& backupPath)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw backupError(backupPath, source.errorString());
    // Written under a new name of its own beside the backup (created exclusively, never
    // through a link), then renamed into place: the rename replaces whatever stands at the
    // backup's name, a symbolic link included, instead of writing through it. The previous
    // backup stays whole until then.
    QTemporaryFile backup(backupPath + QStringLiteral(".XXXXXX"));
    if (!backup.open())
        throw backupError(backupPath, backup.errorString());
    // Copied a piece at a time: a large file is never held whole beside its tree.
    constexpr qint64 kCopyPiece = 1 << 16;
    QByteArray piece(kCopyPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(piece.data(), kCopyPiece);
        if (read < 0)
            throw backupError(backupPath, source.errorString());
        if (read == 0)
            break;
        if (!writeAll(backup, QByteArray::fromRawData(piece.constData(), read)))
            throw backupError(backupPath, backup.errorString());
    }
    source.close();
    if (!backup.flush())
        throw backupError(backupPath, backup.errorString());
    // Nobody may read the backup who may not read the file.
    if (!FileAttributes::of(path).applyTo(backup))
        throw backupError(backupPath, backup.errorString());
    std::error_code error;
    std::filesystem::rename(
        std::filesystem::path(QFile::encodeName(backup.fileName()).toStdString()),
        std::filesystem::path(QFile::encodeName(backupPath).toStdString()), error);
    if (error)
        throw backupError(backupPath, QString::fromStdString(error.message()));
    backup.setAutoRemove(false);
}

QByteArray TreeFileWriter::fileBytes(const OptionValue& tree, bool wide, bool header,
                                     TextCodec::Encoding narrow)
{
    if (wide) {
        QByteArray bytes = wideStart(header);
        TokenUtils::WriteText(
            tree, [&](const QString& piece) { TextCodec::appendUtf16LE(bytes, piece); });
        return bytes;
    }
    QString text = TokenUtils::GetText(tree, 0, true);
    if (header)
        text = headerLines() + text;
    return TextCodec::encode(text, narrow);
}

QByteArray TreeFileWriter::fileBytes(const OptionValue& tree, const TextLayout& source, bool wide,
                                     bool header, TextCodec::Encoding narrow, LayoutSave* result)
{
    LayoutSave local;
    LayoutSave& save = result ? *result : local;
    save = LayoutSave();
    QString text;
    if (!source.isEmpty()) {
        InPlaceWriter::Result placed =
            InPlaceWriter::writeChecked(source, tree, header, &save.written);
        save.kept = placed.placed;
        save.reason = placed.reason;
        text = std::move(placed.text);
    } else {
        save.reason = QStringLiteral("the tree was not read from a file");
    }
    if (!save.kept) {
        // The standard layout. Its text is read again for the layout of the next save.
        text = TokenUtils::GetText(tree, 0, true);
        if (header)
            text = headerLines() + text;
        if (result)
            TokenUtils::ReadText(text, header, &save.written);
    }
    if (!wide)
        return TextCodec::encode(text, narrow);
    QByteArray bytes("\xFF\xFE");
    TextCodec::appendUtf16LE(bytes, text);
    return bytes;
}

bool TreeFileWriter::WriteTreeFile(const QString& path, const OptionValue& tree,
                                   const TextLayout& source, bool wide, bool header,
                                   TextCodec::Encoding narrow, LayoutSave* result,
                                   QString* errorString)
{
    // The whole text is made (and checked) before anything is touched on disk.
    const QByteArray bytes = fileBytes(tree, source, wide, header, narrow, result);
    return saveFile(path, errorString, [&bytes](QSaveFile& file) { return writeAll(file, bytes); });
}

bool TreeFileWriter::WriteTreeFile(const QString& path, const OptionValue& tree, bool wide,
                                   bool header, TextCodec::Encoding narrow, QString* errorString)
{
    return saveFile(path, errorString,
                    [&](QSaveFile& file) { return writeTree(file, tree, wide, header, narrow); });
}

bool TreeFileWriter::WriteTreeFileAndRelease(const QString& path, OptionValue tree, bool wide,
                                             bool header, TextCodec::Encoding narrow,
                                             QString* errorString)
{
    if (!wide)
        return WriteTreeFile(path, tree, wide, header, narrow, errorString);
    // Declared first, so that its release also runs while the file is synced and renamed,
    // and is waited for last.
    Releaser releaser;
    return saveFile(path, errorString, [&](QSaveFile& file) {
        return writeWide(file, header, [&](const TreeTextWriter::Sink& sink) {
            TreeTextWriter::write(std::move(tree), sink, [&releaser](OptionValue entry) {
                releaser.release(std::move(entry));
            });
        });
    });
}

bool TreeFileWriter::saveFile(const QString& path, QString* errorString,
                              const std::function<bool(QSaveFile&)>& writeContent)
{
    const QString native = System::NativePath(path);
    // A save renames a new file into place: over a device or a pipe that would put a
    // file where the device was.
    const FileAttributes::Kind kind = FileAttributes::kindOf(native);
    if (kind != FileAttributes::Kind::File && kind != FileAttributes::Kind::Missing) {
        if (errorString)
            *errorString =
                QStringLiteral("it is %1, not a file").arg(FileAttributes::kindName(kind));
        return false;
    }
    QSaveFile file(native);
    const auto failed = [&] {
        if (errorString)
            *errorString = file.errorString();
        return false;
    };
    // Unbuffered: a write that fails (a full disk) must fail here; an error met while a
    // buffer is flushed at the commit is lost, and the truncated file would replace the
    // whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    // The new file takes the place of the old one with the same mode, owner and group.
    if (!FileAttributes::of(native).applyTo(file)) {
        failed();
        file.cancelWriting();
        return false;
    }
    if (!writeContent(file)) {
        failed(); // before cancelling, which puts its own text in place of the cause
        file.cancelWriting();
        return false;
    }
    // The content is all written (to a temporary file) before the backup is made: a tree
    // that cannot be written raises its error here and leaves both files untouched. Any
    // existing file is backed up, hidden or not.
    if (QFileInfo(native).isFile())
        writeBackup(native, native + QStringLiteral(".bak"));
    return file.commit() || failed();
}

} // namespace korvane
