// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomPreloader.h"
#include "NavigationButtonBar.h"
#include "UiTexts.h"

#include <QSignalSpy>
#include <QTest>

// The tab bar and the loading overlay.
class TestNavigationBar : public QObject {
    Q_OBJECT

    static QHash<QString, QString> shippedTexts() {
        return {{QStringLiteral("tabNameMassDiscounts"), QStringLiteral("ВСИЧКИ")},
                {QStringLiteral("tabNamePersonalDiscounts"), QStringLiteral("ИНДИВИДУАЛНИ")},
                {QStringLiteral("tabNameSales"), QStringLiteral("ИСТОРИЯ")},
                {QStringLiteral("connecting"), QStringLiteral("Зареждане...")}};
    }

private slots:
    void height_data() {
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<int>("height");
        // In dp: the same in every class.
        QTest::newRow("320") << 320 << 48;
        QTest::newRow("240") << 240 << 48;
        QTest::newRow("160") << 160 << 48;
        QTest::newRow("any other") << 480 << 48;
    }

    void height() {
        QFETCH(int, densityClass);
        QFETCH(int, height);
        // The bar works without a text source; height and selection do not depend on one.
        NavigationButtonBar bar(nullptr);
        bar.setDensityClass(densityClass);
        QCOMPARE(bar.barHeight(), height);
    }

    void textsFollowTheLanguage() {
        UiTexts texts;
        NavigationButtonBar bar(&texts);
        CustomPreloader preloader(&texts);
        // Before a language is set the bar already has its three entries, only empty, so the
        // number of tabs does not wait for the texts.
        QCOMPARE(bar.items(), (QStringList{QString(), QString(), QString()}));
        QCOMPARE(preloader.loadingText(), QString());

        texts.setCurrentLang(shippedTexts());
        QCOMPARE(bar.items(), (QStringList{QStringLiteral("ВСИЧКИ"), QStringLiteral("ИНДИВИДУАЛНИ"),
                                           QStringLiteral("ИСТОРИЯ")}));
        QCOMPARE(preloader.loadingText(), QStringLiteral("Зареждане..."));

        // The second language differs in one key only, which shows that the bar reads the texts
        // again after a change and does not keep the first set.
        QHash<QString, QString> other = shippedTexts();
        other[QStringLiteral("tabNameSales")] = QStringLiteral("ПОКУПКИ");
        texts.setCurrentLang(other);
        QCOMPARE(bar.items().at(2), QStringLiteral("ПОКУПКИ"));
    }

    void selection_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("events");
        // A new bar starts on index 0, so this tap changes nothing and raises no event.
        QTest::newRow("selected tab") << QList<int>{0} << 0 << 0;
        QTest::newRow("another tab") << QList<int>{2} << 2 << 1;
        // The first tap moves from 0 to 1; the second finds 1 already selected, which leaves one
        // event.
        QTest::newRow("same tab twice") << QList<int>{1, 1} << 1 << 1;
        // -1 and 3 lie just outside the valid range of 0 to 2. Both are ignored and the selection
        // stays at 0.
        QTest::newRow("out of range") << QList<int>{-1, 3} << 0 << 0;
    }

    void selection() {
        QFETCH(QList<int>, taps);
        QFETCH(int, selected);
        QFETCH(int, events);
        NavigationButtonBar bar(nullptr);
        QSignalSpy change(&bar, &NavigationButtonBar::change);
        for (int tap : taps)
            bar.tap(tap);
        QCOMPARE(bar.selectedIndex(), selected);
        QCOMPARE(change.count(), events);
        // The event carries the old index and then the new one, so a tap on 2 gives {0, 2}. Rows
        // without events are skipped because there is no last entry to read.
        if (events)
            QCOMPARE(change.last(), (QVariantList{0, selected}));
    }

    void selectionFromCodeRaisesNoEvent() {
        NavigationButtonBar bar(nullptr);
        QSignalSpy change(&bar, &NavigationButtonBar::change);
        bar.select(2);
        QCOMPARE(bar.selectedIndex(), 2);
        QCOMPARE(change.count(), 0);
        bar.tap(1);
        // The old index is 2, not 0: the silent selection from code still moved the point from
        // which the next tap is reported.
        QCOMPARE(change.last(), (QVariantList{2, 1}));
    }
};

QTEST_GUILESS_MAIN(TestNavigationBar)
#include "tst_navigationbar.moc"
