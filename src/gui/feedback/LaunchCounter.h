// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace korvane {

class frmQuestionnaire;

// The launch counting of the main window's start-up: counts the start and, from the
// sixteenth counted start on until the questionnaire has been finished once, opens the
// questionnaire in place of the main window.
class LaunchCounter
{
public:
    LaunchCounter() = delete;

    // Counts this start (LaunchSettings::countLaunch). When the questionnaire is due it is
    // shown modeless, owned by mainWindow, and mainWindow is hidden until it closes; the
    // questionnaire is returned (it deletes itself when closed). Otherwise nullptr. Returns
    // at once either way, so start-up goes on.
    static frmQuestionnaire* countLaunch(QWidget* mainWindow);

    // Whether a questionnaire owned by mainWindow is open (mainWindow is then to stay hidden).
    static bool questionnaireOpen(const QWidget* mainWindow);
};

} // namespace korvane
