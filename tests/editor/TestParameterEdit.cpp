// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParameterEdit.h"
#include "editor/PreparedParameter.h"
#include "editor/VehicleDocument.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/Error.h"
#include "util/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;

namespace {

// A wagon file holding `entries` inside its Wagon block, with an Engine block only when
// `engine` is given.
QString writeVehicle(const QTemporaryDir& dir, const QString& entries,
                     const QString& engine = QString())
{
    const QString path = dir.filePath(QStringLiteral("Car.wag"));
    QString text = TokenUtils::header() + QStringLiteral("\r\n\r\nWagon ( Car\r\n") + entries +
                   QStringLiteral("\r\n)\r\n");
    if (!engine.isEmpty())
        text += QStringLiteral("Engine ( Car\r\n") + engine + QStringLiteral("\r\n)\r\n");
    QByteArray bytes("\xFF\xFE");
    TextCodec::appendUtf16LE(bytes, text);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A parameter definition from its text, as Configuration.txt writes it inside param ( ).
OptionValue definition(const QString& text)
{
    return TokenUtils::GetValue(
        TokenUtils::ReadText(QStringLiteral("param ( ") + text + QStringLiteral(" )"), false),
        QStringLiteral("param"));
}

const QString kMass = QStringLiteral("Key ( Wagon Mass ) Type ( double ) Units ( - t kg )");
const QString kForce =
    QStringLiteral("Key ( Wagon DynamicBrakeForce ) Type ( double ) Units ( - kN N )");
const QString kRadius =
    QStringLiteral("Key ( Wagon WheelRadius ) Type ( double ) Units ( - m in/2 )");
const QString kRadiusNoHalfInch =
    QStringLiteral("Key ( Wagon WheelRadius ) Type ( double ) Units ( - m cm in )");
const QString kPower = QStringLiteral("Key ( Wagon MaxPower ) Type ( double ) Units ( - kW hp )");
const QString kCab = QStringLiteral("Key ( Wagon CabView ) Type ( file ) Extension ( *.cvf ) "
                                    "SubDir ( CABVIEW )");
const QString kSound =
    QStringLiteral("Key ( Wagon Sound ) Type ( file ) Extension ( *.sms ) SubDir ( SOUND )");
const QString kType =
    QStringLiteral("Key ( Wagon Type ) Type ( string ) Values ( - Freight Engine Tender )");
const QString kName = QStringLiteral("Key ( Wagon Name ) Type ( string )");
const QString kAxles = QStringLiteral("Key ( Wagon NumWheels ) Type ( integer )");
const QString kFuel = QStringLiteral("Key ( Engine MaxDieselLevel ) Type ( double )");

} // namespace

// How a parameter shows the value a file holds, and how a value the user gives is
// checked and stored: over the value forms real files hold.
class TestParameterEdit : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void shows_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("note"); // "key:argument", empty for none

