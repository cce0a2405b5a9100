// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// The desktop client's command line: device emulation, the storage folder and the theme.
struct ShellOptions {
    std::optional<double> dpi; // --dpi D: the dots per inch of the emulated device
    std::optional<QSize> size; // --size WxH: its resolution, which is also the window size
    QString storageDir;        // --storage DIR: the writable folder instead of the usual one
    QString theme;             // --theme light|dark|system: the colour theme for this run

    // Parses arguments (the program name first). On an unknown option or a bad value
    // returns nothing and says why in *error; --help and --version print and exit.
    static std::optional<ShellOptions> parse(const QStringList& arguments, QString* error);

    // The client's options on a parser that may hold a program's own besides; read() takes
    // their values from it once it has parsed.
    static void addOptions(QCommandLineParser& parser);
    static std::optional<ShellOptions> read(const QCommandLineParser& parser, QString* error);

    // Whether it asks for --help or --version, which print and exit before any window exists.
    static bool onlyPrints(int argc, char** argv);
    // --dpi D emulates a device by drawing every dp as D/160 device pixels: sets Qt's scale
    // factor, which is read when the application object is made, so call this before.
    static void emulateDensity(int argc, char** argv);
    // --allow-core-dumps, read before anything else is made.
    static bool allowsCoreDumps(int argc, char** argv);
};
