// Saving keeps the author's layout: the reader's positions and InPlaceWriter, on small
// golden texts and on the real authors' files.
#include "TreeDescribe.h"
#include "text/TextLayout.h"
#include "text/TokenUtils.h"

#include <QtTest>

using namespace korvane;
using korvane::test::describe;

namespace {

const QString kHeader = QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______");

} // namespace

class TestInPlace : public QObject
{
    Q_OBJECT
private slots:
    void positions();
    void positionsInSimulatorMode();
};

void TestInPlace::positions()
{
    const QString text = QStringLiteral("A ( x  y B(1) \"q r\"+ \"s\" )\r\nC ( ) D");
    TextLayout layout;
    const OptionValue tree = TokenUtils::ReadText(text, false, &layout);
    QCOMPARE(describe(tree), QStringLiteral("[A=[x y='', B='1', \"q rs\"=''], C=~, D='']"));
    const auto& top = layout.blocks()[std::size_t(layout.top().block)];
    QCOMPARE(top.size(), std::size_t(3));
    auto span = [&](qsizetype s, qsizetype e) { return text.mid(s, e - s); };
    QCOMPARE(span(top[0].nameStart, top[0].nameEnd), QStringLiteral("A"));
    QCOMPARE(text[top[0].open], u'(');
    QCOMPARE(text[top[0].close], u')');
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
    QCOMPARE(span(top[1].open, top[1].close + 1), QStringLiteral("( )"));
    QCOMPARE(top[2].kind, TextLayout::Entry::Kind::Bare);
    QCOMPARE(span(top[2].nameStart, top[2].nameEnd), QStringLiteral("D"));
    QVERIFY(!layout.endsInsideBlock());
    QCOMPARE(layout.headerEnd(), qsizetype(-1));

    // Escapes: the token's text differs from the text it was read from.
    const QString escaped = QStringLiteral("N ( a\\\"b \"c\\\\d\" )");
    const OptionValue t2 = TokenUtils::ReadText(escaped, false, &layout);
    const auto& n = layout.blocks()[std::size_t(layout.top().block)];
    QCOMPARE(n[0].text, QStringLiteral("a\"b \"c\\\\d\""));
    QCOMPARE(escaped.mid(n[0].valueStart, n[0].valueEnd - n[0].valueStart),
             QStringLiteral("a\\\"b \"c\\\\d\""));

    // A block left open by the end of the text.
    TokenUtils::ReadText(QStringLiteral("A ( B ( 1 )"), false, &layout);
    QVERIFY(layout.endsInsideBlock());

    // The header line.
    TokenUtils::ReadText(kHeader + QStringLiteral("\r\n\r\nA ( 1 )"), true, &layout);
    QCOMPARE(layout.headerEnd(), kHeader.size());
}

void TestInPlace::positionsInSimulatorMode()
{
    // The quotes do not pair up: the text is read as the simulator reads it, and the
    // positions follow that reading (a quote that ends a word belongs to the word).
    const QString text =
        QStringLiteral("W ( comment ( 106t full\" )\r\n\tSound ( x.sms )\r\n\tMass ( 5t ) )");
    TextLayout layout;
    const OptionValue tree = TokenUtils::ReadText(text, false, &layout);
    QVERIFY(layout.simulatorQuotes());
    QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("W comment")).text(),
             QStringLiteral("106t full"));
    const auto& w = layout.blocks()[std::size_t(
        layout.blocks()[std::size_t(layout.top().block)][0].block)];
    QCOMPARE(text.mid(w[0].valueStart, w[0].valueEnd - w[0].valueStart),
             QStringLiteral("106t full\""));
    QCOMPARE(text.mid(w[2].valueStart, w[2].valueEnd - w[2].valueStart), QStringLiteral("5t"));
}

QTEST_GUILESS_MAIN(TestInPlace)
#include "tst_inplace.moc"