        QTest::newRow("quoted number and unit") << kMass << "Mass ( \"70t\" )"
                                                << "70" << 0 << ""
                                                << "";
        QTest::newRow("unit in another case") << kForce << "DynamicBrakeForce ( 318.79Kn )"
                                              << "318.79" << 0 << ""
                                              << "";
        QTest::newRow("number without unit") << kForce << "DynamicBrakeForce ( 4.69 )"
                                             << "4.69" << -1 << ""
                                             << "";
        QTest::newRow("half inches listed") << kRadius << "WheelRadius ( 33in/2 )"
                                            << "33" << 1 << ""
                                            << "";
        QTest::newRow("unit not listed") << kRadiusNoHalfInch << "WheelRadius ( 33in/2 )"
                                         << "33in/2" << -1 << ""
                                         << "MessageUnitNotListed:in/2";
        QTest::newRow("expression") << kMass << "Mass ( 2.5*61t )"
                                    << "2.5*61t" << -1 << ""
                                    << "MessageUnitNotListed:*61t";
        QTest::newRow("not a number") << kMass << "Mass ( heavy )"
                                      << "heavy" << -1 << ""
                                      << "MessageNotANumber:heavy";
        QTest::newRow("exponent") << kForce << "DynamicBrakeForce ( 1.1e7N )"
                                  << "11000000" << 1 << ""
                                  << "";
        QTest::newRow("number, #, more") << kPower << "MaxPower ( 3133.2kW#4200hp )"
                                         << "3133.2" << 0 << "#4200hp"
                                         << "";
        QTest::newRow("blank before #") << kMass << "Mass ( 45t #est )"
                                        << "45" << 0 << " #est"
                                        << "";
        QTest::newRow("# in a file name") << kCab << "CabView ( P42-Cab80-no#.cvf )"
                                          << "P42-Cab80-no#.cvf" << -1 << ""
                                          << "";
        QTest::newRow("path in file syntax")
            << kSound << "Sound ( \"..\\\\..\\\\dash9\\\\sound\\\\d9cab.sms\" )"
            << "..\\..\\dash9\\sound\\d9cab.sms" << -1 << ""
            << "";
        QTest::newRow("quoted text keeps #") << kName << "Name ( \"P42 Amtrak #111\" )"
                                             << "P42 Amtrak #111" << -1 << ""
                                             << "";
        QTest::newRow("choice in another case") << kType << "Type ( freight )"
                                                << "" << 0 << ""
                                                << "";
        QTest::newRow("choice not listed") << kType << "Type ( Boat )"
                                           << "" << -1 << ""
                                           << "MessageChoiceNotListed:Boat";
        // The simulator uses the last of two: that one shows, with a note.
        QTest::newRow("given twice") << kMass << "Mass ( 70t ) Mass ( 80t )"
                                     << "80" << 0 << ""
                                     << "MessageGivenTwice:";
        QTest::newRow("empty block") << kType << "Type ( )"
                                     << "" << -1 << ""
                                     << "";
        QTest::newRow("not in the file") << kMass << "Type ( Freight )"
                                         << "" << -1 << ""
                                         << "MessageNotInFile:";
        QTest::newRow("block the file lacks") << kFuel << "Type ( Freight )"
                                              << "" << -1 << ""
                                              << "MessageNoBlock:Engine";
    }
    void shows()
    {
        QFETCH(QString, param);
        QFETCH(QString, entries);
        QFETCH(QString, text);
        QFETCH(int, choice);
        QFETCH(QString, suffix);
        QFETCH(QString, note);

        QTemporaryDir dir;
        VehicleDocument document;
        document.open(writeVehicle(dir, entries));
        const ParameterEdit edit(QStringLiteral("P"), definition(param), document);
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.choice(), choice);
        QCOMPARE(edit.suffix(), suffix);
        const QString shownNote =
            edit.note().isEmpty() ? QString()
                                  : edit.note().key + u':' + edit.note().args.value(0).toString();
        QCOMPARE(shownNote, note);
        // Read without the number as shown (as a check reads it), the value keeps its
        // origin, choice, suffix and note.
        const ParameterEdit::FileValue shown = edit.valueIn(document);
        const ParameterEdit::FileValue bare =
            edit.valueIn(document, ParameterEdit::Detail::NoShownNumber);
        QCOMPARE(bare.origin, shown.origin);
        QCOMPARE(bare.choice, shown.choice);
        QCOMPARE(bare.suffix, shown.suffix);
        QCOMPARE(bare.note.key, shown.note.key);
        QCOMPARE(bare.note.args, shown.note.args);
        QVERIFY(!document.isModified());
    }

    void commits_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("stored"); // the value at the key afterwards

        const int stored = int(ParameterEdit::Outcome::Stored);
        const int unchanged = int(ParameterEdit::Outcome::Unchanged);
        const int rejected = int(ParameterEdit::Outcome::Rejected);
        const int confirm = int(ParameterEdit::Outcome::NeedsConfirmation);
        const int notStored = int(ParameterEdit::Outcome::NotStored);

        QTest::newRow("number changed keeps the unit's spelling")
            << kForce << "DynamicBrakeForce ( 318.79Kn )"
            << "320" << 0 << false << stored << "320Kn";
        QTest::newRow("unit changed keeps the number's spelling")
            << kForce << "DynamicBrakeForce ( 1.1e7N )"
            << "11000000" << 0 << false << stored << "1.1e7kN";
        QTest::newRow("nothing changed") << kForce << "DynamicBrakeForce ( 318.79Kn )"
                                         << "318.79" << 0 << false << unchanged << "318.79Kn";
        QTest::newRow("quoted stays quoted") << kMass << "Mass ( \"70t\" )"
                                             << "71" << 0 << false << stored << "\"71t\"";
        QTest::newRow("no unit stays without") << kForce << "DynamicBrakeForce ( 4.69 )"
                                               << "5" << -1 << false << stored << "5";
        QTest::newRow("number and unit typed whole") << kForce << "DynamicBrakeForce ( 4.69 )"
                                                     << "5kn" << -1 << false << stored << "5kn";
        QTest::newRow("expression left alone")
            << kMass << "Mass ( 2.5*61t )"
            << "2.5*61t" << -1 << false << unchanged << "2.5*61t";
        QTest::newRow("suffix kept") << kPower << "MaxPower ( 3133.2kW#4200hp )"
                                     << "3000" << 0 << false << stored << "3000kW#4200hp";
        for (const char* bad : {"1e400", "--", "E", "1.2.3", "+-", "12abc"})
            QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(QLatin1String(bad))))
                << kMass << "Mass ( 70t )" << bad << 0 << false << rejected << "70t";
        QTest::newRow("refused, forced") << kMass << "Mass ( 70t )"
                                         << "heavy" << -1 << true << stored << "heavy";
        QTest::newRow("integer not whole") << kAxles << "NumWheels ( 4 )"
                                           << "4.5" << -1 << false << rejected << "4";
        QTest::newRow("integer with a comma") << kAxles << "NumWheels ( 4 )"
                                              << "6,0" << -1 << false << rejected << "4";
        QTest::newRow("missing file asks") << kSound << "Sound ( \"a.sms\" )"
                                           << "b.sms" << -1 << false << confirm << "\"a.sms\"";
        QTest::newRow("path keeps backslashes")
            << kSound << "Sound ( \"..\\\\..\\\\dash9\\\\sound\\\\d9cab.sms\" )"
            << "../../dash9/sound/other.sms" << -1 << true << stored
            << "\"..\\\\..\\\\dash9\\\\sound\\\\other.sms\"";
        QTest::newRow("# stays in a file name")
            << kCab << "CabView ( P42-Cab80-no#.cvf )"
            << "P42-Cab80-yes#.cvf" << -1 << true << stored << "P42-Cab80-yes#.cvf";
        QTest::newRow("file name with a blank")
            << kCab << "CabView ( a.cvf )"
            << "my cab.cvf" << -1 << true << stored << "\"my cab.cvf\"";
        QTest::newRow("text with blanks quoted")
            << kName << "Name ( Old )"
            << "New Name" << -1 << false << stored << "\"New Name\"";
        QTest::newRow("quoted text") << kName << "Name ( \"P42 #1\" )"
                                     << "P42 #2" << -1 << false << stored << "\"P42 #2\"";
        QTest::newRow("choice picked") << kType << "Type ( Freight )"
                                       << "" << 2 << false << stored << "Tender";
        QTest::newRow("same choice") << kType << "Type ( freight )"
                                     << "" << 0 << false << unchanged << "freight";
        QTest::newRow("the last of two changed") << kMass << "Mass ( 70t ) Mass ( 80t )"
                                                 << "90" << 0 << false << stored << "90t";
        QTest::newRow("value added") << kMass << "Type ( Freight )"
                                     << "40" << 0 << false << stored << "40t";
        QTest::newRow("block the file lacks") << kFuel << "Type ( Freight )"
                                              << "100" << -1 << false << notStored << "<none>";
    }
    void commits()
    {
        QFETCH(QString, param);
        QFETCH(QString, entries);
        QFETCH(QString, typed);
        QFETCH(int, choice);
        QFETCH(bool, force);
        QFETCH(int, outcome);
        QFETCH(QString, stored);

        QTemporaryDir dir;
        VehicleDocument document;
        document.open(writeVehicle(dir, entries));
        const ParameterEdit edit(QStringLiteral("P"), definition(param), document);
        const ParameterEdit::Result result = edit.commit(document, typed, choice, force);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.reason.isEmpty(),
                 outcome != int(ParameterEdit::Outcome::Rejected) &&
                     outcome != int(ParameterEdit::Outcome::NeedsConfirmation) &&
                     outcome != int(ParameterEdit::Outcome::NotStored));
        QCOMPARE(document.isModified(), outcome == int(ParameterEdit::Outcome::Stored));
        // The value the simulator uses: the last of duplicated entries.
        const OptionValue value =
            TokenUtils::GetValue(document.effectiveTree(), edit.key(), OptionValue::null());
        QCOMPARE(value.isNull() ? QStringLiteral("<none>") : TokenUtils::displayText(value),
                 stored);

        // What was stored reads back as the editor showed it would.
        if (outcome == int(ParameterEdit::Outcome::Stored)) {
            QVERIFY(document.save());
            VehicleDocument again;
            again.open(document.path());
            QCOMPARE(TokenUtils::displayText(TokenUtils::GetValue(again.effectiveTree(), edit.key(),
                                                                  OptionValue::null())),
                     stored);
        }
    }

    void vehicleNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "ATSF804"
                               << "ATSF804";
        QTest::newRow("blanks") << "My New Loco"
                                << "\"My New Loco\"";
        QTest::newRow("parenthesis") << "Loco (2)"
                                     << "\"Loco (2)\"";
        QTest::newRow("quote") << "Big \"Boy\""
                               << "\"Big \"Boy\"\"";
    }
    void vehicleNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QCOMPARE(VehicleDocument::vehicleName(fileName), name);

        // Saved under that name, the vehicle reads back with one whole name.
        QTemporaryDir dir;
        VehicleDocument document;
        document.open(writeVehicle(dir, QStringLiteral("Type ( Freight )")));
        QVERIFY(document.saveAs(dir.filePath(fileName + QStringLiteral(".wag"))));
        VehicleDocument again;
        again.open(document.path());
        const OptionValue wagon = TokenUtils::GetValue(again.tree(), QStringLiteral("Wagon"));
        QString first = wagon.list()->Name(1);
        if (first.startsWith(u'"'))
            first = first.mid(1, first.size() - 2);
        QCOMPARE(first, fileName);
    }

    void fileNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        const QList<QPair<const char*, bool>> rows{
            {"30", true},     {"-2.5", true}, {"+.5", true},  {"5.", true},     {"1e6", true},
            {"1.5E-3", true}, {"007", true},  {"", false},    {".", false},     {"+", false},
            {"-.", false},    {"1e", false},  {"1e+", false}, {"e5", false},    {"1.2.3", false},
            {"1,5", false},   {"3kg", false}, {" 3", false},  {"1e400", false}, {"--1", false}};
        for (const auto& [text, number] : rows)
            QTest::newRow(*text ? text : "empty") << QString::fromLatin1(text) << number;
    }
    // A number as files write it: the rule that cuts a value from its unit.
    void fileNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(ParameterEdit::isFileNumber(text), number);
    }

    // A definition read once shows a file as one read for it, and a faulty one still
    // fails where it is used, file by file, with the reader's error.
    void preparedParameters()
    {
        QTemporaryDir dir;
        VehicleDocument document;
        document.open(writeVehicle(dir, QStringLiteral("Mass ( 30kg# empty )")));
        const PreparedParameter mass(QStringLiteral("Mass"), definition(kMass));
        const ParameterEdit edit = mass.over(document);
        QCOMPARE(edit.origin(), ParameterEdit::Origin::File);
        QCOMPARE(edit.shownValue(), QStringLiteral("30kg"));
        QCOMPARE(edit.suffix(), QStringLiteral("# empty"));

        const OptionValue noKey = definition(QStringLiteral("Type ( double )"));
        int expected = 0;
        try {
            ParameterEdit(QStringLiteral("Mass"), noKey, document);
        } catch (const Error& error) {
            expected = error.number();
        }
        QVERIFY(expected != 0);
        const PreparedParameter faulty(QStringLiteral("Mass"), noKey);
        int raised = 0;
        for (int use = 0; use < 2; ++use) {
            try {
                faulty.over(document);
            } catch (const Error& error) {
                QCOMPARE(error.number(), expected);
                ++raised;
            }
        }
        QCOMPARE(raised, 2);
    }
};

QTEST_APPLESS_MAIN(TestParameterEdit)
#include "TestParameterEdit.moc"
