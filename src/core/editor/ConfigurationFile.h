// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "text/TextLayout.h"
#include "util/TextCodec.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvane {

// Configuration.txt: parameter definitions (section Config) and language tables (section
// Language). Without it the configuration is empty. The file remembers the encoding it was
// read in so that it is written back in it.
//
// Where it is looked for, first found wins:
//   1. the program's folder (build tree, a portable copy carrying its own configuration);
//   2. the user's own copy in $XDG_CONFIG_HOME/Korvane/;
//   3. the copy an installation shares between users, <prefix>/share/korvane/.
// A change is written back to the file it was read from when that can be written, and
// otherwise to the user's own copy, so that a user who may not write the shared copy
// keeps the choice over a restart.
class ConfigurationFile
{
public:
    // Whether a configuration file may be replaced where it lies (with its .bak beside it).
    using WritableCheck = std::function<bool(const QString& path)>;

    ConfigurationFile();

    static QString fileName() { return QStringLiteral("Configuration.txt"); }
    // The folder of the executable, ending with a separator.
    static QString programFolder();
    // The user's folder ($XDG_CONFIG_HOME/Korvane/), ending with a separator; empty when the
    // platform gives no per-user configuration folder.
    static QString userFolder();
    // <prefix>/share/korvane/ of the installation the executable belongs to, ending with a
    // separator.
    static QString sharedFolder();
    // The folders above, in the order they are searched.
    static QStringList searchFolders();
    // The first file found in the folders, in their order; the user's copy (or, without a
    // user's folder, the file in the program's folder) when there is none, which is where
    // a first change will then be written.
    static QString locate(const QStringList& folders);
    // The configuration the program reads: locate(searchFolders()).
    static QString defaultPath();

    // Reads the file; a missing file gives an empty configuration. A file that is not
    // structured text raises the reader's error and leaves this object unchanged.
    void load(const QString& path);
    // Writes the tree back as WriteTreeFile does (after a copy to Configuration.txt.bak),
    // keeping the layout of the text it was read from: only the changed names and values
    // (the language choice: the text of Language Default) are replaced in it, new entries
    // inserted in their blocks; the standard layout when the file did not exist or the
    // changes cannot be placed (see InPlaceWriter).
    // to the file it was read from when the writable check allows it, otherwise to the
    // user's copy, which path() then names. A user's copy made here for the first time gets
    // the file it replaces as its .bak. Raises the backup's error (75) when no backup can be
    // made; returns false when the file itself could not be written.
    bool save();

    // The check save() applies; by default (and when given none) isWritableInPlace.
    void setWritableCheck(WritableCheck check);
    // The file (when it exists) and its folder are writable by this process.
    static bool isWritableInPlace(const QString& path);

    const QString& path() const { return m_path; }
    bool existed() const { return m_existed; }
    TextCodec::Encoding encoding() const { return m_encoding; }
    OptionValue& tree() { return m_tree; }
    const OptionValue& tree() const { return m_tree; }

    // A top-level section; a missing one is a new empty list, not part of the tree.
    OptionValue section(const QString& name) const;
    OptionValue configSection() const { return section(QStringLiteral("Config")); }
    OptionValue languageSection() const { return section(QStringLiteral("Language")); }

private:
    bool writeTo(const QString& path);

    QString m_path;
    OptionValue m_tree = OptionValue::newList();
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Windows1252;
    TextLayout m_layout; // of the text read or last written; empty for a new file
    bool m_existed = false;
    WritableCheck m_writableCheck;
};

} // namespace korvane
