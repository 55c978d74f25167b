// SPDX-License-Identifier: GPL-3.0-or-later
// Saving keeps the author's layout: the reader's positions and InPlaceWriter, on small
// golden texts and on the real authors' files.
#include "TestFiles.h"
#include "TreeDescribe.h"
#include "editor/TreeFileWriter.h"
#include "editor/VehicleDocument.h"
#include "text/InPlaceWriter.h"
#include "text/TextLayout.h"
#include "text/TokenUtils.h"
#include "text/WordReader.h"
#include "text/cOptions.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using korvane::test::bytesOf;
using korvane::test::describe;

namespace {

// The header line that a read with the header rule finds: `headerEnd()` is checked against its
// size, `golden` chooses the header rule by whether a text starts with it, and texts without it
// get it added.
const QString kHeader = QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______");

QString dataFile(const QString& name)
{
    // KORVANE_TEST_DATA has to be a string literal, because it is joined to the literal beside it
    // at compile time.
    return QStringLiteral(KORVANE_TEST_DATA "/text/") + name;
}

// The lines of a text, each with its line end.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // Line ends are "\n", or a "\r" with no "\n" after it, so a CRLF pair stays one line end.
    // Example: "a\r\nb\rc" gives "a\r\n", "b\r" and "c".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            lines << text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    // A last line with no line end is kept too; an empty text gives no lines.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// The lines that differ between two texts: those between the longest common beginning
// and the longest common end.
struct LineDiff
{
    int at = 0;          // index of the first differing line
    QStringList removed; // lines of `before` in between
    QStringList added;   // lines of `after` in between
};

LineDiff lineDiff(const QString& before, const QString& after)
{
    const QStringList a = linesOf(before);
    const QStringList b = linesOf(after);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    // `tail` counts only lines after the common beginning, so the two parts never overlap.
    // Example: before ["x","x"], after ["x"]: head is 1, tail stays 0, so removed is ["x"] and
    // added is empty.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    LineDiff d;
    d.at = int(head);
    // Example: before [p,q,r], after [p,s,r]: head 1, tail 1, so at is 1, removed [q] and added
    // [s]. Equal texts give two empty lists.
    d.removed = a.mid(head, a.size() - head - tail);
    d.added = b.mid(head, b.size() - head - tail);
    return d;
}

struct Edited
{
    InPlaceWriter::Result result;
    OptionValue tree; // the tree after the change
};

// Reads `text`, applies `change` to its tree and writes it back in place (checked).
Edited edit(const QString& text, bool header, const std::function<void(OptionValue&)>& change)
{
    // Holds the positions of the text as it was read, which the writer needs next to the changed
    // tree.
    TextLayout layout;
    Edited e;
    e.tree = TokenUtils::ReadText(text, header, &layout);
    // The change comes after the read, so the layout still describes the old text while the tree
    // holds the new values.
    change(e.tree);
    // `placed` says whether the tree could be written into the old text; when it is false,
    // `reason` gives the cause and `text` is not compared.
    e.result = InPlaceWriter::writeChecked(layout, e.tree, header);
    return e;
}

std::function<void(OptionValue&)> set(const QString& key, const QString& value, bool create = true)
{
    return [key, value, create](OptionValue& tree) {
        // Here the last argument of SetValue is true; `golden` passes false.
        TokenUtils::SetValue(tree, key, OptionValue(value), create, true);
    };
}

// A top-level block of the real file that the changes go into: the first list read with
// its closing parenthesis, whose name no earlier top-level entry has.
int firstClosedBlock(const TextLayout& layout, const OptionValue& tree)
{
    // The entries of the top level, in the order they appear in the text.
    const TextLayout::Block& top = layout.blocks()[std::size_t(layout.top().block)];
    for (std::size_t i = 0; i < top.size(); ++i) {
        const TextLayout::Entry& e = top[i];
        // Entries left open by the end of the text have a negative `close`. Names with a space or
        // a quote are skipped because keys use spaces to go down a level, so such a name can't be
        // given as one word of a key.
        if (e.kind != TextLayout::Entry::Kind::List || e.close < 0 || e.name.isEmpty() ||
            e.name.contains(u' ') || e.name.contains(u'"'))
            continue;
        // A lookup by name finds the first entry with that name. When that is a different list
        // from entry i, an earlier entry shares the name, and a change made by key would land
        // there. Values are numbered from 1, hence i + 1.
        if (TokenUtils::GetValue(tree, e.name, OptionValue::null()).list() !=
            tree.list()->Value(int(i) + 1).list())
            continue;
        return int(i);
    }
    // No usable block; `realFiles` then fails its check.
    return -1;
}

} // namespace

// Each slot is one test; a slot ending in _data fills the rows for the slot of the same name,
// which QFETCH then reads.
class TestInPlace : public QObject
{
    Q_OBJECT
private slots:
    void positions();
    void positionsInSimulatorMode();
    void unchanged_data();
    void unchanged();
    void golden_data();
    void golden();
    void header_data();
    void header();
    void fallback_data();
    void fallback();
    void openQuoteFile();
    void encodings();
    void documentSaves();
    void realFiles_data();
    void realFiles();
};

