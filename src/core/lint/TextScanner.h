// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lint/LintFinding.h"
#include "text/TokenSpans.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <span>
#include <vector>

namespace korvane {

// Walks the decoded text of a vehicle file as the reader cuts it into tokens (WordReader's
// character classes), recording where each token starts, and finds the faults of the text
// itself: quotes, escapes, parentheses, "+", entries that fell out of the vehicle's block.
// It also keeps an outline of the blocks (names, value words and their places) for the
// rules that look at entries.
//
// When the text's quotes do not pair up the tree reader reads them as the simulator does
// (a quote inside a word ends the word); the scanner then does the same, so that the
// places it reports are those of the blocks Korvane shows.
class TextScanner
{
public:
    struct Place
    {
        int line = 0;
        int column = 0;
    };
    // Names and words are views of the text scanned, valid while the scanner keeps it (until
    // it is destroyed or scans another text).
    struct Word
    {
        QStringView text; // as written, a quoted word without its quotes
        bool quoted = false;
        Place place;
    };
    // A named block: `name ( words… children… )`.
    struct Entry
    {
        QStringView name;
        Place place;
        Place closedAt; // the ")" that closed it; line 0 when it never closed
        // Its words, in the order they stand: a stretch of the scanner's list of all words.
        std::span<const Word> words;
        std::vector<Entry> children;

        // The last child of that name (letter case aside), nullptr for none: the one the
        // simulator uses.
        const Entry* lastChild(QStringView childName) const;

    private:
        friend class TextScanner;
        // Where its words stand in the list of all words, until they are placed.
        qsizetype m_firstWord = 0;
        qsizetype m_wordCount = 0;
    };

    // Scans `text`. Given the spans of the reader's reading of that same text, it takes the
    // tokens from them instead of cutting the text again (when they cover the text).
    void scan(const QString& text, const TokenSpans* spans = nullptr);

    const QList<LintFinding>& findings() const { return m_findings; }
    // The top level of the text: the vehicle's blocks are its children.
    const Entry& outline() const { return m_root; }
    // True when the quotes did not pair up and were read as the simulator reads them.
    bool simulatorQuotes() const { return m_simulator; }

    // True for names the simulator skips with what follows (comment, skip, #…, _…).
    static bool isComment(QStringView name);

private:
    enum class Kind
    {
        Open,
        Close,
        Word,
        End
    };
    struct Token
    {
        Kind kind = Kind::End;
        QStringView raw;
        Place place;
    };

    // One scan of the text, its tokens cut here or taken from `spans`. False when the spans
    // hold a token the strict reading would not have accepted: the text is then to be cut
    // here.
    bool run(const QString& text, const std::vector<TokenSpans::Span>* spans);
    Token next();
    Token nextInText();
    Token nextSpan();
    // Moves to `position`, ahead of the current one, counting the line feeds passed.
    void moveTo(qsizetype position);
    void advance();
    Place here() const { return {m_line, int(m_position - m_lineStart) + 1}; }
    void add(Place place, LintFinding::Severity severity, const QString& message, const char* rule);
    void closeFallenOut();
    // Points each entry's words into the list of all words, once that list is whole.
    void placeWords(Entry& entry);

    // The text scanned, shared with the caller: the outline's views point into it.
    QString m_source;
    QStringView m_text;
    qsizetype m_position = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
    bool m_simulator = false;
    bool m_quotesAreLiteral = false;
    // The reader's tokens, when taken from it, and the next one.
    const std::vector<TokenSpans::Span>* m_spans = nullptr;
    std::size_t m_nextSpan = 0;
    bool m_spansMisled = false;

    Entry m_root;
    // Every entry's words, each entry's together: no list of its own for each of them.
    std::vector<Word> m_words;
    QList<LintFinding> m_findings;

    // Entries standing after the vehicle's block closed, gathered until the run ends.
    QString m_closedBlock;
    Place m_closedAt;
    QStringList m_fallenNames;
    Place m_firstFallen;
};

} // namespace korvane
