// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "TestFiles.h"
#include "TreeDescribe.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/TreeReader.h"
#include "util/Error.h"

#include <QDirIterator>

#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using korvane::test::describe;
using korvane::test::expectError;

namespace {

// A text handed to the reader `piece` characters at a time, as a file is decoded.
WordReader::MoreText inPieces(const QString& text, qsizetype piece)
{
    return [text, piece, at = qsizetype(0)](QString& out, qsizetype count) mutable {
        const qsizetype n = std::min({count, piece, text.size() - at});
        out += QStringView(text).sliced(at, n);
        at += n;
        return n;
    };
}

// What reading a text gives: its tree, or its error.
QString outcome(const std::function<OptionValue()>& read)
{
    try {
        return describe(read());
    } catch (const Error& e) {
        return QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
    }
}

// The UTF-16LE bytes of a text, with the mark.
QByteArray utf16(const QString& text)
{
    return TextCodec::encode(text, TextCodec::Encoding::Utf16LE);
}

} // namespace

class TestReader : public QObject
{
    Q_OBJECT
private slots:
    void readText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("tree");
        QTest::newRow("empty text") << "" << false << "[]";
        QTest::newRow("words") << "Mass ( 50t )" << false << "[Mass='50t']";
        QTest::newRow("blanks collapse") << "Size ( 3   4  5 )" << false << "[Size='3 4 5']";
        QTest::newRow("quoted text keeps its quotes")
            << "Name ( \"Old Loco\" )" << false << "[Name='\"Old Loco\"']";
        QTest::newRow("plus merges quoted pieces")
            << "Comment ( \"ab\\n\" + \"cd\" )" << false << "[Comment='\"ab\\ncd\"']";
        QTest::newRow("plus joins a quoted and a bare word")
            << "Comment ( \"ab\" + cd )" << false << "[Comment='\"ab\"cd']";
        QTest::newRow("plus joins only its neighbours")
            << "C ( \"a\" + \"b\" c d )" << false << "[C='\"ab\" c d']";
        QTest::newRow("empty block is nothing") << "Sound ( )" << false << "[Sound=~]";
        QTest::newRow("bare word before a block")
            << "Wagon ( Loco1 Type ( Engine ) )" << false << "[Wagon=[Loco1='', Type='Engine']]";
        QTest::newRow("word runs around blocks") << "Wagon ( a b Type ( Engine ) c )" << false
                                                 << "[Wagon=[a b='', Type='Engine', c='']]";
        QTest::newRow("repeated names") << "A ( 1 ) A ( 2 )" << false << "[A='1', A='2']";
        QTest::newRow("open block closed at the end") << "A ( B ( 1 )" << false << "[A=[B='1']]";
        QTest::newRow("header dropped")
            << "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nA ( 1 )" << true << "[A='1']";
        QTest::newRow("header dropped only when it is one")
            << "include ( \"../x.eng\" )\r\nEngine ( Type ( Diesel ) )" << true
            << "[include='\"../x.eng\"', Engine=[Type='Diesel']]";
        // Stray closing parentheses at the top level are passed over.
        QTest::newRow("stray closing parenthesis")
            << "A ( 1 ) ) B ( 2 )" << false << "[A='1', B='2']";
        QTest::newRow("text beginning with a closing parenthesis")
            << ") A ( 1 )" << false << "[A='1']";
        // Words still pending at the end of the text are kept.
        QTest::newRow("words after the last block")
            << "A ( 1 ) tail words" << false << "[A='1', tail words='']";
        QTest::newRow("only words") << "just words" << false << "'just words'";
        QTest::newRow("block left open after words") << "A ( x y" << false << "[A='x y']";
        QTest::newRow("block left open after a sub-block")
            << "A ( B ( 1 ) x" << false << "[A=[B='1', x='']]";
        // Quotes that do not pair up are read as the simulator reads them.
        QTest::newRow("typo leaves a quote open")
            << "Wagon ( Sound ( \"\"..\\\\x.sms\" )\r\nMass ( 5t ) )" << false
            << "[Wagon=[Sound='\"\" ..\\\\x.sms', Mass='5t']]";
        QTest::newRow("quote inside a word ends it")
            << "Wagon ( comment( 22t empty, 106t full\" )\r\nMass ( 106t ) Sound ( \"a.sms\" ) )"
            << false << "[Wagon=[comment='22t empty, 106t full', Mass='106t', Sound='\"a.sms\"']]";
        QTest::newRow("paired quotes inside a word stay when the file is sound")
            << "A ( a\"b c\"d )" << false << "[A='a\"b c\" d']";
        QTest::newRow("non-latin names")
            << QStringLiteral("Имя ( \"Локо\" ) 名前 ( 機関車 )") << false
            << QStringLiteral("[Имя='\"Локо\"', 名前='機関車']");
    }
    void readText()
    {
        QFETCH(QString, text);
        QFETCH(bool, header);
        QFETCH(QString, tree);
        QCOMPARE(describe(TokenUtils::ReadText(text, header)), tree);
    }

    void badEscapeProducesNoTree()
    {
        QVERIFY(expectError(
            4765, {}, [] { TokenUtils::ReadText(QStringLiteral("A ( B ( \"x\\q\" ) )"), false); }));
    }

    // Vehicle files: an escape the strict reader refuses is read as the simulator reads it;
    // a text the strict reader takes reads exactly as before.
    void escapesAsSimulator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tree");
        QTest::newRow("unknown escape in a quoted text") << "A ( B ( \"x\\q\" ) )"
                                                         << "[A=[B='\"xq\"']]";
        QTest::newRow("tab escape") << "A ( \"a\\tb\" )"
                                    << "[A='\"a\tb\"']";
        QTest::newRow("path with single backslashes") << "Wagon ( Shape ( C:\\Trains\\Loco.s ) )"
                                                      << "[Wagon=[Shape='C:TrainsLoco.s']]";
        QTest::newRow("known escapes beside a bad one stay as written")
            << "A ( \"a\\\\b\\n\\\"c\\q\" )"
            << "[A='\"a\\\\b\\n\"cq\"']";
        QTest::newRow("well-formed text unchanged") << "A ( \"a\\\\b\\nc\" )"
                                                    << "[A='\"a\\\\b\\nc\"']";
        QTest::newRow("together with a quote left open") << "A ( x\\q ) B ( 106t full\" ) C ( 1 )"
                                                         << "[A='xq', B='106t full', C='1']";
    }
    void escapesAsSimulator()
    {
        QFETCH(QString, text);
        QFETCH(QString, tree);
        QCOMPARE(describe(TokenUtils::ReadText(text, false, TokenUtils::Escapes::AsSimulator)),
                 tree);
    }

    void deepNestingIsRefused()
    {
        const int depth = TokenUtils::kMaxDepth + 5;
        const QString text = QString(QStringLiteral("A ( ")).repeated(depth) +
                             QString(QStringLiteral(") ")).repeated(depth);
        QVERIFY(expectError(28, {}, [&] { TokenUtils::ReadText(text, false); }));
        // Nesting just within the limit reads.
        const QString ok = QString(QStringLiteral("A ( ")).repeated(TokenUtils::kMaxDepth) +
                           QString(QStringLiteral(") ")).repeated(TokenUtils::kMaxDepth);
        QVERIFY(TokenUtils::ReadText(ok, false).isList());
    }

    void readFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("encoding");
        const QString text =
            QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nName ( \"Été 🚂\" )\r\n");
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : text) {
            utf16 += char(c.unicode() & 0xFF);
            utf16 += char(c.unicode() >> 8);
        }
        const QString expected = QStringLiteral("[Name='\"Été 🚂\"']");
        QTest::newRow("utf-16le") << utf16 << expected << int(TextCodec::Encoding::Utf16LE);
        QTest::newRow("utf-16le with odd last byte")
            << utf16 + 'x' << expected << int(TextCodec::Encoding::Utf16LE);
        QTest::newRow("utf-8") << text.toUtf8() << expected << int(TextCodec::Encoding::Utf8);
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << expected
                                         << int(TextCodec::Encoding::Utf8Bom);
        QTest::newRow("windows-1252")
            << QByteArray("SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nName ( \"\xC9t\xE9 \x80\" )")
            << QStringLiteral("[Name='\"Été €\"']") << int(TextCodec::Encoding::Windows1252);
        QTest::newRow("empty file") << QByteArray() << "[]" << int(TextCodec::Encoding::Utf8);
        QTest::newRow("mark only")
            << QByteArray("\xFF\xFE") << "[]" << int(TextCodec::Encoding::Utf16LE);
    }
    void readFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tree);
        QFETCH(int, encoding);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.eng"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TextCodec::Encoding found = TextCodec::Encoding::Utf16LE;
        QCOMPARE(describe(TokenUtils::ReadFile(path, true, &found)), tree);
        QCOMPARE(int(found), encoding);
    }

    void readFileMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("missing") << "nope.eng" << 4 << "File {}";
        QTest::newRow("folder") << "folder" << 75
                                << "Path/File access error: {} is a folder, not a file";
    }
    void readFileMissing()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, description);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        const QString path = dir.filePath(name);
        const std::optional<Error> e = expectError(number, QStringLiteral("TokenUtils.ReadFile"),
                                                   [&] { TokenUtils::ReadFile(path, true); });
        QVERIFY(e);
        QCOMPARE(e->description(), QString(description).replace(QStringLiteral("{}"), path));
    }

    void dotFileIsRead()
    {
        QTemporaryDir dir;
        QFile hidden(dir.filePath(QStringLiteral(".hidden.eng")));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.write("A ( 1 )");
        hidden.close();
        QCOMPARE(TokenUtils::GetText(TokenUtils::ReadFile(hidden.fileName(), false), 0, false),
                 QStringLiteral("A ( 1 )\r\n"));
    }

    // A text read in pieces gives the tree the whole text gives, or the same error; a text
    // whose quotes do not pair up is left to the whole reading. Pieces of one character cut
    // every token, a backslash from what it escapes and "\r" from "\n".
    void piecesReadAsTheWhole_data()
    {
        QTest::addColumn<qsizetype>("piece");
        for (const qsizetype piece : {1, 2, 3, 7, 64})
            QTest::newRow(qPrintable(QStringLiteral("%1 characters").arg(piece))) << piece;
    }
    void piecesReadAsTheWhole()
    {
        QFETCH(qsizetype, piece);
        QRandomGenerator random(4321);
        int trees = 0;
        for (int round = 0; round < 2000; ++round) {
            // Mostly words and blocks; a quote or an escape now and then.
            static const char16_t common[] = u"()  \t\r\nab+0é𝄞";
            static const char16_t rare[] = u"\"\\qn\0";
            QString text =
                round % 3 == 0 ? QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______\r\n") : QString();
            const int length = random.bounded(300);
            for (int i = 0; i < length; ++i) {
                const bool isRare = random.bounded(100) == 0;
                const char16_t* pool = isRare ? rare : common;
                const int size = int(isRare ? std::size(rare) : std::size(common)) - 1;
                text += QChar(pool[random.bounded(size)]);
            }
            const bool header = round % 2 == 0;
            std::optional<OptionValue> tree;
            QString inPiecesRead;
            try {
                tree = TreeReader::readStrict(inPieces(text, piece), header);
                inPiecesRead = tree ? describe(*tree) : QString();
            } catch (const Error& e) {
                inPiecesRead = QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
            }
            if (Quoting::leftOpen(text)) {
                QVERIFY2(!tree, qPrintable(text));
                continue;
            }
            QVERIFY2(tree || inPiecesRead.startsWith(u"error"), qPrintable(text));
            QCOMPARE(inPiecesRead,
                     outcome([&] { return TreeReader::read(text, header, nullptr); }));
            trees += tree ? 1 : 0;
        }
        // The texts are mostly well-formed ones.
        QVERIFY2(trees > 1000, qPrintable(QString::number(trees)));
    }

    // A file is read as it is decoded when no layout is asked for: it reads as its whole
    // text reads, however it is faulty, and whatever piece a token crosses into.
    void fileReadAsItsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inPieces");
        const QString header = QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\n");
        // Longer than the pieces the file is read in, with words, quoted stretches and
        // values running across where the pieces meet.
        QString large = header + QStringLiteral("Wagon ( W\r\n");
        const qsizetype largeSize = TokenUtils::kReadInPiecesFrom / 2 + 1000; // characters
        for (int i = 0; large.size() < largeSize; ++i)
            large += QStringLiteral("\tLight%1 ( \"a quoted \\\" text %1\" 1.5 2 ) Words%1 w%1\r\n")
                         .arg(i);
        const QString longWord = QString(largeSize, u'x');
        QTest::newRow("large") << utf16(large + u')') << true;
        QTest::newRow("large, odd last byte") << utf16(large + u')') + 'q' << true;
        QTest::newRow("a word longer than a piece")
            << utf16(header + QStringLiteral("A ( ") + longWord + QStringLiteral(" ) B ( 1 )"))
            << true;
        QTest::newRow("a quoted stretch longer than a piece")
            << utf16(header + QStringLiteral("A ( \"") + longWord + QStringLiteral("\" ) B ( 1 )"))
            << true;
        QTest::newRow("quote left open at the end")
            << utf16(large + QStringLiteral("C ( full\" ) D ( 2 ) )")) << true;
        QTest::newRow("unknown escape") << utf16(large + QStringLiteral("C ( a\\qb ) )")) << true;
        QTest::newRow("unknown escape in quotes")
            << utf16(large + QStringLiteral("C ( \"a\\qb\" ) )")) << true;
        QTest::newRow("too deep")
            << utf16(large + QString(QStringLiteral("A ( ")).repeated(TokenUtils::kMaxDepth + 2))
            << true;
        QTest::newRow("small, read whole") << utf16(header + QStringLiteral("A ( 1 )")) << false;
        QTest::newRow("block left open") << utf16(large) << true;
    }
    void fileReadAsItsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inPieces);
        QCOMPARE(bytes.size() >= TokenUtils::kReadInPiecesFrom, inPieces);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.eng"));
        QVERIFY(test::writeBytes(path, bytes));
        const QString text = TextCodec::decode(bytes);
        for (const auto escapes : {TokenUtils::Escapes::Strict, TokenUtils::Escapes::AsSimulator}) {
            TextCodec::Encoding found = TextCodec::Encoding::Utf8;
            QCOMPARE(outcome([&] { return TokenUtils::ReadFile(path, true, &found, escapes); }),
                     outcome([&] { return TokenUtils::ReadText(text, true, escapes); }));
            QCOMPARE(found, TextCodec::Encoding::Utf16LE);
        }
    }

    // The real files, read in pieces of a few lines each, give the trees their whole
    // texts give (those whose quotes do not pair up are read whole).
    void realFilesReadInPieces()
    {
        QDirIterator it(QStringLiteral(KORVANE_CORPUS), {"*.eng", "*.wag"}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (!it.hasNext())
            QSKIP("no real files here");
        constexpr qsizetype kPiece = 500; // characters
        int read = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString text = TextCodec::decode(test::bytesOf(path));
            if (Quoting::leftOpen(text))
                continue;
            QCOMPARE(outcome([&] { return *TreeReader::readStrict(inPieces(text, kPiece), true); }),
                     outcome([&] { return TreeReader::read(text, true, nullptr); }));
            ++read;
        }
        QVERIFY(read > 0);
    }

    void garbageNeverCrashes()
    {
        // Random bytes give a tree or one of the reader's errors, never anything else.
        QRandomGenerator random(1234);
        for (int round = 0; round < 300; ++round) {
            QString text;
            const int length = random.bounded(200);
            for (int i = 0; i < length; ++i) {
                static const char16_t pool[] = u"()+\"\\ \t\r\nabn0\0é𝄞";
                text += QChar(pool[random.bounded(int(std::size(pool)) - 1)]);
            }
            try {
                const OptionValue tree = TokenUtils::ReadText(text, round % 2 == 0);
                QVERIFY(!tree.isUndefined());
                TokenUtils::GetText(tree, 0, true);
            } catch (const Error& e) {
                QVERIFY2(e.number() == 4765 || e.number() == 28, qPrintable(e.description()));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestReader)
#include "tst_reader.moc"
