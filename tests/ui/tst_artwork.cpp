// SPDX-License-Identifier: GPL-3.0-or-later
#include "DensityPictures.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTest>

// Every picture the screens name is drawn, readable, and as large as the place that shows it.
class TestArtwork : public QObject {
    Q_OBJECT

    static QString path(const QString& name) { return QStringLiteral(KIVORA_ASSETS_ROOT "/") + name; }

private slots:
    void everyNamedPictureExists() {
        for (const QString& name : DensityPictures::all()) {
            // The reader looks at the file's format and its stated size without decoding the
            // pixels, which keeps the walk over the whole list cheap.
            QImageReader reader(path(name));
            QVERIFY2(reader.canRead(), qPrintable(name));
            QVERIFY2(!reader.size().isEmpty(), qPrintable(name));
        }
    }

    void sizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // A badge's file name carries its side in pixels, and the picture must be exactly that
        // square: discount_bg_115px.png is 115 by 115.
        for (int side : {65, 75, 90, 110, 115, 135, 155})
            QTest::addRow("badge %d", side)
                << QStringLiteral("assets/images/discount_bg_%1px.png").arg(side) << QSize(side, side);
        // Sizes are width by height and must match to the pixel; these pictures are not square, so
        // swapped sides fail too.
        QTest::newRow("options closed 320") << "assets/images/arrow_white_320dpi.png" << QSize(71, 68);
        QTest::newRow("options open 240") << "assets/images/arrow_grey_240dpi.png" << QSize(51, 50);
        QTest::newRow("options closed 160") << "assets/images/arrow_white_160dpi.png" << QSize(39, 37);
        QTest::newRow("sort arrow") << "assets/images/arrow_up.png" << QSize(26, 16);
        QTest::newRow("sort arrow 160") << "assets/images/arrow_down_160dpi.png" << QSize(16, 10);
        QTest::newRow("row cover 320") << "assets/images/default_320dpi.png" << QSize(130, 184);
        QTest::newRow("type 4 at 160") << "assets/images/basket_discount_160dpi.png" << QSize(80, 111);
        QTest::newRow("detail cover") << "assets/images/default_detail.png" << QSize(215, 300);
    }

    void sizes() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // A missing or unreadable file reports an invalid size, which equals none of the expected
        // ones, so such a row fails here as well.
        QCOMPARE(QImageReader(path(name)).size(), size);
    }

    void densityClasses_data() {
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<QString>("rowBadge");
        QTest::addColumn<QString>("upArrow");
        QTest::newRow("320") << 320 << "assets/images/discount_bg_135px.png"
                             << "assets/images/arrow_up.png";
        // Class 240 shares the large arrow with 320 but has a smaller badge of its own, 115
        // instead of 135.
        QTest::newRow("240") << 240 << "assets/images/discount_bg_115px.png"
                             << "assets/images/arrow_up.png";
        QTest::newRow("160") << 160 << "assets/images/discount_bg_75px.png"
                             << "assets/images/arrow_up_160dpi.png";
        // A class outside the three known ones still gets pictures: 120 is given the same badge
        // and arrow as 160.
        QTest::newRow("other") << 120 << "assets/images/discount_bg_75px.png"
                               << "assets/images/arrow_up_160dpi.png";
    }

    void densityClasses() {
        QFETCH(int, densityClass);
        QFETCH(QString, rowBadge);
        QFETCH(QString, upArrow);
        const DensityPictures pictures = DensityPictures::forClass(densityClass);
        QCOMPARE(pictures.discountBadge, rowBadge);
        QCOMPARE(pictures.arrowUp, upArrow);
    }

    // The application icon at each size of the icon theme: square, see-through at the
    // corners, drawn in the middle.
    void applicationIcon_data() {
        QTest::addColumn<int>("side");
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            QTest::addRow("%d", side) << side;
    }

    void applicationIcon() {
        QFETCH(int, side);
        // Both markers take the same number, so side 48 looks in hicolor/48x48/apps. The two
        // macros have to be string literals, since they are joined to the text around them at
        // compile time.
        const QString file =
            QStringLiteral(KIVORA_ICONS_ROOT "/hicolor/%1x%1/apps/" KIVORA_APP_ID ".png").arg(side);
        const QImage icon(file);
        // Checked before the pixels, because a null image has none to read.
        QVERIFY2(!icon.isNull(), qPrintable(file));
        QCOMPARE(icon.size(), QSize(side, side));
        // Alpha 0 is fully see-through and 255 fully opaque. An icon saved without an alpha
        // channel reads 255 here and fails.
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        // Integer division picks the middle pixel: for side 16 it is the one at 8, 8.
        QCOMPARE(icon.pixelColor(side / 2, side / 2).alpha(), 255);
    }
};

// Reading image files needs no window system, so this test runs without a display.
QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
