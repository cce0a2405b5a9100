#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop client's command line: device emulation, the storage folder and the scripted tour.
struct ShellOptions {
    std::optional<double> dpi; // --dpi D: the dots per inch of the emulated device
    std::optional<QSize> size; // --size WxH: its resolution, which is also the window size
    QString tourDir;           // --tour DIR: run the tour and write its pictures there
    QString phoneNumber;       // --phone P: who signs in during the tour
    QString pin;               // --pin N
    QString storageDir;        // --storage DIR: the writable folder instead of the usual one
    // --await-push SECONDS: the tour's push step waits that long for a real message
    std::optional<int> awaitPushSeconds;
    // --sign-in PHONE:PIN (window only): signs in with these when the login screen shows
    // after start, as a script driving the client would
    QString signInPhoneNumber;
    QString signInPin;
    QString theme;            // --theme light|dark|system: the colour theme for this run
    bool reportState = false; // --report-state: one line on standard output per change of state
    // --report-first-frame: one line on standard output when the first frame after the splash
    // has been drawn
    bool reportFirstFrame = false;

    bool tour() const { return !tourDir.isEmpty(); }

    // Parses arguments (the program name first). On an unknown option or a bad value
    // returns nothing and says why in *error; --help and --version print and exit.
    static std::optional<ShellOptions> parse(const QStringList& arguments, QString* error);

    // Whether the raw command line asks for the tour; read before the application object
    // exists, because the tour chooses the offscreen platform.
    static bool asksForTour(int argc, char** argv);
    // Whether it asks for --help or --version, which print and exit before any window exists.
    static bool onlyPrints(int argc, char** argv);
    // --allow-core-dumps, read before anything else is made.
    static bool allowsCoreDumps(int argc, char** argv);
};
