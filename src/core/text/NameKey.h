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
        return a.m_hash == b.m_hash && sameName(a.m_name, b.m_name);
    }
    // Two names equal letter case aside, as QString::compare finds them; names that differ
    // in length or in an ASCII first or last letter are told apart without calling it.
    static bool sameName(QStringView a, QStringView b)
    {
        // Case folding keeps the length.
        if (a.size() != b.size())
            return false;
        if (a.isEmpty())
            return true;
        if (!mayBeSameLetter(a.front(), b.front()) || !mayBeSameLetter(a.back(), b.back()))
            return false;
        // Most names are written as the configuration writes them: compared as they are
        // first, which is much quicker than folding letter case.
        return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
    }
    friend size_t qHash(NameKey key, size_t seed = 0) { return qHash(key.m_hash, seed); }

    // A name and one of the format's words (lower-case ASCII), letter case aside.
    static bool sameName(QStringView name, QLatin1StringView word)
    {
        return name.size() == word.size() && name.compare(word, Qt::CaseInsensitive) == 0;
    }
    template <qsizetype N> static bool sameName(QStringView name, const char (&word)[N])
    {
        return sameName(name, QLatin1StringView(word, N - 1));
    }

private:
    static size_t hashOf(QStringView name);
    // False only when two characters cannot be equal letter case aside: two ASCII ones
    // that differ in more than the bit that tells upper from lower case. A character
    // beyond ASCII may fold to an ASCII one (the Kelvin sign to k): it is left to compare.
    static bool mayBeSameLetter(QChar a, QChar b)
    {
        constexpr char16_t kCaseBit = 0x20;
        const char16_t x = a.unicode();
        const char16_t y = b.unicode();
        return x >= 0x80 || y >= 0x80 || (x | kCaseBit) == (y | kCaseBit);
    }

    QStringView m_name;
    size_t m_hash;
};

} // namespace korvane
