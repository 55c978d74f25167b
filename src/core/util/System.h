// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// Path, file and text helpers shared by the whole program. Paths may use "\" or "/";
// folder names compare without letter case in drive-letter paths and with it elsewhere.
class System
{
public:
    System() = delete;

    static QString GetFileName(const QString& File);
    static QString GetFileNameWithoutExtension(const QString& File);
    static QString GetPathName(const QString& File);
    static QString GetExtension(const QString& File);
    static QString CompactPath(const QString& Path);
    static QString RelativePath(const QString& PathFrom, const QString& PathTo);
    // True for an ordinary file (a name beginning with a dot included); wildcards in the
    // file name match as in a directory listing. Never fails.
    static bool Exists(const QString& File);
    // There are no short names here: an existing path comes back as it is (without a
    // trailing separator), a missing one as the empty text.
    static QString GetShortName(const QString& xi_strLongPathName);
    static QString GetDOSName(const QString& File);
    // Runs a program (never through a shell) and waits until it ends; returns its exit
    // code. Raises error 53 when the program cannot be started.
    static int WaitForShell(const QString& program, const QStringList& arguments);

    // Every occurrence replaced; the search restarts just before the end of the inserted
    // text, so runs such as \n\n or \\\\ are gathered (see the writer).
    static QString Replace(const QString& Texte, const QString& TexteRecherche,
                           const QString& TexteDeRemplacement);
    // Pieces between separators; a separator inside a stretch opened and closed by
    // StartEndToken does not cut, and the tokens stay in the pieces.
    static QStringList Split(const QString& Chaine, const QString& Separateur,
                             const QString& StartEndToken = QString());
    static bool IsInteger(const QString& iText);
    // The text without the blanks (U+0020 only) at both ends; tabs and line breaks stay.
    static QStringView TrimBlanks(QStringView text);
    // Method 0: to the 16-bit little-endian layout, one character per byte. Any other
    // method: back from that layout when the text begins with the characters 255, 254.
    static QString Convert(const QString& iChaine, int iMethod);

    // The path as the file system here wants it: a path that exists as written is kept as
    // it is (a backslash may be part of a name); in any other, as in paths written on
    // Windows, backslash separators become slashes.
    static QString NativePath(const QString& path);

    static bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }
};

} // namespace korvane
