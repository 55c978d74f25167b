// SPDX-License-Identifier: GPL-3.0-or-later
// Regression tests for what the fuzz targets and the benchmarks found in the engine, and
// for the faster paths of the reader and the writer: each must give what the plain path
// gives.
#include "ExpectError.h"
#include "FailingDevice.h"
#include "TreeDescribe.h"
#include "editor/TreeFileWriter.h"
#include "text/TokenUtils.h"
#include "text/TreeTextWriter.h"
#include "text/WordReader.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/TextCodec.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using korvane::test::expectError;

namespace {

OptionValue listOf(const QString& name, const OptionValue& value)
{
    OptionValue tree = OptionValue::newList();
    tree.list()->Add(name, value);
    return tree;
}

QString fileForm(const OptionValue& tree)
{
    return TokenUtils::GetText(tree, 0, true);
}

QStringList tokens(const QString& text)
{
    WordReader reader;
    reader.SetText(text);
    QStringList out;
    for (QString t = reader.ReadItem(); !t.isEmpty(); t = reader.ReadItem())
        out << t;
    return out;
}

QString nested(int depth)
{
    return QStringLiteral("N ( ").repeated(depth) + QStringLiteral("x") +
           QStringLiteral(" )").repeated(depth);
}

} // namespace

class TestRobustness : public QObject
{
    Q_OBJECT

private slots:
    void quotedNameSettles_data();
    void quotedNameSettles();
    void nulInNameKeepsOneEntry_data();
    void nulInNameKeepsOneEntry();
    void quotedTextSettles_data();
    void quotedTextSettles();
    void setValueStopsAtReaderDepth();
    void setValueIntoTextOfSameName_data();
    void setValueIntoTextOfSameName();
    void readerDepthLimit();
    void wordPositions_data();
    void wordPositions();
    void narrowBytesReadBack_data();
    void narrowBytesReadBack();
    void plainWordsAsBefore_data();
    void plainWordsAsBefore();
    void streamedTextMatchesGetText();
    void givenUpTreeWrittenAlike_data();
    void givenUpTreeWrittenAlike();
    void writeTreeFileStreams_data();
    void writeTreeFileStreams();
    void failedWriteLeavesFilesAlone_data();
    void failedWriteLeavesFilesAlone();
    void writeStopsWhereTheDeviceFails_data();
    void writeStopsWhereTheDeviceFails();
    void deviceDecodeMatchesBytes_data();
    void deviceDecodeMatchesBytes();
    void backupCopiesEveryByte_data();
    void backupCopiesEveryByte();
};

void TestRobustness::quotedNameSettles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readBack");
    // A name that has to be quoted reads back with its quotes; written again it must
    // stay the same instead of gaining a pair of quotes at every save.
    QTest::newRow("lone quote") << QStringLiteral("\"") << QStringLiteral("\"\"\"");
    QTest::newRow("quotes inside") << QStringLiteral("\"a\"b\"") << QStringLiteral("\"a\"b\"");
    QTest::newRow("stray quote and blank")
        << QStringLiteral("a\"b c") << QStringLiteral("\"a\"b c\"");
    QTest::newRow("quoted with blank") << QStringLiteral("\"x y\"") << QStringLiteral("\"x y\"");
    QTest::newRow("parenthesis") << QStringLiteral("a(b") << QStringLiteral("\"a(b\"");
    QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                << QStringLiteral("\"a") + QChar(0) + QStringLiteral("b\"");
}

void TestRobustness::quotedNameSettles()
{
    QFETCH(QString, name);
    QFETCH(QString, readBack);
    const QString first = fileForm(listOf(name, OptionValue(QStringLiteral("v"))));
    const OptionValue again = TokenUtils::ReadText(first, false);
    QVERIFY(again.isList());
    QCOMPARE(again.list()->Count(), 1);
    QCOMPARE(again.list()->Name(1), readBack);
    QCOMPARE(again.list()->Value(1).text(), QStringLiteral("v"));
    const QString second = fileForm(again);
    QCOMPARE(fileForm(TokenUtils::ReadText(second, false)), second);
}

void TestRobustness::nulInNameKeepsOneEntry_data()
{
    QTest::addColumn<OptionValue>("value");
    QTest::newRow("bare word") << OptionValue(QString());
    QTest::newRow("with a text") << OptionValue(QStringLiteral("v"));
    QTest::newRow("with a block") << listOf(QStringLiteral("x"), OptionValue(QStringLiteral("1")));
}

