// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/XdgAssociationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace korvane {

namespace {

// The tools only rebuild caches of a few files; a minute means they hang.
constexpr int ToolTimeoutMs = 60000;

// Group headers are matched against trimmed lines with exact case, so "[desktop entry]" does not
// count as this group.
const QString DesktopGroup = QStringLiteral("[Desktop Entry]");
const QString DefaultsGroup = QStringLiteral("[Default Applications]");

bool isAsciiAlnum(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// A MIME subtype is a token: keep what is both safe in a token and in a file name.
QString subtypePart(const QString& text)
{
    // Lower-cases first, then turns each character outside a-z, 0-9, ".", "+", "-" and "_" into
    // "_", keeping the length: "My Doc" gives "my_doc".
    QString part;
    for (const QChar c : text.toLower()) {
        if (isAsciiAlnum(c) || c == QLatin1Char('.') || c == QLatin1Char('+') ||
            c == QLatin1Char('-') || c == QLatin1Char('_'))
            part += c;
        else
            part += QLatin1Char('_');
    }
    return part;
}

bool isGroupHeader(const QString& line)
{
    // Any line whose first non-blank character is "[" counts as a header, whether or not it closes
    // with "]".
    return line.trimmed().startsWith(QLatin1Char('['));
}

QString keyOf(const QString& line)
{
    // The key is what stands before the first "=", trimmed: "MimeType = a;b" gives "MimeType"; a
    // line without "=" gives an empty key, which matches no wanted key.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

XdgAssociationStore::XdgAssociationStore()
    : XdgAssociationStore(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
}

XdgAssociationStore::XdgAssociationStore(QString dataHome, QString configHome)
    : m_dataHome(std::move(dataHome)), m_configHome(std::move(configHome))
{
}

QString XdgAssociationStore::desktopId(const QString& appName)
{
    // Each character other than an ASCII letter, digit or "-" becomes "_", one for one: "My
    // Editor" gives "My_Editor".
    QString id;
    for (const QChar c : appName)
        id += (isAsciiAlnum(c) || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    // A name made only of replaced characters says nothing about the program.
    for (const QChar c : id) {
        if (c != QLatin1Char('_'))
            return id;
    }
    return QString();
}

QString XdgAssociationStore::mimeType(const Association& association)
{
    // The id is lower-cased by subtypePart and the extension loses its first character: "My
    // Editor" with ".Kvd" gives "application/x-my_editor-kvd".
    return QStringLiteral("application/x-%1-%2")
        .arg(subtypePart(desktopId(association.appName)),
             subtypePart(association.extension.mid(1)));
}

QString XdgAssociationStore::iconName(const QString& appName)
{
    return desktopId(appName).toLower();
}

QString XdgAssociationStore::mimePackagePath(const Association& association) const
{
    // One package per program and extension, the id keeping its case: "<data
    // home>/mime/packages/My_Editor-kvd.xml".
    return m_dataHome + QStringLiteral("/mime/packages/") + desktopId(association.appName) +
           QLatin1Char('-') + subtypePart(association.extension.mid(1)) + QStringLiteral(".xml");
}

QString XdgAssociationStore::desktopFilePath(const Association& association) const
{
    return m_dataHome + QStringLiteral("/applications/") + desktopId(association.appName) +
           QStringLiteral(".desktop");
}

QString XdgAssociationStore::mimeAppsPath() const
{
    return m_configHome + QStringLiteral("/mimeapps.list");
}

QString XdgAssociationStore::escapeValue(const QString& value)
{
    QString escaped;
    // Works one character at a time, so a backslash written as an escape is never escaped again;
    // only a space at index 0 becomes "\s", and later spaces stay.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QStringLiteral("\\s"); // a leading blank would be taken for layout
        else
            escaped += c;
    }
    return escaped;
}

QString XdgAssociationStore::execArgument(const QString& program)
{
    // Inside double quotes the launcher takes ", `, $ and \ literally only when escaped; "%"
    // starts a field code unless doubled; the value escapes come last.
    QString quoted = QStringLiteral("\"");
    // Example: /opt/a$b/50% first becomes "/opt/a\$b/50%%" with its quotes; escapeValue then
    // doubles the backslash, giving "/opt/a\\$b/50%%".
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeValue(quoted);
}

bool XdgAssociationStore::write(const Association& association)
{
    // "[" and "]" would make the extension a character class in the glob. Without the user's
    // folders there is nowhere to write.
    if (m_dataHome.isEmpty() || m_configHome.isEmpty() ||
        desktopId(association.appName).isEmpty() ||
        association.extension.contains(QLatin1Char('[')) ||
        association.extension.contains(QLatin1Char(']')))
        return false;
    // The three files are written in this order and && stops at the first failure; files written
    // before it stay in place, and notifyChanged is not part of write.
    return writeMimePackage(association) && writeDesktopEntry(association) &&
           writeDefaultApplication(association);
}

bool XdgAssociationStore::writeMimePackage(const Association& association) const
{
    // The XML is built in memory so that saveIfChanged can compare it byte for byte with the file
    // on disk.
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), mimeType(association));
    writer.writeTextElement(QStringLiteral("comment"), association.description);
    // An attribute written right after writeEmptyElement belongs to that empty element; the same
    // holds for the glob below.
    writer.writeEmptyElement(QStringLiteral("icon"));
    writer.writeAttribute(QStringLiteral("name"), iconName(association.appName));
    writer.writeEmptyElement(QStringLiteral("glob"));
    writer.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + association.extension);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return saveIfChanged(mimePackagePath(association), xml);
}

