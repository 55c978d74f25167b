// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/VehicleDocument.h"

#include "editor/TreeFileWriter.h"
#include "text/NameKey.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/WordReader.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>

namespace korvane {

namespace {

// Where Save As writes the vehicle's name: the first entries of Wagon and Engine, and
// the engine's Wagon value.
const char* const kNameKeys[] = {"Wagon #1", "Engine #1", "Engine Wagon"};

// Includes nested deeper than this are taken for a loop the path names cannot show.
constexpr int kMaxIncludeDepth = 32;
// Separates the names of an entry path.
constexpr QChar kPathSeparator = u'/';

// A name without the blanks and the quotes around it.
QStringView bareName(QStringView name)
{
    return Quoting::unquoted(System::TrimBlanks(name));
}

// A name without its blanks and quotes (a bareName) as entries are compared: letter case
// aside.
QString foldedName(QStringView n)
{
    // Most names are ASCII: folded here without the Unicode tables.
    QString folded(n.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t c = n[i].unicode();
        if (c >= 0x80)
            return n.toString().toCaseFolded();
        folded[i] = QChar(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return folded;
}

// A name as entries are compared: blanks around, quotes and letter case aside.
QString normalName(QStringView name)
{
    return foldedName(bareName(name));
}

// An entry of a block, named by a bare name, for counting the file's own entries.
struct BlockName
{
    const cOptions* block;
    NameKey name;
    friend bool operator==(const BlockName& a, const BlockName& b)
    {
        return a.block == b.block && a.name == b.name;
    }
    friend size_t qHash(const BlockName& key, size_t seed)
    {
        return qHash(key.name, qHash(quintptr(key.block), seed));
    }
};

// Where an entry stands in the tree, as the bare names from the top: made into an entry
// path only when one is needed (a file without includes records no origins).
struct PathLink
{
    const PathLink* parent;
    QStringView bare;

    // Made once: the entries of a block given twice (comments, mostly) share its path.
    const QString& path() const
    {
        if (made.isEmpty())
            made = (parent ? parent->path() : QString()) + kPathSeparator + foldedName(bare);
        return made;
    }

    mutable QString made = QString();
};

// True when `name` is `normal` (a normalName) once normalized, without making a copy.
bool hasNormalName(QStringView name, const QString& normal)
{
    const QStringView n = bareName(name);
    return n.size() == normal.size() && n.compare(normal, Qt::CaseInsensitive) == 0;
}

// True when `name` is `expected` (lower-case ASCII) once normalized, without a copy.
bool isName(const QString& name, const char* expected)
{
    return NameKey::sameName(bareName(name), QLatin1StringView(expected));
}

// The last entry of a list with that name, 0 for none.
int lastEntry(const cOptions& list, const QString& normal)
{
    for (int i = list.Count(); i >= 1; --i) {
        if (hasNormalName(list.Name(i), normal))
            return i;
    }
    return 0;
}

// Blocks of which each one adds a part (a coupling, an intake point) instead of
// replacing the one before.
bool isCollectedBare(QStringView bare)
{
    return NameKey::sameName(bare, "coupling") || NameKey::sameName(bare, "intakepoint");
}

bool isCollected(const QString& name)
{
    return isCollectedBare(bareName(name));
}

// The path of entry `at` of a list: collected blocks are told apart by their order.
QString entryPath(const QString& parent, const cOptions& list, int at, const QString& normal)
{
    QString path = parent + kPathSeparator + normal;
    if (isCollected(list.Name(at))) {
        int before = 0;
        for (int i = 1; i < at; ++i)
            before += normalName(list.Name(i)) == normal ? 1 : 0;
        path += u'#' + QString::number(before + 1);
    }
    return path;
}

// A copy that shares no list with the original.
OptionValue deepCopy(const OptionValue& value)
{
    if (!value.isList())
        return value;
    auto copy = std::make_shared<cOptions>();
    const cOptions& list = *value.list();
    copy->reserve(list.Count());
    for (int i = 1; i <= list.Count(); ++i)
        copy->Add(list.Name(i), deepCopy(list.Value(i)));
    return OptionValue(std::move(copy));
}

TokenUtils::Escapes escapesFor(bool header)
{
    return header ? TokenUtils::Escapes::AsSimulator : TokenUtils::Escapes::Strict;
}

// An included file's tree: its first line is dropped, as the simulator drops the first
// line of every file it opens.
OptionValue readIncluded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorNumber::PathFileAccess, QStringLiteral("VehicleDocument.open"),
                    file.errorString());
    const QString text = TextCodec::decode(file);
    const qsizetype lineEnd = text.indexOf(u'\n');
    return TokenUtils::ReadText(lineEnd < 0 ? QString() : text.mid(lineEnd + 1), false,
                                TokenUtils::Escapes::AsSimulator);
}

QString includeTarget(const OptionValue& value)
{
    // include ( "path" ) or include ( path ); the rest of the block is not read.
    QString text = value.isList() && value.list()->Count() > 0 ? value.list()->Name(1)
                                                               : TokenUtils::displayText(value);
    text = text.trimmed();
    if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        text = close < 0 ? text.mid(1) : text.mid(1, close - 1);
    } else {
        text = text.section(u' ', 0, 0);
    }
    return text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

// True when merging `list` alone would make a copy of it: no include, and no name given
// twice in a block the merge combines (each Coupling and IntakePoint adds a part; Lights
// is taken whole).
bool mergesToItself(const cOptions& list)
{
    // Most blocks are small: their names compared pairwise; a large one's through a set.
    constexpr int kPairwiseLimit = 16;
    QSet<NameKey> seen;
    QVarLengthArray<NameKey, kPairwiseLimit> names;
    if (list.Count() > kPairwiseLimit)
        seen.reserve(list.Count());
    for (int i = 1; i <= list.Count(); ++i) {
        const QStringView bare = bareName(list.Name(i));
        if (NameKey::sameName(bare, "include"))
            return false;
        if (isCollectedBare(bare))
            continue;
        const NameKey key(bare);
        if (list.Count() > kPairwiseLimit) {
            if (seen.contains(key))
                return false;
            seen.insert(key);
        } else {
            if (std::find(names.cbegin(), names.cend(), key) != names.cend())
                return false;
            names.append(key);
        }
        const OptionValue& value = list.Value(i);
        if (value.isList() && !NameKey::sameName(bare, "lights") && !mergesToItself(*value.list()))
            return false;
    }
    return true;
}

} // namespace

// Builds the effective tree: the entries of each file applied in order.
struct VehicleDocument::Merge
{
    VehicleDocument& document;
    QSet<QString> including; // absolute paths whose entries are being applied
    // The file's own single values, counted by block and name: two make an entry given twice.
    QHash<BlockName, int> ownCount;
    // Blocks that a later entry replaced: kept until the merge ends, so that no new block
    // takes the address by which ownCount knows them.
    std::vector<OptionsPtr> replaced;

