// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mCreateAssociation.h"

#include "shell/XdgAssociationStore.h"

#include <QFileInfo>

namespace korvane {

namespace {

// Results as the header gives them: True (-1) when recorded and announced, False (0) otherwise.
constexpr qint16 True = -1;
constexpr qint16 False = 0;

// Characters that cannot appear in a file name on the platforms the program runs on.
bool hasForbiddenCharacter(const QString& extension)
{
    static const QString forbidden = QStringLiteral("\\/:*?<>|\"");
    for (const QChar c : extension) {
        if (forbidden.contains(c))
            return true;
    }
    return false;
}

bool hasControlCharacter(const QString& extension)
{
    for (const QChar c : extension) {
        // Other_Control is the Cc category, tabs and line breaks among them.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

qint16 mCreateAssociation::CreateAssociation(const QString& extension, const QString& appName,
                                             const QString& exePath, const QString& description)
{
    // The default store writes into the current user's XDG data and config folders.
    XdgAssociationStore store;
    return CreateAssociation(extension, appName, exePath, description, store);
}

qint16 mCreateAssociation::CreateAssociation(const QString& extension, const QString& appName,
                                             const QString& exePath, const QString& description,
                                             AssociationStore& store)
{
    const QFileInfo exe(exePath);
    // The executable must exist as a file; its absolute path is what the association stores.
    if (exePath.isEmpty() || !exe.isFile())
        return False;

    if (hasForbiddenCharacter(extension))
        return False;

    QString dotted = extension;
    // Only a leading dot is allowed: "kvd" becomes ".kvd", ".tar.gz" stays as given, and "a.kvd"
    // is refused.
    const qsizetype dot = extension.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dotted.prepend(QLatin1Char('.'));
    else if (dot > 0)
        return False;

    // A lone dot would claim every file name ending in "."; control characters have no place
    // in a file name pattern.
    if (dotted.size() < 2 || hasControlCharacter(dotted))
        return False;

    AssociationStore::Association association;
    association.extension = dotted;
    association.appName = appName;
    association.exePath = exe.absoluteFilePath();
    // Without a description the comment becomes the name plus " Document", for example "My Editor
    // Document".
    association.description =
        description.isEmpty() ? appName + QStringLiteral(" Document") : description;

    // Announcing runs only after all files were written; a failure in either step gives False even
    // if files were already written.
    if (!store.write(association))
        return False;
    if (!store.notifyChanged())
        return False;
    return True;
}

} // namespace korvane
