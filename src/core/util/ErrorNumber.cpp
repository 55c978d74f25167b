// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/ErrorNumber.h"

#include <algorithm>

namespace korvane {

const QList<ErrorNumberInfo>& errorNumbers()
{
    // A function-local static, built on the first call and shared by every later one; the entries
    // run in increasing number, 1 up to 32755. An empty standard description marks a number whose
    // messages are wholly their own, as for BadEscape, whose text escapeError builds from the
    // character.
    static const QList<ErrorNumberInfo> table = {
        {ErrorNumber::UnexpectedKind,
         {QStringLiteral("frmPrincipal.Load"), QStringLiteral("frmQuestionnaire.Load"),
          QStringLiteral("frmQuestionnaire.AfficherQuestion"),
          QStringLiteral("frmQuestionnaire.RecuperationTexteQuestionnaire"),
          QStringLiteral("TokenUtils.GetText")},
         QString()},
        {ErrorNumber::IndexOutOfBounds,
         {QStringLiteral("TokenUtils.GetValue")},
         QStringLiteral("IndexOutOfBounds")},
        {ErrorNumber::KeyNotFound,
         {QStringLiteral("TokenUtils.GetValue")},
         QStringLiteral("KeyNotFound")},
        {ErrorNumber::NoSuchFile,
         {QStringLiteral("TokenUtils.ReadFile"), QStringLiteral("VehicleDocument.open")},
         QString()},
        {ErrorNumber::InvalidArgument,
         {QStringLiteral("dlgDialog.ShowDialog")},
         QStringLiteral("Invalid procedure call or argument")},
        {ErrorNumber::OutOfStackSpace,
         {QStringLiteral("TokenUtils.ReadText")},
         QStringLiteral("Out of stack space")},
        {ErrorNumber::FileNotFound,
         {QStringLiteral("System.WaitForShell")},
         QStringLiteral("File not found")},
        {ErrorNumber::PathFileAccess,
         {QStringLiteral("TokenUtils.ReadFile"), QStringLiteral("VehicleDocument.open"),
          QStringLiteral("frmPrincipal.WriteTreeFile")},
         QStringLiteral("Path/File access error")},
        {ErrorNumber::BadEscape, {QStringLiteral("WordReader.ReadItem")}, QString()},
        {ErrorNumber::CancelSelected,
         {QStringLiteral("dlgDialog.ShowDialog")},
         QStringLiteral("Cancel was selected")},
    };
    return table;
}

const ErrorNumberInfo& errorNumberInfo(ErrorNumber number)
{
    // Returned when the number is not in the table: it has no sources and no standard description.
    // Being static, the reference it gives stays valid after the call.
    static const ErrorNumberInfo unknown{number, {}, QString()};
    const QList<ErrorNumberInfo>& table = errorNumbers();
    // A linear search over the ten entries, matching on the number alone.
    const auto found = std::find_if(table.cbegin(), table.cend(),
                                    [number](const auto& info) { return info.number == number; });
    return found != table.cend() ? *found : unknown;
}

QString standardDescription(ErrorNumber number)
{
    // Empty both for numbers listed without a standard description (UnexpectedKind, NoSuchFile,
    // BadEscape) and for numbers not in the table at all.
    return errorNumberInfo(number).standardDescription;
}

} // namespace korvane
