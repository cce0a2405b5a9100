// SPDX-License-Identifier: GPL-3.0-or-later
#include "TourOptions.h"

#include <QTest>

// Checks how TourOptions turns a command line into options, as tables of argument lists with the
// expected outcome. Each table row goes through one parse with the program name put in front. A
// refused row must leave no options and a non-empty error text, and the test then ends; an
// accepted row has its fields compared one by one. The tour and the scripted start have a table
// each, because the two may not be combined. The last test needs no parse: it puts a yes-or-no
// question to the raw argument array.
class TestTourOptions : public QObject {
    Q_OBJECT

private slots:
    void tour_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("tourDir");
        QTest::addColumn<QString>("phoneNumber");
        QTest::addColumn<int>("awaitPush"); // 0: not given

        const QString tour = QStringLiteral("--tour=/tmp/t");
        // An empty command line is valid. The directory stays empty, and that is what makes tour()
        // answer false further down.
        QTest::newRow("nothing: the window") << QStringList{} << true << QString() << QString() << 0;
        // The values here follow their options as separate arguments, while --tour carries its
        // value after an equals sign; both spellings have to work in one command line.
        QTest::newRow("tour with sign-in")
            << QStringList{tour, QStringLiteral("--phone"), QStringLiteral("0888123456"),
                           QStringLiteral("--pin"), QStringLiteral("1234")}
            << true << QStringLiteral("/tmp/t") << QStringLiteral("0888123456") << 0;
        // Phone and PIN are both present, so the missing tour is the one reason left for refusing
        // the row.
        QTest::newRow("phone without tour") << QStringList{QStringLiteral("--phone"), QStringLiteral("1"),
                                                           QStringLiteral("--pin"), QStringLiteral("2")}
                                            << false << QString() << QString() << 0;
        // The counterpart of the row above: the tour is there, but a phone number needs its PIN.
        QTest::newRow("phone without pin")
            << QStringList{tour, QStringLiteral("--phone"), QStringLiteral("1")} << false << QString()
            << QString() << 0;
        QTest::newRow("await push") << QStringList{tour, QStringLiteral("--await-push"), QStringLiteral("30")}
                                    << true << QStringLiteral("/tmp/t") << QString() << 30;
        QTest::newRow("await push without tour")
            << QStringList{QStringLiteral("--await-push"), QStringLiteral("30")} << false << QString()
            << QString() << 0;
        QTest::newRow("await push not a number")
            << QStringList{tour, QStringLiteral("--await-push"), QStringLiteral("soon")} << false << QString()
            << QString() << 0;
        // Zero is refused although it is a number. An accepted wait is therefore never 0, which
        // leaves 0 free in the awaitPush column to mean that none was given.
        QTest::newRow("await push of no time")
            << QStringList{tour, QStringLiteral("--await-push"), QStringLiteral("0")} << false << QString()
            << QString() << 0;
        // The client's own options go with either, checked as the client checks them.
        QTest::newRow("the client's options")
            << QStringList{tour, QStringLiteral("--storage=/tmp/s"), QStringLiteral("--theme=dark"),
                           QStringLiteral("--dpi=320")}
            << true << QStringLiteral("/tmp/t") << QString() << 0;
        // The row before accepts "dark", so the capital letter alone makes this value a bad one:
        // theme names are matched by case.
        QTest::newRow("a bad value of the client's")
            << QStringList{tour, QStringLiteral("--theme=Dark")} << false << QString() << QString() << 0;
        // This begins with the letters of --tour and must still count as unknown, not as the tour
        // with something after it.
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--tourist")} << false << QString() << QString() << 0;
    }

    void tour() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, tourDir);
        QFETCH(QString, phoneNumber);
        QFETCH(int, awaitPush);
        QString error;
        // The parser expects the whole argument list of a process, whose first entry is the
        // program name. Without the extra entry the first real option would stand in that place.
        const auto options =
            TourOptions::parse(QStringList{QStringLiteral("kivora-tour")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        // The return is needed: the optional is empty here and must not be read. The remaining
        // columns of a refused row are fillers that nothing compares.
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(options->tourDir, tourDir);
        QCOMPARE(options->tour(), !tourDir.isEmpty());
        QCOMPARE(options->phoneNumber, phoneNumber);
        // The field is an optional number, so an absent one becomes 0 to match the column, and
        // "--await-push 30" gives 30.
        QCOMPARE(options->awaitPushSeconds.value_or(0), awaitPush);
    }

    void clientOptionsReachTheClient() {
        QString error;
        const auto options =
            TourOptions::parse({QStringLiteral("kivora-tour"), QStringLiteral("--tour=/tmp/t"),
                                QStringLiteral("--storage=/tmp/s"), QStringLiteral("--theme=dark"),
                                QStringLiteral("--size=720x1280")},
                               &error);
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->client.storageDir, QStringLiteral("/tmp/s"));
        QCOMPARE(options->client.theme, QStringLiteral("dark"));
        // The fallback is an invalid size of -1 by -1, so a lost option shows up as a failed
        // comparison rather than a read of an empty optional. Width comes first: 720x1280 is 720
        // wide.
        QCOMPARE(options->client.size.value_or(QSize()), QSize(720, 1280));
    }

    void scriptedStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("phoneNumber");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("reportState");
        QTest::addColumn<bool>("reportFirstFrame");
        // The single value is cut at the colon: "888123456:1234" becomes the number 888123456 and
        // the PIN 1234.
        QTest::newRow("sign-in and report")
            << QStringList{QStringLiteral("--sign-in"), QStringLiteral("888123456:1234"),
                           QStringLiteral("--report-state")}
            << true << QStringLiteral("888123456") << QStringLiteral("1234") << true << false;
        QTest::newRow("report alone") << QStringList{QStringLiteral("--report-state")} << true << QString()
                                      << QString() << true << false;
        // The plus sign belongs to the number and has to come through unchanged. The report
        // columns are false because signing in does not switch a report on.
        QTest::newRow("sign-in with a plus")
            << QStringList{QStringLiteral("--sign-in=+359888123456:1234")} << true
            << QStringLiteral("+359888123456") << QStringLiteral("1234") << false << false;
        QTest::newRow("sign-in without a PIN")
            << QStringList{QStringLiteral("--sign-in"), QStringLiteral("888123456")} << false << QString()
            << QString() << false << false;
        // The number and the colon are fine here; the letter inside the PIN is enough to refuse
        // the whole option.
        QTest::newRow("sign-in with letters")
            << QStringList{QStringLiteral("--sign-in"), QStringLiteral("888123456:12a4")} << false
            << QString() << QString() << false << false;
        // The same pair is accepted in the first row, so it is the tour beside it that makes this
        // one invalid.
        QTest::newRow("sign-in with the tour")
            << QStringList{QStringLiteral("--tour=/tmp/t"), QStringLiteral("--sign-in"),
                           QStringLiteral("888123456:1234")}
            << false << QString() << QString() << false << false;
        QTest::newRow("first frame") << QStringList{QStringLiteral("--report-first-frame"),
                                                    QStringLiteral("--storage=/tmp/s")}
                                     << true << QString() << QString() << false << true;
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
        const auto options =
            TourOptions::parse(QStringList{QStringLiteral("kivora-tour")} + arguments, &error);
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

    void asksForTourBeforeTheApplicationExists() {
        // The array entries must be writable char pointers, as in main, so the text is held in
        // byte arrays that outlive the calls.
        QByteArray program("kivora-tour"), tour("--tour"), tourWithValue("--tour=/x"), other("--tourist");
        char* withTour[] = {program.data(), tour.data()};
        char* withValue[] = {program.data(), tourWithValue.data()};
        char* without[] = {program.data(), other.data()};
        QVERIFY(TourOptions::asksForTour(2, withTour));
        QVERIFY(TourOptions::asksForTour(2, withValue));
        // Both "--tour" and "--tour=/x" count as asking, but a longer word with the same beginning
        // does not. The count of 2 includes the program name.
        QVERIFY(!TourOptions::asksForTour(2, without));
    }
};

QTEST_MAIN(TestTourOptions)
#include "tst_touroptions.moc"
