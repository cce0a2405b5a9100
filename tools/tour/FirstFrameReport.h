// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class Kivora;
class QQuickWindow;

// For a script timing the start (a start-up benchmark): once the first frame after the
// splash has been drawn, prints one line on standard output:
//   kivora-first-frame: <screen on top> rows=<rows the discount list shows>
class FirstFrameReport : public QObject {
    Q_OBJECT

public:
    FirstFrameReport(Kivora& kivora, QQuickWindow* window, QObject* parent = nullptr);

private:
    void frameSwapped();

    Kivora& _kivora;
    QPointer<QQuickWindow> _window;
    bool _reported = false;
};