QStringList XdgAssociationStore::existingMimeTypes(const QString& desktopFile)
{
    QFile file(desktopFile);
    // A missing or unreadable file gives no types, so the entry is then written with only the new
    // one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inEntry = false;
    for (const QString& line : lines) {
        // Only the MimeType key of the [Desktop Entry] group is taken, the first one found; keys
        // of other groups are passed over.
        if (isGroupHeader(line))
            inEntry = line.trimmed() == DesktopGroup;
        else if (inEntry && keyOf(line) == QLatin1String("MimeType"))
            return line.mid(line.indexOf(QLatin1Char('=')) + 1)
                .trimmed()
                .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

bool XdgAssociationStore::writeDesktopEntry(const Association& association) const
{
    // One entry serves every extension registered for the program: keep the types it opens.
    const QString path = desktopFilePath(association);
    // Old types keep their order and the new type is appended once; every other key of an existing
    // file is rewritten from this association.
    QStringList types = existingMimeTypes(path);
    const QString type = mimeType(association);
    if (!types.contains(type))
        types.append(type);

    // NoDisplay: registering a file type must not add a menu entry; file managers still
    // offer the program for its types.
    QString entry;
    entry += DesktopGroup + QLatin1Char('\n');
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Name=") + escapeValue(association.appName) + QLatin1Char('\n');
    // %f is the field code for one file, placed after the quoted program.
    entry += QStringLiteral("Exec=") + execArgument(association.exePath) + QStringLiteral(" %f\n");
    entry += QStringLiteral("Icon=") + iconName(association.appName) + QLatin1Char('\n');
    entry += QStringLiteral("MimeType=") + types.join(QLatin1Char(';')) + QStringLiteral(";\n");
    entry += QStringLiteral("NoDisplay=true\n");
    entry += QStringLiteral("Terminal=false\n");
    return saveIfChanged(path, entry.toUtf8());
}

bool XdgAssociationStore::writeDefaultApplication(const Association& association) const
{
    // The file belongs to the user and to other programs: change our one line and keep the rest
    // as it stands.
    const QString path = mimeAppsPath();
    QStringList lines;
    QFile file(path);
    if (file.exists()) {
        // An existing file that cannot be read makes the call fail rather than be replaced by a
        // file holding only our line.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // One final line break is dropped so that split gives no empty last line; the save adds
        // exactly one back: "a\nb\n" gives ["a", "b"].
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (!text.isEmpty())
            lines = text.split(QLatin1Char('\n'));
    }

    const QString type = mimeType(association);
    const QString line =
        type + QLatin1Char('=') + desktopId(association.appName) + QStringLiteral(".desktop;");

    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the first [Default Applications] header is used; any later one is left untouched.
        if (lines.at(i).trimmed() == DefaultsGroup) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        // A blank line separates the new group from the text before it, unless that text already
        // ends in one or is empty.
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QString());
        lines.append(DefaultsGroup);
        lines.append(line);
    } else {
        qsizetype end = group + 1; // after the group's last entry
        qsizetype i = group + 1;
        // The scan stops at the next header or at a line keyed by our type; with "[Default
        // Applications]", "x=y", "", "[Other]", end is 2, so a new line lands after "x=y" and
        // before the blank.
        for (; i < lines.size() && !isGroupHeader(lines.at(i)); ++i) {
            if (keyOf(lines.at(i)) == type)
                break;
            if (!lines.at(i).trimmed().isEmpty())
                end = i + 1;
        }
        // Stopping short of a header means the loop broke on our key, so that line is replaced;
        // only the first such line changes.
        if (i < lines.size() && !isGroupHeader(lines.at(i)))
            lines[i] = line;
        else
            lines.insert(end, line);
    }
    // The file is always written with a single final line break.
    return saveIfChanged(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool XdgAssociationStore::saveIfChanged(const QString& path, const QByteArray& content)
{
    // Unchanged files are left alone, so that registering at every start touches nothing.
    QFile current(path);
    // A missing file fails to open and falls through to writing it; only byte-equal content counts
    // as unchanged.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    current.close();

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool XdgAssociationStore::runTool(const QString& name, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return true; // without the tool there is no cache to refresh
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // A tool still running after ToolTimeoutMs is killed and waited for, and the call fails.
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool XdgAssociationStore::notifyChanged()
{
    // Both tools run even when the first fails, since each result is stored before they are
    // combined.
    const bool mime =
        runTool(QStringLiteral("update-mime-database"), m_dataHome + QStringLiteral("/mime"));
    const bool desktop = runTool(QStringLiteral("update-desktop-database"),
                                 m_dataHome + QStringLiteral("/applications"));
    return mime && desktop;
}

} // namespace korvane