void TestInPlace::positions()
{
    // The text packs in a bare name with two spaces ("x  y"), a glued block B(1), a "+" join of
    // two quoted words, a CRLF, an empty block and a bare word at the very end.
    const QString text = QStringLiteral("A ( x  y B(1) \"q r\"+ \"s\" )\r\nC ( ) D");
    TextLayout layout;
    const OptionValue tree = TokenUtils::ReadText(text, false, &layout);
    // In the tree the name "x  y" has one space and the joined quotes become "q rs", while the
    // layout spans checked below keep the source characters.
    QCOMPARE(describe(tree), QStringLiteral("[A=[x y='', B='1', \"q rs\"=''], C=~, D='']"));
    const auto& top = layout.blocks()[std::size_t(layout.top().block)];
    QCOMPARE(top.size(), std::size_t(3));
    // Start is inclusive and end exclusive, so a span is `text.mid(s, e - s)`.
    auto span = [&](qsizetype s, qsizetype e) { return text.mid(s, e - s); };
    QCOMPARE(span(top[0].nameStart, top[0].nameEnd), QStringLiteral("A"));
    QCOMPARE(text[top[0].open], u'(');
    QCOMPARE(text[top[0].close], u')');
    // `close` is the index of the ")" itself: the character just before the CRLF.
    QCOMPARE(top[0].close, text.indexOf(u'\r') - 1);
    const auto& a = layout.blocks()[std::size_t(top[0].block)];
    QCOMPARE(a.size(), std::size_t(3));
    QCOMPARE(a[0].kind, TextLayout::Entry::Kind::Bare);
    QCOMPARE(span(a[0].nameStart, a[0].nameEnd), QStringLiteral("x  y"));
    QCOMPARE(span(a[1].nameStart, a[1].nameEnd), QStringLiteral("B"));
    QCOMPARE(span(a[1].valueStart, a[1].valueEnd), QStringLiteral("1"));
    QCOMPARE(a[1].text, QStringLiteral("1"));
    QCOMPARE(span(a[2].nameStart, a[2].nameEnd), QStringLiteral("\"q r\"+ \"s\""));
    QCOMPARE(top[1].kind, TextLayout::Entry::Kind::Nothing);
    // For an empty block, `open` and `close` both point at parentheses, so close + 1 takes in the
    // ")".
    QCOMPARE(span(top[1].open, top[1].close + 1), QStringLiteral("( )"));
    QCOMPARE(top[2].kind, TextLayout::Entry::Kind::Bare);
    QCOMPARE(span(top[2].nameStart, top[2].nameEnd), QStringLiteral("D"));
    QVERIFY(!layout.endsInsideBlock());
    // -1 when the text was read without the header rule.
    QCOMPARE(layout.headerEnd(), qsizetype(-1));

    // Escapes: the token's text differs from the text it was read from.
    const QString escaped = QStringLiteral("N ( a\\\"b \"c\\\\d\" )");
    // The same layout object is read into again; the checks after it look only at the new text.
    const OptionValue t2 = TokenUtils::ReadText(escaped, false, &layout);
    const auto& n = layout.blocks()[std::size_t(layout.top().block)];
    // The entry's text has lost the backslash before the first quote, while the value span still
    // covers the source with its backslashes.
    QCOMPARE(n[0].text, QStringLiteral("a\"b \"c\\\\d\""));
    QCOMPARE(escaped.mid(n[0].valueStart, n[0].valueEnd - n[0].valueStart),
             QStringLiteral("a\\\"b \"c\\\\d\""));

    // A block left open by the end of the text.
    TokenUtils::ReadText(QStringLiteral("A ( B ( 1 )"), false, &layout);
    // B is closed but A never is.
    QVERIFY(layout.endsInsideBlock());

    // The header line.
    TokenUtils::ReadText(kHeader + QStringLiteral("\r\n\r\nA ( 1 )"), true, &layout);
    // The header ends right after the header word, before its line ends.
    QCOMPARE(layout.headerEnd(), kHeader.size());

    // Block names short and long (a long one is not shared with other entries).
    for (const qsizetype length : {1, 64, 65, 300}) {
        // The lengths 1, 64, 65 and 300 test names on both sides of 64 characters.
        const QString name(length, u'N');
        const QString named = QStringLiteral("A ( ") + name + QStringLiteral(" ( 1 ) )");
        const OptionValue tree = TokenUtils::ReadText(named, false, &layout);
        // The key "A NNN…" goes down one level per space-separated word.
        QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("A ") + name).text(), u"1");
        const auto& a = layout.blocks()[std::size_t(layout.top().block)][0];
        const auto& inner = layout.blocks()[std::size_t(a.block)][0];
        QCOMPARE(inner.name, name);
        QCOMPARE(named.mid(inner.nameStart, inner.nameEnd - inner.nameStart), name);
    }
}

