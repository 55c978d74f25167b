// SPDX-License-Identifier: GPL-3.0-or-later
// Every message key the program's sources name is in the built-in table, and every caller
// passes as many arguments as the built-in text has placeholders. The sources are read as
// text: a misspelt key or a forgotten argument fails here instead of in front of the user.
#include "nls/NLS_Specifique.h"
#include "nls/NLS_Support.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace korvane;

namespace {

// Where a key stands in the sources, and how many arguments go with it.
struct KeyUse
{
    QString form;  // which of the forms below
    QString place; // "editor/frmPrincipal.cpp:42"
    QString key;
    int arguments; // kUnknown: passed on from elsewhere (a message built by other code)
};
constexpr int kUnknown = -1;

// The source with its comments turned into spaces, lines and string literals kept.
QString withoutComments(const QString& text)
{
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            // A literal: skipped to its closing quote, escapes and all.
            for (++i; i < n && text.at(i) != c; ++i) {
                if (text.at(i) == u'\\')
                    ++i;
            }
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            for (; i < n && text.at(i) != u'\n'; ++i)
                out[i] = u' ';
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i) {
                if (text.at(i) != u'\n')
                    out[i] = u' ';
            }
            --i;
        }
    }
    return out;
}

// The comma-separated parts of the bracketed list that opens at `open` ("(" or "{"),
// trimmed; nothing when the bracket does not close. `end` receives the closing position.
std::optional<QStringList> listAt(const QString& text, qsizetype open, qsizetype* end = nullptr)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            for (++i; i < text.size() && text.at(i) != c; ++i) {
                if (text.at(i) == u'\\')
                    ++i;
            }
        } else if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            if (--depth == 0) {
                const QString last = text.mid(start, i - start).trimmed();
                if (!last.isEmpty() || !parts.isEmpty())
                    parts << last;
                if (end)
                    *end = i;
                return parts;
            }
        } else if (c == u',' && depth == 1) {
            parts << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return std::nullopt;
}

// How many arguments an argument of a call gives: an initializer list counts its elements,
// no argument is none; anything else is a list made elsewhere.
int argumentCount(const std::optional<QString>& argument)
{
    if (!argument)
        return 0;
    if (!argument->startsWith(u'{'))
        return kUnknown;
    const std::optional<QStringList> elements = listAt(*argument, 0);
    return elements ? int(elements->size()) : kUnknown;
}

// A key written as QStringLiteral("Key"); the key is the first capture.
const QString kLiteral = QStringLiteral("QStringLiteral\\(\"(\\*?\\w+)\"\\)");

// The keys an argument names: a literal, or the literal branches of a choice ("ok ? A : B").
// A key made at run time names none.
QStringList keysOf(const QString& argument)
{
    static const QRegularExpression alone(u'^' + kLiteral + u'$');
    static const QRegularExpression branch(QStringLiteral("[?:]\\s*") + kLiteral);
    if (const QRegularExpressionMatch m = alone.match(argument); m.hasMatch())
        return {m.captured(1)};
    QStringList keys;
    if (argument.contains(u'?')) {
        for (const QRegularExpressionMatch& m : branch.globalMatch(argument))
            keys << m.captured(1);
    }
    return keys;
}

int lineOf(const QString& text, qsizetype position)
{
    return int(QStringView(text).left(position).count(u'\n')) + 1;
}

