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
    NameKey() : NameKey(QStringView()) {}
    // The hash is made here, once: a key is usually both looked up and inserted.
    explicit NameKey(QStringView name) : m_name(name), m_hash(hashOf(name)) {}

    QStringView name() const { return m_name; }

    friend bool operator==(NameKey a, NameKey b)
    {
        // Letter case aside, names of other lengths never match: case folding keeps it.
        return a.m_hash == b.m_hash && a.m_name.size() == b.m_name.size() &&
               a.m_name.compare(b.m_name, Qt::CaseInsensitive) == 0;
    }
    friend size_t qHash(NameKey key, size_t seed = 0) { return qHash(key.m_hash, seed); }

private:
    static size_t hashOf(QStringView name);

    QStringView m_name;
    size_t m_hash;
};

} // namespace korvane
