// SPDX-License-Identifier: GPL-3.0-or-later
#include "lint/VehicleLinter.h"

#include "editor/ParameterEdit.h"
#include "editor/SortedParameterList.h"
#include "editor/Traitement.h"
#include "editor/VehicleDocument.h"
#include "nls/NLS_Support.h"
#include "text/NameKey.h"
#include "util/Error.h"
#include "util/ErrorNumber.h"
#include "util/System.h"
#include "util/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace korvane {

namespace {

using Entry = TextScanner::Entry;
using Place = TextScanner::Place;
using Severity = LintFinding::Severity;

bool isVehicleBlock(const Entry& entry)
{
    return NameKey::sameName(entry.name, "wagon") || NameKey::sameName(entry.name, "engine");
}

// Blocks of which each one adds a part instead of replacing the one before.
bool isCollected(QStringView name)
{
    return NameKey::sameName(name, "coupling") || NameKey::sameName(name, "intakepoint");
}

// The value of an entry as one text: its words joined by blanks.
QString valueOf(const Entry& entry)
{
    QString value;
    for (std::size_t i = 0; i < entry.words.size(); ++i) {
        if (i > 0)
            value += u' ';
        value += entry.words[i].text;
    }
    return value;
}

// Where a key path of the configuration lies in the outline: the last entry of each name
// (the one the simulator uses), a number being the position of a value word. The place
// of the deepest part found.
Place placeOf(const Entry& root, const QString& key)
{
    const Entry* entry = &root;
    Place place{1, 1};
    for (const QString& segment : System::Split(key, QStringLiteral(" "), QStringLiteral("\""))) {
        if (const Entry* child = entry->lastChild(segment)) {
            entry = child;
            place = child->place;
            continue;
        }
        bool number = false;
        const int position = segment.toInt(&number);
        if (number && position >= 1 && std::size_t(position) <= entry->words.size())
            place = entry->words[position - 1].place;
        break;
    }
    return place;
}

// The installation's folder above TRAINS\TRAINSET\<car>, empty when the car does not lie
// in such a tree.
QString installationFolder(const QString& carFolder)
{
    // Read from the path alone: the folders above a car's folder, which exists, exist too.
    const QString path = QDir::cleanPath(QDir(carFolder).absolutePath());
    QStringView above(path);
    for (const char* expected : {"trainset", "trains"}) {
        above = above.left(std::max<qsizetype>(above.lastIndexOf(u'/'), 0));
        const qsizetype slash = above.lastIndexOf(u'/');
        if (slash < 0 || !NameKey::sameName(above.sliced(slash + 1), QLatin1StringView(expected)))
            return QString();
    }
    const qsizetype slash = above.lastIndexOf(u'/');
    // The root keeps its separator ("/", "C:/").
    const QStringView installation = above.left(slash);
    return installation.isEmpty() || installation.endsWith(u':') ? above.left(slash + 1).toString()
                                                                 : installation.toString();
}

void collect(const Entry& entry, QLatin1StringView name, QList<const Entry*>& out)
{
    for (const Entry& child : entry.children) {
        if (NameKey::sameName(child.name, name))
            out << &child;
        collect(child, name, out);
    }
}

// Folder listings kept between files (a trainset's files name the same folders); at most
// this many, so that memory stays flat however many files are checked.
constexpr qsizetype kMaxListings = 512;
// Listings handed over and not looked up yet: korvane-cli hands over the folders of the
// files it has given out to be checked, at most two batches of files ahead.
constexpr qsizetype kMaxKnown = 1024;

} // namespace

const VehicleLinter::Listing& VehicleLinter::listingOf(const QString& folder) const
{
    auto listing = m_listings.find(folder);
    if (listing != m_listings.end())
        return *listing;
    if (m_listings.size() >= kMaxListings)
        m_listings.clear();
    const auto known = m_known.find(folder);
    if (known != m_known.end()) {
        Listing taken = std::move(*known);
        m_known.erase(known);
        return *m_listings.insert(folder, std::move(taken));
    }
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    Listing names = listingFrom(entries);
    // An empty listing may be a folder that cannot be read: its files are then looked for
    // one by one.
    names.readable = !entries.isEmpty() || QFileInfo(folder).isReadable();
    return *m_listings.insert(folder, std::move(names));
}

VehicleLinter::Listing VehicleLinter::listingFrom(const QStringList& names)
{
    Listing listing;
    for (const QString& name : names) {
        listing.exact.insert(name);
        listing.folded.insert(name.toCaseFolded(), name);
    }
    return listing;
}

