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
    TextLayout layout;
    OptionValue tree = TokenUtils::ReadFile(path, header, &encoding, &layout);
    m_tree = tree;
    m_layout = std::move(layout);
    m_keptLayout = false;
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

bool VehicleDocument::write(bool keepLayout)
{
    // An .eng file is written as UTF-16LE with its header line; a file without header
    // (--no-header) as 8-bit text in the encoding it was read in.
    const TextCodec::Encoding narrow = m_encoding == TextCodec::Encoding::Utf16LE
                                           ? TextCodec::Encoding::Windows1252
                                           : m_encoding;
    TreeFileWriter::LayoutSave result;
    const bool written = TreeFileWriter::WriteTreeFile(
        m_path, m_tree, keepLayout ? m_layout : TextLayout(), m_header, m_header, narrow, &result);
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
    const OptionValue name(vehicleName(System::GetFileNameWithoutExtension(path)));
    for (const char* key : kNameKeys)
        TokenUtils::SetValue(m_tree, QString::fromLatin1(key), name, false, true);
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
