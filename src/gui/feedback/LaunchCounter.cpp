// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedback/LaunchCounter.h"

#include "feedback/LaunchSettings.h"
#include "feedback/frmQuestionnaire.h"

namespace korvane {

frmQuestionnaire* LaunchCounter::countLaunch(QWidget* mainWindow)
{
    // When the count says the questionnaire is not due, no window is made and start-up goes on
    // unchanged.
    if (!LaunchSettings::countLaunch())
        return nullptr;
    // The main window as parent makes the questionnaire a direct child, which is what
    // questionnaireOpen searches.
    auto* questionnaire = new frmQuestionnaire(mainWindow);
    questionnaire->showInPlaceOfOwner();
    return questionnaire;
}

bool LaunchCounter::questionnaireOpen(const QWidget* mainWindow)
{
    if (!mainWindow)
        return false;
    // Only visible direct children count, so a questionnaire that has been hidden leaves the main
    // window free to show.
    const auto windows = mainWindow->findChildren<frmQuestionnaire*>(Qt::FindDirectChildrenOnly);
    for (const frmQuestionnaire* window : windows) {
        if (window->isVisible())
            return true;
    }
    return false;
}

} // namespace korvane