void TestInPlace::positionsInSimulatorMode()
{
    // The quotes do not pair up: the text is read as the simulator reads it, and the
    // positions follow that reading (a quote that ends a word belongs to the word).
    const QString text =
        QStringLiteral("W ( comment ( 106t full\" )\r\n\tSound ( x.sms )\r\n\tMass ( 5t ) )");
    TextLayout layout;
    const OptionValue tree = TokenUtils::ReadText(text, false, &layout);
    // Set because the quotes in the text don't pair up.
    QVERIFY(layout.simulatorQuotes());
    QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("W comment")).text(),
             QStringLiteral("106t full"));
    const auto& w =
        layout.blocks()[std::size_t(layout.blocks()[std::size_t(layout.top().block)][0].block)];
    // The value span ends after the stray quote, though the value text does not contain it.
    QCOMPARE(text.mid(w[0].valueStart, w[0].valueEnd - w[0].valueStart),
             QStringLiteral("106t full\""));
    // w[1] is Sound, so w[2] is Mass.
    QCOMPARE(text.mid(w[2].valueStart, w[2].valueEnd - w[2].valueStart), QStringLiteral("5t"));

    // A change after the typo is placed and reads back.
    const Edited e = edit(text, false, set(QStringLiteral("W Mass"), QStringLiteral("6t")));
    QVERIFY2(e.result.placed, qPrintable(e.result.reason));
    // Only "5t" becomes "6t"; the lines with the stray quote stay as they were.
    QCOMPARE(e.result.text, QString(text).replace(QStringLiteral("5t"), QStringLiteral("6t")));
}

void TestInPlace::unchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("header");
    QTest::newRow("empty") << QString() << false;
    // With the header rule and no header line, the text doesn't come back as it was (see
    // `header`), so for this row only `placed` is checked.
    QTest::newRow("only blanks") << QStringLiteral(" \r\n\t") << true;
    QTest::newRow("header only") << kHeader << true;
    QTest::newRow("words") << QStringLiteral("a  b \"c\"") << false;
    // The ")" after A closes nothing, and it has to survive the round trip.
    QTest::newRow("stray parenthesis") << QStringLiteral("A ( 1 ) ) B ( 2 )") << false;
    QTest::newRow("open block") << QStringLiteral("A ( B ( 1 ") << false;
    QTest::newRow("mixed line ends") << QStringLiteral("A (\r\n\tB ( 1 )\n\tC ( 2 )\r)") << false;
    // The quote opened before "x" never closes.
    QTest::newRow("open quote") << QStringLiteral("A ( \"x ) B ( y )") << false;
}

void TestInPlace::unchanged()
{
    QFETCH(QString, text);
    QFETCH(bool, header);
    // No change: writing the tree back must still be placed.
    const Edited e = edit(text, header, [](OptionValue&) {});
    QVERIFY2(e.result.placed, qPrintable(e.result.reason));
    // A text with a header line, or read without the header rule, is given back as it is.
    if (!header || text.startsWith(kHeader))
        QCOMPARE(e.result.text, text);
}

