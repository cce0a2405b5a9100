// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class Kivora;

// The client driven from a script (a kill test, a demo run): once start-up has settled on
// the login screen it signs in with the given credentials, as the member would through the
// form; and it prints a line on standard output at every change of what it is doing:
//   kivora-state: <home view state> busy=<0|1> signing-in=<0|1> splash=<0|1>
// busy is the start-up decision (with its update), the catalogue download, or the screens'
// views still being built after the first frame.
class ScriptedStart : public QObject {
    Q_OBJECT

public:
    ScriptedStart(Kivora& kivora, QString phoneNumber, QString pin, bool reportState,
                  QObject* parent = nullptr);

private:
    void changed();

    Kivora& _kivora;
    QString _phoneNumber;
    QString _pin;
    bool _reportState;
    bool _signInSent = false;
    QString _lastLine;
};