// Every key use of one source text. `name` is how the places are named.
QList<KeyUse> scan(const QString& source, const QString& name)
{
    const QString text = withoutComments(source);
    QList<KeyUse> uses;
    const auto add = [&](const QString& form, qsizetype at, const QString& key, int arguments) {
        uses.append({form, name + u':' + QString::number(lineOf(text, at)), key, arguments});
    };

    // NLS_Support::GetMsg(key, arguments) and SendMsg(level, key, arguments), and the
    // windows' own GetMsg and SendMsg that pass them on.
    static const QRegularExpression call(QStringLiteral("\\b(GetMsg|SendMsg)\\s*\\("));
    for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
        const std::optional<QStringList> args = listAt(text, m.capturedEnd() - 1);
        const int keyAt = m.captured(1) == QLatin1String("SendMsg") ? 1 : 0;
        if (!args || args->size() <= keyAt)
            continue;
        const int count = argumentCount(
            args->size() > keyAt + 1 ? std::optional<QString>(args->at(keyAt + 1)) : std::nullopt);
        for (const QString& key : keysOf(args->at(keyAt)))
            add(QStringLiteral("call"), m.capturedStart(), key, count);
    }

    // A message kept for later: {key, {arguments}}, as ParameterEdit's notes and reasons and
    // the document's problems are.
    static const QRegularExpression message(QStringLiteral("\\{\\s*") + kLiteral +
                                            QStringLiteral("\\s*,\\s*\\{"));
    for (const QRegularExpressionMatch& m : message.globalMatch(text)) {
        const std::optional<QStringList> parts = listAt(text, m.capturedStart());
        if (parts && parts->size() == 2)
            add(QStringLiteral("message"), m.capturedStart(), m.captured(1),
                argumentCount(parts->at(1)));
    }

    // A control's design text, which its caption is looked up with: the last argument of
    // the windows' label, button and item helpers, or given to a control as its caption.
    static const QRegularExpression helper(
        QStringLiteral("\\b(?:label|button|item)\\(\"[^\"]*\",[^;]*?\"(\\*?\\w+)\"\\)"));
    static const QRegularExpression caption(
        QStringLiteral("(?:setCaption|addMenu|new QMenu|setProperty\\(kTag,)\\s*\\(?") + kLiteral +
        QStringLiteral("\\)"));
    for (const QRegularExpression* form : {&helper, &caption}) {
        for (const QRegularExpressionMatch& m : form->globalMatch(text))
            add(QStringLiteral("caption"), m.capturedStart(), m.captured(1), 0);
    }

    // The questionnaire: each question's key is its subject, shown alone; each of its items
    // ({key, kind}) is shown with the subject as its argument.
    static const QRegularExpression subject(QStringLiteral("Add\\(") + kLiteral +
                                            QStringLiteral(",\\s*question\\("));
    static const QRegularExpression subjects(QStringLiteral("subject\\s*:\\s*\\{([^}]*)\\}"));
    static const QRegularExpression word(QStringLiteral("\"(\\w+)\""));
    static const QRegularExpression item(
        QStringLiteral("\\{\\s*\"(\\w+)\"\\s*,\\s*[A-Za-z_]\\w*\\s*\\}"));
    for (const QRegularExpressionMatch& m : subject.globalMatch(text))
        add(QStringLiteral("question"), m.capturedStart(), m.captured(1), 0);
    for (const QRegularExpressionMatch& m : subjects.globalMatch(text)) {
        for (const QRegularExpressionMatch& w : word.globalMatch(m.captured(1)))
            add(QStringLiteral("question"), m.capturedStart(), w.captured(1), 0);
    }
    for (const QRegularExpressionMatch& m : item.globalMatch(text))
        add(QStringLiteral("question item"), m.capturedStart(), m.captured(1), 1);
    return uses;
}

QList<KeyUse> scanSources()
{
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR "/src");
    QList<KeyUse> uses;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        uses += scan(QString::fromUtf8(file.readAll()), path.mid(root.size() + 1));
    }
    return uses;
}

QString describe(const QList<KeyUse>& uses)
{
    QStringList shown;
    for (const KeyUse& use : uses)
        shown << QStringLiteral("%1 %2/%3").arg(use.form, use.key).arg(use.arguments);
    return shown.join(u'|');
}

} // namespace

class TestMessageKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scanReadsEachForm_data();
    void scanReadsEachForm();
    void everyFormIsFound_data();
    void everyFormIsFound();
    void usedKeysAreBuiltIn_data();
    void usedKeysAreBuiltIn();

private:
    QList<KeyUse> m_uses;
    // The built-in texts' argument counts, by key.
    QHash<QString, int> m_builtIn;
};

void TestMessageKeys::initTestCase()
{
    m_uses = scanSources();
    NLS_Specifique specifique;
    QString language;
    OptionsPtr table;
    specifique.GetDefaultValues(language, table);
    for (int i = 1; i <= table->Count(); ++i) {
        m_builtIn.insert(table->Name(i), NLS_Support::argumentCount(
                                             TokenUtils::GetText(table->Value(i), 0, false)));
    }
}