void TestInPlace::golden_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // The header line followed by an empty line, in CRLF.
    const QString h = kHeader + QStringLiteral("\r\n\r\n");
    QTest::newRow("CRLF") << h + "Wagon ( W\r\n\tMass ( 10t )\r\n\tSize ( 1 )\r\n)\r\n"
                          << "Wagon Mass"
                          << "20t" << h + "Wagon ( W\r\n\tMass ( 20t )\r\n\tSize ( 1 )\r\n)\r\n";
    // Short names are shared between entries, a long one has a copy of its own.
    const QString longName = QString(80, u'L');
    QTest::newRow("a long block name")
        << h + "Wagon ( W\r\n\t" + longName + " ( X ( 1 ) )\r\n)\r\n"
        << "Wagon " + longName + " X"
        << "2" << h + "Wagon ( W\r\n\t" + longName + " ( X ( 2 ) )\r\n)\r\n";
    QTest::newRow("LF") << kHeader + "\n\nWagon ( W\n\tMass ( 10t )\n)\n"
                        << "Wagon Mass"
                        << "20t" << kHeader + "\n\nWagon ( W\n\tMass ( 20t )\n)\n";
    // The new entry goes before the block's ")" and takes its sibling's tab and CRLF.
    QTest::newRow("new entry, CRLF, tabs")
        << h + "Wagon ( W\r\n\tMass ( 10t )\r\n)\r\n"
        << "Wagon Brake"
        << "Air" << h + "Wagon ( W\r\n\tMass ( 10t )\r\n\tBrake ( Air )\r\n)\r\n";
    // The new entry inside the nested Engine block takes the eight spaces of its sibling Type, not
    // a tab.
    QTest::newRow("new entry, LF, spaces")
        << kHeader +
               "\n\nWagon ( W\n    Mass ( 10t )\n    Engine (\n        Type ( Diesel )\n    )\n)\n"
        << "Wagon Engine Power"
        << "3MW"
        << kHeader + "\n\nWagon ( W\n    Mass ( 10t )\n    Engine (\n        Type ( Diesel )\n"
                     "        Power ( 3MW )\n    )\n)\n";
    QTest::newRow("new entry, two-space indentation")
        << QStringLiteral("A (\n  B ( 1 )\n  C (\n    D ( 2 )\n  )\n)\n") << "A E"
        << "x" << QStringLiteral("A (\n  B ( 1 )\n  C (\n    D ( 2 )\n  )\n  E ( x )\n)\n");
    // The entry is placed before the final ")", and the text still ends without a line end.
    QTest::newRow("no final line end")
        << h + "Wagon ( W\r\n\tMass ( 10t )\r\n)"
        << "Wagon Brake"
        << "Air" << h + "Wagon ( W\r\n\tMass ( 10t )\r\n\tBrake ( Air )\r\n)";
    QTest::newRow("no final line end, value") << h + "Wagon ( W\r\n\tMass ( 10t ) )"
                                              << "Wagon Mass"
                                              << "11t" << h + "Wagon ( W\r\n\tMass ( 11t ) )";
    // When ")" shares a line with the last entry, it moves to a line of its own after the new
    // entry.
    QTest::newRow("closing parenthesis after the last entry")
        << h + "Wagon ( W\r\n\tMass ( 10t ) )\r\n"
        << "Wagon Brake"
        << "Air" << h + "Wagon ( W\r\n\tMass ( 10t )\r\n\tBrake ( Air )\r\n)\r\n";
    // With no line structure to copy, the added entry gets CRLF and a tab, and ")" gets its own
    // line.
    QTest::newRow("one-line block")
        << QStringLiteral("Wagon ( Mass ( 10t ) )") << "Wagon Brake"
        << "Air" << QStringLiteral("Wagon ( Mass ( 10t )\r\n\tBrake ( Air )\r\n)");
    // A change elsewhere leaves the "+" join and its line break untouched.
    QTest::newRow("plus joins kept")
        << h + "Wagon (\r\n\tDescription ( \"ab\\n\" +\r\n\t\t\"cd\" )\r\n\tMass ( 10t )\r\n)\r\n"
        << "Wagon Mass"
        << "1t"
        << h + "Wagon (\r\n\tDescription ( \"ab\\n\" +\r\n\t\t\"cd\" )\r\n\tMass ( 1t )\r\n)\r\n";
    // The new text is split again at its "\n" escape into two quoted parts joined by "+", on the
    // lines where the old parts were.
    QTest::newRow("plus-joined text replaced")
        << h + "Wagon (\r\n\tDescription ( \"ab\\n\" +\r\n\t\t\"cd\" )\r\n\tMass ( 10t )\r\n)\r\n"
        << "Wagon Description"
        << "\"one\\ntwo\""
        << h + "Wagon (\r\n\tDescription ( \"one\\n\"+\r\n\t\t\"two\" )\r\n\tMass ( 10t )\r\n)\r\n";
    // The key's last word 2 picks the second word of Size. Only that line is rewritten, with
    // single spaces; the "#" comments and the nested Skip block stay as they were.
    QTest::newRow("comments kept")
        << h + "comment ( \"made by hand\" )\r\nWagon ( W # the wagon\r\n\tMass ( 10t ) #heavy\r\n"
               "\tSkip ( Mass ( 9t ) )\r\n\tSize ( 1m  2m   3m )\r\n)\r\n"
        << "Wagon Size 2"
        << "5m"
        << h + "comment ( \"made by hand\" )\r\nWagon ( W # the wagon\r\n\tMass ( 10t ) #heavy\r\n"
               "\tSkip ( Mass ( 9t ) )\r\n\tSize ( 1m 5m 3m )\r\n)\r\n";
    // A value with a space or parentheses is written in quotes.
    QTest::newRow("value quoted") << h + "Wagon (\r\n\tName ( Old )\r\n)\r\n"
                                  << "Wagon Name"
                                  << "New (2)" << h + "Wagon (\r\n\tName ( \"New (2)\" )\r\n)\r\n";
    // The value's outer quotes stay as delimiters and the quotes inside get a backslash.
    QTest::newRow("inner quotes escaped")
        << h + "Wagon (\r\n\tName ( \"Old\" )\r\n)\r\n"
        << "Wagon Name"
        << "\"The \"New\" one\"" << h + "Wagon (\r\n\tName ( \"The \\\"New\\\" one\" )\r\n)\r\n";
    // The expected text shows Loco, the first word inside Wagon, replaced by the new value.
    QTest::newRow("rename") << h + "Wagon ( Loco\r\n\tMass ( 10t )\r\n)\r\n"
                            << "Wagon #1"
                            << "Renamed" << h + "Wagon ( Renamed\r\n\tMass ( 10t )\r\n)\r\n";
    // The old value Screw stays as a bare word on its own line, and the block is opened over
    // several lines with one more tab of indentation.
    QTest::newRow("text becomes a block")
        << h + "Wagon ( W\r\n\tCoupling ( Screw )\r\n)\r\n"
        << "Wagon Coupling Type"
        << "Chain"
        << h + "Wagon ( W\r\n\tCoupling (\r\n\t\tScrew\r\n\t\tType ( Chain )\r\n\t)\r\n)\r\n";
    QTest::newRow("bare word gets a value")
        << h + "Wagon ( W\r\n\tType ( A )\r\n\tLights\r\n\tMass ( 10t )\r\n)\r\n"
        << "Wagon Lights"
        << "on" << h + "Wagon ( W\r\n\tType ( A )\r\n\tLights ( on )\r\n\tMass ( 10t )\r\n)\r\n";
    // An empty value turns the entry back into a bare word without parentheses.
    QTest::newRow("emptied value") << h + "Wagon ( W\r\n\tLights ( on )\r\n\tMass ( 10t )\r\n)\r\n"
                                   << "Wagon Lights"
                                   << "" << h + "Wagon ( W\r\n\tLights\r\n\tMass ( 10t )\r\n)\r\n";
    QTest::newRow("new block and entry")
        << h + "Wagon ( W\r\n\tMass ( 10t )\r\n)\r\n"
        << "Wagon Brakes Type"
        << "Air"
        << h + "Wagon ( W\r\n\tMass ( 10t )\r\n\tBrakes (\r\n\t\tType ( Air )\r\n\t)\r\n)\r\n";
    // The two spaces after the changed Default line are kept.
    QTest::newRow("configuration's language")
        << QStringLiteral("Config (\r\n\tEditor ( )\r\n)\r\nLanguage (\r\n\tDefault ( English )  "
                          "\r\n\tKorvane ( )\r\n)\r\n")
        << "Language Default"
        << "Deutsch"
        << QStringLiteral("Config (\r\n\tEditor ( )\r\n)\r\nLanguage (\r\n\tDefault ( Deutsch )  "
                          "\r\n\tKorvane ( )\r\n)\r\n");
    // Emptying A removes "( 1 )", and a space keeps A apart from B so the two names don't run
    // together.
    QTest::newRow("words kept apart") << QStringLiteral("A ( 1 )B ( 2 )") << "A"
                                      << "" << QStringLiteral("A B ( 2 )");
    // The new name has a space, so it is quoted; the "(1)" glued to it stays glued.
    QTest::newRow("glued name") << QStringLiteral("A(1)") << "#A"
                                << "Long Name" << QStringLiteral("\"Long Name\"(1)");
}

