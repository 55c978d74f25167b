// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RegFileStore.h"

#include "util/TextCodec.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

namespace korvane {

namespace {

constexpr quint32 kFirstRoot = 0x80000000; // HKEY_CLASSES_ROOT
constexpr quint32 kLastRoot = 0x80000006;  // HKEY_DYN_DATA
const QString Version5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString Version4Header = QStringLiteral("REGEDIT4");

// Every text value is kept as UTF-16LE bytes, whether it was written quoted, as version 5 hex or
// as version 4 hex, so a reader decodes them all the same way.
QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes;
    TextCodec::appendUtf16LE(bytes, text);
    return bytes;
}

// A double-quoted name or text starting at `pos`; \" and \\ are the escapes the editor writes,
// any other backslash stands for itself. Leaves `pos` after the closing quote.
std::optional<QString> quoted(const QString& line, qsizetype& pos)
{
    // Without an opening quote there is no name or text here, and the caller skips the line.
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            pos = i + 1;
            return text;
        }
        // Only a backslash before a quote or another backslash is dropped: "a\\b\"c" gives a\b"c,
        // while "C:\x" stays C:\x.
        if (c == QLatin1Char('\\') && i + 1 < line.size() &&
            (line.at(i + 1) == QLatin1Char('"') || line.at(i + 1) == QLatin1Char('\\')))
            ++i;
        text += line.at(i);
    }
    // With no closing quote the whole item is rejected, not taken up to the end of the line.
    return std::nullopt;
}

// Turns a list such as "41,00,42" into bytes; empty items, as after a trailing comma, are skipped.
std::optional<QByteArray> hexBytes(const QString& list)
{
    QByteArray bytes;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString digits = item.trimmed();
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const uint byte = digits.toUInt(&ok, 16);
        // The size check keeps an item such as "100" from being cut down into one char; one bad
        // item rejects the whole list.
        if (!ok || digits.size() > 2)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

// True only for one to maxDigits plain hex digits, so a dword of at most eight digits always fits
// in 32 bits.
bool isHexNumber(const QString& text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

} // namespace

RegFileStore::RegFileStore(QString path) : m_path(std::move(path)) {}

QString RegFileStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Korvane/registry.reg");
}

// The handles run in sequence from kFirstRoot to kLastRoot, which lets parse and find use handle
// minus kFirstRoot as the index of a root node.
quint32 RegFileStore::rootOf(const QString& name)
{
    static const struct
    {
        const char* name;
        quint32 handle;
    } roots[] = {
        {"HKEY_CLASSES_ROOT", 0x80000000},     {"HKEY_CURRENT_USER", 0x80000001},
        {"HKEY_LOCAL_MACHINE", 0x80000002},    {"HKEY_USERS", 0x80000003},
        {"HKEY_PERFORMANCE_DATA", 0x80000004}, {"HKEY_CURRENT_CONFIG", 0x80000005},
        {"HKEY_DYN_DATA", 0x80000006},
    };
    for (const auto& root : roots) {
        if (name.compare(QLatin1String(root.name), Qt::CaseInsensitive) == 0)
            return root.handle;
    }
    return 0;
}

// Trailing backslashes are dropped, so "Software\" and "Software" name the same key, and an empty
// path names the root itself as an empty list. An empty part, as in "A\\B", makes the path
// invalid.
std::optional<QStringList> RegFileStore::keyParts(quint32 root, const QString& path)
{
    if (root < kFirstRoot || root > kLastRoot)
        return std::nullopt;
    QStringView trimmed(path);
    while (trimmed.endsWith(QLatin1Char('\\')))
        trimmed.chop(1);
    QStringList parts;
    if (trimmed.isEmpty())
        return parts;
    for (const QStringView part : trimmed.split(QLatin1Char('\\'))) {
        if (part.isEmpty())
            return std::nullopt;
        parts << part.toString().toCaseFolded();
    }
    return parts;
}