    // Entry paths are recorded with their origins once any file other than the vehicle's
    // own has given an entry.
    bool recordsOrigins(const QString& origin) const
    {
        return !origin.isEmpty() || !document.m_origins.isEmpty();
    }

    void apply(cOptions& target, const OptionValue& source, const QString& origin,
               const QString& folder, const PathLink* parent, int depth)
    {
        if (!source.isList())
            return;
        // The last entry of each name in the target, kept as entries are added: a block of
        // a few hundred entries is not searched again for each of them.
        QHash<NameKey, int> last;
        const auto indexTarget = [&] {
            last.clear();
            // Room for every name at once: the index is not made again as it grows.
            last.reserve(target.Count() + source.list()->Count());
            for (int at = 1; at <= target.Count(); ++at)
                last.insert(NameKey(bareName(target.Name(at))), at);
        };
        indexTarget();
        const cOptions& entries = *source.list();
        // Room for the block's own values at once: the count is not made again as it grows.
        if (origin.isEmpty())
            ownCount.reserve(ownCount.size() + entries.Count());
        for (int i = 1; i <= entries.Count(); ++i) {
            const QString& name = entries.Name(i);
            const OptionValue& value = entries.Value(i);
            const QStringView bare = bareName(name);
            if (NameKey::sameName(bare, "include")) {
                include(target, value, origin, folder, parent, depth);
                indexTarget();
                continue;
            }
            const NameKey key(bare);
            const PathLink link{parent, bare};
            if (origin.isEmpty() && !value.isList() && ++ownCount[BlockName{&target, key}] == 2)
                document.m_givenTwice.insert(link.path());
            const int existing = last.value(key);
            const bool collected = isCollectedBare(bare);
            if (value.isList() && !collected && !NameKey::sameName(bare, "lights")) {
                // A block: its entries apply to the block of that name.
                int at = existing > 0 && target.Value(existing).isList() ? existing : 0;
                if (at == 0) {
                    target.Add(name, OptionValue::newList());
                    at = target.Count();
                    last.insert(key, at);
                }
                if (recordsOrigins(origin))
                    recordOrigin(link.path(), origin);
                OptionValue block = target.Value(at);
                apply(*block.list(), value, origin, folder, &link, depth);
                continue;
            }
            // The first file gives the vehicle its name and description.
            const bool keepFirst =
                (NameKey::sameName(bare, "name") || NameKey::sameName(bare, "description")) &&
                existing > 0 &&
                (document.m_origins.isEmpty() ? !origin.isEmpty()
                                              : document.m_origins.value(link.path()) != origin);
            if (keepFirst)
                continue;
            int at = existing;
            // A document read only is never changed: its effective tree may share the
            // blocks it takes whole with the file's own tree, as it shares the whole tree
            // when nothing is merged.
            OptionValue taken = document.m_purpose == Purpose::Reading ? value : deepCopy(value);
            if (existing > 0 && !collected) {
                if (target.Value(existing).isList())
                    replaced.push_back(target.Value(existing).list());
                target.setValue(existing, std::move(taken));
            } else {
                // The name copied, the value moved in (not copied once more).
                target.Add(QString(name), std::move(taken));
                at = target.Count();
                last.insert(key, at);
            }
            if (recordsOrigins(origin)) {
                const QString entryPath = VehicleDocument::Merge::pathOf(
                    parent ? parent->path() : QString(), target, at, foldedName(bare));
                recordOrigin(entryPath, origin);
                recordInside(value, origin, entryPath);
            }
        }
    }

