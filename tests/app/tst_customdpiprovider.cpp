// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomDPIProvider.h"
#include "DeviceSizes.h"

#include <QSignalSpy>
#include <QTest>

// Checks how a screen's density and pixel size turn into a density class of 160, 240 or 320, and
// how DeviceSizes reports a window's size. QtTest runs the class test once for each row of its
// _data slot, with all inputs passed as numbers, so no real screen is involved. The size test uses
// one object throughout, and its signal counts add up from step to step.
class TestDensityAndSize : public QObject {
    Q_OBJECT

private slots:
    void densityClass_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected");
        // Devices
        QTest::newRow("10.1\" tablet, low density: rule 1") << 149.0 << 1280 << 800 << 240;
        // The diagonal is about 1698 / 170 = 10 inches and the count lies between those of other
        // rows that give 240; this exact count is an exception.
        QTest::newRow("1 296 000 pixels excluded") << 170.0 << 1440 << 900 << 160;
        QTest::newRow("phone of half a million pixels: rule 2") << 180.0 << 540 << 960 << 240;
        QTest::newRow("7\" tablet: rule 1") << 170.0 << 600 << 1024 << 240;
        QTest::newRow("240 dpi: rule 3") << 240.0 << 480 << 800 << 240;
        QTest::newRow("320 dpi: rule 4") << 320.0 << 720 << 1280 << 320;
        QTest::newRow("small phone") << 160.0 << 320 << 480 << 160;
        // The first row with its sides swapped: orientation must not change the class.
        QTest::newRow("rotated tablet") << 149.0 << 800 << 1280 << 240;
        // Density bounds: 200 and 280 included
        QTest::newRow("199.9 dpi") << 199.9 << 320 << 480 << 160;
        QTest::newRow("200 dpi") << 200.0 << 320 << 480 << 240;
        QTest::newRow("279.9 dpi") << 279.9 << 320 << 480 << 240;
        QTest::newRow("280 dpi") << 280.0 << 320 << 480 << 320;
        // Rule 1: strict bounds on the pixel count and the diagonal
        QTest::newRow("610 000 pixels") << 150.0 << 1000 << 610 << 160;
        // One row of pixels more than the case above, at the same density, moves the result from
        // 160 to 240.
        QTest::newRow("611 000 pixels") << 150.0 << 1000 << 611 << 240;
        QTest::newRow("1 920 000 pixels") << 190.0 << 1600 << 1200 << 160;
        QTest::newRow("1 918 400 pixels") << 190.0 << 1600 << 1199 << 240;
        // The sides make a 1320-pixel diagonal, and 1320 / 120 is exactly 11; at 121 dpi it is
        // about 10.9 and the class changes.
        QTest::newRow("diagonal exactly 11\"") << 120.0 << 1056 << 792 << 160;
        QTest::newRow("diagonal 10.9\"") << 121.0 << 1056 << 792 << 240;
        // The diagonal is about 1186.8 pixels: 172.1 dpi gives 6.896 inches and 171 dpi gives
        // 6.94, so the lower bound lies between them.
        QTest::newRow("diagonal 6.896\"") << 172.1 << 600 << 1024 << 160;
        QTest::newRow("diagonal 6.94\"") << 171.0 << 600 << 1024 << 240;
        // Rule 2: strict bounds on the pixel count
        QTest::newRow("510 000 pixels") << 180.0 << 1000 << 510 << 160;
        QTest::newRow("511 000 pixels") << 180.0 << 1000 << 511 << 240;
        // Nonsense from the screen
        QTest::newRow("no density reported") << 0.0 << 1280 << 800 << 160;
        QTest::newRow("negative density") << -160.0 << 1280 << 800 << 160;
    }

    void densityClass() {
        QFETCH(double, dpi);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, expected);
        QCOMPARE(CustomDPIProvider::runtimeDPI(dpi, width, height), expected);
    }

    void deviceSizesFollowTheWindow() {
        DeviceSizes sizes;
        QCOMPARE(sizes.deviceWidth(), 0);
        QCOMPARE(sizes.deviceHeight(), 0);
        QSignalSpy widthSpy(&sizes, &DeviceSizes::deviceWidthChanged);
        QSignalSpy heightSpy(&sizes, &DeviceSizes::deviceHeightChanged);

        sizes.resize(480, 800);
        // Read by property name, which also checks that the sizes are exposed through the
        // meta-object.
        QCOMPARE(sizes.property("deviceWidth").toInt(), 480);
        QCOMPARE(sizes.property("deviceHeight").toInt(), 800);
        QCOMPARE(widthSpy.count(), 1);
        QCOMPARE(heightSpy.count(), 1);

        sizes.resize(480, 800);
        // Still 1: resizing to the same size must not notify again.
        QCOMPARE(widthSpy.count(), 1);

        // Rotation swaps the two.
        sizes.resize(800, 480);
        QCOMPARE(sizes.deviceWidth(), 800);
        QCOMPARE(sizes.deviceHeight(), 480);
        QCOMPARE(widthSpy.count(), 2);
        QCOMPARE(heightSpy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDensityAndSize)
#include "tst_customdpiprovider.moc"
