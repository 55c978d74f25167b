// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"

#include <QString>
#include <QStringList>

namespace korvane {

// Key paths into a tree: segments cut at blanks outside double quotes, each the name of an
// entry (matched without regard to case or to its quotes) or a position from 1, in a list
// or among the words of a text. A segment "#name" renames the entry. TokenUtils (GetValue,
// SetValue) hands its key paths here.
class KeyPath
{
public:
    KeyPath() = delete;

    // The position (from 1) of the entry named `segment` in a list; 0 when there is none.
    static int find(const OptionValue& tree, const QString& segment);
    // The value at `key`; a missing key gives `defaultValue` unless it is undefined, in
    // which case KeyNotFound (3) or IndexOutOfBounds (2) is raised.
    static OptionValue value(const OptionValue& tree, const QString& key,
                             const OptionValue& defaultValue);
    // The segments of a key, cut and without their quotes, as value() walks them.
    static QStringList segments(const QString& key);
    // value() with the key cut once beforehand (a key looked up in many trees); `key` is
    // only for the error's description.
    static OptionValue valueAt(const OptionValue& tree, const QStringList& segments,
                               const QString& key, const OptionValue& defaultValue);
    // Stores `value` at `key` (see TokenUtils::SetValue); `refusal` receives why nothing
    // was stored, or stays empty.
    static bool setValue(OptionValue& tree, const QString& key, const OptionValue& value,
                         bool create, bool firstTime, QString* refusal);

private:
    static bool setValueAt(OptionValue& tree, const QString& key, const OptionValue& value,
                           bool create, bool firstTime, int depth, QString* refusal);
};

} // namespace korvane
