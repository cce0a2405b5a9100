// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include <QFont>
#include <QtQml/qqmlextensionplugin.h>

#include <map>

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

// Every text item of the window, by its place in the item tree, with its font's pixel size.
void collectTexts(const QQuickItem* item, const QString& path, std::map<QString, int>& sizes) {
    for (const char* kind : {"QQuickText", "QQuickTextInput", "QQuickTextEdit"})
        if (item->inherits(kind))
            sizes[path + QLatin1Char(' ') + QLatin1String(kind)] =
                item->property("font").value<QFont>().pixelSize();
    const QList<QQuickItem*> children = item->childItems();
    for (qsizetype i = 0; i < children.size(); ++i)
        collectTexts(children.at(i), path + QLatin1Char('/') + QString::number(i), sizes);
}

// Gives an empty map when the shell does not start or settle; the caller's size check turns that
// into a failure.
std::map<QString, int> textSizes(int densityClass, QSize size) {
    ShellFixture shell;
    if (!shell.start(densityClass, size))
        return {};
    if (!QTest::qWaitFor([&shell] { return shell.settled(); }))
        return {};
    std::map<QString, int> sizes;
    collectTexts(shell.window()->contentItem(), QString(), sizes);
    return sizes;
}

} // namespace

// Text is sized in dp: the device-pixel ratio scales it, so the density class (which picks
// the pictures) leaves every text's size alone, and it still fits.
class TestTextSizes : public QObject {
    Q_OBJECT

private slots:
    // The same window in dp at 160, 240 and 320: every text has one size in all three, so at
    // 320 (drawn at a ratio of 2) it is twice as tall on the glass as at 160.
    void everyTextKeepsItsSizeInDp() {
        const std::map<QString, int> at160 = textSizes(160, {360, 640});
        const std::map<QString, int> at240 = textSizes(240, {360, 640});
        const std::map<QString, int> at320 = textSizes(320, {360, 640});
        QVERIFY(at160.size() > 20);
        for (const auto& [path, size] : at160) {
            QVERIFY2(at240.count(path) && at320.count(path), qPrintable(path + QStringLiteral(" differs")));
            QVERIFY2(size > 0, qPrintable(path + QStringLiteral(" has no pixel size")));
            QVERIFY2(at240.at(path) == size && at320.at(path) == size,
                     qPrintable(QStringLiteral("%1: %2 / %3 / %4 dp")
                                    .arg(path)
                                    .arg(size)
                                    .arg(at240.at(path))
                                    .arg(at320.at(path))));
        }
    }

    void tabNamesFitTheirTabs_data() {
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<QSize>("size");
        QTest::newRow("160, 320 x 480") << 160 << QSize(320, 480);
        QTest::newRow("160, 800 x 480") << 160 << QSize(800, 480);
        QTest::newRow("240, 480 x 800") << 240 << QSize(480, 800);
        QTest::newRow("320, 480 x 800") << 320 << QSize(480, 800);
        QTest::newRow("320, 720 x 1280") << 320 << QSize(720, 1280);
    }

    void tabNamesFitTheirTabs() {
        QFETCH(int, densityClass);
        QFETCH(QSize, size);
        ShellFixture shell;
        QVERIFY2(shell.start(densityClass, size), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        const QStringList names{QStringLiteral("ВСИЧКИ"), QStringLiteral("ИНДИВИДУАЛНИ"),
                                QStringLiteral("ИСТОРИЯ")};
        for (int tab = 0; tab < 3; ++tab) {
            const QQuickItem* label = shell.item(QStringLiteral("tabText%1").arg(tab));
            QVERIFY(label);
            QCOMPARE(label->property("text").toString(), names.at(tab));
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(names.at(tab)));
            // The drawn width is checked besides the truncated flag, since text that is not elided
            // can still run past its item.
            QVERIFY2(label->property("contentWidth").toReal() <= label->width(), qPrintable(names.at(tab)));
        }
    }
};

QTEST_MAIN(TestTextSizes)
#include "tst_textsizes.moc"