void TestRobustness::nulInNameKeepsOneEntry()
{
    QFETCH(OptionValue, value);
    const QString name = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    OptionValue block = listOf(name, value);
    block.list()->Add(QStringLiteral("Mass"), OptionValue(QStringLiteral("1t")));
    const QString first = fileForm(listOf(QStringLiteral("Wagon"), block));
    const OptionValue again = TokenUtils::ReadText(first, false);
    const OptionValue wagon = TokenUtils::GetValue(again, QStringLiteral("Wagon"));
    QVERIFY(wagon.isList());
    QCOMPARE(wagon.list()->Count(), 2);
    QCOMPARE(TokenUtils::GetValue(wagon, QStringLiteral("Mass")).text(), QStringLiteral("1t"));
    QCOMPARE(fileForm(again), first);
}

void TestRobustness::quotedTextSettles_data()
{
    QTest::addColumn<QString>("text");
    // Texts that only a quoted form keeps, holding line-break escapes: the quoted form is
    // cut at them the first time already, as it is once it has been read back quoted.
    QTest::newRow("two blanks") << QStringLiteral("a  b\\nc");
    QTest::newRow("parenthesis") << QStringLiteral("( x\\n y");
    QTest::newRow("stray quotes") << QStringLiteral("\"ab c\"d\" )( A\\n\"\" 0+");
}

void TestRobustness::quotedTextSettles()
{
    QFETCH(QString, text);
    const QString first = fileForm(listOf(QStringLiteral("Comment"), OptionValue(text)));
    const OptionValue again = TokenUtils::ReadText(first, false);
    QCOMPARE(TokenUtils::GetValue(again, QStringLiteral("Comment")).text(), u'"' + text + u'"');
    QCOMPARE(fileForm(again), first);
}

void TestRobustness::setValueStopsAtReaderDepth()
{
    const auto key = [](int segments) {
        QStringList parts;
        for (int i = 0; i < segments; ++i)
            parts << QStringLiteral("k");
        return parts.join(u' ');
    };

    // The deepest key the reader can still read back is created and reads back.
    OptionValue tree = TokenUtils::ReadText(QStringLiteral("A ( 1 )"), false);
    QVERIFY(TokenUtils::SetValue(tree, key(TokenUtils::kMaxDepth), OptionValue("v"), true, false));
    const OptionValue reread = TokenUtils::ReadText(fileForm(tree), false);
    QCOMPARE(TokenUtils::GetValue(reread, key(TokenUtils::kMaxDepth)).text(), QStringLiteral("v"));

    // One level more would write a file that cannot be read: nothing changes at all.
    OptionValue other = TokenUtils::ReadText(QStringLiteral("A ( 1 )"), false);
    const QString before = fileForm(other);
    for (const int segments : {TokenUtils::kMaxDepth + 1, TokenUtils::kMaxDepth + 5}) {
        QVERIFY(!TokenUtils::SetValue(other, key(segments), OptionValue("v"), true, false));
        QCOMPARE(fileForm(other), before);
    }
}

void TestRobustness::setValueIntoTextOfSameName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("entries"); // of the list the text became
    // The text becomes an entry of the same name as the key's next segment: the value
    // goes there, where GetValue looks first, and no second entry of that name is made.
    QTest::newRow("same word") << QStringLiteral("Wagon ( Mass ( x ) )")
                               << QStringLiteral("Wagon Mass x") << 1;
    QTest::newRow("other case, quoted key") << QStringLiteral("Wagon ( Mass ( \"Old Loco\" ) )")
                                            << QStringLiteral("Wagon Mass \"old loco\"") << 1;
    QTest::newRow("other name") << QStringLiteral("Wagon ( Mass ( 50t ) )")
                                << QStringLiteral("Wagon Mass Unit") << 2;
}

void TestRobustness::setValueIntoTextOfSameName()
{
    QFETCH(QString, source);
    QFETCH(QString, key);
    QFETCH(int, entries);
    OptionValue tree = TokenUtils::ReadText(source, false);
    QVERIFY(TokenUtils::SetValue(tree, key, OptionValue("y"), true, false));
    QCOMPARE(TokenUtils::GetValue(tree, key).text(), QStringLiteral("y"));
    QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("Wagon Mass")).list()->Count(), entries);
}

