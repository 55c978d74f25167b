// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QStringView>

namespace korvane {

// A name as entries are told apart, letter case aside, for the key of a hash: a view of
// the name, so that a key costs no copy. The caller keeps the name alive while the key is
// used, and takes the blanks and quotes off beforehand when they do not count.
class NameKey
{
public:
    explicit NameKey(QStringView name) : m_name(name) {}

    QStringView name() const { return m_name; }

    friend bool operator==(NameKey a, NameKey b)
    {
        // Letter case aside, names of other lengths never match: case folding keeps it.
        return a.m_name.size() == b.m_name.size() &&
               a.m_name.compare(b.m_name, Qt::CaseInsensitive) == 0;
    }
    friend size_t qHash(NameKey key, size_t seed = 0) { return key.hash(seed); }

private:
    size_t hash(size_t seed) const;

    QStringView m_name;
};

} // namespace korvane
