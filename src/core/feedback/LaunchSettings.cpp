// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedback/LaunchSettings.h"

#include "nls/NLS_Support.h"

#include <QSettings>
#include <QStandardPaths>

#include <limits>

namespace korvane {

namespace {

const QString kCountKey = QStringLiteral("NbLancements");
const QString kSentKey = QStringLiteral("Envoi");

// QSettings writes the keys that belong to no group in the INI file's [General] section.
QString readSetting(const QString& key, const QString& fallback)
{
    const QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    return settings.value(key, fallback).toString();
}

void writeSetting(const QString& key, const QString& value)
{
    QSettings settings(LaunchSettings::settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

} // namespace

QString LaunchSettings::settingsPath()
{
    const QString appName = NLS_Support::instance().GetMsg(QStringLiteral("*AppName"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           appName + u'/' + appName + QStringLiteral(".ini");
}

qint64 LaunchSettings::countFromText(const QString& text)
{
    bool ok = false;
    const qint64 count = text.trimmed().toLongLong(&ok);
    return ok && count > 0 ? count : 0;
}

bool LaunchSettings::booleanFromText(const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // "False" and anything unreadable leave the questionnaire unsent.
    return ok && number != 0.0;
}

qint64 LaunchSettings::launchCount()
{
    return countFromText(readSetting(kCountKey, QStringLiteral("0")));
}

bool LaunchSettings::sent()
{
    return booleanFromText(readSetting(kSentKey, QStringLiteral("False")));
}

void LaunchSettings::setSent()
{
    writeSetting(kSentKey, QStringLiteral("-1"));
}

bool LaunchSettings::countLaunch()
{
    const qint64 count = launchCount();
    if (sent())
        return false;
    // The counter stops at the largest number it can hold instead of wrapping round.
    const qint64 next = count < std::numeric_limits<qint64>::max() ? count + 1 : count;
    writeSetting(kCountKey, QString::number(next));
    return next > StartsBeforeQuestionnaire;
}

} // namespace korvane
