// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataFreshness.h"
#include "LocalDBQueries.h"
#include "TestDatabase.h"
#include "ThemeChoice.h"
#include "UiTexts.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString REFRESHED = QStringLiteral("Обновено:");
const QString STALE = QStringLiteral("Няма връзка.");

// The texts belong to the parent. The tests pass themselves, so the texts outlive the object under
// test that uses them.
UiTexts* texts(QObject* parent) {
    auto* t = new UiTexts(parent);
    t->setCurrentLang(
        {{QStringLiteral("refreshedTitle"), REFRESHED}, {QStringLiteral("storedCopyTitle"), STALE}});
    return t;
}
} // namespace

// What the lists say about their data's age, and the colour theme kept on the device.
class TestFreshnessAndTheme : public QObject {
    Q_OBJECT

private slots:
    // The expected lines hold clock times in UTC, so the zone is fixed before any test formats a
    // stamp.
    void initTestCase() { qputenv("TZ", "UTC"); }

    // Each list has its own table's stamp; a failed update says so before the time of the
    // stored copy, or alone when nothing was ever stored.
    void linesFromTheStamps_data() {
        QTest::addColumn<bool>("updateOk");
        QTest::addColumn<QStringList>("lines"); // all, personal, history
        const QString mass = REFRESHED + QStringLiteral(" 2026-12-23 20:15");
        const QString history = REFRESHED + QStringLiteral(" 2026-12-22 08:00");
        // The personal list gets no stamp in this test, so after a good update it has nothing to
        // say and its line is empty.
        QTest::newRow("updated") << true << QStringList{mass, QString(), history};
        // With a stamp the line is the notice, a space and the usual line; the personal list shows
        // the notice alone.
        QTest::newRow("update failed")
            << false
            << QStringList{STALE + QLatin1Char(' ') + mass, STALE, STALE + QLatin1Char(' ') + history};
    }
    void linesFromTheStamps() {
        QFETCH(bool, updateOk);
        QFETCH(QStringList, lines);
        TestDatabase db;
        DataFreshness freshness(db.context(), texts(this));
        QCOMPARE(freshness.allDiscounts(), QString()); // nothing stamped yet
        // Stamps are whole seconds since 1970, one row for each table name. The personal list's
        // row is left out on purpose, to cover a list that was never stored.
        QVERIFY(db.insert(LocalDBQueries::insertReplace(),
                          {{{QStringLiteral("db_tbl_name"), QStringLiteral("mass_discounts")},
                            {QStringLiteral("last_update"), 1798056900}}, // 2026-12-23 20:15 UTC
                           {{QStringLiteral("db_tbl_name"), QStringLiteral("history")},
                            {QStringLiteral("last_update"), 1797926400}}})); // 2026-12-22 08:00 UTC
        QSignalSpy changed(&freshness, &DataFreshness::changed);
        // The object was built before the rows were inserted, so it has to read them now; the
        // outcome of the update is a separate input and decides only about the notice.
        freshness.read();
        freshness.updateEnded(updateOk);
        QCOMPARE((QStringList{freshness.allDiscounts(), freshness.smsDiscounts(), freshness.salesHistory()}),
                 lines);
        QCOMPARE(freshness.stale(), !updateOk);
        // Reading and ending the update may each report a change, so only the least number is
        // fixed.
        QVERIFY(changed.size() >= 1);

        // The next update that succeeds clears the notice.
        freshness.updateEnded(true);
        QVERIFY(!freshness.stale());
        // The personal line is the telling one, since it consisted of the notice and nothing else.
        QVERIFY(!freshness.smsDiscounts().contains(STALE));
    }

