// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectError.h"
#include "util/Error.h"
#include "util/System.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using korvane::test::expectError;

class TestSystem : public QObject
{
    Q_OBJECT
private slots:
    // Each row splits a path into file name, name without extension, folder part and extension,
    // for backslash and slash paths alike.
    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("withoutExtension");
        QTest::addColumn<QString>("pathName");
        QTest::addColumn<QString>("extension");
        QTest::newRow("windows file") << "C:\\A\\b.eng"
                                      << "b.eng"
                                      << "b"
                                      << "C:\\A\\"
                                      << ".eng";
        // A path ending in a separator gives its last folder as the file name, while the folder
        // part keeps the whole path.
        QTest::newRow("windows folder") << "C:\\A\\B\\"
                                        << "B"
                                        << "B"
                                        << "C:\\A\\B\\"
                                        << "";
        QTest::newRow("bare name") << "b.eng"
                                   << "b.eng"
                                   << "b"
                                   << ""
                                   << ".eng";
        // The extension starts at the last dot of the file name, dot included, and a dot inside a
        // folder name does not count.
        QTest::newRow("two dots") << "C:\\A\\b.c.eng"
                                  << "b.c.eng"
                                  << "b.c"
                                  << "C:\\A\\"
                                  << ".eng";
        QTest::newRow("no extension") << "C:\\A\\README"
                                      << "README"
                                      << "README"
                                      << "C:\\A\\"
                                      << "";
        QTest::newRow("dot in folder only") << "C:\\A.B\\c"
                                            << "c"
                                            << "c"
                                            << "C:\\A.B\\"
                                            << "";
        // A trailing dot is an extension of its own, ".", and is left off the name without
        // extension.
        QTest::newRow("trailing dot") << "C:\\A\\b."
                                      << "b."
                                      << "b"
                                      << "C:\\A\\"
                                      << ".";
        // Single-dot folders are dropped from the folder part, here and in the slash form below.
        QTest::newRow("dot folder compacted") << "C:\\A\\.\\B\\c.eng"
                                              << "c.eng"
                                              << "c"
                                              << "C:\\A\\B\\"
                                              << ".eng";
        QTest::newRow("linux path") << "/home/u/Trains/x.wag"
                                    << "x.wag"
                                    << "x"
                                    << "/home/u/Trains/"
                                    << ".wag";
        QTest::newRow("linux dot folder") << "/a/././b/x"
                                          << "x"
                                          << "x"
                                          << "/a/b/"
                                          << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, withoutExtension);
        QFETCH(QString, pathName);
        QFETCH(QString, extension);
        QCOMPARE(System::GetFileName(path), fileName);
        QCOMPARE(System::GetFileNameWithoutExtension(path), withoutExtension);
        QCOMPARE(System::GetPathName(path), pathName);
        QCOMPARE(System::GetExtension(path), extension);
    }

    // Both ends are folders, written with or without a trailing separator. The result ends with a
    // separator unless it is empty, and the same folder gives an empty string.
    void relativePath_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("relative");
        QTest::newRow("sibling") << "C:\\Trains\\Fleet\\"
                                 << "C:\\Trains\\Sounds\\"
                                 << "..\\Sounds\\";
        QTest::newRow("child") << "C:\\Trains\\"
                               << "C:\\Trains\\Sounds\\"
                               << "Sounds\\";
        QTest::newRow("parents") << "C:\\Trains\\Fleet\\Cab\\"
                                 << "C:\\Trains\\"
                                 << "..\\..\\";
        // Backslash paths are compared without regard to letter case, while slash paths keep it,
        // so trains and Trains below are different folders.
        QTest::newRow("same folder, other case") << "C:\\Trains\\Fleet"
                                                 << "c:\\trains\\fleet\\"
                                                 << "";
        // With no common root, as between two drives or between a slash path and a drive, the
        // target comes back whole with a separator added.
        QTest::newRow("other drive") << "C:\\Trains\\"
                                     << "D:\\Data"
                                     << "D:\\Data\\";
        // The common part is C:\A\; the folders B and C below it give two steps up before going
        // down into D.
        QTest::newRow("two up, one down") << "C:\\A\\B\\C\\"
                                          << "C:\\A\\D\\"
                                          << "..\\..\\D\\";
        QTest::newRow("linux sibling") << "/home/u/Trains/Fleet/"
                                       << "/home/u/Trains/Sound"
                                       << "../Sound/";
        QTest::newRow("linux keeps letter case") << "/home/u/trains/"
                                                 << "/home/u/Trains/"
                                                 << "../Trains/";
        QTest::newRow("linux same") << "/home/u"
                                    << "/home/u/"
                                    << "";
        QTest::newRow("linux to windows") << "/home/u/"
                                          << "D:\\Data"
                                          << "D:\\Data\\";
    }
    void relativePath()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, relative);
        QCOMPARE(System::RelativePath(from, to), relative);
    }

    // Checks that a backslash is kept as part of a name when something of that exact name exists,
    // even a link to nothing, and is read as a folder separator otherwise.
    void nativePath_data()
    {
        QTest::addColumn<QString>("existing"); // made before the call: file, or "link"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("native");
        QTest::newRow("name with a backslash") << "file"
                                               << "a\\b.eng"
                                               << "a\\b.eng";
        QTest::newRow("dangling link with a backslash") << "link"
                                                        << "a\\b.eng"
                                                        << "a\\b.eng";
        QTest::newRow("missing: Windows separators") << ""
                                                     << "a\\b.eng"
                                                     << "a/b.eng";
        QTest::newRow("plain name") << ""
                                    << "a/b.eng"
                                    << "a/b.eng";
    }
    void nativePath()
    {
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(QString, native);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (existing == QStringLiteral("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (existing == QStringLiteral("link")) {
            // The link points to a relative "nowhere" that does not exist, so only the link itself
            // is there.
            QVERIFY(QFile::link(QStringLiteral("nowhere"), path));
        }
        // Only the part below the temporary folder is expected to change.
        QCOMPARE(System::NativePath(path), dir.filePath(native));
    }

    // Exists expects an ordinary file: letter case must match, and folders and empty paths give
    // false. The wildcards * and ? match file names, giving false when nothing matches or the
    // folder is missing.
    void exists()
    {
        QTemporaryDir dir;
        auto touch = [&](const QString& name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(QStringLiteral("loco.eng"));
        touch(QStringLiteral(".hidden.eng"));
        QDir(dir.path()).mkdir(QStringLiteral("folder.eng"));
        QVERIFY(System::Exists(dir.filePath(QStringLiteral("loco.eng"))));
        QVERIFY(!System::Exists(dir.filePath(QStringLiteral("LOCO.eng"))));
        // A dot file named explicitly is an ordinary file.
        QVERIFY(System::Exists(dir.filePath(QStringLiteral(".hidden.eng"))));
        QVERIFY(!System::Exists(dir.filePath(QStringLiteral("folder.eng"))));
        QVERIFY(!System::Exists(dir.filePath(QStringLiteral("missing.eng"))));
        QVERIFY(!System::Exists(QString()));
        QVERIFY(System::Exists(dir.filePath(QStringLiteral("*.eng"))));
        QVERIFY(System::Exists(dir.filePath(QStringLiteral("lo?o.eng"))));
        QVERIFY(!System::Exists(dir.filePath(QStringLiteral("*.wag"))));
        QVERIFY(!System::Exists(QStringLiteral("/no/such/folder/*.eng")));
        // Backslashes name the same file as slashes.
        QString windowsStyle = dir.filePath(QStringLiteral("loco.eng"));
        windowsStyle.replace(u'/', u'\\');
        QVERIFY(System::Exists(windowsStyle));
    }

    void shortNames()
    {
        QTemporaryDir dir;
        // For an existing folder the trailing slash is dropped; for a missing path the result is
        // empty.
        QCOMPARE(System::GetShortName(dir.path() + u'/'), dir.path());
        QCOMPARE(System::GetShortName(dir.filePath(QStringLiteral("missing"))), QString());
        // GetDOSName gives the path back unchanged, non-ASCII letters included.
        QCOMPARE(System::GetDOSName(QStringLiteral("C:\\Zürich\\x")),
                 QStringLiteral("C:\\Zürich\\x"));
    }

    void waitForShell()
    {
        // WaitForShell returns the program's exit code, here 3 from the shell.
        QCOMPARE(System::WaitForShell(QStringLiteral("sh"),
                                      {QStringLiteral("-c"), QStringLiteral("exit 3")}),
                 3);
        // A program that does not exist raises error 53.
        QVERIFY(expectError(53, {},
                            [] { System::WaitForShell(QStringLiteral("/no/such/program"), {}); }));
    }

    // The rows show that the text is searched again after each replacement, so a match formed
    // partly from inserted text is replaced too.
    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("quote escaped") << "a\"b"
                                       << "\""
                                       << "\\\""
                                       << "a\\\"b";
        // Four backslashes end as one: each single backslash put in joins the next one into a new
        // pair, which is replaced in turn.
        QTest::newRow("run of backslashes collapses") << "x\\\\\\\\y"
                                                      << "\\\\"
                                                      << "\\"
                                                      << "x\\y";
        QTest::newRow("odd run of backslashes") << "\\\\\\"
                                                << "\\\\"
                                                << "\\"
                                                << "\\";
        QTest::newRow("absent") << "abc"
                                << "x"
                                << "y"
                                << "abc";
        QTest::newRow("every occurrence") << "a.b.c"
                                          << "."
                                          << "--"
                                          << "a--b--c";
        QTest::newRow("case matters") << "aAa"
                                      << "a"
                                      << "b"
                                      << "bAb";
        // Replacing the first "aa" of "aaa" gives "aaaa". A pair overlapping the inserted text is
        // then replaced once more, giving five.
        QTest::newRow("growing overlap") << "aaa"
                                         << "aa"
                                         << "aaa"
                                         << "aaaaa";
        QTest::newRow("path dots") << "C:\\A\\.\\.\\B\\"
                                   << "\\.\\"
                                   << "\\"
                                   << "C:\\A\\B\\";
        QTest::newRow("empty text") << ""
                                    << "a"
                                    << "b"
                                    << "";
        // The first replacement leaves "\n\n" before the next cut, and its second escape forms the
        // search text again with that cut, so all three escapes end on one line.
        QTest::newRow("line-break runs") << "x\\n\"+\r\n\t\"\\n\"+\r\n\t\"\\n\"+\r\n\t\"y"
                                         << "\\n\"+\r\n\t\"\\n"
                                         << "\\n\\n"
                                         << "x\\n\\n\\n\"+\r\n\t\"y";
    }
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(System::Replace(text, search, replacement), result);
    }

    void replaceIsLinear()
    {
        // A million replacements that each shorten the text must not copy it each time.
        const QString text = QString(2'000'000, u'\\');
        // Each replacement removes one backslash until no pair is left, so 2,000,000 backslashes
        // take 1,999,999 replacements to reach one.
        QCOMPARE(System::Replace(text, QStringLiteral("\\\\"), QStringLiteral("\\")),
                 QStringLiteral("\\"));
    }

    // Split cuts at each separator except inside a stretch opened and closed by the quote text,
    // and the quote characters stay in the piece.
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("quoted stretch") << "Wagon \"Old Loco\" Size"
                                        << " "
                                        << "\"" << QStringList{"Wagon", "\"Old Loco\"", "Size"};
        // Two separators in a row, or one at the start, give an empty piece, but one at the end
        // gives none.
        QTest::newRow("two separators") << "a  b"
                                        << " "
                                        << "" << QStringList{"a", "", "b"};
        QTest::newRow("trailing separator") << "a "
                                            << " "
                                            << "" << QStringList{"a"};
        QTest::newRow("leading separator") << " a"
                                           << " "
                                           << "" << QStringList{"", "a"};
        // An empty text, and a text that is only a separator, each give one empty piece.
        QTest::newRow("empty") << ""
                               << " "
                               << "" << QStringList{""};
        QTest::newRow("quotes ignored without token") << "\"a b\" c"
                                                      << " "
                                                      << "" << QStringList{"\"a", "b\"", "c"};
        QTest::newRow("multi-character separator") << "a||b||"
                                                   << "||"
                                                   << "" << QStringList{"a", "b"};
        // A quote with no closing partner runs to the end, separators included.
        QTest::newRow("quote at the end") << "a \"b"
                                          << " "
                                          << "\"" << QStringList{"a", "\"b"};
        QTest::newRow("separator inside quotes at the end") << "a \"b c"
                                                            << " "
                                                            << "\"" << QStringList{"a", "\"b c"};
        // When quote and separator are the same text, the quote wins and nothing is split.
        QTest::newRow("quote that is also the separator") << "a\"b"
                                                          << "\""
                                                          << "\"" << QStringList{"a\"b"};
        // An empty separator leaves the text whole.
        QTest::newRow("no separator") << "a b"
                                      << ""
                                      << "" << QStringList{"a b"};
        QTest::newRow("only a separator") << " "
                                          << " "
                                          << "" << QStringList{""};
        QTest::newRow("multi-character quote") << "a <<b c<< d"
                                               << " "
                                               << "<<" << QStringList{"a", "<<b c<<", "d"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, quote);
        QFETCH(QStringList, pieces);
        QCOMPARE(System::Split(text, separator, quote), pieces);
    }

    void isInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("integer");
        // Only ASCII digits count, and there must be at least one, with no sign, dot or blank;
        // digits of other scripts are refused.
        QTest::newRow("leading zeros") << "007" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("decimal") << "1.5" << false;
        QTest::newRow("blank first") << " 2" << false;
        QTest::newRow("arabic-indic digits") << "\u0661" << false;
    }
    void isInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, integer);
        QCOMPARE(System::IsInteger(text), integer);
    }

    void convert()
    {
        QString latin;
        for (int c = 1; c < 256; ++c)
            latin += QChar(c);
        // Mode 0 writes each 16-bit unit as two characters, low byte then high byte. Character 1
        // thus becomes 1 followed by 0, and the text doubles in length.
        const QString wide = System::Convert(latin, 0);
        QCOMPARE(wide.size(), latin.size() * 2);
        QCOMPARE(wide.at(1), QChar(0));
        // Mode 1 reads such pairs back when the text starts with the characters FF and FE, and
        // returns text without that mark unchanged.
        QCOMPARE(System::Convert(QString(QChar(0xFF)) + QChar(0xFE) + wide, 1), latin);
        QCOMPARE(System::Convert(QStringLiteral("plain"), 1), QStringLiteral("plain"));
        // Characters beyond Latin-1 survive too.
        const QString unicode = QStringLiteral("Ω 🚂");
        // Ω and the locomotive sign, a surrogate pair, have high bytes other than 0 and must still
        // come back whole.
        QCOMPARE(
            System::Convert(QString(QChar(0xFF)) + QChar(0xFE) + System::Convert(unicode, 0), 1),
            unicode);
    }
};

QTEST_APPLESS_MAIN(TestSystem)
#include "tst_system.moc"
