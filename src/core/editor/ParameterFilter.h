// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// What the user typed to narrow the parameter list: every word must appear in the
// parameter's name or in its description, without regard to letter case or accents.
class ParameterFilter
{
public:
    explicit ParameterFilter(const QString& typed = QString());

    // No word typed: every parameter matches.
    bool isEmpty() const { return m_words.isEmpty(); }
    bool matches(const QString& name, const QString& description) const;

    // The form texts are compared in: accents dropped (decomposed, combining marks left
    // out), then case-folded.
    static QString fold(const QString& text);

private:
    QStringList m_words;
};

} // namespace korvane
