// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/MessageWindow.h"

#include <QList>

namespace korvane {

// A receiver of the socket layer that writes down every notification it is sent.
class SocketRecorder : public MessageWindow
{
public:
    struct Notification
    {
        qint32 socket;
        qint32 event;
        qint32 error;
    };

    SocketRecorder();

    bool has(qint32 event) const { return indexOf(event) >= 0; }
    // The first notification of an event, -1 when there is none.
    qsizetype indexOf(qint32 event) const;
    Notification of(qint32 event) const { return notes.at(indexOf(event)); }

    QList<Notification> notes;
};

} // namespace korvane
