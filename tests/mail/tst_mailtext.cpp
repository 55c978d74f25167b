#include "mail/MailText.h"

#include <QTest>
#include <QTimeZone>

using namespace korvane;

class MailTextTest : public QObject
{
    Q_OBJECT

private slots:
    void bodyData_data();
    void bodyData();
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
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("CRLF kept") << "a\r\nb" << QByteArray("a\r\nb");
    QTest::newRow("LF made CRLF") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR made CRLF") << "a\rb" << QByteArray("a\r\nb");
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QByteArray("a\r\n\r\nb");
    QTest::newRow("empty lines") << "\n\n" << QByteArray("\r\n\r\n");
    // A lone dot would end the data; a doubled one is undone by the server.
    QTest::newRow("lone dot") << "a\n.\nb" << QByteArray("a\r\n..\r\nb");
    QTest::newRow("dot at the very start") << ".\r\nQUIT" << QByteArray("..\r\nQUIT");
    QTest::newRow("dot line at the end") << "a\r\n." << QByteArray("a\r\n..");
    QTest::newRow("dots at start") << "..x\r.y" << QByteArray("...x\r\n..y");
    QTest::newRow("dots inside a line") << "a.b\n x." << QByteArray("a.b\r\n x.");
    QTest::newRow("injection attempt") << "hi\r\n.\r\nMAIL FROM: <evil@x>\r\n"
                                       << QByteArray("hi\r\n..\r\nMAIL FROM: <evil@x>\r\n");
    QTest::newRow("UTF-8") << QStringLiteral("Père Noël ✓")
                           << QByteArray("P\xC3\xA8re No\xC3\xABl \xE2\x9C\x93");
}

void MailTextTest::bodyData()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, data);
    QCOMPARE(MailText::bodyData(body), data);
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