qsizetype RegFileStore::Contents::find(quint32 root, const QStringList& parts, bool create)
{
    // For example, HKEY_CURRENT_USER\Software starts at node 1 and follows the child "software".
    // The nodes must already hold the seven roots, which parse puts in.
    qsizetype node = qsizetype(root - kFirstRoot);
    for (const QString& part : parts) {
        const qsizetype child = nodes[std::size_t(node)].children.value(part, -1);
        if (child >= 0) {
            node = child;
        } else if (create) {
            // A new node goes at the end of the array, so the indexes already held by parents stay
            // valid.
            nodes.emplace_back();
            const qsizetype added = qsizetype(nodes.size()) - 1;
            nodes[std::size_t(node)].children.insert(part, added);
            node = added;
        } else {
            return -1;
        }
    }
    return node;
}

qsizetype RegFileStore::Contents::find(quint32 root, const QStringList& parts) const
{
    // Called with create false, so the tree is never changed.
    return const_cast<Contents*>(this)->find(root, parts, false);
}

std::shared_ptr<const RegFileStore> RegFileStore::snapshot(QString path)
{
    auto store = std::make_shared<RegFileStore>(std::move(path));
    // m_snapshot is still empty during this read, so the file is really read; every later question
    // is answered from that one reading.
    store->m_snapshot = store->read();
    return store;
}

std::shared_ptr<const RegFileStore::Contents> RegFileStore::read() const
{
    if (m_snapshot)
        return m_snapshot;
    QFile file(m_path);
    // A missing or unreadable file gives empty contents marked not valid, so every key and value
    // reads as absent.
    if (!file.open(QIODevice::ReadOnly))
        return std::make_shared<const Contents>();
    // Registry files come from the registry editor (UTF-16LE with its mark), from older
    // versions (8-bit, in the Windows code page) or from a text editor (UTF-8): the
    // encodings the program's own files come in.
    return std::make_shared<const Contents>(parse(TextCodec::decode(file.readAll())));
}

