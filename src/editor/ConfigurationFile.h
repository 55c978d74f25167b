#pragma once

#include "text/OptionValue.h"
#include "util/TextCodec.h"

#include <QString>

namespace korvane {

// Configuration.txt: parameter definitions (section Config) and language tables (section
// Language). It lives in the program's folder; without it the configuration is empty.
// The file remembers the encoding it was read in so that it is written back in it.
class ConfigurationFile
{
public:
    static QString fileName() { return QStringLiteral("Configuration.txt"); }
    // The folder of the executable, ending with a separator.
    static QString programFolder();
    static QString defaultPath();

    // Reads the file; a missing file gives an empty configuration. A file that is not
    // structured text raises the reader's error and leaves this object unchanged.
    void load(const QString& path);
    // Writes the tree back (after a copy to Configuration.txt.bak), as WriteTreeFile does.
    bool save() const;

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
    QString m_path;
    OptionValue m_tree = OptionValue::newList();
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Windows1252;
    bool m_existed = false;
};

} // namespace korvane
