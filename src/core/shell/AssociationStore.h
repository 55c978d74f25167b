// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// Where a file association is recorded and how the desktop learns of it. The checks on the
// arguments are made before a store is asked for anything; a store only writes.
class AssociationStore
{
public:
    struct Association
    {
        QString extension;   // with its leading dot: ".eng"
        QString appName;     // "Korvane"
        QString exePath;     // absolute path of an existing executable
        QString description; // never empty: the caller has filled in the default
    };

    virtual ~AssociationStore();

    // Records the association. Stops at the first failing write and returns false; whatever was
    // written before stays in place.
    virtual bool write(const Association& association) = 0;

    // Tells the desktop that associations changed.
    virtual bool notifyChanged() = 0;
};

} // namespace korvane
