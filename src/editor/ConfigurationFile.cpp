#include "editor/ConfigurationFile.h"

#include "editor/TreeFileWriter.h"
#include "text/TokenUtils.h"
#include "util/System.h"

#include <QCoreApplication>

namespace korvane {

QString ConfigurationFile::programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString ConfigurationFile::defaultPath()
{
    return programFolder() + fileName();
}

void ConfigurationFile::load(const QString& path)
{
    if (!System::Exists(path)) {
        m_path = path;
        m_tree = OptionValue::newList();
        // A new file is written in the code page such files were always written in.
        m_encoding = TextCodec::Encoding::Windows1252;
        m_existed = false;
        return;
    }
    TextCodec::Encoding encoding = TextCodec::Encoding::Windows1252;
    OptionValue tree = TokenUtils::ReadFile(path, false, &encoding);
    m_path = path;
    m_tree = tree;
    m_encoding = encoding;
    m_existed = true;
}

bool ConfigurationFile::save() const
{
    const bool wide = m_encoding == TextCodec::Encoding::Utf16LE;
    return TreeFileWriter::WriteTreeFile(m_path, m_tree, wide, false,
                                         wide ? TextCodec::Encoding::Windows1252 : m_encoding);
}

OptionValue ConfigurationFile::section(const QString& name) const
{
    return TokenUtils::GetValue(m_tree, name, OptionValue::newList());
}

} // namespace korvane