void TestRobustness::wordPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word");   // null: out of bounds
    QTest::addColumn<QString>("stored"); // the text once word `position` is "x"
    // Words are found where System::Split puts them, without cutting the whole text.
    QTest::newRow("middle") << QStringLiteral("3 4 5") << 2 << QStringLiteral("4")
                            << QStringLiteral("3 x 5");
    QTest::newRow("two blanks") << QStringLiteral("a  b") << 2 << QStringLiteral("")
                                << QStringLiteral("a x b");
    QTest::newRow("leading blank")
        << QStringLiteral(" a") << 1 << QStringLiteral("") << QStringLiteral("x a");
    QTest::newRow("blank at the end")
        << QStringLiteral("a b ") << 2 << QStringLiteral("b") << QStringLiteral("a x");
    QTest::newRow("after the last blank") << QStringLiteral("a ") << 2 << QString() << QString();
    QTest::newRow("beyond") << QStringLiteral("a b") << 3 << QString() << QString();
}

void TestRobustness::wordPositions()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, word);
    QFETCH(QString, stored);
    OptionValue tree = listOf(QStringLiteral("W"), OptionValue(text));
    const QString key = QStringLiteral("W %1").arg(position);
    const OptionValue got = TokenUtils::GetValue(tree, key, OptionValue::null());
    QCOMPARE(got.isNull(), word.isNull());
    QCOMPARE(got.text(), word);
    QCOMPARE(TokenUtils::SetValue(tree, key, OptionValue("x"), true, false), !word.isNull());
    QCOMPARE(TokenUtils::GetValue(tree, QStringLiteral("W")).text(),
             stored.isNull() ? text : stored);
}

void TestRobustness::readerDepthLimit()
{
    const OptionValue deepest = TokenUtils::ReadText(nested(TokenUtils::kMaxDepth), false);
    QStringList path(TokenUtils::kMaxDepth, QStringLiteral("N"));
    QCOMPARE(TokenUtils::GetValue(deepest, path.join(u' ')).text(), QStringLiteral("x"));
    // Written and read again, the deepest tree keeps its depth.
    QCOMPARE(fileForm(TokenUtils::ReadText(fileForm(deepest), false)), fileForm(deepest));

    // A block nested one level too deep is not read.
    QVERIFY(expectError(28, {},
                        [] { TokenUtils::ReadText(nested(TokenUtils::kMaxDepth + 1), false); }));
}

void TestRobustness::narrowBytesReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("expected"); // empty: only reading back is checked

    const int cp1252 = int(TextCodec::Encoding::Windows1252);
    const int utf8 = int(TextCodec::Encoding::Utf8);
    // Code-page bytes stay code-page bytes when they cannot be taken for anything else.
    QTest::newRow("1252 e acute") << QStringLiteral("caf\u00e9") << cp1252 << QByteArray("caf\xe9");
    QTest::newRow("1252 euro") << QStringLiteral("\u20ac 5") << cp1252 << QByteArray("\x80 5");
    // These code-page bytes happen to be valid UTF-8, or begin like a UTF-16 file.
    QTest::newRow("1252 looks like UTF-8") << QStringLiteral("\"\u00c3\u00a9\"") << cp1252
                                           << QByteArray("\xef\xbb\xbf\"\xc3\x83\xc2\xa9\"");
    QTest::newRow("1252 begins with FF FE")
        << QStringLiteral("\u00ff\u00feA") << cp1252 << QByteArray();
    QTest::newRow("1252 cannot hold")
        << QStringLiteral("\u5b57 x") << cp1252 << QByteArray("\xe5\xad\x97 x");
    // A text beginning with U+FEFF would lose it to the mark on reading.
    QTest::newRow("UTF-8 leading FEFF") << QStringLiteral("\ufeffA") << utf8 << QByteArray();
    QTest::newRow("UTF-8 plain") << QStringLiteral("\u00e9") << utf8 << QByteArray("\xc3\xa9");
}

void TestRobustness::narrowBytesReadBack()
{
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(QByteArray, expected);
    const QByteArray bytes = TextCodec::encode(text, TextCodec::Encoding(encoding));
    QCOMPARE(TextCodec::decode(bytes), text);
    if (!expected.isEmpty())
        QCOMPARE(bytes, expected);
}

void TestRobustness::plainWordsAsBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Where a plain word meets a quote, a backslash, a parenthesis or the end of text.
    QTest::newRow("word then quote")
        << QStringLiteral("ab\"c d\"e")
        << QStringList{QStringLiteral("ab\"c d\""), QStringLiteral("e")};
    QTest::newRow("word then escape")
        << QStringLiteral("ab\\\"c") << QStringList{QStringLiteral("ab\"c")};
    QTest::newRow("word then parenthesis")
        << QStringLiteral("Size(3 4)x")
        << QStringList{QStringLiteral("Size"), QStringLiteral("("), QStringLiteral("3"),
                       QStringLiteral("4"),    QStringLiteral(")"), QStringLiteral("x")};
    QTest::newRow("separators") << QString::fromUtf16(u"\ta\r\nb\0c ", 9)
                                << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                               QStringLiteral("c")};
    QTest::newRow("escape before blank")
        << QStringLiteral("x\\ y") << QStringList{QStringLiteral("x"), QStringLiteral("y")};
    QTest::newRow("word at end") << QStringLiteral("( end")
                                 << QStringList{QStringLiteral("("), QStringLiteral("end")};
}

