// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "TreeDescribe.h"
#include "editor/TreeFileWriter.h"
#include "text/TokenUtils.h"
#include "text/WordReader.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using korvane::test::bytesOf;
using korvane::test::describe;

namespace {

// Joins a name onto the text folder of the test data; KORVANE_TEST_DATA has to be a string
// literal, since it is pasted onto "/text/" when compiling.
QString dataFile(const QString& name)
{
    return QStringLiteral(KORVANE_TEST_DATA "/text/") + name;
}

// The words of a text, quotes and escapes resolved the way the reader resolves them;
// used to check that a save loses no word of a damaged file.
QMultiHash<QString, int> wordsOf(QString text)
{
    // Quoted pieces joined by "+" count as one word.
    static const QRegularExpression join(QStringLiteral("\"\\s*\\+\\s*\""));
    // Removing the joins turns "ab" + "cd" into "abcd", one quoted word. A long text that the
    // writer cut and joined then compares equal to its uncut original.
    text.replace(join, QString());
    QMultiHash<QString, int> words;
    WordReader reader;
    reader.SetText(text);
    // With simulator quotes, an unpaired quote in a damaged file ends at the next blank instead of
    // taking the rest of the text, as the word reader's simulator cases show, so later words are
    // still counted one by one.
    reader.setSimulatorQuotes(true);
    for (QString t = reader.ReadItem(); !t.isEmpty(); t = reader.ReadItem()) {
        // Parentheses and plus signs are structure rather than words, and the writer adds plus
        // signs of its own when it cuts a long quoted text.
        if (t != u"(" && t != u")" && t != u"+")
            words.insert(t, 0);
    }
    return words;
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void sameContentInEveryEncoding()
    {
        // The tree read from the UTF-16 fixture is the reference that the UTF-8 and cp1252
        // fixtures have to describe exactly.
        const QString utf16 = describe(TokenUtils::ReadFile(dataFile("same-utf16.eng"), true));
        QCOMPARE(describe(TokenUtils::ReadFile(dataFile("same-utf8.txt"), false)), utf16);
        QCOMPARE(describe(TokenUtils::ReadFile(dataFile("same-cp1252.txt"), false)), utf16);
        // Equal descriptions alone would pass if all three decodings went wrong alike; the
        // accented phrase pins the actual characters.
        QVERIFY(utf16.contains(QStringLiteral("Chemin de fer à crémaillère")));
    }

    void fixtures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("treeKept");
        QTest::newRow("sample") << QStringLiteral(KORVANE_SOURCE_DIR "/examples/sample.eng")
                                << true;
        QTest::newRow("utf16") << dataFile("same-utf16.eng") << true;
        QTest::newRow("unicode") << dataFile("unicode.eng") << true;
        QTest::newRow("include first, no header") << dataFile("include-first.eng") << true;
        QTest::newRow("stray parenthesis") << dataFile("stray-paren.eng") << true;
        QTest::newRow("pending words") << dataFile("pending-words.eng") << true;
        QTest::newRow("quote left open") << dataFile("open-quote.eng") << true;
    }
    void fixtures()
    {
        QFETCH(QString, path);
        QFETCH(bool, treeKept);
        roundTrip(path, treeKept);
    }

    void realFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("treeKept");
        const QString corpus = QStringLiteral(KORVANE_CORPUS);
        QDirIterator it(corpus, {"*.eng", "*.wag"}, QDir::Files, QDirIterator::Subdirectories);
        bool any = false;
        while (it.hasNext()) {
            const QString path = it.next();
            // A row name keeps only the last 60 characters of the file name, so the end with the
            // extension stays visible.
            QTest::newRow(qPrintable(QFileInfo(path).fileName().right(60))) << path << true;
            any = true;
        }
        // Without the authors' files the test is skipped, not left without data.
        if (!any)
            QTest::newRow("no real files here") << QString() << true;
    }
    void realFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, treeKept);
        roundTrip(path, treeKept);
    }

    void openQuoteKeepsTheRest()
    {
        // Both entries checked below must still be found, so the open quote does not take the rest
        // of the file with it.
        const OptionValue tree = TokenUtils::ReadFile(dataFile("open-quote.eng"), true);
        QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("Engine Name")).text(),
                 QStringLiteral("\"Typo Loco\""));
        // The doubled opening quote comes back as an empty quoted word and the path, joined by a
        // blank, with the path's doubled backslash left doubled.
        QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("Wagon Sound")).text(),
                 QStringLiteral("\"\" ..\\\\x.sms"));
    }

private:
    // Three saves are made: first from the original tree, second from reading back first, third
    // from reading back second.
    void roundTrip(const QString& path, bool treeKept)
    {
        // The empty path of the row made when the corpus holds no files does not exist either, so
        // that row is skipped here.
        if (!QFileInfo::exists(path))
            QSKIP("file not present");
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.eng"));
        const QString second = dir.filePath(QStringLiteral("second.eng"));
        const QString third = dir.filePath(QStringLiteral("third.eng"));

        const OptionValue original = TokenUtils::ReadFile(path, true);
        QVERIFY(TreeFileWriter::WriteTreeFile(first, original, true, true));
        const OptionValue once = TokenUtils::ReadFile(first, true);
        // Without treeKept the first read-back is not compared, but the later checks still require
        // that saving is stable from the second save on.
        if (treeKept)
            QCOMPARE(describe(once), describe(original));
        QVERIFY(TreeFileWriter::WriteTreeFile(second, once, true, true));
        QVERIFY(
            TreeFileWriter::WriteTreeFile(third, TokenUtils::ReadFile(second, true), true, true));
        // Saving again gives the same bytes.
        QCOMPARE(bytesOf(third), bytesOf(second));
        // With treeKept the first save is already stable, so all three files hold the same bytes.
        if (treeKept)
            QCOMPARE(bytesOf(second), bytesOf(first));

        // The written file has the .eng layout.
        const QByteArray bytes = bytesOf(first);
        // The file must open with the UTF-16 little-endian byte order mark, then SIMISA@ in UTF-16
        // little-endian.
        QVERIFY(bytes.startsWith("\xFF\xFE"
                                 "S\0I\0M\0I\0S\0A\0@\0"));
        // Past the 2 mark bytes the rest is read as 16-bit units, with a trailing odd byte dropped
        // by the halving. It must begin with the header and a blank line in CRLF form.
        QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                   (bytes.size() - 2) / 2)
                    .startsWith(TokenUtils::header() + QStringLiteral("\r\n\r\n")));

        // No word of the original text is lost.
        TextCodec::Encoding encoding;
        QString text = TextCodec::decode(bytesOf(path), &encoding);
        // A signature line in the source is cut off up to its line break, so that its text is not
        // counted as words.
        if (text.trimmed().startsWith(QStringLiteral("SIMISA@")))
            text = text.mid(text.indexOf(u'\n'));
        const auto before = wordsOf(text);
        // The second save is the one compared, since further saves leave its form unchanged.
        const auto after = wordsOf(TextCodec::decode(bytesOf(second)));
        for (auto it = before.keyBegin(); it != before.keyEnd(); ++it) {
            const QString word = *it;
            // A word also counts as kept when it is part of a saved word. Its opening quote is
            // dropped first, so an original "abc left open still matches a saved "abc".
            QVERIFY2(
                after.contains(word) ||
                    [&] {
                        for (auto a = after.keyBegin(); a != after.keyEnd(); ++a)
                            if (a->contains(word.startsWith(u'"') ? word.mid(1) : word))
                                return true;
                        return false;
                    }(),
                qPrintable(QStringLiteral("lost: ") + word));
        }
    }
};

QTEST_APPLESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
