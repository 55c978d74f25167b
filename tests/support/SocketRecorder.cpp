// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketRecorder.h"

#include "mail/WinsockBas.h"

namespace korvane {

namespace {

// A notification's event in the low word of its argument, its error in the high word.
constexpr qintptr kEventMask = 0xFFFF;
constexpr int kErrorShift = 16;

} // namespace

SocketRecorder::SocketRecorder()
{
    setMessageHandler([this](MessageWindow*, quint32 message, qintptr wParam, qintptr lParam) {
        if (message == WinsockBas::SocketMessage)
            notes.append(
                {qint32(wParam), qint32(lParam & kEventMask), qint32(lParam >> kErrorShift)});
        return qintptr(0);
    });
}

qsizetype SocketRecorder::indexOf(qint32 event) const
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes.at(i).event == event)
            return i;
    }
    return -1;
}

} // namespace korvane
