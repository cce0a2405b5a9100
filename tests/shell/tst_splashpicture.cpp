// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "SplashPicture.h"

#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// Checks the splash picture at both ends: SplashPicture decodes a file and its Provider serves the
// image, then a started shell must show it in its window. A file that cannot be decoded has to
// give a null image rather than fail.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

// The splash picture, decoded beside the client's start and served to the splash.
class TestSplashPicture : public QObject {
    Q_OBJECT

private slots:
    void decodes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size"); // empty: no picture
        QTest::newRow("the shipped picture")
            << QStringLiteral(KIVORA_BIN_DIR "/assets/images/splash.png") << QSize(720, 640);
        QTest::newRow("no such file") << QStringLiteral(KIVORA_BIN_DIR "/assets/images/none.png") << QSize();
        // This file is a language file, so decoding fails on its contents and not on the path.
        QTest::newRow("not a picture") << QStringLiteral(KIVORA_BIN_DIR "/languages/lang_bg.xml") << QSize();
        QTest::newRow("no path") << QString() << QSize();
    }
    void decodes() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        const SplashPicture picture(file);
        QCOMPARE(picture.image().isNull(), size.isEmpty());
        if (!size.isEmpty())
            QCOMPARE(picture.image().size(), size);
        SplashPicture::Provider provider(picture);
        QSize served;
        const QImage image = provider.requestImage(QStringLiteral("picture"), &served, QSize());
        QCOMPARE(image.size(), picture.image().size());
        // Holds without a picture too: a null image measures 0 by 0 while served starts as -1 by
        // -1, so the provider must write the size even then.
        QCOMPARE(served, image.size());
        if (!size.isEmpty())
            QCOMPARE(image, QImage(file));
    }

    // The first frame already shows it: the splash's picture is loaded with the window.
    void theSplashShowsItFromTheFirstFrame() {
        ShellFixture shell;
        QVERIFY2(shell.start(160, {480, 800}, false), qPrintable(shell.error()));
        const QQuickItem* picture = shell.item(QStringLiteral("splashPicture"));
        QVERIFY(picture && picture->isVisible());
        // Read once, without waiting: a picture still loading at this point would fail the test.
        QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(picture->property("sourceSize").toSize(), QSize(720, 640));
        // Drawn as wide as the window.
        QVERIFY(QTest::qWaitForWindowExposed(shell.window()));
        // Compared only after the window is exposed, when it has its real width.
        QCOMPARE(picture->width(), qreal(shell.window()->width()));
    }
};

QTEST_MAIN(TestSplashPicture)
#include "tst_splashpicture.moc"
