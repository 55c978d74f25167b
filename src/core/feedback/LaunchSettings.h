// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// The two per-user settings behind the feedback questionnaire: how many starts have been
// counted ("NbLancements") and whether the answers were sent ("Envoi"). They live in the
// [General] section of an INI file named after the application in the user's configuration
// folder ($XDG_CONFIG_HOME/Korvane/Korvane.ini); a missing file reads as 0 starts, not sent.
// The application's name comes from the message catalogue, which must have been initialised.
class LaunchSettings
{
public:
    LaunchSettings() = delete;

    // Starts counted before the one that first offers the questionnaire.
    static constexpr int StartsBeforeQuestionnaire = 15;

    static QString settingsPath();

    // The counted starts; a stored value that is no decimal number counts as 0.
    static qint64 launchCount();
    // Whether the questionnaire was finished; true, false, or a number (non-zero is true).
    static bool sent();
    // Records that the questionnaire was finished ("-1"); starts are no longer counted.
    static void setSent();

    // One start of the program: counted unless the answers were sent. True when the
    // questionnaire is to be offered at this start.
    static bool countLaunch();

    // How the stored texts are read.
    static qint64 countFromText(const QString& text);
    static bool booleanFromText(const QString& text);
};

} // namespace korvane