// The scan on small texts: what it takes for a key use, and what it leaves.
void TestMessageKeys::scanReadsEachForm_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("found"); // describe() of the uses

    QTest::newRow("call, no arguments") << "nls.GetMsg(QStringLiteral(\"A\"));"
                                        << "call A/0";
    QTest::newRow("call, arguments with commas inside")
        << "GetMsg(QStringLiteral(\"A\"), {f(x, y), \"a,b\", int(z)})"
        << "call A/3";
    QTest::newRow("send, level first") << "SendMsg(2, QStringLiteral(\"*B\"), {x})"
                                       << "call *B/1";
    QTest::newRow("choice of keys")
        << "SendMsg(ok ? 0 : 1, ok ? QStringLiteral(\"A\") : QStringLiteral(\"B\"));"
        << "call A/0|call B/0";
    QTest::newRow("list made elsewhere") << "GetMsg(QStringLiteral(\"A\"), note.args)"
                                         << "call A/-1";
    QTest::newRow("key made at run time") << "GetMsg(u'*' + key, args); GetMsg(name)"
                                          << "";
    QTest::newRow("declaration") << "QString GetMsg(const QString& key, const QVariantList& "
                                    "args = {}) const;"
                                 << "";
    QTest::newRow("in comments") << "// GetMsg(QStringLiteral(\"A\"))\n/* SendMsg(0, "
                                    "QStringLiteral(\"B\")) */"
                                 << "";
    QTest::newRow("kept message") << "m_note = {QStringLiteral(\"A\"), {m_name, x}};"
                                  << "message A/2";
    QTest::newRow("kept message, none")
        << "return {Outcome::Rejected, Message{QStringLiteral(\"A\"), {}}};"
        << "message A/0";
    QTest::newRow("captions")
        << "button(\"cmdQuit\", QRect(), \"Quit\"); item(\"mnuOpen\", \"Open\"); "
           "setCaption(QStringLiteral(\"Menu\"));"
        << "caption Quit/0|caption Open/0|caption Menu/0";
    QTest::newRow("question") << "list.Add(QStringLiteral(\"Q\"), question({{\"QA\", s}}));"
                              << "question Q/0|question item QA/1";
}

void TestMessageKeys::scanReadsEachForm()
{
    QFETCH(QString, source);
    QFETCH(QString, found);
    QCOMPARE(describe(scan(source, QStringLiteral("test.cpp"))), found);
}

// The program's sources hold each form the scan knows: a form that the code no longer
// uses, or writes otherwise, shows here instead of leaving its keys unchecked.
void TestMessageKeys::everyFormIsFound_data()
{
    QTest::addColumn<QString>("form");
    for (const char* form : {"call", "message", "caption", "question", "question item"})
        QTest::newRow(form) << QString::fromLatin1(form);
}

void TestMessageKeys::everyFormIsFound()
{
    QFETCH(QString, form);
    const bool found = std::any_of(m_uses.cbegin(), m_uses.cend(),
                                   [&](const KeyUse& use) { return use.form == form; });
    QVERIFY2(found, qPrintable(QStringLiteral("no %1 in %2").arg(form, KORVANE_SOURCE_DIR)));
}

void TestMessageKeys::usedKeysAreBuiltIn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("arguments");
    QHash<QString, int> seen;
    for (const KeyUse& use : std::as_const(m_uses)) {
        QString row = use.place + u' ' + use.key;
        if (const int n = seen[row]++; n > 0)
            row += QStringLiteral(" #%1").arg(n + 1);
        QTest::newRow(qPrintable(row)) << use.key << use.arguments;
    }
}

void TestMessageKeys::usedKeysAreBuiltIn()
{
    QFETCH(QString, key);
    QFETCH(int, arguments);
    // A "*" asks for the built-in text itself.
    const QString name = key.startsWith(u'*') ? key.mid(1) : key;
    QVERIFY2(m_builtIn.contains(name), qPrintable(key + QStringLiteral(" is no built-in key")));
    if (arguments != kUnknown)
        QCOMPARE(arguments, m_builtIn.value(name));
}

QTEST_GUILESS_MAIN(TestMessageKeys)
#include "TestMessageKeys.moc"