RegFileStore::Contents RegFileStore::parse(const QString& text)
{
    Contents contents;
    // Splitting on "\n" and dropping a trailing "\r" lets CRLF and LF files parse alike.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }

    qsizetype i = 0;
    while (i < lines.size() && lines.at(i).trimmed().isEmpty())
        ++i;
    if (i == lines.size())
        return contents;
    const QString header = lines.at(i).trimmed();
    // The first line that is not blank must be exactly one of the two headers; otherwise the
    // contents stay empty and not valid.
    if (header != Version5Header && header != Version4Header)
        return contents; // not a registry file: nothing in it can be trusted
    // Version 5 files keep texts given in hex as UTF-16LE, version 4 files in the code page.
    const bool wideHexTexts = header == Version5Header;
    contents.valid = true;
    // The seven roots come first, at the index of their handle minus kFirstRoot.
    contents.nodes.resize(kLastRoot - kFirstRoot + 1);

    qsizetype key = -1; // the node whose values follow
    for (++i; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;

        if (line.startsWith(QLatin1Char('['))) {
            // Resetting first means a section that cannot be named takes none of the following
            // values into the key before it.
            key = -1;
            // The last bracket is taken, so a key name may itself hold "]".
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 0)
                continue;
            QString name = line.mid(1, close - 1);
            const bool removal = name.startsWith(QLatin1Char('-'));
            if (removal)
                name.remove(0, 1);
            const qsizetype separator = name.indexOf(QLatin1Char('\\'));
            // An unknown root makes rootOf give 0, which keyParts rejects, so the section and its
            // values are skipped.
            const quint32 root = rootOf(separator < 0 ? name : name.left(separator));
            const std::optional<QStringList> parts =
                keyParts(root, separator < 0 ? QString() : name.mid(separator + 1));
            if (!parts)
                continue;
            if (removal) {
                // The key and all below it go: cut off from its parent, they are reached no
                // more. A root itself cannot be removed.
                if (parts->isEmpty())
                    continue;
                // The parent is only looked up, never created. The cut-off nodes stay in the array
                // unreachable, and a later section with the same path starts a fresh, empty node.
                const qsizetype parent = contents.find(root, parts->first(parts->size() - 1));
                if (parent >= 0)
                    contents.nodes[std::size_t(parent)].children.remove(parts->last());
                continue;
            }
            // A second section for the same key reaches the existing node, so the two merge and
            // later values replace earlier ones of the same name.
            key = contents.find(root, *parts, true);
            continue;
        }

        if (key < 0)
            continue; // values of a key that could not be named, or of a removed key

        qsizetype pos = 0;
        std::optional<QString> name;
        if (line.startsWith(QLatin1Char('@'))) {
            // "@" is the key's default value, stored under the empty name.
            name = QString();
            pos = 1;
        } else {
            name = quoted(line, pos);
        }
        if (!name)
            continue;
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        QString data = line.mid(pos);
        // Value names are folded like key names, so value() finds them whatever their case.
        const QString valueName = name->toCaseFolded();

        // "-" removes a value set earlier in the file.
        if (data == QLatin1String("-")) {
            contents.nodes[std::size_t(key)].values.remove(valueName);
            continue;
        }

        Data value;
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype start = 0;
            const std::optional<QString> string = quoted(data, start);
            if (!string)
                continue;
            // Type 1 is Registry::REG_SZ; the added NUL gives the same layout as hex(1) data from
            // a version 5 file. Anything after the closing quote is ignored.
            value.type = 1;
            value.bytes = utf16Bytes(*string + QChar(0));
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6).trimmed();
            if (!isHexNumber(digits, 8))
                continue;
            value.type = 4;
            value.bytes.resize(4);
            // For example "dword:0000002a" gives the bytes 2a 00 00 00, with type 4,
            // Registry::REG_DWORD.
            qToLittleEndian<quint32>(digits.toUInt(nullptr, 16), value.bytes.data());
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            // A long list goes on over the following lines, each but the last ending in "\".
            while (data.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
                data.chop(1);
                // Advancing i here makes the outer loop go on after the last joined line.
                data += lines.at(++i).trimmed();
            }
            const qsizetype colon = data.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            // The text between "hex" and ":". Empty means type 3, REG_BINARY; "(2)" gives
            // REG_EXPAND_SZ and "(7)" REG_MULTI_SZ; any other form skips the line.
            const QString kind = data.left(colon).mid(3).trimmed();
            if (kind.isEmpty()) {
                value.type = 3;
            } else if (kind.startsWith(QLatin1Char('(')) && kind.endsWith(QLatin1Char(')')) &&
                       isHexNumber(kind.mid(1, kind.size() - 2), 8)) {
                value.type = kind.mid(1, kind.size() - 2).toUInt(nullptr, 16);
            } else {
                continue;
            }
            const std::optional<QByteArray> bytes = hexBytes(data.mid(colon + 1));
            if (!bytes)
                continue;
            value.bytes = *bytes;
            // Only the text types 1, 2 and 7 are converted from the code page; other hex data
            // keeps its bytes as written.
            if (!wideHexTexts && (value.type == 1 || value.type == 2 || value.type == 7))
                value.bytes = utf16Bytes(TextCodec::fromWindows1252(value.bytes));
        } else {
            continue;
        }
        // Inserting replaces any earlier value of the same name in this key.
        contents.nodes[std::size_t(key)].values.insert(valueName, value);
    }
    return contents;
}

bool RegFileStore::keyExists(quint32 root, const QString& path) const
{
    const std::optional<QStringList> parts = keyParts(root, path);
    if (!parts)
        return false;
    const std::shared_ptr<const Contents> contents = read();
    // The roots themselves always exist where there is a registry at all.
    return contents->valid && contents->find(root, *parts) >= 0;
}

std::optional<RegistryStore::Data> RegFileStore::value(quint32 root, const QString& path,
                                                       const QString& name) const
{
    const std::optional<QStringList> parts = keyParts(root, path);
    if (!parts)
        return std::nullopt;
    const std::shared_ptr<const Contents> contents = read();
    if (!contents->valid)
        return std::nullopt;
    const qsizetype node = contents->find(root, *parts);
    if (node < 0)
        return std::nullopt;
    const QHash<QString, Data>& values = contents->nodes[std::size_t(node)].values;
    // The name is case-folded as in parse; a copy of the data is returned, and any failure gives
    // nullopt, for which Registry returns its default.
    const auto value = values.constFind(name.toCaseFolded());
    if (value == values.constEnd())
        return std::nullopt;
    return *value;
}

} // namespace korvane
