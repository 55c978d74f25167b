// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailText.h"

#include <QTest>
#include <QTimeZone>

using namespace korvane;

Q_DECLARE_METATYPE(korvane::MailText::Transfer)

class MailTextTest : public QObject
{
    Q_OBJECT

private slots:
    void bodyData_data();
    void bodyData();
    void transferFor_data();
    void transferFor();
    void addressProblem_data();
    void addressProblem();
    void dateValue_data();
    void dateValue();
    void dateValueOfNowReadsBack();
    void unstructuredValue_data();
    void unstructuredValue();
    void encodedWordsHoldWholeCharacters();
    void displayName_data();
    void displayName();
    void isSafeAddress_data();
    void isSafeAddress();
};

void MailTextTest::bodyData_data()
{
    using Transfer = MailText::Transfer;
    QTest::addColumn<QString>("body");
    QTest::addColumn<Transfer>("transfer");
    QTest::addColumn<QByteArray>("data");
    const Transfer raw = Transfer::EightBit;
    const Transfer qp = Transfer::QuotedPrintable;
    // Every line ends with CRLF, and no line is added before or after the text.
    QTest::newRow("empty") << "" << raw << QByteArray();
    QTest::newRow("CRLF kept") << "a\r\nb" << raw << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF made CRLF") << "a\nb\n" << raw << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR made CRLF") << "a\rb" << raw << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << raw << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("empty lines") << "\n\n" << raw << QByteArray("\r\n\r\n");
    // A lone dot would end the data; a doubled one is undone by the server.
    QTest::newRow("lone dot") << "a\n.\nb" << raw << QByteArray("a\r\n..\r\nb\r\n");
    QTest::newRow("dot at the very start") << ".\r\nQUIT" << raw << QByteArray("..\r\nQUIT\r\n");
    QTest::newRow("dot line at the end") << "a\r\n." << raw << QByteArray("a\r\n..\r\n");
    QTest::newRow("dots at start") << "..x\r.y" << raw << QByteArray("...x\r\n..y\r\n");
    QTest::newRow("dots inside a line") << "a.b\n x." << raw << QByteArray("a.b\r\n x.\r\n");
    QTest::newRow("injection attempt") << "hi\r\n.\r\nMAIL FROM: <evil@x>\r\n"
                                       << raw << QByteArray("hi\r\n..\r\nMAIL FROM: <evil@x>\r\n");
    QTest::newRow("UTF-8") << QStringLiteral("Père Noël ✓") << raw
                           << QByteArray("P\xC3\xA8re No\xC3\xABl \xE2\x9C\x93\r\n");
    QTest::newRow("NUL removed") << QStringLiteral("a") + QChar(0) + QStringLiteral("b\n") << raw
                                 << QByteArray("ab\r\n");
    QTest::newRow("quoted-printable") << QStringLiteral("Père = 1 \n.x\t") << qp
                                      << QByteArray("P=C3=A8re =3D 1=20\r\n..x=09\r\n");
    QTest::newRow("quoted-printable, soft breaks")
        << QString(100, u'a') << qp << QByteArray(75, 'a') + "=\r\n" + QByteArray(25, 'a') + "\r\n";
    QTest::newRow("quoted-printable, escape not cut")
        << QString(74, u'a') + QStringLiteral("é") << qp << QByteArray(74, 'a') + "=\r\n=C3=A9\r\n";
}

void MailTextTest::bodyData()
{
    QFETCH(QString, body);
    QFETCH(MailText::Transfer, transfer);
    QFETCH(QByteArray, data);
    QCOMPARE(MailText::bodyData(body, transfer), data);
    // Whatever the transfer, no line grows past what SMTP allows.
    for (const QByteArray& line : data.split('\n'))
        QVERIFY(line.size() <= 999);
}

void MailTextTest::transferFor_data()
{
    using Transfer = MailText::Transfer;
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("eightBitOffered");
    QTest::addColumn<Transfer>("transfer");
    const QString longAscii = QString(998, u'x') + QStringLiteral("\n") + QString(998, u'y');
    QTest::newRow("ASCII") << "plain\ntext" << false << Transfer::SevenBit;
    QTest::newRow("ASCII, lines of 998") << longAscii << false << Transfer::SevenBit;
    QTest::newRow("ASCII, a line of 999")
        << QString(999, u'x') << true << Transfer::QuotedPrintable;
    QTest::newRow("accents, 8BITMIME") << QStringLiteral("très") << true << Transfer::EightBit;
    QTest::newRow("accents, no 8BITMIME")
        << QStringLiteral("très") << false << Transfer::QuotedPrintable;
    // 500 characters of two octets each are 1000 octets.
    QTest::newRow("accents, a line of 1000 octets")
        << QString(500, QChar(0xE9)) << true << Transfer::QuotedPrintable;
}

void MailTextTest::transferFor()
{
    QFETCH(QString, body);
    QFETCH(bool, eightBitOffered);
    QFETCH(MailText::Transfer, transfer);
    QCOMPARE(MailText::transferFor(body, eightBitOffered), transfer);
}

