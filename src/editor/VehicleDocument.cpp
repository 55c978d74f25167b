#include "editor/VehicleDocument.h"

#include "editor/TreeFileWriter.h"
#include "text/TokenUtils.h"
#include "text/WordReader.h"
#include "util/System.h"

#include <QFileInfo>

namespace korvane {

namespace {

// Where Save As writes the vehicle's name: the first entries of Wagon and Engine, and
// the engine's Wagon value.
const char* const kNameKeys[] = {"Wagon #1", "Engine #1", "Engine Wagon"};

} // namespace

VehicleDocument::VehicleDocument() : m_tree(OptionValue::nothing()) {}

void VehicleDocument::open(const QString& path, bool header)
{
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf16LE;
    OptionValue tree = TokenUtils::ReadFile(path, header, &encoding);
    m_tree = tree;
    m_path = path;
    m_encoding = encoding;
    m_header = header;
    m_modified = false;
}

QString VehicleDocument::folder() const
{
    return System::GetPathName(m_path);
}

bool VehicleDocument::hasTopBlock(const QString& name) const
{
    return !TokenUtils::GetValue(m_tree, u'"' + name + u'"', OptionValue::null()).isNull();
}

bool VehicleDocument::write()
{
    const bool written =
        m_header ? TreeFileWriter::WriteTreeFile(m_path, m_tree, true, true)
                 : TreeFileWriter::WriteTreeFile(m_path, m_tree, false, false,
                                                 m_encoding == TextCodec::Encoding::Utf16LE
                                                     ? TextCodec::Encoding::Windows1252
                                                     : m_encoding);
    if (written)
        m_modified = false;
    return written;
}

bool VehicleDocument::save()
{
    return write();
}

bool VehicleDocument::saveAs(const QString& path)
{
    m_path = path;
    const OptionValue name(vehicleName(System::GetFileNameWithoutExtension(path)));
    for (const char* key : kNameKeys)
        TokenUtils::SetValue(m_tree, QString::fromLatin1(key), name, false, true);
    // Save As writes whether or not the tree changed.
    m_modified = true;
    return write();
}

QString VehicleDocument::vehicleName(const QString& fileName)
{
    bool plain = !fileName.isEmpty();
    for (const QChar c : fileName)
        plain = plain && WordReader::isPlain(c);
    if (plain)
        return fileName;
    // Inside quotes a backslash would start an escape; the writer escapes quotes.
    return u'"' + QString(fileName).replace(u'\\', QStringLiteral("\\\\")) + u'"';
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
