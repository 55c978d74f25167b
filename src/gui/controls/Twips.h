// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace korvane {

// The program's windows are laid out in twips (1/1440 inch); 15 twips make one pixel at
// 96 dpi.
class Twips
{
public:
    Twips() = delete;

    static int toPixels(int twips) { return (twips + 7) / 15; }
    static QRect rect(int left, int top, int width, int height)
    {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }
};

} // namespace korvane
