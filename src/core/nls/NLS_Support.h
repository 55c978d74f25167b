// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/Console.h"
#include "nls/NLS_Specifique.h"
#include "text/OptionValue.h"

#include <QString>
#include <QVariantList>

namespace korvane {

// The message catalogue. A message key is looked up in the current language's table,
// then in the built-in one; a key beginning with "*" only in the built-in one. Stored
// texts may be quoted and hold the escapes \n and \\ and the placeholders {0}, {1} …
class NLS_Support
{
public:
    static NLS_Support& instance();

    // Shows GetMsg(iText, iOthers) through Console at iLevel.
    void SendMsg(Console::Level iLevel, const QString& iText, const QVariantList& iOthers = {});
    // The text of a key with its placeholders filled. Raises KeyNotFound (3) for a key
    // that the built-in table lacks. When the first argument is itself a list, that list
    // stands for the arguments.
    QString GetMsg(const QString& iText, const QVariantList& iOthers = {});
    // Fills the built-in table, takes the start language from iLanguage's "Default" and
    // returns its name; oDefaultLanguageText receives the built-in language's name.
    QString Init(QString& oDefaultLanguageText, const OptionValue& iLanguage);
    // The table of iCodeLanguage under the application's name in iLanguage becomes the
    // current one; a language without a table leaves only the built-in texts.
    void SetCurrentLanguage(const QString& iCodeLanguage, const OptionValue& iLanguage);

    // The text GetMsg starts from for a key, as stored (quotes, escapes, placeholders).
    QString storedText(const QString& iText) const;
    // The built-in table, in its order; empty before Init.
    OptionValue builtInTable() const { return OptionValue(m_builtIn); }
    OptionValue currentTable() const { return m_current; }
    // The name given to the last SetCurrentLanguage, with or without a table; empty before.
    const QString& currentLanguage() const { return m_currentName; }

    // How many arguments a stored text takes: one more than its highest placeholder.
    static int argumentCount(const QString& text);

private:
    NLS_Support();

    OptionValue m_current;
    QString m_currentName;
    OptionsPtr m_builtIn;
    NLS_Specifique m_specifique;
};

} // namespace korvane
