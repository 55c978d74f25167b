// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace korvane {

// Where each token of a text stands, as the reader cut it. The reader fills it on request
// (TokenUtils::ReadText with token spans), so that a tool that looks at the text itself,
// such as the linter, need not cut it into tokens a second time.
//
// Spans are kept only for a text read in one strict pass, whose tokens are cut the same
// way whatever looks at them: quotes that pair up, every escape accepted, none dropped
// before a blank or a parenthesis. A text read the simulator's way (quotes left open,
// escapes the reader refuses) or not read to its end leaves it incomplete, and the tool
// cuts that text itself.
class TokenSpans
{
public:
    struct Span
    {
        qsizetype start = 0; // the token's first character
        qsizetype end = 0;   // just after its last one
        // It holds no quote, backslash or line feed (WordReader::tokenWasPlain).
        bool plain = false;
    };

    // True when the spans cover the whole of `text` as read strictly.
    bool covers(const QString& text) const
    {
        return m_complete && m_text.constData() == text.constData() && m_text.size() == text.size();
    }
    // Every token in the order read, the header line's included; the empty token at the end
    // of the text is not one.
    const std::vector<Span>& spans() const { return m_spans; }

private:
    friend class TreeReader;

    void start(const QString& text)
    {
        m_text = text;
        m_spans.clear();
        // Tokens of a vehicle file are about 8 characters apart: room for most at once.
        constexpr qsizetype kCharactersPerToken = 8;
        m_spans.reserve(std::size_t(text.size() / kCharactersPerToken));
        m_complete = false;
    }

    QString m_text;
    std::vector<Span> m_spans;
    bool m_complete = false;
};

} // namespace korvane