void MailTextTest::addressProblem_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem"); // empty: accepted
    QTest::newRow("plain") << "jean@example.org"
                           << "";
    QTest::newRow("dots and plus") << "jean.dupont+k@mail.example.org"
                                   << "";
    QTest::newRow("empty") << ""
                           << "the address is empty";
    QTest::newRow("no at sign") << "jean"
                                << "the address has no \"@\"";
    QTest::newRow("nothing before @") << "@example.org"
                                      << "the part before \"@\" must have";
    QTest::newRow("two dots") << "a..b@example.org"
                              << "misplaced dot";
    QTest::newRow("blank") << "a b@example.org"
                           << "a blank or a control character";
    QTest::newRow("bracket") << "a@b> SIZE=1"
                             << "a blank or a control character";
    QTest::newRow("CRLF") << "a@b\r\nDATA"
                          << "a blank or a control character";
    QTest::newRow("accents") << QStringLiteral("jérôme@exemple.fr") << "beyond ASCII";
    QTest::newRow("empty domain label") << "a@example..org"
                                        << "empty or overlong part";
    QTest::newRow("local part of 65")
        << QString(65, u'a') + QStringLiteral("@b.org") << "1 to 64 characters";
    QTest::newRow("address of 255")
        << QStringLiteral("a@") + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' +
               QString(63, u'd') + u'.' + QString(61, u'e')
        << "longer than 254 characters";
}

void MailTextTest::addressProblem()
{
    QFETCH(QString, address);
    QFETCH(QString, problem);
    const QString found = MailText::addressProblem(address);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void MailTextTest::dateValue_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::newRow("east of Greenwich")
        << QDateTime(QDate(2024, 9, 3), QTime(9, 5, 7), QTimeZone(2 * 3600))
        << "Tue, 3 Sep 2024 09:05:07 +0200";
    QTest::newRow("west, half hours")
        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), QTimeZone(-(3 * 3600 + 1800)))
        << "Sun, 31 Dec 2023 23:59:59 -0330";
    QTest::newRow("UTC") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0), QTimeZone::utc())
                         << "Sat, 1 Jan 2000 00:00:00 +0000";
}

void MailTextTest::dateValue()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(MailText::dateValue(when), text);
}

void MailTextTest::dateValueOfNowReadsBack()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime read = QDateTime::fromString(MailText::dateValue(now), Qt::RFC2822Date);
    QVERIFY(read.isValid());
    QCOMPARE(read.toSecsSinceEpoch(), now.toSecsSinceEpoch());
}

void MailTextTest::unstructuredValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("ASCII") << "Korvane v1.0.1"
                           << "Korvane v1.0.1";
    QTest::newRow("empty") << ""
                           << "";
    // A line break would start a header of the sender's choosing.
    QTest::newRow("header injection") << "Hi\r\nBcc: evil@example.org"
                                      << "Hi  Bcc: evil@example.org";
    QTest::newRow("tab") << "a\tb"
                         << "a b";
    QTest::newRow("accents") << QStringLiteral("Questionnaire rempli à 100 %")
                             << "=?UTF-8?B?UXVlc3Rpb25uYWlyZSByZW1wbGkgw6AgMTAwICU=?=";
}

void MailTextTest::unstructuredValue()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(MailText::unstructuredValue(text), value);
}

void MailTextTest::encodedWordsHoldWholeCharacters()
{
    // Long, multi-byte and beyond the 16-bit range: every word stays within 75 characters,
    // holds whole characters, and the words together give the text back.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("é€𝄞 ");
    const QString value = MailText::unstructuredValue(text);
    const QStringList words = value.split(QStringLiteral("\r\n "));
    QVERIFY(words.size() > 1);
    QByteArray decoded;
    for (const QString& word : words) {
        QVERIFY2(word.size() <= 75, qPrintable(word));
        QVERIFY(word.startsWith(QLatin1String("=?UTF-8?B?")));
        QVERIFY(word.endsWith(QLatin1String("?=")));
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12).toLatin1());
        QVERIFY2(!QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter), qPrintable(word));
        decoded += bytes;
    }
    QCOMPARE(QString::fromUtf8(decoded), text);
}

void MailTextTest::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("atoms") << "Jean Dupont"
                           << "Jean Dupont";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "Dupont, Jean"
                           << "\"Dupont, Jean\"";
    QTest::newRow("period") << "J. Dupont"
                            << "\"J. Dupont\"";
    QTest::newRow("quote and backslash") << "a \"b\" \\c"
                                         << "\"a \\\"b\\\" \\\\c\"";
    QTest::newRow("angle bracket") << "x <y>"
                                   << "\"x <y>\"";
    QTest::newRow("line break") << "a\r\nBcc: b"
                                << "\"a  Bcc: b\"";
    QTest::newRow("accents") << QStringLiteral("Jérôme") << "=?UTF-8?B?SsOpcsO0bWU=?=";
}

void MailTextTest::displayName()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(MailText::displayName(name), value);
}

void MailTextTest::isSafeAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "jean@example.org" << true;
    QTest::newRow("no at sign") << "jean" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("accents") << QStringLiteral("jérôme@exemple.fr") << true;
    QTest::newRow("CRLF") << "a@b>\r\nRCPT TO: <evil@x" << false;
    QTest::newRow("LF") << "a@b\nDATA" << false;
    QTest::newRow("NUL") << QStringLiteral("a@b") + QChar(0) << false;
    QTest::newRow("closing bracket") << "a@b> SIZE=1" << false;
    QTest::newRow("opening bracket") << "<a@b" << false;
}

void MailTextTest::isSafeAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, safe);
    QCOMPARE(MailText::isSafeAddress(address), safe);
}

QTEST_GUILESS_MAIN(MailTextTest)
#include "tst_mailtext.moc"
