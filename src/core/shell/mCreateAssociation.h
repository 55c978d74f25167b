// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace korvane {

class AssociationStore;

// Registers a file extension with the desktop so that opening such a file starts the program
// with the file on its command line.
class mCreateAssociation
{
public:
    mCreateAssociation() = delete;

    // -1 when the association was recorded and announced, 0 otherwise. Nothing is written when
    // the executable is missing or the extension is unusable.
    static qint16 CreateAssociation(const QString& extension, const QString& appName,
                                    const QString& exePath, const QString& description);

    // The same over a given store (the freedesktop store of the current user by default).
    static qint16 CreateAssociation(const QString& extension, const QString& appName,
                                    const QString& exePath, const QString& description,
                                    AssociationStore& store);
};

} // namespace korvane