    void themeKeptOnTheDevice_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("choice");
        QTest::newRow("nothing kept: the system's") << QByteArray() << int(ThemeChoice::System);
        QTest::newRow("dark kept") << QByteArray("[General]\ntheme=dark\n") << int(ThemeChoice::Dark);
        QTest::newRow("light kept") << QByteArray("[General]\ntheme=light\n") << int(ThemeChoice::Light);
        // A value that is none of the known names is treated like a missing one, not as an error.
        QTest::newRow("anything else: the system's")
            << QByteArray("[General]\ntheme=purple\n") << int(ThemeChoice::System);
        QTest::newRow("not a settings file") << QByteArray("\x01\x02\xff[[[") << int(ThemeChoice::System);
    }
    void themeKeptOnTheDevice() {
        QFETCH(QByteArray, stored);
        QFETCH(int, choice);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        // For the empty row no file is made at all, so both the reading and the later saving have
        // to cope with a missing file.
        if (!stored.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(stored);
        }
        ThemeChoice theme(file, nullptr);
        QCOMPARE(theme.choice(), choice);

        // The member's choice is kept (for the owner only); the command line's is not.
        theme.choose(ThemeChoice::Dark);
        QCOMPARE(theme.materialTheme(), int(ThemeChoice::Dark));
        // Masks out the read bits of group and others; the result must be empty, so neither may
        // read the member's settings.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Light is chosen to differ from the stored Dark, so the next two checks can tell the
        // value in use from the value in the file.
        theme.override(ThemeChoice::Light);
        QCOMPARE(theme.choice(), int(ThemeChoice::Light));
        // A second object on the same file sees only what was written, which shows that the
        // override stayed in memory.
        QCOMPARE(ThemeChoice(file, nullptr).choice(), int(ThemeChoice::Dark));
        // A number outside the enumeration is ignored, and the override stays in force.
        theme.choose(7); // no such theme
        QCOMPARE(theme.choice(), int(ThemeChoice::Light));
    }

    // Dark and light hold whatever the system's palette; the system's choice reads the
    // palette as the Material style does (light window text: dark) and follows its changes.
    void darkFromTheChoiceAndThePalette_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QColor>("windowText");
        QTest::addColumn<bool>("dark");
        const QColor black(Qt::black), white(Qt::white);
        QTest::newRow("system, dark text") << int(ThemeChoice::System) << black << false;
        QTest::newRow("system, white text") << int(ThemeChoice::System) << white << true;
        // The turning point lies between the two greys: 0xC0 has a lightness of 192 and counts as
        // light text, 0x80 has 128 and does not.
        QTest::newRow("system, light grey text") << int(ThemeChoice::System) << QColor(0xC0C0C0) << true;
        QTest::newRow("system, mid grey text") << int(ThemeChoice::System) << QColor(0x808080) << false;
        // Yellow looks bright, but its HSL lightness is the mean of its highest and lowest
        // channel, about half of 255, so it does not count as light. A measure weighted by
        // perceived brightness would say otherwise.
        QTest::newRow("system, yellow text") << int(ThemeChoice::System) << QColor(0xFFFF00) << false;
        QTest::newRow("light, white text") << int(ThemeChoice::Light) << white << false;
        QTest::newRow("dark, dark text") << int(ThemeChoice::Dark) << black << true;
    }
    void darkFromTheChoiceAndThePalette() {
        QFETCH(int, choice);
        QFETCH(QColor, windowText);
        QFETCH(bool, dark);
        const QPalette platform = QGuiApplication::palette();
        // The checks below start from a light palette; on a dark one the system's choice would be
        // dark before anything was changed.
        QVERIFY2(platform.color(QPalette::WindowText).lightness() < 128,
                 "the platform's palette is not light");
        // A failed check returns early, so the palette is restored by a guard. Otherwise the next
        // row would start from this row's colours.
        const auto restore = qScopeGuard([&platform] { QGuiApplication::setPalette(platform); });

        ThemeChoice theme(QString(), nullptr);
        theme.override(ThemeChoice::Choice(choice));
        QCOMPARE(theme.dark(), choice == ThemeChoice::Dark);
        // Attached after the override, so a change made by the override itself is not counted.
        QSignalSpy changed(&theme, &ThemeChoice::darkChanged);
        QPalette palette = platform;
        palette.setColor(QPalette::WindowText, windowText);
        QGuiApplication::setPalette(palette);
        QCOMPARE(theme.dark(), dark);
        // A signal is due only if the palette turns the result. System with white text goes from
        // light to dark and gives 1; Light with white text and Dark with black text stay as they
        // were and give 0.
        const int flips = dark != (choice == ThemeChoice::Dark) ? 1 : 0;
        QCOMPARE(changed.count(), flips);
        // One made while the palette is so reads it at once.
        ThemeChoice later(QString(), nullptr);
        later.override(ThemeChoice::Choice(choice));
        QCOMPARE(later.dark(), dark);

        // The member's choice changes it as well, once.
        theme.choose(dark ? ThemeChoice::Light : ThemeChoice::Dark);
        QCOMPARE(theme.dark(), !dark);
        QCOMPARE(changed.count(), flips + 1);
    }
};

QTEST_MAIN(TestFreshnessAndTheme)
#include "tst_freshnessandtheme.moc"