void TestInPlace::golden()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Rows that don't start with the header are read without the header rule.
    const bool header = text.startsWith(kHeader);
    const Edited e = edit(text, header, [&](OptionValue& tree) {
        // "#A" renames the top-level entry A.
        if (key.startsWith(u'#') && !key.contains(u' '))
            tree.list()->setName(1, value);
        else
            TokenUtils::SetValue(tree, key, OptionValue(value), true, false);
    });
    QVERIFY2(e.result.placed, qPrintable(e.result.reason));
    QCOMPARE(e.result.text, expected);
}

void TestInPlace::header_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A file without the header line gets one, in its own line ends.
    QTest::newRow("no header") << QStringLiteral("Wagon ( W\n\tMass ( 10t )\n)\n")
                               << kHeader + QStringLiteral("\n\nWagon ( W\n\tMass ( 11t )\n)\n");
    // An Open Rails override file keeps its first line.
    QTest::newRow("override file")
        << QStringLiteral("include ( \"../base.eng\" )\r\n\r\nWagon ( W\r\n\tMass ( 10t )\r\n)\r\n")
        << QStringLiteral(
               "include ( \"../base.eng\" )\r\n\r\nWagon ( W\r\n\tMass ( 11t )\r\n)\r\n");
    // A leading empty line and the lower-case "Include" still count as an override file, so no
    // header line is added.
    QTest::newRow("override file, letter case")
        << QStringLiteral("\r\nInclude ( ../base.eng )\r\nWagon ( W\r\n\tMass ( 10t )\r\n)")
        << QStringLiteral("\r\nInclude ( ../base.eng )\r\nWagon ( W\r\n\tMass ( 11t )\r\n)");
    QTest::newRow("header kept") << kHeader +
                                        QStringLiteral("\r\nWagon ( W\r\n\tMass ( 10t )\r\n)\r\n")
                                 << kHeader +
                                        QStringLiteral("\r\nWagon ( W\r\n\tMass ( 11t )\r\n)\r\n");
}

void TestInPlace::header()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Every row is read with the header rule and gets the same change to Wagon Mass.
    const Edited e = edit(text, true, set(QStringLiteral("Wagon Mass"), QStringLiteral("11t")));
    QVERIFY2(e.result.placed, qPrintable(e.result.reason));
    QCOMPARE(e.result.text, expected);
}