void TestRobustness::plainWordsAsBefore()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(tokens(text), expected);
}

void TestRobustness::streamedTextMatchesGetText()
{
    // Larger than one piece of WriteText, with texts that take every path of the writer.
    QString source;
    for (int i = 0; i < 6000; ++i)
        source += QStringLiteral("Wagon ( W%1 Size ( 3 4 5 ) Name ( \"Old \\\"%1\\\"\" ) "
                                 "Text ( \"a\\nb\\n\\nc\" ) Odd ( a\\\"b ) Sound ( ) "
                                 "\"My Name\" ( x ) )\r\n")
                      .arg(i);
    const OptionValue tree = TokenUtils::ReadText(source, false);
    QString streamed;
    int pieces = 0;
    TokenUtils::WriteText(tree, [&](const QString& piece) {
        streamed += piece;
        ++pieces;
    });
    QVERIFY(pieces > 1);
    QCOMPARE(streamed, TokenUtils::GetText(tree, 0, true));
}

// A tree given up to the writer is written as a tree that is kept: each entry of its top
// level, once written, goes to the caller in order; a tree held elsewhere too is written
// whole and left as it was.
void TestRobustness::givenUpTreeWrittenAlike_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("heldElsewhere");
    QString many;
    for (int i = 0; i < 3000; ++i)
        many += QStringLiteral(
                    "Wagon ( W%1 Name ( \"Old \\\"%1\\\"\" ) Sound ( ) Lights ( 1 Light ( ) ) )\r\n"
                    "comment ( %1 ) Bare%1\r\n")
                    .arg(i);
    QTest::newRow("many entries, more than one piece") << many << false;
    QTest::newRow("held elsewhere too") << many << true;
    QTest::newRow("one entry") << QStringLiteral("Wagon ( Mass ( 1t ) )") << false;
    QTest::newRow("a text, no list") << QStringLiteral("just words") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestRobustness::givenUpTreeWrittenAlike()
{
    QFETCH(QString, source);
    QFETCH(bool, heldElsewhere);
    const OptionValue kept = TokenUtils::ReadText(source, false);
    OptionValue tree = TokenUtils::ReadText(source, false);
    const OptionValue other = heldElsewhere ? tree : OptionValue();
    QString expected;
    TreeTextWriter::write(kept, [&](const QString& piece) { expected += piece; });
    QString written;
    QStringList given;
    TreeTextWriter::write(
        std::move(tree), [&](const QString& piece) { written += piece; },
        [&](OptionValue value) { given << test::describe(value); });
    QCOMPARE(written, expected);
    if (heldElsewhere) {
        QVERIFY(given.isEmpty());
        QCOMPARE(test::describe(other), test::describe(kept));
        return;
    }
    QStringList values;
    for (int i = 1; kept.isList() && i <= kept.list()->Count(); ++i)
        values << test::describe(kept.list()->Value(i));
    QCOMPARE(given, values);
}

void TestRobustness::writeTreeFileStreams_data()
{
    QTest::addColumn<bool>("release");
    QTest::newRow("tree kept") << false;
    QTest::newRow("tree released as it is written") << true;
}

void TestRobustness::writeTreeFileStreams()
{
    QFETCH(bool, release);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.eng"));
    QString source;
    for (int i = 0; i < 20000; ++i)
        source += QStringLiteral("Engine ( E%1 Name ( \"Loco %1\" ) Mass ( 80t ) )\r\n").arg(i);
    const OptionValue tree = TokenUtils::ReadText(source, false);
    if (release)
        QVERIFY(TreeFileWriter::WriteTreeFileAndRelease(path, TokenUtils::ReadText(source, false),
                                                        true, true));
    else
        QVERIFY(TreeFileWriter::WriteTreeFile(path, tree, true, true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, TreeFileWriter::fileBytes(tree, true, true));
    QVERIFY(bytes.startsWith("\xff\xfeS\0I\0M\0I\0S\0A\0"));
    QCOMPARE(fileForm(TokenUtils::ReadFile(path, true)), fileForm(tree));
}

void TestRobustness::failedWriteLeavesFilesAlone_data()
{
    QTest::addColumn<bool>("release");
    QTest::newRow("tree kept") << false;
    QTest::newRow("tree released as it is written") << true;
}

void TestRobustness::failedWriteLeavesFilesAlone()
{
    QFETCH(bool, release);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("loco.eng"));
    const OptionValue good = TokenUtils::ReadText(QStringLiteral("Wagon ( Mass ( 50t ) )"), false);
    QVERIFY(TreeFileWriter::WriteTreeFile(path, good, true, true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A tree holding an undefined value cannot be written: the error comes before the
    // backup is made, and the file keeps its bytes.
    OptionValue bad = OptionValue::newList();
    bad.list()->Add(QStringLiteral("Wagon"), good);
    bad.list()->Add(QStringLiteral("Broken"), OptionValue());
    QVERIFY(expectError(1, {}, [&] {
        if (release)
            TreeFileWriter::WriteTreeFileAndRelease(path, std::move(bad), true, true);
        else
            TreeFileWriter::WriteTreeFile(path, bad, true, true);
    }));
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("loco.eng")});
}

