// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace korvane {

// Where the names and values of a tree stand in the text it was read from, and what they
// were when they were read. The reader fills it on request (TokenUtils::ReadText with a
// layout); a tree built in memory has none and costs nothing extra. InPlaceWriter compares
// a tree with the layout of the text it came from and writes that text again with only
// the changed names and values replaced.
//
// The layout is a copy of the tree as read, kept beside it: the tree is changed in place
// by SetValue, so it cannot tell by itself what it was. Texts and names are shared with
// the tree (QString copies share their characters), so the layout costs one small record
// per entry.
//
// Positions are offsets into text(), the decoded text as read (header line included);
// a span runs from its first character to just after its last one.
class TextLayout
{
public:
    // One entry of a list as read.
    struct Entry
    {
        enum class Kind : unsigned char
        {
            Bare,      // words standing alone (name, empty text): no parentheses
            Text,      // name ( words )
            Nothing,   // name ( )
            List,      // name ( entries )
            EmptyList, // name ( at the end of the text
        };
        Kind kind = Kind::Bare;
        QString name; // as read
        QString text; // Text: the value as read
        // The name; for Bare the words themselves. An empty name stands at its "(".
        qsizetype nameStart = 0;
        qsizetype nameEnd = 0;
        qsizetype open = -1;  // the "(" of a block
        qsizetype close = -1; // its ")"; -1 when the text ended inside the block
        // Text: from the first word to the end of the last one, "+" joins included.
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        int block = -1; // List: index of its entries in blocks()
        // A "+" stood last in the block (or the text), waiting for a word: a word put
        // after it would be joined to the word before it.
        bool plusAtClose = false;
        // A "+" stood just before the block's name, or just after its ")": were the block
        // to become a bare word, the "+" would join it to its neighbour.
        bool plusBefore = false;
        bool plusAfter = false;
    };
    using Block = std::vector<Entry>;

    // True until the reader has filled it.
    bool isEmpty() const { return !m_read; }
    const QString& text() const { return m_text; }

    // The whole tree as an entry without a name: kind List (block root()), Text (a text of
    // words only, with its span) or EmptyList (a text without a word).
    const Entry& top() const { return m_top; }
    const std::vector<Block>& blocks() const { return m_blocks; }

    // Read with the header rule (the first token dropped when it is a header line).
    bool readWithHeader() const { return m_readWithHeader; }
    // Where the header line's token ends; -1 when the text had none (or was read without
    // the header rule).
    qsizetype headerEnd() const { return m_headerEnd; }
    // The text's quotes did not pair up and were read as the simulator reads them.
    bool simulatorQuotes() const { return m_simulatorQuotes; }
    // The text ended inside a block: nothing can be added at its end.
    bool endsInsideBlock() const { return m_endsInsideBlock; }

private:
    friend class TreeReader;

    QString m_text;
    bool m_read = false;
    Entry m_top;
    std::vector<Block> m_blocks;
    bool m_readWithHeader = false;
    qsizetype m_headerEnd = -1;
    bool m_simulatorQuotes = false;
    bool m_endsInsideBlock = false;
};

} // namespace korvane
