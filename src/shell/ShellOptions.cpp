// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstring>

namespace {
// Reads a size such as 1080x1920 into a width of 1080 and a height of 1920. A capital X works as
// well; signs, spaces and fractions do not match. Five digits hold a side to 99999, so toInt()
// cannot overflow.
std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // Both sides must reach the minimum: 99x500 is turned down just like malformed text, and
    // read() has one message for both.
    if (size.width() < 100 || size.height() < 100)
        return std::nullopt;
    return size;
}
} // namespace

// Every failure writes through error without checking it, so the caller must pass a real string.
// It is left untouched on success.
std::optional<ShellOptions> ShellOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Kivora client."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    addOptions(parser);
    // parse() reports a bad command line by its return value, where process() would end the
    // program, so the caller decides how to show the text.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Looked at before the values are read, so --help still prints beside a --dpi that read()
    // would refuse. Neither showHelp() nor showVersion() returns.
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    return read(parser, error);
}

// An option with a value name (D, WxH, DIR) needs a value; --allow-core-dumps has none and is a
// plain flag. The names are spelled again in read(), emulateDensity() and allowsCoreDumps(), so a
// rename must reach those too.
void ShellOptions::addOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {QStringLiteral("dpi"), QStringLiteral("Emulate a screen of D dots per inch."), QStringLiteral("D")},
        {QStringLiteral("size"),
         QStringLiteral("Emulate a screen of W x H pixels; the window takes that size."),
         QStringLiteral("WxH")},
        {QStringLiteral("storage"),
         QStringLiteral("Keep the working database, the picture cache and the push registration in DIR."),
         QStringLiteral("DIR")},
        {QStringLiteral("theme"),
         QStringLiteral("Colour theme for this run: light, dark or system (the member's choice is kept)."),
         QStringLiteral("light|dark|system")},
        {QStringLiteral("allow-core-dumps"),
         QStringLiteral("For developers: let a crash write a core file (it holds the database key and the "
                        "member's data).")},
    });
}

// An option that was not given leaves its field empty, which is how a caller tells it from one
// that was. The first bad value ends the reading.
std::optional<ShellOptions> ShellOptions::read(const QCommandLineParser& parser, QString* error) {
    ShellOptions options;
    if (parser.isSet(QStringLiteral("dpi"))) {
        bool ok = false;
        const double dpi = parser.value(QStringLiteral("dpi")).toDouble(&ok);
        // emulateDensity() tests the same limits on the raw arguments; change both together.
        if (!ok || dpi < 50 || dpi > 1000) {
            *error = QStringLiteral("--dpi takes dots per inch between 50 and 1000");
            return std::nullopt;
        }
        options.dpi = dpi;
    }
    if (parser.isSet(QStringLiteral("size"))) {
        options.size = parseSize(parser.value(QStringLiteral("size")));
        if (!options.size) {
            *error = QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each at least 100");
            return std::nullopt;
        }
    }
    if (parser.isSet(QStringLiteral("storage"))) {
        options.storageDir = parser.value(QStringLiteral("storage"));
        // An empty folder, as in --storage=, is refused because an empty storageDir already means
        // that the option was not given.
        if (options.storageDir.isEmpty()) {
            *error = QStringLiteral("--storage takes a folder");
            return std::nullopt;
        }
    }
    if (parser.isSet(QStringLiteral("theme"))) {
        options.theme = parser.value(QStringLiteral("theme"));
        static const QStringList themes{QStringLiteral("light"), QStringLiteral("dark"),
                                        QStringLiteral("system")};
        if (!themes.contains(options.theme)) {
            *error = QStringLiteral("--theme takes light, dark or system");
            return std::nullopt;
        }
    }
    return options;
}

// Scans the raw arguments, since no parser has run this early. Both --dpi 320 and --dpi=320 are
// understood; a last --dpi with nothing after it is passed over.
void ShellOptions::emulateDensity(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        QByteArray value;
        if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc)
            value = argv[i + 1];
        else if (std::strncmp(argv[i], "--dpi=", 6) == 0)
            value = argv[i] + 6;
        else
            continue;
        bool ok = false;
        // 320 gives a scale factor of 320 / 160 = 2, and 240 gives 1.5.
        const double dpi = value.toDouble(&ok);
        // A bad value is reported by parse(), once the application exists.
        if (ok && dpi >= 50 && dpi <= 1000)
            qputenv("QT_SCALE_FACTOR", QByteArray::number(dpi / 160.0, 'g', 6));
        return;
    }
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