void TestInPlace::fallback_data()
{
    QTest::addColumn<QString>("text");
    // The number chooses a case of the switch in `fallback`; the reason must match the writer's
    // message word for word.
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("entry removed")
        << QStringLiteral("A ( B ( 1 ) C ( 2 ) )") << 0 << "entries were removed";
    QTest::newRow("new entry in an open block")
        << QStringLiteral("A ( B ( 1 )") << 1 << "a new entry in a block that the text leaves open";
    QTest::newRow("new top-level entry after an open block")
        << QStringLiteral("A ( B ( 1 )") << 2
        << "a new entry after a block that the text leaves open";
    QTest::newRow("empty name") << QStringLiteral("A ( B ( 1 ) C ( 2 ) )") << 3
                                << "an entry without a name";
    // A "+" waiting for a word would join a new entry to the word before it.
    QTest::newRow("new entry after a plus") << QStringLiteral("A ( B ( 1 ) x + )") << 1
                                            << "a new entry after a \"+\" that ends its block";
    // B ( 1 ) turning into a bare word beside the "+" would join B to x.
    QTest::newRow("block after a plus becomes a bare word")
        << QStringLiteral("A ( x + B ( 1 ) )") << 4 << "a block beside a \"+\" becomes a bare word";
    QTest::newRow("block before a plus becomes a bare word")
        << QStringLiteral("A ( B ( 1 ) + x )") << 4 << "a block beside a \"+\" becomes a bare word";
    QTest::newRow("block before a nameless block becomes a bare word")
        << QStringLiteral("A ( B ( 1 ) ( 2 ) )") << 4
        << "a block before a nameless block becomes a bare word";
    // Case 5 empties the name of the bare word x, so the entry before the "+" has no name.
    QTest::newRow("words taken away before a plus")
        << QStringLiteral("A ( x + B ( 1 ) )") << 5 << "an entry without a name";
    QTest::newRow("new top-level entry after a plus")
        << QStringLiteral("A ( B ( 1 ) ) x +") << 2
        << "a new entry after a \"+\" that ends its block";
}

void TestInPlace::fallback()
{
    QFETCH(QString, text);
    QFETCH(int, change);
    QFETCH(QString, reason);
    TextLayout layout;
    // Read without the header rule, so positions match the bare row text.
    OptionValue tree = TokenUtils::ReadText(text, false, &layout);
    const OptionValue a = TokenUtils::GetValue(tree, QStringLiteral("A"));
    switch (change) {
    // A's list is replaced by a new one that holds only B, so C disappears from the tree.
    case 0: { // a list without C
        auto list = std::make_shared<cOptions>();
        list->Add(QStringLiteral("B"), a.list()->Value(1));
        tree.list()->setValue(1, OptionValue(list));
        break;
    }
    case 1:
        // Cases 1, 3 and 5 change the tree only through a.list(), so the writer must see those
        // changes in `tree`.
        a.list()->Add(QStringLiteral("C"), OptionValue(QStringLiteral("2")));
        break;
    case 2:
        tree.list()->Add(QStringLiteral("D"), OptionValue(QStringLiteral("2")));
        break;
    case 3:
        // Entries are numbered from 1, so 2 is C.
        a.list()->setName(2, QString());
        break;
    case 5: // the bare word x taken away
        a.list()->setName(1, QString());
        break;
    case 4: // B ( 1 ) becomes the bare word B
        // An empty text with create false leaves B as a bare word; the writer must refuse when
        // that word sits beside a "+" or before a nameless block.
        TokenUtils::SetValue(tree, QStringLiteral("A B"), OptionValue(QString()), false, true);
        break;
    }
    // Every row must be refused, with its own reason.
    const InPlaceWriter::Result r = InPlaceWriter::writeChecked(layout, tree, false);
    QVERIFY(!r.placed);
    QCOMPARE(r.reason, reason);

    // A save then writes the standard layout, which reads back to the tree.
    TreeFileWriter::LayoutSave save;
    const QByteArray bytes =
        TreeFileWriter::fileBytes(tree, layout, false, false, TextCodec::Encoding::Utf8, &save);
    // A save given the layout reports that it didn't keep it, gives the same reason, and writes
    // the same bytes as a save without a layout.
    QVERIFY(!save.kept);
    QCOMPARE(save.reason, reason);
    QCOMPARE(bytes, TreeFileWriter::fileBytes(tree, false, false, TextCodec::Encoding::Utf8));
    QVERIFY(!save.written.isEmpty());
}

void TestInPlace::openQuoteFile()
{
    // The fixture's quotes do not pair up; a change elsewhere keeps the typo as it is.
    TextLayout layout;
    // Read with the header rule; the layout keeps the file's text for the diff below.
    OptionValue tree = TokenUtils::ReadFile(dataFile("open-quote.eng"), true, nullptr, &layout);
    QVERIFY(layout.simulatorQuotes());
    const OptionValue before = TokenUtils::ReadText(layout.text(), true);
    // The new value is quoted, so the quotes stay as delimiters.
    QVERIFY(TokenUtils::SetValue(tree, QStringLiteral("Engine Name"),
                                 OptionValue(QStringLiteral("\"Fixed Loco\"")), true, true));
    const InPlaceWriter::Result r = InPlaceWriter::writeChecked(layout, tree, true);
    QVERIFY2(r.placed, qPrintable(r.reason));
    // Only the Name line differs: one line out, one line in, so the stray quote elsewhere stays.
    const LineDiff d = lineDiff(layout.text(), r.text);
    QCOMPARE(d.removed.size(), 1);
    QCOMPARE(d.added.size(), 1);
    QVERIFY(d.added[0].contains(QStringLiteral("\"Fixed Loco\"")));
    // Reading the written text back gives the changed tree.
    QVERIFY(InPlaceWriter::sameTree(TokenUtils::ReadText(r.text, true), tree));
}