    static QString pathOf(const QString& parent, const cOptions& list, int at,
                          const QString& normal)
    {
        return entryPath(parent, list, at, normal);
    }

    // The file an entry comes from. The vehicle's own file is recorded as no entry (an
    // origin looked up and not found is the own file's), so a file without includes
    // records nothing; an own entry still replaces what an included file had given.
    void recordOrigin(const QString& path, const QString& origin)
    {
        if (!origin.isEmpty())
            document.m_origins.insert(path, origin);
        else if (!document.m_origins.isEmpty())
            document.m_origins.remove(path);
    }

    // Origins of the entries inside a block taken whole.
    void recordInside(const OptionValue& value, const QString& origin, const QString& path)
    {
        if (!value.isList() || (origin.isEmpty() && document.m_origins.isEmpty()))
            return;
        const cOptions& entries = *value.list();
        for (int i = 1; i <= entries.Count(); ++i) {
            const QString entryPath = path + kPathSeparator + normalName(entries.Name(i));
            recordOrigin(entryPath, origin);
            recordInside(entries.Value(i), origin, entryPath);
        }
    }

    void include(cOptions& target, const OptionValue& value, const QString& origin,
                 const QString& folder, const PathLink* parent, int depth)
    {
        const QString written = includeTarget(value);
        const QString absolute = VehicleDocument::findFile(folder, written);
        // Shown as the include wrote it when this file includes it directly.
        const QString shown = origin.isEmpty() ? QString(written).replace(u'\\', u'/')
                                               : QDir(document.folder()).relativeFilePath(absolute);
        if (including.contains(absolute) || depth >= kMaxIncludeDepth) {
            document.m_problems.append({QStringLiteral("MessageIncludeLoop"), {shown}});
            return;
        }
        auto found = document.m_included.find(absolute);
        if (found == document.m_included.end()) {
            Included included;
            included.shownPath = shown;
            try {
                if (!QFileInfo(absolute).isFile())
                    throw Error(ErrorNumber::NoSuchFile, QStringLiteral("VehicleDocument.open"),
                                absolute);
                included.tree = readIncluded(absolute);
            } catch (const Error&) {
                included.missing = true;
            }
            found = document.m_included.insert(absolute, included);
        }
        if (found->missing) {
            document.m_problems.append({QStringLiteral("MessageIncludeMissing"), {shown}});
            return;
        }
        including.insert(absolute);
        apply(target, found->tree, found->shownPath, QFileInfo(absolute).absolutePath(), parent,
              depth + 1);
        including.remove(absolute);
    }
};

QString VehicleDocument::findFile(const QString& folder, const QString& written)
{
    const QString relative = QString(written).replace(u'\\', u'/');
    const QString direct = QDir::cleanPath(QDir(folder).filePath(relative));
    if (QFileInfo::exists(direct))
        return direct;
    QDir dir(folder);
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QStringLiteral(".") || part == QStringLiteral("..")) {
            if (part == QStringLiteral("..") && !dir.cdUp())
                return direct;
            continue;
        }
        QString match;
        for (const QString& entry :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            return direct;
        if (i + 1 == parts.size())
            return dir.filePath(match);
        if (!dir.cd(match))
            return direct;
    }
    return direct;
}

