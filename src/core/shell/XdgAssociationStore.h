// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/AssociationStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvane {

// The association in the freedesktop.org way, for the current user:
//   <data home>/mime/packages/<id>-<ext>.xml   a MIME type for the glob "*<ext>"
//   <data home>/applications/<id>.desktop      the program, opening one file
//   <config home>/mimeapps.list                that program as the type's default application
// followed by update-mime-database and update-desktop-database, where installed, as the notice.
class XdgAssociationStore : public AssociationStore
{
public:
    // The user's folders ($XDG_DATA_HOME and $XDG_CONFIG_HOME or their defaults).
    XdgAssociationStore();
    XdgAssociationStore(QString dataHome, QString configHome);

    bool write(const Association& association) override;
    bool notifyChanged() override;

    QString mimePackagePath(const Association& association) const;
    QString desktopFilePath(const Association& association) const;
    QString mimeAppsPath() const;

    // Desktop file id made of the application name: letters, digits, "_" and "-" only, so that
    // no name can lead outside the applications folder. Empty when nothing usable is left.
    static QString desktopId(const QString& appName);
    static QString mimeType(const Association& association);
    static QString iconName(const QString& appName);

    // A program path as one quoted argument of an Exec key, written as the key's value.
    static QString execArgument(const QString& program);
    // Escapes for a string value of a desktop entry.
    static QString escapeValue(const QString& value);

private:
    bool writeMimePackage(const Association& association) const;
    bool writeDesktopEntry(const Association& association) const;
    bool writeDefaultApplication(const Association& association) const;

    static QStringList existingMimeTypes(const QString& desktopFile);
    static bool saveIfChanged(const QString& path, const QByteArray& content);
    static bool runTool(const QString& name, const QString& folder);

    QString m_dataHome;
    QString m_configHome;
};

} // namespace korvane