void TestInPlace::encodings()
{
    // An 8-bit file is written as UTF-16LE with its mark; its characters stay.
    const QString text = kHeader + QStringLiteral("\nWagon ( Été\n\tMass ( 10t )\n)\n");
    TextLayout layout;
    // The text is encoded as Windows-1252 and decoded again, so the tree comes from text that made
    // that round trip, with "Été" in it.
    OptionValue tree = TokenUtils::ReadText(
        TextCodec::decode(TextCodec::encode(text, TextCodec::Encoding::Windows1252)), true,
        &layout);
    TokenUtils::SetValue(tree, QStringLiteral("Wagon Mass"), OptionValue("11t"), true, true);
    TreeFileWriter::LayoutSave save;
    // Given true, true, the bytes come out as UTF-16LE even though Windows-1252 is passed as the
    // source encoding, and the layout is still kept.
    const QByteArray wide = TreeFileWriter::fileBytes(tree, layout, true, true,
                                                      TextCodec::Encoding::Windows1252, &save);
    QVERIFY(save.kept);
    QCOMPARE(wide,
             TextCodec::encode(QString(text).replace(QStringLiteral("10t"), QStringLiteral("11t")),
                               TextCodec::Encoding::Utf16LE));
    // Configuration.txt stays in the encoding it was read in.
    const QByteArray narrow =
        TreeFileWriter::fileBytes(tree, layout, false, false, TextCodec::Encoding::Utf8, &save);
    // Given false, false and UTF-8, the text keeps its layout and decodes back to the changed
    // text.
    QVERIFY(save.kept);
    QCOMPARE(TextCodec::decode(narrow),
             QString(text).replace(QStringLiteral("10t"), QStringLiteral("11t")));
    // No UTF-8 byte-order mark is added.
    QVERIFY(!narrow.startsWith("\xEF\xBB\xBF"));
}

void TestInPlace::documentSaves()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Loco.eng"));
    const QString text = kHeader + QStringLiteral("\r\n\r\nWagon ( Loco\r\n    Mass ( 10t )\r\n"
                                                  "    Size ( 1m 2m 3m )\r\n)\r\n"
                                                  "Engine ( Loco\r\n    Wagon ( Loco )\r\n)");
    {
        // The scope closes the file before the document opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TextCodec::encode(text, TextCodec::Encoding::Utf16LE));
    }
    VehicleDocument doc;
    doc.open(path);
    // "Size 2" picks the second word of Size, 2m.
    TokenUtils::SetValue(doc.tree(), QStringLiteral("Wagon Size 2"), OptionValue("5m"), true, true);
    QVERIFY(doc.save());
    QVERIFY(doc.lastSaveKeptLayout());
    // `now` follows the expected file content across the saves below.
    QString now = text;
    now.replace(QStringLiteral("2m"), QStringLiteral("5m"));
    QCOMPARE(TextCodec::decode(bytesOf(path)), now);

    // A second change goes into the text just written.
    TokenUtils::SetValue(doc.tree(), QStringLiteral("Engine Power"), OptionValue("3MW"), true,
                         true);
    QVERIFY(doc.save());
    // The new entry goes inside Engine after its last entry, with Engine's four-space indentation,
    // and the final ")" keeps no line end.
    now.replace(QStringLiteral("Wagon ( Loco )\r\n"),
                QStringLiteral("Wagon ( Loco )\r\n    Power ( 3MW )\r\n"));
    QCOMPARE(TextCodec::decode(bytesOf(path)), now);

    // Save As renames in place.
    const QString renamed = dir.filePath(QStringLiteral("New Loco.eng"));
    QVERIFY(doc.saveAs(renamed));
    QVERIFY(doc.lastSaveKeptLayout());
    // All three "( Loco" references, in Wagon, Engine and the Wagon inside Engine, become the
    // quoted new name because it has a space.
    now.replace(QStringLiteral("( Loco"), QStringLiteral("( \"New Loco\""));
    QCOMPARE(TextCodec::decode(bytesOf(renamed)), now);

    // The standard layout on request; later saves keep it.
    QVERIFY(doc.saveInStandardLayout());
    QVERIFY(!doc.lastSaveKeptLayout());
    const QByteArray standard = TreeFileWriter::fileBytes(doc.tree(), true, true);
    QCOMPARE(bytesOf(renamed), standard);
    TokenUtils::SetValue(doc.tree(), QStringLiteral("Wagon Mass"), OptionValue("12t"), true, true);
    QVERIFY(doc.save());
    // Later saves keep the layout, which is now the standard one, so the bytes still match the
    // standard writer.
    QVERIFY(doc.lastSaveKeptLayout());
    QCOMPARE(bytesOf(renamed), TreeFileWriter::fileBytes(doc.tree(), true, true));
}

