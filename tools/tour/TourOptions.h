// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShellOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// kivora-tour's command line: the client's own options, and either the scripted tour or the
// window driven from a script (a scripted sign-in, reports of its state and first frame).
struct TourOptions {
    ShellOptions client;
    QString tourDir;     // --tour DIR: run the tour and write its pictures there
    QString phoneNumber; // --phone P: who signs in during the tour
    QString pin;         // --pin N
    // --await-push SECONDS: the tour's push step waits that long for a real message
    std::optional<int> awaitPushSeconds;
    // --sign-in PHONE:PIN (window only): signs in with these when the login screen shows
    // after start, as a script driving the client would
    QString signInPhoneNumber;
    QString signInPin;
    bool reportState = false; // --report-state: one line on standard output per change of state
    // --report-first-frame: one line on standard output when the first frame after the splash
    // has been drawn
    bool reportFirstFrame = false;

    bool tour() const { return !tourDir.isEmpty(); }

    // As ShellOptions::parse, with the tool's options besides the client's.
    static std::optional<TourOptions> parse(const QStringList& arguments, QString* error);

    // Whether the raw command line asks for the tour; read before the application object
    // exists, because the tour chooses the offscreen platform.
    static bool asksForTour(int argc, char** argv);
};
