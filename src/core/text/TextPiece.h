// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TokenUtils.h"
#include "text/WordReader.h"

#include <QString>
#include <QStringView>

namespace korvane {

// A word, or the joined words of a block, as the reader keeps them: a stretch of the
// text as long as it is one, a text of its own once it is not. Most words and most
// values of a file so cost no copy until they go into the tree, and then one.
// It also knows where it stands in the text: from the start of its first word to the end
// of its last one. Part of TreeReader, not for use outside src/text.
class TextPiece
{
public:
    static TextPiece of(QStringView token, const WordReader& reader, qsizetype start, qsizetype end)
    {
        TextPiece piece;
        piece.assign(token, reader, start, end);
        return piece;
    }

    // The same as `*this = of(...)`, written in place: a piece made whole and then moved in
    // is read back before its parts are written, which stalls the processor on every word.
    void assign(QStringView token, const WordReader& reader, qsizetype start, qsizetype end)
    {
        if (reader.isSlice(token)) {
            m_slice = token;
            if (m_owned) {
                m_own = QString();
                m_owned = false;
            }
        } else {
            setOwn(token.toString());
        }
        m_start = start;
        m_end = end;
    }

    QStringView view() const { return m_owned ? QStringView(m_own) : m_slice; }
    bool isEmpty() const { return view().isEmpty(); }
    void clear() { *this = TextPiece(); }
    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }

    // The piece no longer depends on the text it was read from (which is about to move).
    void keepOwnCopy()
    {
        if (!m_owned && !m_slice.isEmpty())
            setOwn(m_slice.toString());
    }

    // The text, for the tree: exactly as long as it is. The piece is left empty.
    QString take()
    {
        QString text = m_owned ? std::move(m_own) : m_slice.toString();
        text.squeeze();
        clear();
        return text;
    }

    // JoinWords with `next` as B; two stretches of the text one blank apart join into
    // one stretch without a copy.
    void join(const TextPiece& next, bool plus)
    {
        const QStringView a = view();
        const QStringView b = next.view();
        if (a.isEmpty()) {
            *this = next;
            return;
        }
        if (!b.isEmpty())
            m_end = next.m_end;
        if (!plus && !m_owned && !next.m_owned && !b.isEmpty() &&
            b.data() == a.data() + a.size() + 1 && a.data()[a.size()] == u' ') {
            m_slice = QStringView(a.data(), a.size() + 1 + b.size());
            return;
        }
        // Room left from earlier joins is kept: a long run of words grows in place.
        QString joined = m_owned ? std::move(m_own) : a.toString();
        TokenUtils::JoinWords(joined, b, plus);
        setOwn(std::move(joined));
    }

private:
    void setOwn(QString text)
    {
        m_own = std::move(text);
        m_owned = true;
        m_slice = QStringView();
    }

    QStringView m_slice;
    QString m_own;
    bool m_owned = false;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
};

} // namespace korvane
