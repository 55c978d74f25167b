// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "text/TextLayout.h"
#include "text/TextPiece.h"
#include "text/TokenSpans.h"
#include "text/WordReader.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// The reader of the text engine: a decoded text into a tree, and on request into the
// layout of that text. TokenUtils (ReadFile, ReadText) hands its reading here.
//
// The blocks are read without recursion: every open block has a frame on a stack of
// frames, so that deep nesting raises error 28 instead of overflowing the stack. Each
// token goes to one step: the first word of a block, a "(" that opens a block, a ")"
// that ends one, a "+" and any other word.
class TreeReader
{
public:
    // Reads `text` (the first token dropped when `header` and it is a header line). A quote
    // left open by a typo would swallow the rest of the text into one word: such a text is
    // read again as the simulator reads quotes, so that Korvane sees the values it sees.
    // `layout`, when given, receives where every name and value stands; `spans`, where every
    // token stands (complete only for a text read strictly, see TokenSpans).
    static OptionValue read(const QString& text, bool header, TextLayout* layout,
                            TokenSpans* spans = nullptr);
    // Reads a text that arrives in pieces as `read` reads a text whose quotes pair up,
    // without a layout: the same tree, or the same error. Nothing when a quote was left
    // open at the end; such a text is to be read whole.
    static std::optional<OptionValue> readStrict(WordReader::MoreText more, bool header);

private:
    using LayoutEntry = TextLayout::Entry;
    using LayoutKind = TextLayout::Entry::Kind;

    // How a block's value was made, for the layout.
    struct Finished
    {
        LayoutKind kind = LayoutKind::List;
        QString text;
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        qsizetype open = -1;
        qsizetype close = -1;
        int block = -1;
        bool plusAtClose = false;
        bool plusBefore = false;
    };

    // One block being read. Its entries gather in a scratch vector that is kept from
    // block to block, and become a list of exactly their number when the block ends.
    // When the layout is recorded, layoutEntries follows entries one for one.
    struct Frame
    {
        std::vector<std::pair<QString, OptionValue>> entries;
        std::vector<LayoutEntry> layoutEntries;
        TextPiece current;       // the last word read: the name of a block, should one open
        TextPiece pending;       // the words before it, joined
        qsizetype open = -1;     // where the block's "(" stands
        bool plusBefore = false; // a "+" stood before the block's name
        bool started = false;    // its first word has been read
        bool plusSeen = false;   // a "+" was read since the last word
        bool join = false;       // a "+" stood before `current`

        void reset();
        void add(QString name, OptionValue value);
        // The pending words become an entry of their own (name, empty text).
        void addPending(bool record);
        OptionValue list();
        // The block's value once its words end (closing parenthesis or end of text);
        // `finished`, when given, receives how a text value was made.
        OptionValue close(Finished* finished);
    };

    TreeReader(const QString& text, bool header, bool simulatorQuotes, TextLayout* layout,
               TokenSpans* spans = nullptr);
    TreeReader(WordReader::MoreText more, bool header);

    OptionValue readAll();
    bool endedInOpenQuote() const { return m_reader.endedInOpenQuote(); }

    void startLayout(const QString& text, bool header, bool simulatorQuotes);
    void skipHeader();
    // The next token, a view valid until the next one is read; m_tokenStart and
    // m_tokenEnd say where it stands.
    QStringView nextToken();
    QStringView readView();
    // The next pieces of a text in pieces, once the views held are copies of their own.
    void readMore();
    void readToken(QStringView token);

    // The steps, one per kind of token.
    void readFirstWord(QStringView token);
    void openBlock();
    void closeBlock();
    void readPlus();
    void readWord(QStringView token);

    // The block being read ends with `value`; `close` is where its ")" stands (-1 at the
    // end of the text). The value goes to the enclosing block, or is the tree.
    void endBlock(OptionValue value, qsizetype close);
    void addToParent(OptionValue value);
    // The layout positions: how the ending block was made, the entry it becomes in its
    // parent, and the whole tree as an entry.
    void recordBlockEnd(const OptionValue& value, qsizetype close);
    LayoutEntry blockEntry(const QString& name, const TextPiece& namePiece);
    void recordTop();

    // The text of a name, or of a short value: one copy shared by every entry that has it.
    static const QString& shared(QStringView text);
    Frame& frame() { return m_frames[m_depth - 1]; }
    Finished* finishedRecord() { return m_layout ? &m_how : nullptr; }

    WordReader m_reader;
    TextLayout* m_layout;          // null when no layout is recorded
    TokenSpans* m_spans = nullptr; // null when token spans are not recorded
    qsizetype m_tokenStart = 0;
    qsizetype m_tokenEnd = 0;
    // The first token, read to look for the header line and given again when it was not one.
    TextPiece m_pushedBack;
    bool m_usePushedBack = false;

    std::vector<Frame> m_frames;
    std::size_t m_depth = 1; // m_frames[m_depth - 1] is the block being read
    Finished m_how;          // how the block that just ended was made, when recording
    OptionValue m_tree;      // the value of the outermost block, once it has ended

    // Names and short values ("0", "0.5", "Chain") repeat all through a file and from file
    // to file: a small cache of those met, one per thread and kept from file to file, lets
    // the trees share one copy of each instead of holding one per entry.
    static constexpr std::size_t kKnownTexts = 1024;
    static constexpr qsizetype kShortValue = 12; // characters
    // A longer name has a copy of its own: the cache outlives the file.
    static constexpr qsizetype kLongestShared = 64; // characters
    static thread_local std::array<QString, kKnownTexts> t_knownTexts;
};

} // namespace korvane