void VehicleLinter::knowFolder(const QString& folder, const QStringList& names) const
{
    // Made before the lock is taken: the threads checking files wait on it.
    const QString key = QDir::cleanPath(folder);
    Listing listing = listingFrom(names);
    listing.readable = !names.isEmpty() || QFileInfo(key).isReadable();
    const QMutexLocker locked(&m_listingsLock);
    if (m_listings.contains(key))
        return;
    if (m_known.size() >= kMaxKnown)
        m_known.clear();
    m_known.insert(key, std::move(listing));
}

QString VehicleLinter::resolve(const QString& folder, const QString& relative, bool* found) const
{
    // ".." by name, whether the folders passed exist or not, as Windows resolves a path.
    const QString clean = QDir::cleanPath(folder + u'/' + QString(relative).replace(u'\\', u'/'));
    // From the deepest folder that `folder` (which exists) and the path share, down through
    // the folders' listings, kept between files: no look-up of its own for each path.
    const QString base = QDir::cleanPath(folder);
    QString path;
    QList<QStringView> parts;
    if (clean.size() > base.size() + 1 && clean.startsWith(base) && clean[base.size()] == u'/') {
        // Most paths lie under the folder.
        path = base;
        parts = QStringView(clean).sliced(base.size() + 1).split(u'/');
    } else {
        const QList<QStringView> all = QStringView(clean).split(u'/');
        const QList<QStringView> folderParts = QStringView(base).split(u'/');
        qsizetype shared = 0;
        while (shared < all.size() - 1 && shared < folderParts.size() &&
               all[shared] == folderParts[shared])
            ++shared;
        if (shared == 0) {
            *found = QFileInfo::exists(clean);
            return clean;
        }
        path = shared == 1 && all[0].isEmpty()
                   ? QStringLiteral("/")
                   : QStringView(clean)
                         .left(all[shared - 1].constEnd() - clean.constData())
                         .toString();
        parts = all.mid(shared);
    }
    const QMutexLocker locked(&m_listingsLock);
    for (const QStringView partView : std::as_const(parts)) {
        const QString part = partView.toString();
        const Listing& listing = listingOf(path);
        if (!listing.readable) {
            *found = QFileInfo::exists(clean);
            return clean;
        }
        QString name = part;
        // Letter case aside when the name as written is not there.
        if (!listing.exact.contains(part)) {
            const auto match = listing.folded.constFind(part.toCaseFolded());
            if (match == listing.folded.constEnd()) {
                *found = false;
                return clean;
            }
            name = *match;
        }
        path = path.endsWith(u'/') ? path + name : path + u'/' + name;
    }
    *found = true;
    return path;
}

bool VehicleLinter::anyExists(const QList<QPair<QString, QString>>& candidates,
                              QString* first) const
{
    for (const auto& [folder, relative] : candidates) {
        bool found = false;
        const QString path = resolve(folder, relative, &found);
        if (first->isEmpty())
            *first = path;
        if (found)
            return true;
    }
    return false;
}

VehicleLinter::VehicleLinter(const OptionValue& config)
    : m_config(config), m_workingFolder(QDir::currentPath())
{
    SortedParameterList list;
    Traitement::FillParameterList(config, list);
    for (const SortedParameterList::Item& item : list.items()) {
        PreparedParameter parameter(item.name, Traitement::definitionAt(config, item.position));
        // The rule is about numbers and their units: the values of other parameters are not
        // looked at in every file.
        const std::optional<ParameterEdit::Editor> editor = parameter.editor();
        if (editor && *editor != ParameterEdit::Editor::NumberAndUnit)
            continue;
        m_parameters.append(std::move(parameter));
    }
}

QString VehicleLinter::vehicleFolder(const VehicleDocument& document, const QString& ownFolder)
{
    QDir folder(ownFolder);
    if (document.hasIncludes() && NameKey::sameName(folder.dirName(), "openrails"))
        folder.cdUp();
    return folder.absolutePath();
}