VehicleDocument::VehicleDocument()
    : m_tree(OptionValue::nothing()), m_effective(OptionValue::newList())
{
}

void VehicleDocument::open(const QString& path, bool header, bool followIncludes, Purpose purpose)
{
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    // Vehicle files are read as the simulator reads their escapes; a file without a header
    // line is one of the program's own (Configuration.txt), read strictly.
    TextLayout layout;
    OptionValue tree = TokenUtils::ReadFile(path, header, &encoding, escapesFor(header),
                                            purpose == Purpose::Editing ? &layout : nullptr);
    m_purpose = purpose;
    adopt(path, tree, std::move(layout), encoding, header, followIncludes);
}

void VehicleDocument::openText(const QString& path, const QString& text,
                               TextCodec::Encoding encoding, bool header, bool followIncludes,
                               Purpose purpose, TokenSpans* spans)
{
    TextLayout layout;
    OptionValue tree = TokenUtils::ReadText(text, header, escapesFor(header),
                                            purpose == Purpose::Editing ? &layout : nullptr, spans);
    m_purpose = purpose;
    adopt(path, tree, std::move(layout), encoding, header, followIncludes);
}

void VehicleDocument::adopt(const QString& path, const OptionValue& tree, TextLayout layout,
                            TextCodec::Encoding encoding, bool header, bool followIncludes)
{
    m_tree = tree;
    m_layout = std::move(layout);
    m_keptLayout = false;
    m_path = path;
    m_encoding = encoding;
    m_header = header;
    m_modified = false;
    m_followIncludes = followIncludes;
    m_included.clear();
    refresh();
}

void VehicleDocument::refresh()
{
    m_origins.clear();
    m_givenTwice.clear();
    m_problems.clear();
    m_hasIncludes = false;
    if (m_tree.isList()) {
        const cOptions& top = *m_tree.list();
        for (int i = 1; i <= top.Count(); ++i)
            m_hasIncludes = m_hasIncludes || isName(top.Name(i), "include");
    }
    // A file read only, that includes nothing and gives no name twice where the merge would
    // combine them, is its own effective tree: the merge would copy it as it is.
    if (m_purpose == Purpose::Reading && !m_hasIncludes && m_tree.isList() &&
        mergesToItself(*m_tree.list())) {
        m_effective = m_tree;
        return;
    }
    auto effective = std::make_shared<cOptions>();
    if (m_followIncludes || !m_hasIncludes) {
        Merge merge{*this, {}, {}, {}};
        // The absolute path is made once: for a relative path each one asks for the
        // working folder.
        const QString absolute = QFileInfo(m_path).absoluteFilePath();
        merge.including.insert(absolute);
        merge.apply(*effective, m_tree, QString(), QFileInfo(absolute).path(), nullptr, 0);
    } else {
        // The file alone: includes are not read.
        Merge merge{*this, {}, {}, {}};
        auto own = std::make_shared<cOptions>();
        if (m_tree.isList()) {
            const cOptions& top = *m_tree.list();
            for (int i = 1; i <= top.Count(); ++i) {
                if (!isName(top.Name(i), "include"))
                    own->Add(top.Name(i), top.Value(i));
            }
        }
        merge.apply(*effective, OptionValue(own), QString(), folder(), nullptr, 0);
    }
    m_effective = OptionValue(std::move(effective));
}

QString VehicleDocument::originOf(const QString& key, bool* found) const
{
    // Without included files every entry is the file's own.
    if (!found && m_origins.isEmpty())
        return QString();
    // The entries along the key; a position among the words of a value ends the walk.
    OptionValue current = m_effective;
    QString path;
    bool any = false;
    for (const QString& segment : System::Split(key, QStringLiteral(" "), QStringLiteral("\""))) {
        if (!current.isList())
            break;
        const QString normal = normalName(segment);
        int at = lastEntry(*current.list(), normal);
        if (at == 0 && System::IsInteger(segment)) {
            const int position = segment.toInt();
            if (position >= 1 && position <= current.list()->Count())
                at = position;
        }
        if (at == 0) {
            any = false;
            break;
        }
        path = entryPath(path, *current.list(), at, normalName(current.list()->Name(at)));
        current = current.list()->Value(at);
        any = true;
    }
    if (found)
        *found = any;
    return any ? m_origins.value(path) : QString();
}

bool VehicleDocument::isGivenTwiceAt(const QString& entryPath) const
{
    return !m_givenTwice.isEmpty() && m_givenTwice.contains(entryPath);
}

