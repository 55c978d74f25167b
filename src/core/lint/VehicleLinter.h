// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PreparedParameter.h"
#include "lint/LintFinding.h"
#include "lint/TextScanner.h"
#include "text/OptionValue.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

namespace korvane {

class VehicleDocument;

// The whole check of one vehicle file: the faults of its text (TextScanner), then those of
// its entries — single values given twice, a Lights count that differs from the lights
// listed, values of the configuration's parameters that the editor cannot show as a number
// with a listed unit, and files it names that do not exist. One linter serves many files,
// on as many threads as the caller likes: the configuration is read once.
class VehicleLinter
{
public:
    // `config` is the Config section of the configuration (its param blocks); an empty one
    // leaves out the parameter rule.
    explicit VehicleLinter(const OptionValue& config = OptionValue::newList());

    // Reads and checks a file. Raises the reader's error when the file cannot be read at
    // all (missing, no access); a text the reader refuses is a finding. A relative path is
    // taken from the working folder as it was when the linter was made. The messages of
    // the parameter rule come from the message catalogue, which the caller sets up.
    QList<LintFinding> checkFile(const QString& path, bool header = true) const;
    // The names of a folder that the caller has just listed (korvane-cli lists each folder
    // it walks): a check of a file that looks in that folder takes them instead of listing
    // it again. `folder` is an absolute path; `names` are all its entries, hidden ones
    // included, as QDir::AllEntries | QDir::Hidden lists them.
    void knowFolder(const QString& folder, const QStringList& names) const;
    // Checks a text already read; `document` is the same file opened (its values), `spans`
    // where the reading found its tokens, when it recorded them.
    QList<LintFinding> checkText(const QString& text, const VehicleDocument& document,
                                 const TokenSpans* spans = nullptr) const;

    // The folder the vehicle's own paths start from: the file's folder (`ownFolder`, an
    // absolute path), or for an Open Rails override file (in the car's OpenRails folder) the
    // car's folder.
    static QString vehicleFolder(const VehicleDocument& document, const QString& ownFolder);

private:
    // The entries of a vehicle block that rules look at wherever they stand in it, gathered
    // in one walk: its Lights blocks and its Sound entries.
    struct Nested
    {
        QList<const TextScanner::Entry*> lights;
        QList<const TextScanner::Entry*> sounds;
    };
    using NestedByBlock = QHash<const TextScanner::Entry*, Nested>;
    static void gather(const TextScanner::Entry& entry, Nested& out);

    void checkEntries(const TextScanner::Entry& root, const NestedByBlock& nested,
                      QList<LintFinding>& out) const;
    void checkParameters(const VehicleDocument& document, const TextScanner::Entry& root,
                         QList<LintFinding>& out) const;
    void checkFiles(const VehicleDocument& document, const TextScanner::Entry& root,
                    const NestedByBlock& nested, QList<LintFinding>& out) const;

    // A path written in the file (Windows separators, any letter case) relative to a
    // folder that exists: the file found, else the path as cleaned. `found` tells which.
    QString resolve(const QString& folder, const QString& relative, bool* found) const;
    // True when one of (folder, path) exists; `first` gets the first one looked for.
    bool anyExists(const QList<QPair<QString, QString>>& candidates, QString* first) const;

    // The names in a folder, as written and letter case folded; none for a folder that does
    // not exist. Read once and kept (m_listingsLock held).
    struct Listing
    {
        QSet<QString> exact;
        QHash<QString, QString> folded; // folded -> as written
        bool readable = true;           // false: the folder cannot be listed
    };
    const Listing& listingOf(const QString& folder) const;
    static Listing listingFrom(const QStringList& names);

    OptionValue m_config;
    // The working folder when the linter was made: asking for it is a system call per file.
    QString m_workingFolder;
    // Folder -> its names; files are checked on several threads at once.
    mutable QHash<QString, Listing> m_listings;
    // Listings handed over by knowFolder, each moved into m_listings when first looked up.
    mutable QHash<QString, Listing> m_known;
    mutable QMutex m_listingsLock;
    // The parameters of the configuration that take a number and a unit, their definitions
    // read once.
    QList<PreparedParameter> m_parameters;
};

} // namespace korvane