QList<LintFinding> VehicleLinter::checkFile(const QString& path, bool header) const
{
    // Only a file proper is opened: opening a pipe would wait for a writer. One look-up
    // says so for most files; System::Exists, two, only tells what the others are.
    const QString native = System::NativePath(path);
    if (!QFileInfo(native).isFile() && !System::Exists(path))
        throw Error(ErrorNumber::NoSuchFile, QStringLiteral("VehicleLinter.checkFile"),
                    QStringLiteral("File ") + path);
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorNumber::PathFileAccess, QStringLiteral("VehicleLinter.checkFile"),
                    QStringLiteral("Path/File access error: ") + path);
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    const QString text = TextCodec::decode(file, &encoding);
    VehicleDocument document;
    // The scanner takes the tokens from the document's reading instead of cutting the text
    // again.
    TokenSpans spans;
    try {
        // Opened by its absolute path, made once (from the working folder the linter noted):
        // the folders it needs are made from it without asking the system again.
        const QString absolute =
            QDir::cleanPath(QDir::isAbsolutePath(path) ? path : m_workingFolder + u'/' + path);
        document.openText(absolute, text, encoding, header, true, VehicleDocument::Purpose::Reading,
                          &spans);
    } catch (const Error& e) {
        // A text the reader refuses (nesting too deep): its own findings still help.
        TextScanner scanner;
        scanner.scan(text);
        QList<LintFinding> findings = scanner.findings();
        findings.prepend({1, 1, Severity::Error,
                          QStringLiteral("the file cannot be read: error %1: %2")
                              .arg(e.number())
                              .arg(e.description()),
                          QStringLiteral("unreadable")});
        return findings;
    }
    return checkText(text, document, &spans);
}

