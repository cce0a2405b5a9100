// SPDX-License-Identifier: GPL-3.0-or-later
#include "TourOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstring>

// Turns the command line into a TourOptions, or into an error text and an empty result. The
// client's own options and the tool's are registered with one parser, which reads the arguments
// once; ShellOptions::read then takes its share from that parser and the rest is copied and
// checked here. The checks run in sequence and the first that fails decides the message, so error
// must point to a string. A separate scan of the raw arguments tells whether the tour was asked
// for, without needing a parser or an application object.
std::optional<TourOptions> TourOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The Kivora client driven by a script: the tour through every screen (with --storage "
                       "it uses and keeps DIR instead of a fresh folder), or the window signing in by "
                       "itself and reporting what it does."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    ShellOptions::addOptions(parser);
    const QCommandLineOption tourOption(
        QStringLiteral("tour"),
        QStringLiteral("Walk through the client offscreen and write a picture of every step into DIR."),
        QStringLiteral("DIR"));
    const QCommandLineOption phoneOption(
        QStringLiteral("phone"), QStringLiteral("Phone number the tour signs in with."), QStringLiteral("P"));
    const QCommandLineOption pinOption(QStringLiteral("pin"), QStringLiteral("PIN the tour signs in with."),
                                       QStringLiteral("N"));
    const QCommandLineOption awaitPushOption(
        QStringLiteral("await-push"),
        QStringLiteral("The tour's push step waits up to SECONDS for a message through the push channel "
                       "instead of dispatching one itself."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption signInOption(
        QStringLiteral("sign-in"),
        QStringLiteral(
            "Sign in with PHONE and PIN once the login screen shows after start (not with --tour)."),
        QStringLiteral("PHONE:PIN"));
    const QCommandLineOption reportStateOption(
        QStringLiteral("report-state"),
        QStringLiteral("Print a line on standard output at every change of the client's state "
                       "(screen, start-up or catalogue download running, sign-in running)."));
    const QCommandLineOption reportFirstFrameOption(
        QStringLiteral("report-first-frame"),
        QStringLiteral("Print a line on standard output once the first frame after the splash has been "
                       "drawn (the screen it shows, the rows of the discount list)."));
    parser.addOptions({tourOption, phoneOption, pinOption, awaitPushOption, signInOption, reportStateOption,
                       reportFirstFrameOption});
    // parse() reports a bad command line through its return value, where process() would print and
    // exit by itself. The price is that help and version have to be handled by hand below.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // showHelp() and showVersion() end the process, so nothing after them runs. They come ahead of
    // the other checks so that --help still answers when the remaining arguments would be refused.
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }

    TourOptions options;
    std::optional<ShellOptions> client = ShellOptions::read(parser, error);
    if (!client)
        return std::nullopt;
    options.client = *client;
    options.tourDir = parser.value(tourOption);
    options.phoneNumber = parser.value(phoneOption);
    options.pin = parser.value(pinOption);
    // tour() depends on tourDir, so this check has to follow the assignments above. It looks at
    // isSet() rather than at the values, so an option given with an empty value is refused as
    // well.
    if (!options.tour() && (parser.isSet(phoneOption) || parser.isSet(pinOption))) {
        *error = QStringLiteral("--phone and --pin belong to --tour");
        return std::nullopt;
    }
    if (parser.isSet(awaitPushOption)) {
        // toInt() clears ok for text that is not a whole number or does not fit an int, so "abc"
        // and "1.5" fail there, while "0" and "3601" convert and fail the range test. Both 1 and
        // 3600 are accepted.
        bool ok = false;
        const int seconds = parser.value(awaitPushOption).toInt(&ok);
        if (!ok || seconds < 1 || seconds > 3600) {
            *error = QStringLiteral("--await-push takes seconds from 1 to 3600");
            return std::nullopt;
        }
        if (!options.tour()) {
            *error = QStringLiteral("--await-push belongs to --tour");
            return std::nullopt;
        }
        options.awaitPushSeconds = seconds;
    }
    if (parser.isSet(signInOption)) {
        // The anchors make the whole value match: "+4912345:1234" gives "+4912345" and "1234",
        // with the plus sign kept in the phone number. A value with spaces or without the colon
        // does not match. The expression is static, so it is built only once.
        static const QRegularExpression credentials(QStringLiteral("^(\\+?\\d{1,15}):(\\d{1,12})$"));
        const QRegularExpressionMatch match = credentials.match(parser.value(signInOption));
        if (!match.hasMatch() || options.tour()) {
            *error = QStringLiteral("--sign-in takes PHONE:PIN in digits, and not with --tour");
            return std::nullopt;
        }
        options.signInPhoneNumber = match.captured(1);
        options.signInPin = match.captured(2);
    }
    options.reportState = parser.isSet(reportStateOption);
    options.reportFirstFrame = parser.isSet(reportFirstFrameOption);
    if (options.reportFirstFrame && options.tour()) {
        *error = QStringLiteral("--report-first-frame does not go with --tour");
        return std::nullopt;
    }
    // Unequal flags mean exactly one of the two was given. Neither is fine: the tour then has its
    // own default member.
    if (parser.isSet(phoneOption) != parser.isSet(pinOption)) {
        *error = QStringLiteral("--phone and --pin go together");
        return std::nullopt;
    }
    return options;
}

// Starts at 1 to skip the program name. Comparing seven characters takes in the equals sign, so
// "--tour=pics" counts and "--tourist" does not.
bool TourOptions::asksForTour(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tour") == 0 || std::strncmp(argv[i], "--tour=", 7) == 0)
            return true;
    }
    return false;
}
