// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>

namespace korvane {

void MessageBoxSink::show(Console::Level level, const QString& title, const QString& text)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (level) {
    case Console::Information:
        icon = QMessageBox::Information;
        break;
    case Console::Warning:
        icon = QMessageBox::Warning;
        break;
    case Console::Critical:
    case Console::DesignError:
        icon = QMessageBox::Critical;
        break;
    default:
        return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, title, shown, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace korvane
