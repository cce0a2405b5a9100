// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceProfile.h"
#include "ShellOptions.h"
#include "SwipeRecognizer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// Checks the command line, the device profile chosen from it and the swipe rule, without opening a
// window. Argument rows go through ShellOptions::parse, which gives either options or an error
// text; the profile tests pass the parsed options on to DeviceProfile::choose together with the
// primary screen. The swipe rows need neither, as they call a function of plain numbers.
class TestShellOptions : public QObject {
    Q_OBJECT

private slots:
    // The placeholders 0.0 and QSize() match the fallbacks that parse() uses for absent options.
    // In the invalid rows they are not compared, since the test ends once it has seen an error
    // text.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("dpi"); // 0: not given
        QTest::addColumn<QSize>("size"); // invalid: not given

        QTest::newRow("nothing") << QStringList{} << true << 0.0 << QSize();
        QTest::newRow("a device") << QStringList{QStringLiteral("--dpi"), QStringLiteral("320"),
                                                 QStringLiteral("--size"), QStringLiteral("720x1280")}
                                  << true << 320.0 << QSize(720, 1280);
        QTest::newRow("dpi not a number")
            << QStringList{QStringLiteral("--dpi"), QStringLiteral("high")} << false << 0.0 << QSize();
        // Zero reads as a number, so this row reaches the range check that "high" in the row
        // before does not.
        QTest::newRow("dpi out of range")
            << QStringList{QStringLiteral("--dpi"), QStringLiteral("0")} << false << 0.0 << QSize();
        QTest::newRow("size without height")
            << QStringList{QStringLiteral("--size"), QStringLiteral("720")} << false << 0.0 << QSize();
        QTest::newRow("size too small")
            << QStringList{QStringLiteral("--size"), QStringLiteral("20x30")} << false << 0.0 << QSize();
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--fullscreen")} << false << 0.0 << QSize();
        QTest::newRow("stray argument") << QStringList{QStringLiteral("file.txt")} << false << 0.0 << QSize();
        // The scripted parts belong to kivora-tour.
        QTest::newRow("tour") << QStringList{QStringLiteral("--tour=/tmp/t")} << false << 0.0 << QSize();
        QTest::newRow("sign-in") << QStringList{QStringLiteral("--sign-in=888123456:1234")} << false << 0.0
                                 << QSize();
        QTest::newRow("report state")
            << QStringList{QStringLiteral("--report-state")} << false << 0.0 << QSize();
        QTest::newRow("report first frame")
            << QStringList{QStringLiteral("--report-first-frame")} << false << 0.0 << QSize();
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(double, dpi);
        QFETCH(QSize, size);

