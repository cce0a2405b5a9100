#include "ShellOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstring>

namespace {
std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() < 100 || size.height() < 100)
        return std::nullopt;
    return size;
}
} // namespace

std::optional<ShellOptions> ShellOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Kivora client."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption dpiOption(
        QStringLiteral("dpi"), QStringLiteral("Emulate a screen of D dots per inch."), QStringLiteral("D"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"),
        QStringLiteral("Emulate a screen of W x H pixels; the window takes that size."),
        QStringLiteral("WxH"));
    const QCommandLineOption tourOption(
        QStringLiteral("tour"),
        QStringLiteral("Walk through the client offscreen and write a picture of every step into DIR."),
        QStringLiteral("DIR"));
    const QCommandLineOption phoneOption(
        QStringLiteral("phone"), QStringLiteral("Phone number the tour signs in with."), QStringLiteral("P"));
    const QCommandLineOption pinOption(QStringLiteral("pin"), QStringLiteral("PIN the tour signs in with."),
                                       QStringLiteral("N"));
    const QCommandLineOption storageOption(
        QStringLiteral("storage"),
        QStringLiteral("Keep the working database, the picture cache and the push registration in DIR; "
                       "the tour then uses and keeps DIR instead of a fresh folder."),
        QStringLiteral("DIR"));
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
    const QCommandLineOption themeOption(
        QStringLiteral("theme"),
        QStringLiteral("Colour theme for this run: light, dark or system (the member's choice is kept)."),
        QStringLiteral("light|dark|system"));
    const QCommandLineOption coreDumpsOption(
        QStringLiteral("allow-core-dumps"),
        QStringLiteral("For developers: let a crash write a core file (it holds the database key and the "
                       "member's data)."));
    parser.addOptions({dpiOption, sizeOption, tourOption, phoneOption, pinOption, storageOption,
                       awaitPushOption, signInOption, reportStateOption, reportFirstFrameOption, themeOption,
                       coreDumpsOption});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }

    ShellOptions options;
    if (parser.isSet(dpiOption)) {
        bool ok = false;
        const double dpi = parser.value(dpiOption).toDouble(&ok);
        if (!ok || dpi < 50 || dpi > 1000) {
            *error = QStringLiteral("--dpi takes dots per inch between 50 and 1000");
            return std::nullopt;
        }
        options.dpi = dpi;
    }
    if (parser.isSet(sizeOption)) {
        options.size = parseSize(parser.value(sizeOption));
        if (!options.size) {
            *error = QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each at least 100");
            return std::nullopt;
        }
    }
    options.tourDir = parser.value(tourOption);
    options.phoneNumber = parser.value(phoneOption);
    options.pin = parser.value(pinOption);
    if (!options.tour() && (parser.isSet(phoneOption) || parser.isSet(pinOption))) {
        *error = QStringLiteral("--phone and --pin belong to --tour");
        return std::nullopt;
    }
    if (parser.isSet(storageOption)) {
        options.storageDir = parser.value(storageOption);
        if (options.storageDir.isEmpty()) {
            *error = QStringLiteral("--storage takes a folder");
            return std::nullopt;
        }
    }
    if (parser.isSet(awaitPushOption)) {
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
        static const QRegularExpression credentials(QStringLiteral("^(\\+?\\d{1,15}):(\\d{1,12})$"));
        const QRegularExpressionMatch match = credentials.match(parser.value(signInOption));
        if (!match.hasMatch() || options.tour()) {
            *error = QStringLiteral("--sign-in takes PHONE:PIN in digits, and not with --tour");
            return std::nullopt;
        }
        options.signInPhoneNumber = match.captured(1);
        options.signInPin = match.captured(2);
    }
    if (parser.isSet(themeOption)) {
        options.theme = parser.value(themeOption);
        static const QStringList themes{QStringLiteral("light"), QStringLiteral("dark"),
                                        QStringLiteral("system")};
        if (!themes.contains(options.theme)) {
            *error = QStringLiteral("--theme takes light, dark or system");
            return std::nullopt;
        }
    }
    options.reportState = parser.isSet(reportStateOption);
    options.reportFirstFrame = parser.isSet(reportFirstFrameOption);
    if (options.reportFirstFrame && options.tour()) {
        *error = QStringLiteral("--report-first-frame does not go with --tour");
        return std::nullopt;
    }
    if (parser.isSet(phoneOption) != parser.isSet(pinOption)) {
        *error = QStringLiteral("--phone and --pin go together");
        return std::nullopt;
    }
    return options;
}

bool ShellOptions::asksForTour(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tour") == 0 || std::strncmp(argv[i], "--tour=", 7) == 0)
            return true;
    }
    return false;
}

bool ShellOptions::allowsCoreDumps(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--allow-core-dumps") == 0)
            return true;
    }
    return false;
}

bool ShellOptions::onlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"--help", "-h", "--help-all", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}
