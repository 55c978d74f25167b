// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace korvane {

// Every captioned control of the program (buttons, labels, menu items, frames) keeps the
// message key of its caption in a QObject dynamic property, read and written with
// property()/setProperty(); the windows put their texts in from those keys.
class TagProperty
{
public:
    TagProperty() = delete;

    // The dynamic property's name.
    static constexpr const char* Name = "tag";
};

} // namespace korvane