QString VehicleDocument::entryPathOf(const QString& key)
{
    QString path;
    for (const QString& segment : System::Split(key, QStringLiteral(" "), QStringLiteral("\"")))
        path += kPathSeparator + normalName(segment);
    return path;
}

bool VehicleDocument::setValue(const QString& key, const QString& value)
{
    if (!m_tree.isList())
        return false;
    const QStringList segments = System::Split(key, QStringLiteral(" "), QStringLiteral("\""));
    // The key with each name replaced by the position of the last entry of that name, so
    // that the entry the simulator uses is the one changed.
    QStringList positions;
    OptionValue current = m_tree;
    OptionValue effective = m_effective;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (!current.isList()) {
            positions << segments.mid(i);
            break;
        }
        cOptions& list = *current.list();
        const QString normal = normalName(segment);
        int at = lastEntry(list, normal);
        const OptionValue inEffective =
            effective.isList() ? [&] {
                const int e = lastEntry(*effective.list(), normal);
                return e > 0 ? effective.list()->Value(e) : OptionValue::null();
            }()
                               : OptionValue::null();
        if (at == 0 && normal == QLatin1String("lights") && inEffective.isList()) {
            // Lights can only be replaced whole: the included block is copied first.
            list.Add(segment, deepCopy(inEffective));
            at = list.Count();
        }
        if (at == 0 && i + 1 < segments.size() && m_hasIncludes && inEffective.isList()) {
            // An override file gets the block it lacks, without a name of its own.
            list.Add(segment, OptionValue::newList());
            at = list.Count();
        }
        if (at == 0) {
            positions << segments.mid(i);
            break;
        }
        positions << QString::number(at);
        current = list.Value(at);
        effective = inEffective;
    }
    if (!TokenUtils::SetValue(m_tree, positions.join(u' '), OptionValue(value), true, true))
        return false;
    m_modified = true;
    refresh();
    return true;
}

QString VehicleDocument::folder() const
{
    return System::GetPathName(m_path);
}

bool VehicleDocument::hasTopBlock(const QString& name) const
{
    if (!m_effective.isList())
        return false;
    const QStringView wanted = bareName(name);
    const cOptions& top = *m_effective.list();
    for (int i = 1; i <= top.Count(); ++i) {
        if (NameKey::sameName(bareName(top.Name(i)), wanted))
            return true;
    }
    return false;
}

bool VehicleDocument::write(bool keepLayout)
{
    m_writeError.clear();
    if (m_purpose == Purpose::Reading) {
        m_writeError = QStringLiteral("the file was opened for reading only");
        return false;
    }
    // An .eng file is written as UTF-16LE with its header line; a file without header
    // (--no-header) as 8-bit text in the encoding it was read in.
    const TextCodec::Encoding narrow =
        m_encoding == TextCodec::Encoding::Utf16LE ? TextCodec::Encoding::Windows1252 : m_encoding;
    TreeFileWriter::LayoutSave result;
    const bool written =
        TreeFileWriter::WriteTreeFile(m_path, m_tree, keepLayout ? m_layout : TextLayout(),
                                      m_header, m_header, narrow, &result, &m_writeError);
    if (written) {
        m_modified = false;
        m_keptLayout = result.kept;
        m_layout = std::move(result.written);
    }
    return written;
}

bool VehicleDocument::save()
{
    return write(true);
}

bool VehicleDocument::saveInStandardLayout()
{
    return write(false);
}

bool VehicleDocument::saveAs(const QString& path)
{
    m_path = path;
    // An override file has no names of its own: the vehicle keeps the included file's.
    if (!m_hasIncludes) {
        const OptionValue name(vehicleName(System::GetFileNameWithoutExtension(path)));
        for (const char* key : kNameKeys)
            TokenUtils::SetValue(m_tree, QString::fromLatin1(key), name, false, true);
    }
    refresh();
    // Save As writes whether or not the tree changed.
    m_modified = true;
    return write(true);
}

QString VehicleDocument::vehicleName(const QString& fileName)
{
    bool plain = !fileName.isEmpty();
    for (const QChar c : fileName)
        plain = plain && WordReader::isPlain(c);
    if (plain)
        return fileName;
    // Inside quotes a backslash would start an escape; the writer escapes quotes.
    return Quoting::quoted(QString(fileName).replace(u'\\', QStringLiteral("\\\\")));
}

bool VehicleDocument::isReadOnly(const QString& path)
{
    // The owner may not write it (which binds root as well, as the read-only attribute
    // binds every user), or the current user may not.
    const QFileInfo info(path);
    return info.exists() &&
           (!info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner));
}

} // namespace korvane
