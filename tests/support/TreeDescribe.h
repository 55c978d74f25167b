// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "text/cOptions.h"

#include <QString>

namespace korvane::test {

// A compact, unambiguous picture of a tree for comparisons in tests:
// text -> 'text', nothing -> ~, undefined -> ?, null -> !, list -> [name=value, ...].
inline QString describe(const OptionValue& v)
{
    switch (v.kind()) {
    case OptionValue::Kind::Text:
        return u'\'' + v.text() + u'\'';
    case OptionValue::Kind::Nothing:
        return QStringLiteral("~");
    case OptionValue::Kind::Undefined:
        return QStringLiteral("?");
    case OptionValue::Kind::Null:
        return QStringLiteral("!");
    case OptionValue::Kind::List: {
        QString out = QStringLiteral("[");
        for (int i = 1; i <= v.list()->Count(); ++i) {
            if (i > 1)
                out += QStringLiteral(", ");
            out += v.list()->Name(i) + u'=' + describe(v.list()->Value(i));
        }
        return out + u']';
    }
    }
    return QString();
}

} // namespace korvane::test
