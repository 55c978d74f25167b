// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/NLS_Support.h"

#include "nls/Console.h"
#include "text/NumberPrefix.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/System.h"

#include <climits>
#include <cmath>

namespace korvane {

namespace {

// An argument list whose first element is a list stands for that list.
QVariantList settled(QVariantList arguments)
{
    while (!arguments.isEmpty() && arguments.front().typeId() == QMetaType::QVariantList)
        arguments = arguments.front().toList();
    return arguments;
}

// The shown form of a filled text: without its enclosing quotes, with real line breaks
// and single backslashes.
QString unescaped(QString text)
{
    text = Quoting::unquoted(text);
    text = System::Replace(text, QStringLiteral("\\n"), QStringLiteral("\r\n"));
    return System::Replace(text, QStringLiteral("\\\\"), QStringLiteral("\\"));
}

} // namespace

NLS_Support::NLS_Support()
    : m_current(OptionValue::newList()), m_builtIn(std::make_shared<cOptions>())
{
}

NLS_Support& NLS_Support::instance()
{
    static NLS_Support catalogue;
    return catalogue;
}

void NLS_Support::SendMsg(Console::Level iLevel, const QString& iText, const QVariantList& iOthers)
{
    Console::instance().WriteLine(iLevel, GetMsg(iText, iOthers));
}

int NLS_Support::argumentCount(const QString& text)
{
    double highest = -1;
    for (qsizetype p = text.indexOf(u'{'); p >= 0; p = text.indexOf(u'{', p + 1)) {
        const double n = std::nearbyint(
            NumberPrefix::read(QStringView(text).mid(p + 1), NumberPrefix::Syntax::Loose).value);
        if (n > highest)
            highest = n;
    }
    // A placeholder beyond any list of arguments only needs to be told apart from them.
    return highest >= INT_MAX - 1 ? INT_MAX : static_cast<int>(highest) + 1;
}

QString NLS_Support::storedText(const QString& iText) const
{
    const OptionValue builtIn(m_builtIn);
    if (iText.startsWith(u'*'))
        return TokenUtils::GetText(TokenUtils::GetValue(builtIn, iText.mid(1)), 0, false);
    const OptionValue own = TokenUtils::GetValue(m_current, iText, OptionValue::null());
    if (!own.isNull())
        return TokenUtils::GetText(own, 0, false);
    return TokenUtils::GetText(TokenUtils::GetValue(builtIn, iText), 0, false);
}

QString NLS_Support::GetMsg(const QString& iText, const QVariantList& iOthers)
{
    const QString stored = storedText(iText);
    const QVariantList arguments = settled(iOthers);
    const int expected = argumentCount(stored);
    QString text = stored;
    if (arguments.size() == expected) {
        for (int i = 0; i < expected; ++i)
            text = System::Replace(text, u'{' + QString::number(i) + u'}', arguments[i].toString());
    } else {
        // The report always comes from the built-in text, whose four placeholders match
        // the four arguments: a faulty translation of it cannot report itself forever.
        SendMsg(Console::Critical, QStringLiteral("*ConceptionBadParamCount"),
                {iText, expected, int(arguments.size()), stored});
        text = GetMsg(u'*' + iText, arguments);
    }
    return unescaped(text);
}

QString NLS_Support::Init(QString& oDefaultLanguageText, const OptionValue& iLanguage)
{
    const OptionValue language =
        (iLanguage.isList() || iLanguage.isText()) ? iLanguage : OptionValue::newList();
    m_specifique.GetDefaultValues(oDefaultLanguageText, m_builtIn);
    QString name = TokenUtils::GetText(
        TokenUtils::GetValue(language, QStringLiteral("Default"), OptionValue(QString())), 0,
        false);
    name = Quoting::unquoted(name);
    SetCurrentLanguage(name, language);
    return name;
}

void NLS_Support::SetCurrentLanguage(const QString& iCodeLanguage, const OptionValue& iLanguage)
{
    m_currentName = iCodeLanguage;
    // Without a name the key path would stop at the table of all languages.
    if (iCodeLanguage.isEmpty()) {
        m_current = OptionValue::newList();
        return;
    }
    const OptionValue table =
        TokenUtils::GetValue(iLanguage, GetMsg(QStringLiteral("*AppName")) + u' ' + iCodeLanguage,
                             OptionValue::newList());
    // Only a table holds texts; anything else leaves the built-in ones.
    m_current = table.isList() ? table : OptionValue::newList();
}

} // namespace korvane
