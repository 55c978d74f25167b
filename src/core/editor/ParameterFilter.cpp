// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParameterFilter.h"

namespace korvane {

// The typed words are folded once here, so each matches() call folds only the name and the
// description; runs of blanks give no empty words.
ParameterFilter::ParameterFilter(const QString& typed)
    : m_words(fold(typed).split(QChar(u' '), Qt::SkipEmptyParts))
{
}

bool ParameterFilter::matches(const QString& name, const QString& description) const
{
    if (m_words.isEmpty())
        return true;
    // The line break is added after folding, and no word can contain one, so a word never matches
    // across the end of the name and the start of the description.
    const QString haystack = fold(name) + u'\n' + fold(description);
    for (const QString& word : m_words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

QString ParameterFilter::fold(const QString& text)
{
    // Form D splits an accented letter such as "é" into "e" and a combining mark, which the loop
    // below drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        // Tabs and line breaks separate words as blanks do.
        folded += c.isSpace() ? QChar(u' ') : c;
    }
    return folded.toCaseFolded();
}

} // namespace korvane