        QString error;
        // The list begins with the program's name, as an application's arguments do; without it
        // the first option would stand in that place.
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        // An absent option stays an empty optional, so "not given" can be told from a given value.
        // For the device row, "320" arrives as 320.0 and "720x1280" as QSize(720, 1280).
        QCOMPARE(options->dpi.value_or(0), dpi);
        QCOMPARE(options->size.value_or(QSize()), size);
    }

    // A theme left out is valid and gives an empty string, but an empty value given with
    // "--theme=" is an error. Names are matched by case: "dark" is accepted, "Dark" is not.
    void theme_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("theme");
        QTest::newRow("not given") << QStringList{} << true << QString();
        for (const char* name : {"light", "dark", "system"})
            QTest::newRow(name) << QStringList{QStringLiteral("--theme"), QLatin1String(name)} << true
                                << QString(QLatin1String(name));
        QTest::newRow("another name")
            << QStringList{QStringLiteral("--theme"), QStringLiteral("Dark")} << false << QString();
        QTest::newRow("empty") << QStringList{QStringLiteral("--theme=")} << false << QString();
    }
    void theme() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, theme);
        QString error;
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (options)
            QCOMPARE(options->theme, theme);
        else
            QVERIFY(!error.isEmpty());
    }

    void storage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("storageDir");
        QTest::newRow("a folder") << QStringList{QStringLiteral("--storage"), QStringLiteral("/tmp/s")}
                                  << true << QStringLiteral("/tmp/s");
        // An empty folder name is refused rather than treated as if the option were absent.
        QTest::newRow("empty") << QStringList{QStringLiteral("--storage=")} << false << QString();
    }

    void storage() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, storageDir);
        QString error;
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (options)
            QCOMPARE(options->storageDir, storageDir);
        else
            QVERIFY(!error.isEmpty());
    }

    // The check works on the raw argument array because it has to answer before an application
    // object exists. The counts include the program's name, and "--version" must be found even
    // behind another option.
    void onlyPrintsBeforeTheApplicationExists() {
        QByteArray program("kivora"), storage("--storage=/x"), version("--version"), help("-h");
        // The arrays point into the byte arrays above, which own the text and must outlive them.
        char* withVersion[] = {program.data(), storage.data(), version.data()};
        char* withHelp[] = {program.data(), help.data()};
        char* without[] = {program.data(), storage.data()};
        QVERIFY(ShellOptions::onlyPrints(3, withVersion));
        QVERIFY(ShellOptions::onlyPrints(2, withHelp));
        QVERIFY(!ShellOptions::onlyPrints(2, without));
    }

    // Emulation picks the class from the emulated device; what is not given comes from the
    // window (resolution) or the screen (density).
    void deviceProfile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("densityClass");
        QTest::newRow("320 phone") << QStringList{QStringLiteral("--dpi"), QStringLiteral("320"),
                                                  QStringLiteral("--size"), QStringLiteral("720x1280")}
                                   << QSize(720, 1280) << 320;
        // Density alone settles the class here, and the window falls back to 480 by 800.
        QTest::newRow("240 by density alone, default window")
            << QStringList{QStringLiteral("--dpi"), QStringLiteral("240")} << QSize(480, 800) << 240;
        // A density of 180 is below 240, so it is the 540 by 960 pixels that lift this device into
        // the 240 class.
        QTest::newRow("240 by a large phone's pixels")
            << QStringList{QStringLiteral("--dpi"), QStringLiteral("180"), QStringLiteral("--size"),
                           QStringLiteral("540x960")}
            << QSize(540, 960) << 240;
        QTest::newRow("160") << QStringList{QStringLiteral("--dpi"), QStringLiteral("160"),
                                            QStringLiteral("--size"), QStringLiteral("320x480")}
                             << QSize(320, 480) << 160;
    }

    void deviceProfile() {
        QFETCH(QStringList, arguments);
        QFETCH(QSize, window);
        QFETCH(int, densityClass);
        QString error;
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        // Has to come before the options are dereferenced below; a refused row stops here with the
        // parser's message.
        QVERIFY2(options, qPrintable(error));
        const DeviceProfile profile = DeviceProfile::choose(*options, QGuiApplication::primaryScreen());
        QCOMPARE(profile.windowSize, window);
        QCOMPARE(profile.densityClass(), densityClass);
    }

    // The expected values are computed from the screen the test runs on, so they hold on any
    // display. At a device-pixel ratio of 2, a window of 480 by 800 has a resolution of 960 by
    // 1600.
    void withoutEmulationTheScreenDecides() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const DeviceProfile profile = DeviceProfile::choose(ShellOptions{}, screen);
        QCOMPARE(profile.windowSize, DeviceProfile::DEFAULT_WINDOW);
        QCOMPARE(profile.dpi,
                 DeviceProfile::effectiveDensity(screen->logicalDotsPerInch(), screen->devicePixelRatio()));
        QCOMPARE(profile.resolution,
                 (QSizeF(DeviceProfile::DEFAULT_WINDOW) * screen->devicePixelRatio()).toSize());
    }

    // The offset is 1 for a swipe to the right, -1 for one to the left and 0 when the movement
    // does not count.
    void swipe_data() {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("velocityX");
        QTest::addColumn<int>("offset");
        // A view 480 wide: a slow drag needs 72 pixels.
        QTest::newRow("slow drag rightwards") << 100.0 << 10.0 << 50.0 << 1;
        QTest::newRow("slow drag leftwards") << -100.0 << -5.0 << -50.0 << -1;
        // 50 pixels fall short of the 72, and a velocity of 100 is too slow to count as a flick.
        QTest::newRow("slow and short") << 50.0 << 0.0 << 100.0 << 0;
        // Only 40 pixels, but the speed makes up for the distance.
        QTest::newRow("short flick") << -40.0 << 0.0 << -900.0 << -1;
        // The same distance and speed as the flick above, but drag and velocity have opposite
        // signs, so neither direction wins.
        QTest::newRow("flick against the drag") << 40.0 << 0.0 << -900.0 << 0;
        // 100 pixels would be enough for a slow drag; the 80 pixels of vertical movement rule it
        // out.
        QTest::newRow("mostly vertical") << 100.0 << 80.0 << 0.0 << 0;
        // Speed alone is not enough: 5 pixels are too few even at 2000.
        QTest::newRow("a tap's jitter") << 5.0 << 2.0 << 2000.0 << 0;
    }

    void swipe() {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, velocityX);
        QFETCH(int, offset);
        QCOMPARE(SwipeRecognizer::offset(dx, dy, velocityX, 480), offset);
    }
};

QTEST_MAIN(TestShellOptions)
#include "tst_shelloptions.moc"