void TestInPlace::realFiles_data()
{
    QTest::addColumn<QString>("path");
    const QString corpus = QStringLiteral(KORVANE_CORPUS);
    // Every .eng and .wag file below the corpus folder, in all subfolders.
    QDirIterator it(corpus, {"*.eng", "*.wag"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    // Sorted so the row order doesn't depend on the folder listing.
    paths.sort();
    // Row names use at most the last 60 characters of the file name.
    for (const QString& path : paths)
        QTest::newRow(qPrintable(QFileInfo(path).fileName().right(60))) << path;
    // Without the authors' files the test is skipped, not left without data.
    if (paths.isEmpty())
        QTest::newRow("no real files here") << QString();
}

void TestInPlace::realFiles()
{
    QFETCH(QString, path);
    // Covers the placeholder row with an empty path as well as a missing file.
    if (!QFileInfo::exists(path))
        QSKIP("file not present");
    TextLayout layout;
    const OptionValue original = TokenUtils::ReadFile(path, true, nullptr, &layout);
    const QString text = layout.text();
    const bool hasHeader = layout.headerEnd() >= 0;
    // A real file either has the header line or is an override file.
    QVERIFY(hasHeader || InPlaceWriter::isOverrideFile(layout));

    // Unchanged: the same text.
    {
        const InPlaceWriter::Result r = InPlaceWriter::writeChecked(layout, original, true);
        QVERIFY2(r.placed, qPrintable(r.reason));
        // Writing the unchanged tree gives the text back exactly.
        QCOMPARE(r.text, text);
    }

    // The changes below go into this block, with keys made from its name.
    const int blockIndex = firstClosedBlock(layout, original);
    QVERIFY(blockIndex >= 0);
    const TextLayout::Entry& block =
        layout.blocks()[std::size_t(layout.top().block)][std::size_t(blockIndex)];
    const TextLayout::Block& entries = layout.blocks()[std::size_t(block.block)];

    auto check = [&](const QString& key, const QString& value, int removed, int added,
                     const QString& addedLine) {
        // Each check starts from a fresh read of the original text, so changes don't pile up and
        // the layout still matches.
        OptionValue tree = TokenUtils::ReadText(text, true);
        QVERIFY(TokenUtils::SetValue(tree, key, OptionValue(value), true, true));
        // The layout of the original text is paired with the changed tree.
        const InPlaceWriter::Result r = InPlaceWriter::writeChecked(layout, tree, true);
        QVERIFY2(r.placed, qPrintable(key + QStringLiteral(": ") + r.reason));
        // The difference is exactly the changed lines.
        const LineDiff d = lineDiff(text, r.text);
        QCOMPARE(d.removed.size(), removed);
        QCOMPARE(d.added.size(), added);
        // Trimmed, so the last added line is compared without its indentation or line end.
        if (!addedLine.isEmpty())
            QCOMPARE(d.added.last().trimmed(), addedLine);
        // Written as UTF-16LE with its mark, the file reads back to the changed tree.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.eng"));
        TreeFileWriter::LayoutSave save;
        // With Windows-1252 as the source encoding, the file is still expected as UTF-16LE bytes
        // of the in-place text.
        QVERIFY(TreeFileWriter::WriteTreeFile(out, tree, layout, true, true,
                                              TextCodec::Encoding::Windows1252, &save));
        QVERIFY(save.kept);
        QCOMPARE(bytesOf(out), TextCodec::encode(r.text, TextCodec::Encoding::Utf16LE));
        // Compared through `describe`, so kinds and every name and value must match.
        QCOMPARE(describe(TokenUtils::ReadFile(out, true)), describe(tree));
    };

    // An existing entry of one line: its value changes on that line only.
    for (const TextLayout::Entry& e : entries) {
        // Only single-line text entries with plain names are used, so that exactly one line
        // changes; the span from name to value must hold no line end.
        if (e.kind != TextLayout::Entry::Kind::Text || e.name.contains(u'"') ||
            e.name.contains(u' ') || e.name.isEmpty() ||
            QStringView(text).mid(e.nameStart, e.valueEnd - e.nameStart).contains(u'\n'))
            continue;
        const QString key = block.name + u' ' + e.name;
        // A lookup by key finds the first entry of that name, so a later duplicate is skipped.
        if (TokenUtils::GetValue(original, key).text() != e.text)
            continue; // an earlier entry of the same name
        // One line replaced by one line, with no particular text asked for.
        check(key, QStringLiteral("korvane-42"), 1, 1, QString());
        // A word at a position of a text of several words.
        if (e.text.count(u' ') >= 1 && !e.text.contains(u'"') && !e.text.contains(u'\\'))
            check(key + QStringLiteral(" 2"), QStringLiteral("w2"), 1, 1, QString());
        // Only the first suitable entry is checked.
        break;
    }

    // A new entry below the first level: one line more, inside the block.
    const bool closeAlone = [&] {
        // Walks back over spaces and tabs before the block's ")".
        qsizetype q = block.close;
        while (q > 0 && (text[q - 1] == u' ' || text[q - 1] == u'\t'))
            --q;
        // True when ")" begins its line, or begins the text, with only blanks before it.
        return q == 0 || text[q - 1] == u'\n' || text[q - 1] == u'\r';
    }();
    // With ")" on its own line, the new entry is one added line. Otherwise the line holding ")" is
    // replaced by three lines, the last of them a lone ")".
    check(block.name + QStringLiteral(" KorvaneAdded"), QStringLiteral("1"), closeAlone ? 0 : 1,
          closeAlone ? 1 : 3,
          closeAlone ? QStringLiteral("KorvaneAdded ( 1 )") : QStringLiteral(")"));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestInPlace)
#include "tst_inplace.moc"
