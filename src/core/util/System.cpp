// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/System.h"

#include "util/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringView>

namespace korvane {

namespace {

qsizetype lastSeparator(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (System::isSeparator(text[i]))
            return i;
    }
    return -1;
}

bool hasDriveLetter(const QString& path)
{
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128;
}

} // namespace

QString System::GetFileName(const QString& File)
{
    QStringView name(File);
    if (!name.isEmpty() && isSeparator(name.back()))
        name.chop(1);
    return name.mid(lastSeparator(name) + 1).toString();
}

QString System::GetFileNameWithoutExtension(const QString& File)
{
    const QString name = GetFileName(File);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString System::GetPathName(const QString& File)
{
    const qsizetype sep = lastSeparator(File);
    return sep < 0 ? QString() : CompactPath(File.left(sep + 1));
}

QString System::GetExtension(const QString& File)
{
    for (qsizetype i = File.size() - 1; i >= 0; --i) {
        if (isSeparator(File[i]))
            return QString();
        if (File[i] == u'.')
            return File.mid(i);
    }
    return QString();
}

QString System::CompactPath(const QString& Path)
{
    return Replace(Replace(Path, QStringLiteral("\\.\\"), QStringLiteral("\\")),
                   QStringLiteral("/./"), QStringLiteral("/"));
}

QString System::RelativePath(const QString& PathFrom, const QString& PathTo)
{
    QString from = PathFrom;
    QString to = PathTo;
    // The result uses the separator that PathTo uses.
    const qsizetype firstSep = [&] {
        for (qsizetype i = 0; i < to.size(); ++i)
            if (isSeparator(to[i]))
                return i;
        return qsizetype(-1);
    }();
    const QChar sep = firstSep < 0 ? QChar(u'\\') : to[firstSep];
    if (from.isEmpty() || !isSeparator(from.back()))
        from += sep;
    if (!isSeparator(to.back()))
        to += sep;

    const bool fromDrive = hasDriveLetter(from);
    const bool toDrive = hasDriveLetter(to);
    if (fromDrive != toDrive)
        return to;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    if (fromDrive) {
        if (from.left(2).compare(to.left(2), Qt::CaseInsensitive) != 0)
            return to;
        from.remove(0, 2);
        to.remove(0, 2);
        cs = Qt::CaseInsensitive;
    }

    auto components = [](const QString& path) {
        QStringList parts;
        QString part;
        for (const QChar c : path) {
            if (isSeparator(c)) {
                if (!part.isEmpty())
                    parts << part;
                part.clear();
            } else {
                part += c;
            }
        }
        return parts;
    };
    const QStringList a = components(from);
    const QStringList b = components(to);
    qsizetype common = 0;
    while (common < a.size() && common < b.size() && a[common].compare(b[common], cs) == 0)
        ++common;

    QString result;
    for (qsizetype i = common; i < a.size(); ++i)
        result += QStringLiteral("..") + sep;
    for (qsizetype i = common; i < b.size(); ++i)
        result += b[i] + sep;
    return result;
}

bool System::Exists(const QString& File)
{
    if (File.isEmpty())
        return false;
    const QString path = System::NativePath(File);
    const QString name = GetFileName(path);
    if (name.isEmpty())
        return false;
    if (name.contains(u'*') || name.contains(u'?')) {
        const QFileInfo folder(GetPathName(path).isEmpty() ? QStringLiteral(".")
                                                           : GetPathName(path));
        if (!folder.isDir())
            return false;
        return !QDir(folder.filePath()).entryList({name}, QDir::Files).isEmpty();
    }
    // A name beginning with a dot is an ordinary file here when it is named explicitly.
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !path.endsWith(u'/');
}

QString System::GetShortName(const QString& xi_strLongPathName)
{
    QString path = xi_strLongPathName;
    if (!path.isEmpty() && isSeparator(path.back()))
        path.chop(1);
    if (path.isEmpty() || !QFileInfo::exists(System::NativePath(path)))
        return QString();
    return path.trimmed();
}

QString System::NativePath(const QString& path)
{
    // A backslash is an ordinary character of a name here: a path that exists as written is
    // that file (or link, even a dangling one), whatever it holds.
    if (!path.contains(u'\\') || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return path;
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

QString System::GetDOSName(const QString& File)
{
    return File;
}

int System::WaitForShell(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        throw Error(ErrorNumber::FileNotFound, QStringLiteral("System.WaitForShell"),
                    standardDescription(ErrorNumber::FileNotFound) + QStringLiteral(": ") +
                        program);
    // The program's events go on meanwhile (a window keeps painting); what the user does to
    // its windows waits until the program has ended. The loop sleeps until then.
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        process.waitForFinished(-1);
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString System::Replace(const QString& Texte, const QString& TexteRecherche,
                        const QString& TexteDeRemplacement)
{
    const qsizetype searchLength = TexteRecherche.size();
    if (searchLength == 0 || Texte.size() < searchLength)
        return Texte;
    // The text is rebuilt in one pass. After each replacement the search goes on
    // searchLength - 1 characters before the end of what was written: a match may begin
    // in that tail of the output ("carry") and end in the unread input.
    const QStringView text(Texte);
    const QStringView search(TexteRecherche);
    QString out;
    out.reserve(Texte.size());
    qsizetype input = 0;
    qsizetype carry = 0;
    for (;;) {
        // A match that starts inside the carry.
        qsizetype inCarry = -1;
        for (qsizetype i = out.size() - carry; i < out.size(); ++i) {
            const qsizetype fromCarry = out.size() - i;
            const qsizetype fromInput = searchLength - fromCarry;
            if (input + fromInput > text.size())
                break;
            if (QStringView(out).mid(i) == search.left(fromCarry) &&
                text.mid(input, fromInput) == search.mid(fromCarry)) {
                inCarry = i;
                break;
            }
        }
        if (inCarry >= 0) {
            input += searchLength - (out.size() - inCarry);
            out.truncate(inCarry);
        } else {
            const qsizetype p = Texte.indexOf(TexteRecherche, input);
            if (p < 0) {
                out += text.mid(input);
                return out;
            }
            out += text.mid(input, p - input);
            input = p + searchLength;
        }
        out += TexteDeRemplacement;
        carry = std::min<qsizetype>(searchLength - 1, out.size());
    }
}

namespace {

// Split with a separator and a token of at most one character each: the tokens stay in
// the pieces, so a piece is the text between two separators met outside the tokens, and
// a separator that ends the text ends the last piece without starting another.
QStringList splitOnCharacters(const QString& text, const QString& separator, const QString& token)
{
    QStringList pieces;
    const bool cuts = !separator.isEmpty();
    const bool quotes = !token.isEmpty();
    const QChar cut = cuts ? separator.front() : QChar();
    const QChar quote = quotes ? token.front() : QChar();
    bool inside = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quotes && c == quote) {
            inside = !inside;
        } else if (cuts && !inside && c == cut) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        }
    }
    if (start < text.size() || pieces.isEmpty())
        pieces << text.mid(start);
    return pieces;
}

} // namespace

QStringList System::Split(const QString& Chaine, const QString& Separateur,
                          const QString& StartEndToken)
{
    // One-character separators and tokens (key paths, value lists) are cut in one pass
    // without building pieces a character at a time: key paths are split on every look-up.
    if (Separateur.size() <= 1 && StartEndToken.size() <= 1)
        return splitOnCharacters(Chaine, Separateur, StartEndToken);
    QStringList pieces;
    QString piece;
    bool inside = false;
    const QStringView text(Chaine);
    qsizetype i = 0;
    while (i < text.size()) {
        bool last = (i == text.size() - 1);
        if (!StartEndToken.isEmpty() && text.mid(i).startsWith(StartEndToken)) {
            piece += StartEndToken;
            inside = !inside;
            i += StartEndToken.size();
        } else if (!inside && !Separateur.isEmpty() && text.mid(i).startsWith(Separateur)) {
            last = true;
            i += Separateur.size();
        } else {
            piece += text[i];
            ++i;
        }
        if (last) {
            pieces << piece;
            piece.clear();
        }
    }
    if (pieces.isEmpty())
        pieces << QString();
    return pieces;
}

QStringView System::TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool System::IsInteger(const QString& iText)
{
    if (iText.isEmpty())
        return false;
    for (const QChar c : iText) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString System::Convert(const QString& iChaine, int iMethod)
{
    if (iMethod == 0) {
        // Each 16-bit unit as its low and high byte, one character per byte.
        QString out;
        out.reserve(iChaine.size() * 2);
        for (const QChar c : iChaine) {
            out += QChar(c.unicode() & 0xFF);
            out += QChar(c.unicode() >> 8);
        }
        return out;
    }
    if (iChaine.size() < 2 || iChaine[0] != QChar(0xFF) || iChaine[1] != QChar(0xFE))
        return iChaine;
    // Pairs of bytes back into 16-bit units; a last odd byte is dropped.
    QString out;
    out.reserve((iChaine.size() - 2) / 2);
    for (qsizetype i = 2; i + 1 < iChaine.size(); i += 2)
        out += QChar(
            char16_t((iChaine[i].unicode() & 0xFF) | ((iChaine[i + 1].unicode() & 0xFF) << 8)));
    return out;
}

} // namespace korvane
