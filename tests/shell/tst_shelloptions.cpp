/*
 * Checks the command line parser and two pieces of plain logic, the choice of a device profile and
 * the recognition of swipes, without opening a window. Rows of arguments go through
 * ShellOptions::parse, which gives either the options or nothing plus an error text; a refused
 * line must come with a text. The deviceProfile rows take the parsed options one step further,
 * into DeviceProfile::choose, together with the primary screen. That screen exists only because
 * QTEST_MAIN creates the application object first.
 */
#include "DeviceProfile.h"
#include "ShellOptions.h"
#include "SwipeRecognizer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestShellOptions : public QObject {
    Q_OBJECT

private slots:
    // In the rows that are not valid the last three columns are only fillers: parse() returns
    // before it compares them.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("dpi"); // 0: not given
        QTest::addColumn<QSize>("size"); // invalid: not given
        QTest::addColumn<QString>("tourDir");

        QTest::newRow("nothing") << QStringList{} << true << 0.0 << QSize() << QString();
        // The width comes first: "720x1280" is read as QSize(720, 1280).
        QTest::newRow("a device") << QStringList{QStringLiteral("--dpi"), QStringLiteral("320"),
                                                 QStringLiteral("--size"), QStringLiteral("720x1280")}
                                  << true << 320.0 << QSize(720, 1280) << QString();
        // Mixes "--tour=value" with values given as separate arguments; both spellings are
        // accepted. The phone number and PIN are not compared, only allowed beside the tour.
        QTest::newRow("tour with sign-in")
            << QStringList{QStringLiteral("--tour=/tmp/t"), QStringLiteral("--phone"),
                           QStringLiteral("0888123456"), QStringLiteral("--pin"), QStringLiteral("1234")}
            << true << 0.0 << QSize() << QStringLiteral("/tmp/t");
        QTest::newRow("dpi not a number") << QStringList{QStringLiteral("--dpi"), QStringLiteral("high")}
                                          << false << 0.0 << QSize() << QString();
        // Zero is a number, yet it is refused, so a 0 in the dpi column can only mean that none
        // was given.
        QTest::newRow("dpi out of range") << QStringList{QStringLiteral("--dpi"), QStringLiteral("0")}
                                          << false << 0.0 << QSize() << QString();
        QTest::newRow("size without height") << QStringList{QStringLiteral("--size"), QStringLiteral("720")}
                                             << false << 0.0 << QSize() << QString();
        // Well formed but refused for its size. The limit lies above this and no higher than
        // 320x480, which a deviceProfile row accepts.
        QTest::newRow("size too small") << QStringList{QStringLiteral("--size"), QStringLiteral("20x30")}
                                        << false << 0.0 << QSize() << QString();
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--fullscreen")} << false << 0.0 << QSize() << QString();
        QTest::newRow("stray argument")
            << QStringList{QStringLiteral("file.txt")} << false << 0.0 << QSize() << QString();
        // A phone number and PIN belong to the tour: the pair is refused without it, and in the
        // next row the number is refused without its PIN.
        QTest::newRow("phone without tour") << QStringList{QStringLiteral("--phone"), QStringLiteral("1"),
                                                           QStringLiteral("--pin"), QStringLiteral("2")}
                                            << false << 0.0 << QSize() << QString();
        QTest::newRow("phone without pin") << QStringList{QStringLiteral("--tour"), QStringLiteral("/tmp/t"),
                                                          QStringLiteral("--phone"), QStringLiteral("1")}
                                           << false << 0.0 << QSize() << QString();
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(double, dpi);
        QFETCH(QSize, size);
        QFETCH(QString, tourDir);

        QString error;
        // The program's name goes first, as in argv, so the row's own arguments start at the
        // second place.
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        // An option that was not given holds no value; value_or turns that into the 0 or the
        // invalid QSize of the row.
        QCOMPARE(options->dpi.value_or(0), dpi);
        QCOMPARE(options->size.value_or(QSize()), size);
        QCOMPARE(options->tourDir, tourDir);
        // tour() has to agree with the directory: false in the row without arguments, true with
        // "/tmp/t".
        QCOMPARE(options->tour(), !tourDir.isEmpty());
    }

    void theme_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("theme");
        // Without the option the theme stays empty, which differs from "system" given by name.
        QTest::newRow("not given") << QStringList{} << true << QString();
        for (const char* name : {"light", "dark", "system"})
            QTest::newRow(name) << QStringList{QStringLiteral("--theme"), QLatin1String(name)} << true
                                << QString(QLatin1String(name));
        QTest::newRow("with the tour")
            << QStringList{QStringLiteral("--tour=/tmp/t"), QStringLiteral("--theme=dark")} << true
            << QStringLiteral("dark");
        // The names are matched by case: "dark" passes, "Dark" does not.
        QTest::newRow("another name")
            << QStringList{QStringLiteral("--theme"), QStringLiteral("Dark")} << false << QString();
        // An empty value is an error, so an empty theme in the result can only mean that the
        // option was left out.
        QTest::newRow("empty") << QStringList{QStringLiteral("--theme=")} << false << QString();
    }
    void theme() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, theme);
        QString error;
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        // A refused line has no options to read; what is checked then is the error text.
        if (options)
            QCOMPARE(options->theme, theme);
        else
            QVERIFY(!error.isEmpty());
    }

    void storageAndAwaitPush_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("storageDir");
        QTest::addColumn<int>("awaitPush"); // 0: not given

        const QString tour = QStringLiteral("--tour=/tmp/t");
        // The storage directory is accepted with the tour and without it, unlike the wait for a
        // push below.
        QTest::newRow("storage for the window")
            << QStringList{QStringLiteral("--storage"), QStringLiteral("/tmp/s")} << true
            << QStringLiteral("/tmp/s") << 0;
        QTest::newRow("storage for the tour")
            << QStringList{tour, QStringLiteral("--storage=/tmp/s")} << true << QStringLiteral("/tmp/s") << 0;
        // Refused instead of being taken as no directory given.
        QTest::newRow("storage empty")
            << QStringList{QStringLiteral("--storage=")} << false << QString() << 0;
        QTest::newRow("await push") << QStringList{tour, QStringLiteral("--await-push"), QStringLiteral("30")}
                                    << true << QString() << 30;
        // Waiting for a push makes sense to the parser only as part of a tour; the same 30 is
        // accepted in the row above.
        QTest::newRow("await push without tour")
            << QStringList{QStringLiteral("--await-push"), QStringLiteral("30")} << false << QString() << 0;
        QTest::newRow("await push not a number")
            << QStringList{tour, QStringLiteral("--await-push"), QStringLiteral("soon")} << false << QString()
            << 0;
        // With zero refused, value_or(0) in the test cannot mix up a given time with a missing
        // one.
        QTest::newRow("await push of no time")
            << QStringList{tour, QStringLiteral("--await-push"), QStringLiteral("0")} << false << QString()
            << 0;
    }

    void storageAndAwaitPush() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, storageDir);
        QFETCH(int, awaitPush);

        QString error;
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(options->storageDir, storageDir);
        QCOMPARE(options->awaitPushSeconds.value_or(0), awaitPush);
    }

    void scriptedStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("phoneNumber");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("reportState");
        QTest::addColumn<bool>("reportFirstFrame");
        // The single value is split at the colon: "888123456:1234" gives the number 888123456 and
        // the PIN 1234.
        QTest::newRow("sign-in and report")
            << QStringList{QStringLiteral("--sign-in"), QStringLiteral("888123456:1234"),
                           QStringLiteral("--report-state")}
            << true << QStringLiteral("888123456") << QStringLiteral("1234") << true << false;
        // Reporting needs no sign-in; the number and PIN then stay empty.
        QTest::newRow("report alone") << QStringList{QStringLiteral("--report-state")} << true << QString()
                                      << QString() << true << false;
        // A leading plus is allowed and kept in the number.
        QTest::newRow("sign-in with a plus")
            << QStringList{QStringLiteral("--sign-in=+359888123456:1234")} << true
            << QStringLiteral("+359888123456") << QStringLiteral("1234") << false << false;
        QTest::newRow("sign-in without a PIN")
            << QStringList{QStringLiteral("--sign-in"), QStringLiteral("888123456")} << false << QString()
            << QString() << false << false;
        // One letter in the PIN, "12a4", is enough to refuse the whole line.
        QTest::newRow("sign-in with letters")
            << QStringList{QStringLiteral("--sign-in"), QStringLiteral("888123456:12a4")} << false
            << QString() << QString() << false << false;
        // The tour has its own --phone and --pin, and does not combine with --sign-in.
        QTest::newRow("sign-in with the tour")
            << QStringList{QStringLiteral("--tour=/tmp/t"), QStringLiteral("--sign-in"),
                           QStringLiteral("888123456:1234")}
            << false << QString() << QString() << false << false;
        QTest::newRow("first frame") << QStringList{QStringLiteral("--report-first-frame"),
                                                    QStringLiteral("--storage=/tmp/s")}
                                     << true << QString() << QString() << false << true;
        // Refused with the tour, though the row above accepts it with a storage directory.
        QTest::newRow("first frame with the tour")
            << QStringList{QStringLiteral("--tour=/tmp/t"), QStringLiteral("--report-first-frame")} << false
            << QString() << QString() << false << false;
    }

    void scriptedStart() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, phoneNumber);
        QFETCH(QString, pin);
        QFETCH(bool, reportState);
        QFETCH(bool, reportFirstFrame);
        QString error;
        const auto options = ShellOptions::parse(QStringList{QStringLiteral("kivora")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(options->signInPhoneNumber, phoneNumber);
        QCOMPARE(options->signInPin, pin);
        QCOMPARE(options->reportState, reportState);
        QCOMPARE(options->reportFirstFrame, reportFirstFrame);
    }

    // These two functions take argc and argv directly, so they can be asked before there is an
    // application object to hold the arguments.
    void asksForTourBeforeTheApplicationExists() {
        // argv wants writable char pointers, which string literals do not give. The byte arrays
        // own the memory and must outlive the pointer arrays below.
        QByteArray program("kivora"), tour("--tour"), tourWithValue("--tour=/x"), other("--tourist");
        char* withTour[] = {program.data(), tour.data()};
        char* withValue[] = {program.data(), tourWithValue.data()};
        char* without[] = {program.data(), other.data()};
        QVERIFY(ShellOptions::asksForTour(2, withTour));
        QVERIFY(ShellOptions::asksForTour(2, withValue));
        // "--tourist" begins with "--tour" but is another word: only the exact name, or the name
        // followed by "=", counts.
        QVERIFY(!ShellOptions::asksForTour(2, without));

        QByteArray version("--version"), help("-h");
        char* withVersion[] = {program.data(), tour.data(), version.data()};
        char* withHelp[] = {program.data(), help.data()};
        // --version counts wherever it stands, here behind --tour; the tour alone does not make a
        // run that only prints.
        QVERIFY(ShellOptions::onlyPrints(3, withVersion));
        QVERIFY(ShellOptions::onlyPrints(2, withHelp));
        QVERIFY(!ShellOptions::onlyPrints(2, withTour));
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
        // No size is given, so the window is the default 480 by 800 and the class follows from the
        // 240 dpi.
        QTest::newRow("240 by density alone, default window")
            << QStringList{QStringLiteral("--dpi"), QStringLiteral("240")} << QSize(480, 800) << 240;
        // 180 dpi is nearer to 160 than to 240, yet the class is 240: the pixel size of 540 by 960
        // raises it. Changing the choice to go by density alone would break this row.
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
        // The options are dereferenced below, so a refused line has to stop the test here, with
        // the parser's text.
        QVERIFY2(options, qPrintable(error));
        const DeviceProfile profile = DeviceProfile::choose(*options, QGuiApplication::primaryScreen());
        QCOMPARE(profile.windowSize, window);
        QCOMPARE(profile.densityClass(), densityClass);
    }

    void withoutEmulationTheScreenDecides() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // Default options hold neither a density nor a size, so nothing is emulated.
        const DeviceProfile profile = DeviceProfile::choose(ShellOptions{}, screen);
        QCOMPARE(profile.windowSize, DeviceProfile::DEFAULT_WINDOW);
        QCOMPARE(profile.dpi, screen->physicalDotsPerInch());
        // QScreen::size() is in device-independent pixels, and the ratio turns it into real ones:
        // 1920x1080 at 2 gives 3840x2160. The product is made in QSizeF, so a ratio such as 1.5 is
        // rounded only at the end.
        QCOMPARE(profile.resolution, (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize());
    }

    // The expected offset is 1 for a swipe to the right, -1 to the left and 0 for no swipe. dx and
    // dy are the distance dragged, velocityX the sideways speed at the end.
    void swipe_data() {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("velocityX");
        QTest::addColumn<int>("offset");
        // A view 480 wide: a slow drag needs 72 pixels.
        QTest::newRow("slow drag rightwards") << 100.0 << 10.0 << 50.0 << 1;
        QTest::newRow("slow drag leftwards") << -100.0 << -5.0 << -50.0 << -1;
        // 50 pixels fall short of the 72, and a speed of 100 is too slow to count as a flick.
        QTest::newRow("slow and short") << 50.0 << 0.0 << 100.0 << 0;
        // Only 40 pixels, but at 900 the speed makes up for the missing distance.
        QTest::newRow("short flick") << -40.0 << 0.0 << -900.0 << -1;
        // The finger went 40 to the right and left the screen moving left; when the two signs
        // disagree, nothing moves.
        QTest::newRow("flick against the drag") << 40.0 << 0.0 << -900.0 << 0;
        // 100 pixels sideways would do, but 80 downwards is too much beside them. The first row
        // has the same 100 with only 10 and passes, so dy need not exceed dx to rule a swipe out.
        QTest::newRow("mostly vertical") << 100.0 << 80.0 << 0.0 << 0;
        // Speed alone is not enough: a flick needs some distance too, more than 5 pixels and at
        // most the 40 of the short flick.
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
