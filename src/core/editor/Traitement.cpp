// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/Traitement.h"

#include "editor/ParameterList.h"
#include "nls/NLS_Support.h"
#include "text/Quoting.h"
#include "text/TokenUtils.h"
#include "text/cOptions.h"
#include "util/System.h"

namespace korvane {

namespace {

// The entry in the current language's block of the definition; null when there is none.
OptionValue languageEntry(const OptionValue& definition, const QString& key)
{
    const QString& language = NLS_Support::instance().currentLanguage();
    if (language.isEmpty() || !definition.isList())
        return OptionValue::null();
    // Quoted, so that a language name with blanks stays one name of the key path.
    return TokenUtils::GetValue(definition, Quoting::quoted(language) + u' ' + key,
                                OptionValue::null());
}

} // namespace

bool Traitement::isParameterEntry(const QString& name)
{
    const QString param = QStringLiteral("param");
    const QString n = System::TrimBlanks(name).toString();
    if (n.compare(param, Qt::CaseInsensitive) == 0)
        return true;
    // Names are compared as key paths compare them, where a quoted name matches the
    // same name unquoted.
    if (Quoting::isQuoted(n))
        return System::TrimBlanks(Quoting::unquoted(QStringView(n)))
                   .compare(param, Qt::CaseInsensitive) == 0;
    return false;
}

OptionValue Traitement::FillParameterList(const OptionValue& config, ParameterList& list)
{
    if (!config.isList())
        return config;
    const cOptions& entries = *config.list();
    for (int i = 1; i <= entries.Count(); ++i) {
        if (!isParameterEntry(entries.Name(i)))
            continue;
        QString name =
            TokenUtils::GetText(localizedEntry(entries.Value(i), QStringLiteral("Name")), 0, false);
        // A name opening with a quote loses one character at each end, whatever the last one is.
        name = Quoting::unquotedFromOpening(name);
        list.addParameter(name, i);
    }
    return config;
}

OptionValue Traitement::localizedEntry(const OptionValue& definition, const QString& key)
{
    const OptionValue own = languageEntry(definition, key);
    return own.isNull() ? TokenUtils::GetValue(definition, key) : own;
}

OptionValue Traitement::localizedEntry(const OptionValue& definition, const QString& key,
                                       const OptionValue& fallback)
{
    const OptionValue own = languageEntry(definition, key);
    return own.isNull() ? TokenUtils::GetValue(definition, key, fallback) : own;
}

OptionValue Traitement::definitionAt(const OptionValue& config, int position)
{
    if (!config.isList() || position < 1 || position > config.list()->Count())
        return OptionValue::null();
    return config.list()->Value(position);
}

} // namespace korvane