QList<LintFinding> VehicleLinter::checkText(const QString& text, const VehicleDocument& document,
                                            const TokenSpans* spans) const
{
    TextScanner scanner;
    scanner.scan(text, spans);
    QList<LintFinding> findings = scanner.findings();
    const Entry& root = scanner.outline();
    NestedByBlock nested;
    for (const Entry& block : root.children) {
        if (isVehicleBlock(block))
            gather(block, nested[&block]);
    }
    checkEntries(root, nested, findings);
    checkParameters(document, root, findings);
    checkFiles(document, root, nested, findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const LintFinding& a, const LintFinding& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return findings;
}

void VehicleLinter::gather(const Entry& entry, Nested& out)
{
    for (const Entry& child : entry.children) {
        if (NameKey::sameName(child.name, "lights"))
            out.lights << &child;
        else if (NameKey::sameName(child.name, "sound"))
            out.sounds << &child;
        gather(child, out);
    }
}

void VehicleLinter::checkEntries(const Entry& root, const NestedByBlock& nested,
                                 QList<LintFinding>& out) const
{
    for (const Entry& block : root.children) {
        if (!isVehicleBlock(block))
            continue;
        // Single values given more than once: the simulator keeps the last. Counted first,
        // so that only the few names given twice gather their entries.
        const auto isSingleValue = [](const Entry& child) {
            return child.children.empty() && !TextScanner::isComment(child.name) &&
                   !isCollected(child.name) && !child.name.isEmpty();
        };
        QHash<NameKey, int> counts;
        counts.reserve(qsizetype(block.children.size()));
        for (const Entry& child : block.children) {
            if (isSingleValue(child))
                ++counts[NameKey(child.name)];
        }
        QHash<NameKey, QList<const Entry*>> byName;
        QList<NameKey> order;
        for (const Entry& child : block.children) {
            if (!isSingleValue(child))
                continue;
            const NameKey key(child.name);
            if (counts.value(key) < 2)
                continue;
            QList<const Entry*>& given = byName[key];
            if (given.isEmpty())
                order << key;
            given << &child;
        }
        for (const NameKey& key : std::as_const(order)) {
            const QList<const Entry*>& given = byName[key];
            for (qsizetype i = 0; i + 1 < given.size(); ++i) {
                const Entry& used = *given.last();
                out.append({given[i]->place.line, given[i]->place.column, Severity::Warning,
                            QStringLiteral("%1 is given %2 times in %3: the simulator uses the "
                                           "last one (line %4, \u201c%5\u201d)")
                                .arg(given[i]->name)
                                .arg(given.size())
                                .arg(block.name)
                                .arg(used.place.line)
                                .arg(valueOf(used)),
                            QStringLiteral("duplicate")});
            }
        }

        // A Lights block counts its lights before listing them.
        const QList<const Entry*> lights = nested.value(&block).lights;
        for (const Entry* entry : std::as_const(lights)) {
            bool number = false;
            const int count = entry->words.empty() ? -1 : entry->words.front().text.toInt(&number);
            int listed = 0;
            for (const Entry& child : entry->children)
                listed += NameKey::sameName(child.name, "light") ? 1 : 0;
            if (number && count != listed)
                out.append(
                    {entry->place.line, entry->place.column, Severity::Warning,
                     QStringLiteral("Lights gives %1 lights but lists %2").arg(count).arg(listed),
                     QStringLiteral("lights-count")});
        }
    }
}

void VehicleLinter::checkParameters(const VehicleDocument& document, const Entry& root,
                                    QList<LintFinding>& out) const
{
    NLS_Support& catalogue = NLS_Support::instance();
    for (const PreparedParameter& parameter : m_parameters) {
        const ParameterEdit::FileValue value =
            parameter.valueIn(document, ParameterEdit::Detail::NoShownNumber);
        const QString& name = parameter.name();
        // Only values of this file: an included file is checked on its own.
        if (value.origin != ParameterEdit::Origin::File || !value.inheritedFrom.isEmpty())
            continue;
        const QString& key = value.note.key;
        const char* rule = key == QStringLiteral("MessageUnitNotListed") ? "unit"
                           : key == QStringLiteral("MessageNotANumber")  ? "number"
                                                                         : nullptr;
        if (!rule)
            continue;
        const Place place = placeOf(root, parameter.key());
        out.append({place.line, place.column, Severity::Warning,
                    name + QStringLiteral(": ") + catalogue.GetMsg(key, value.note.args),
                    QString::fromLatin1(rule)});
    }
}

void VehicleLinter::checkFiles(const VehicleDocument& document, const Entry& root,
                               const NestedByBlock& nested, QList<LintFinding>& out) const
{
    const QString own = QFileInfo(document.path()).absolutePath();
    const QString car = vehicleFolder(document, own);
    const QString installation = installationFolder(car);
    const auto missing = [this, &out](const Entry& entry, const QString& what,
                                      const QList<QPair<QString, QString>>& candidates,
                                      Severity severity) {
        const QString written =
            what == QStringLiteral("freight animation")
                ? (entry.words.empty() ? QString() : entry.words.front().text.toString())
                : valueOf(entry);
        if (written.isEmpty())
            return;
        QList<QPair<QString, QString>> paths;
        for (const auto& [folder, sub] : candidates)
            paths.append({folder, sub + written});
        QString first;
        if (anyExists(paths, &first))
            return;
        const Place place = entry.words.empty() ? entry.place : entry.words.front().place;
        out.append({place.line, place.column, severity,
                    QStringLiteral("%1 %2 not found (looked for %3)")
                        .arg(what, written, QDir::toNativeSeparators(first)),
                    QStringLiteral("missing-file")});
    };
    // A sound file: in the car's SOUND folder, then in the installation's SOUND folder.
    QList<QPair<QString, QString>> soundFolders{{car, QStringLiteral("SOUND/")}};
    if (!installation.isEmpty())
        soundFolders.append({installation, QStringLiteral("SOUND/")});

    for (const Entry& block : root.children) {
        if (NameKey::sameName(block.name, "include")) {
            missing(block, QStringLiteral("included file"), {{own, QString()}}, Severity::Error);
            continue;
        }
        if (!isVehicleBlock(block))
            continue;
        for (const Entry& entry : block.children) {
            if (NameKey::sameName(entry.name, "wagonshape"))
                missing(entry, QStringLiteral("shape"), {{car, QString()}}, Severity::Error);
            else if (NameKey::sameName(entry.name, "freightanim"))
                missing(entry, QStringLiteral("freight animation"), {{car, QString()}},
                        Severity::Warning);
            else if (NameKey::sameName(entry.name, "cabview"))
                missing(entry, QStringLiteral("cab view"), {{car, QStringLiteral("CABVIEW/")}},
                        Severity::Warning);
            else if (NameKey::sameName(entry.name, "ortstraincontrolsystemsound"))
                missing(entry, QStringLiteral("sound"), soundFolders, Severity::Warning);
            else if (entry.name.startsWith(QLatin1String("orts"), Qt::CaseInsensitive) &&
                     entry.children.empty() &&
                     (valueOf(entry).endsWith(QLatin1String(".cs"), Qt::CaseInsensitive) ||
                      valueOf(entry).endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)))
                // Open Rails scripts and their settings lie in the car's Script folder.
                missing(entry, QStringLiteral("script"), {{car, QStringLiteral("Script/")}},
                        Severity::Warning);
        }
        const QList<const Entry*> sounds = nested.value(&block).sounds;
        for (const Entry* entry : std::as_const(sounds)) {
            if (entry->children.empty())
                missing(*entry, QStringLiteral("sound"), soundFolders, Severity::Warning);
        }
        QList<const Entry*> entries;
        for (const Entry& entry : block.children) {
            if (NameKey::sameName(entry.name, "ortsfreightanims"))
                collect(entry, QLatin1StringView("shape"), entries);
        }
        for (const Entry* entry : std::as_const(entries))
            missing(*entry, QStringLiteral("freight animation"), {{car, QString()}},
                    Severity::Warning);
    }
}

} // namespace korvane