void TestRobustness::writeStopsWhereTheDeviceFails_data()
{
    QTest::addColumn<bool>("wide");
    // The device's room: `share` of the file's bytes, plus `extra` bytes.
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("extra");
    QTest::newRow("wide, no room") << true << 0.0 << 0;
    QTest::newRow("wide, one byte") << true << 0.0 << 1;
    QTest::newRow("wide, half") << true << 0.5 << 0;
    QTest::newRow("wide, all but the last byte") << true << 1.0 << -1;
    QTest::newRow("wide, room for all") << true << 1.0 << 0;
    QTest::newRow("narrow, half") << false << 0.5 << 0;
    QTest::newRow("narrow, room for all") << false << 1.0 << 0;
}

// The file's bytes go to the device until it refuses one: the write then fails with the
// device's reason, and what the device took is the beginning of the file.
void TestRobustness::writeStopsWhereTheDeviceFails()
{
    QFETCH(bool, wide);
    QFETCH(double, share);
    QFETCH(int, extra);
    QString source;
    // Enough entries for an .eng file to be written in many pieces.
    constexpr int kEntries = 500;
    for (int i = 0; i < kEntries; ++i)
        source += QStringLiteral("Engine ( E%1 Name ( \"Loco %1\" ) Mass ( 80t ) )\r\n").arg(i);
    const OptionValue tree = TokenUtils::ReadText(source, false);
    const QByteArray expected = TreeFileWriter::fileBytes(tree, wide, true);
    const qint64 capacity = qint64(double(expected.size()) * share) + extra;
    const QString reason = QStringLiteral("No space left on device");

    FailingDevice device(capacity, reason);
    const bool written = TreeFileWriter::writeTree(device, tree, wide, true);

    QCOMPARE(written, capacity >= expected.size());
    QCOMPARE(device.taken(), expected.left(capacity));
    if (!written)
        QCOMPARE(device.errorString(), reason);
}

void TestRobustness::deviceDecodeMatchesBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe"
                                            "A\0(\0\xe9\0\x3d\xd8\x82\xde",
                                            12);
    QTest::newRow("UTF-16LE odd byte") << QByteArray("\xff\xfe"
                                                     "A\0B\0C",
                                                     7);
    QTest::newRow("only the mark") << QByteArray("\xff\xfe");
    QTest::newRow("one byte") << QByteArray("\xff");
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf\xc3\xa9");
    QTest::newRow("empty") << QByteArray();
}

void TestRobustness::deviceDecodeMatchesBytes()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    TextCodec::Encoding fromDevice = TextCodec::Encoding::Utf8;
    TextCodec::Encoding fromBytes = TextCodec::Encoding::Utf8;
    QCOMPARE(TextCodec::decode(buffer, &fromDevice), TextCodec::decode(bytes, &fromBytes));
    QCOMPARE(fromDevice, fromBytes);
}

// The backup is the file byte for byte, whatever its size against the pieces it is
// copied in.
void TestRobustness::backupCopiesEveryByte_data()
{
    QTest::addColumn<int>("size");
    constexpr int kPiece = 1 << 16;
    QTest::newRow("empty") << 0;
    QTest::newRow("small") << 7;
    QTest::newRow("one piece") << kPiece;
    QTest::newRow("one piece and a byte") << kPiece + 1;
    QTest::newRow("several pieces") << 3 * kPiece + 12345;
}

void TestRobustness::backupCopiesEveryByte()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("car.eng"));
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) % 251);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(size));
    file.close();
    TreeFileWriter::makeBackup(path);
    QFile backup(path + QStringLiteral(".bak"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), bytes);
}

QTEST_GUILESS_MAIN(TestRobustness)
#include "tst_robustness.moc"
