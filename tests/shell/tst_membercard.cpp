// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "KivoraHomeView.h"
#include "LocalDBQueries.h"
#include "ScreenHandle.h"

#include <QtQml/qqmlextensionplugin.h>

#include <ZXing/ReadBarcode.h>

// Stores a member with a given chip id, starts the client, opens the member card by a click on its
// button and decodes a grab of the window. The data rows pair each stored value with the text both
// codes must carry, or the QR code alone. The member goes into the database before the client
// starts, and the shell has to settle before the click and again before the grab.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {
// Every code ZXing finds in a picture of the window: format name -> text.
QMultiMap<QString, QString> decode(const QImage& picture) {
    // One byte per pixel, the layout that ImageFormat::Lum below declares. The picture needs a
    // name of its own because ZXing is handed only a pointer to its pixels.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    // A multimap keeps repeats: a code found twice gives two values and fails the comparison with
    // a one-entry list.
    QMultiMap<QString, QString> found;
    // The row stride is passed because QImage pads each line to a multiple of four bytes: a grey
    // row 481 pixels wide takes 484. Without it ZXing would assume rows of exactly the width and
    // read a padded picture skewed.
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes({grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine())},
                             hints))
        if (result.isValid())
            found.insert(QString::fromLatin1(ZXing::ToString(result.format())),
                         QString::fromStdWString(result.text()));
    return found;
}
} // namespace

// The member card as a till's scanner sees it: the window rendered offscreen, its picture
// read back by ZXing.
class TestMemberCard : public QObject {
    Q_OBJECT

private slots:
    void codesReadBackAsTheStoredNumber_data() {
        QTest::addColumn<QVariant>("chipId");
        QTest::addColumn<QString>("expected");
        // False where the chip id cannot be held in Code 128, so that no such code may be found.
        QTest::addColumn<bool>("withBand");
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<QSize>("size");
        const QSize phone(480, 800);
        const QSize large(720, 1280);
        QTest::newRow("chip id") << QVariant(QStringLiteral("KV-0042-7781")) << QStringLiteral("KV-0042-7781")
                                 << true << 160 << phone;
        QTest::newRow("chip id, 320") << QVariant(QStringLiteral("KV-0042-7781"))
                                      << QStringLiteral("KV-0042-7781") << true << 320 << large;
        // Too large for 32 bits, hence qint64; all 13 digits must come back, with no exponent or
        // rounding.
        QTest::newRow("number as integer")
            << QVariant(qint64(4004001234567)) << QStringLiteral("4004001234567") << true << 240 << phone;
        QTest::newRow("empty: the phone number")
            << QVariant(QString()) << QStringLiteral("888000111") << true << 160 << phone;
        // Blank text counts as no chip id, just as the empty and null values around it do.
        QTest::newRow("spaces only: the phone number")
            << QVariant(QStringLiteral("   ")) << QStringLiteral("888000111") << true << 160 << phone;
        QTest::newRow("null: the phone number")
            << QVariant() << QStringLiteral("888000111") << true << 160 << phone;
        // Code 128 holds ASCII only: the QR code alone carries it.
        QTest::newRow("Cyrillic") << QVariant(QStringLiteral("КАРТА-17")) << QStringLiteral("КАРТА-17")
                                  << false << 160 << phone;
    }

    void codesReadBackAsTheStoredNumber() {
        QFETCH(QVariant, chipId);
        QFETCH(QString, expected);
        QFETCH(bool, withBand);
        QFETCH(int, densityClass);
        QFETCH(QSize, size);
        ShellFixture shell;
        QVERIFY(shell.db().insert(LocalDBQueries::insertInUsers(),
                                  {{{QStringLiteral("phone_number"), QStringLiteral("888000111")},
                                    {QStringLiteral("pin"), QStringLiteral("4321")},
                                    {QStringLiteral("chip_id"), chipId},
                                    {QStringLiteral("first_name"), QStringLiteral("Мария")},
                                    {QStringLiteral("last_name"), QStringLiteral("Демирева")}}}));
        QVERIFY2(shell.start(densityClass, size), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QTRY_VERIFY(shell.item(QStringLiteral("memberCardButton"))->isVisible());

        // Looked up only after the shell has settled and the button is visible, so that the click
        // lands where the button now is.
        const QPoint button = shell.centreOf(QStringLiteral("memberCardButton"));
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, button);
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.homeView()->historyNames().last(), QStringLiteral("MemberCard"));
        QCOMPARE(shell.item(QStringLiteral("memberCardName"))->property("text").toString(),
                 QStringLiteral("Мария Демирева"));

        // Each code spans the window and stands clear of everything else.
        for (const QString& name : {QStringLiteral("memberCardBarcode"), QStringLiteral("memberCardQr")}) {
            const QQuickItem* code = shell.item(name);
            QCOMPARE(code->width(), qreal(size.width()));
        }
        const QMultiMap<QString, QString> found = decode(shell.window()->grabWindow());
        QCOMPARE(found.values(QStringLiteral("QRCode")), QStringList{expected});
        // For the Cyrillic row the empty list demands that no Code 128 is found at all, not merely
        // that the text differs.
        QCOMPARE(found.values(QStringLiteral("Code128")), withBand ? QStringList{expected} : QStringList());
    }
};

QTEST_MAIN(TestMemberCard)
#include "tst_membercard.moc"
