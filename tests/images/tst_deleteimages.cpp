// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeleteImages.h"
#include "LocalDBQueries.h"
#include "TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

using Paths = QStringList;

const QStringList allViews{QStringLiteral("discounts"), QStringLiteral("sales"), QStringLiteral("detail")};

// A recorded picture, written "<product id>|<file name>|<view>".
struct Picture {
    qint64 productId;
    QString image;
    QString view;
};

// Turns "5|a1.jpg|discounts" into product 5, file a1.jpg, view discounts. All three parts must be
// there, because at() does not accept an index past the end.
QList<Picture> pictures(const QStringList& written) {
    QList<Picture> result;
    for (const QString& picture : written) {
        const QStringList parts = picture.split(QLatin1Char('|'));
        result.append({parts.at(0).toLongLong(), parts.at(1), parts.at(2)});
    }
    return result;
}

void writeFile(const QString& path) {
    // The parent folder is made first, since opening a file for writing does not create it. A test
    // row that writes no picture file therefore has no pictures folder either.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure this returns from the helper only; the test is marked as failed, but its caller
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
}

// Every file and folder under the storage folder except the database, relative to it.
Paths entriesUnder(const QString& root) {
    Paths result;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        // The prefix match also leaves out files that SQLite puts beside the database under the
        // same name plus a suffix, such as a journal.
        if (!path.startsWith(QStringLiteral("kivora_db_2.db")))
            result.append(path);
    }
    // Directory order is not fixed, so the result is sorted; the expected lists must be written in
    // the same order, with loose.jpg before pictures.
    result.sort();
    return result;
}

} // namespace

// Each data row builds its own TestDatabase, so no row sees the records or files of another. The
// tests compare three things after a run: the reported outcome, the files on disk and the rows in
// the images table.
class TestDeleteImages : public QObject {
    Q_OBJECT

private slots:
    void removesPicturesOfProductsThatLeft_data() {
        QTest::addColumn<QStringList>("recorded"); // rows, each with its file
        QTest::addColumn<QStringList>("missing");  // of those, files not on disk
        QTest::addColumn<QStringList>("unrecorded");
        QTest::addColumn<QVariantList>("keep");
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<QStringList>("entriesLeft");
        QTest::addColumn<qint64>("rowsLeft");

        const QString pictures = QStringLiteral("pictures");
        QTest::newRow("two views of a removed product")
            << QStringList{QStringLiteral("5|a1.jpg|discounts"), QStringLiteral("5|a2.jpg|sales")}
            << QStringList() << QStringList() << QVariantList{7} << allViews << QStringList{pictures}
            << qint64(0);
        // Two rows share one file here. Both rows must go, although the file can be deleted only
        // once.
        QTest::newRow("picture downloaded twice")
            << QStringList{QStringLiteral("5|a1.jpg|discounts"), QStringLiteral("5|a1.jpg|discounts")}
            << QStringList() << QStringList() << QVariantList{7} << allViews << QStringList{pictures}
            << qint64(0);
        QTest::newRow("nothing to remove")
            << QStringList{QStringLiteral("7|b1.jpg|discounts")} << QStringList() << QStringList()
            << QVariantList{7} << allViews << QStringList{pictures, QStringLiteral("pictures/b1.jpg")}
            << qint64(1);
        QTest::newRow("no pictures at all") << QStringList() << QStringList() << QStringList()
                                            << QVariantList{7} << allViews << QStringList() << qint64(0);
        // Of five recorded pictures only a2.jpg belongs to a product outside the keep list {7, 8}.
        // The three of product 7 and the one of product 8 stay, which gives four rows.
        QTest::newRow("kept product untouched in every view")
            << QStringList{QStringLiteral("7|b1.jpg|discounts"), QStringLiteral("7|b2.jpg|sales"),
                           QStringLiteral("7|b3.jpg|detail"), QStringLiteral("8|c2.jpg|sales"),
                           QStringLiteral("5|a2.jpg|sales")}
            << QStringList() << QStringList() << QVariantList{7, 8} << allViews
            << QStringList{pictures, QStringLiteral("pictures/b1.jpg"), QStringLiteral("pictures/b2.jpg"),
                           QStringLiteral("pictures/b3.jpg"), QStringLiteral("pictures/c2.jpg")}
            << qint64(4);
        QTest::newRow("unrecorded files stay")
            << QStringList{QStringLiteral("5|a2.jpg|sales")} << QStringList()
            << QStringList{QStringLiteral("pictures/notes.txt"), QStringLiteral("loose.jpg")}
            << QVariantList{7} << allViews
            << QStringList{QStringLiteral("loose.jpg"), pictures, QStringLiteral("pictures/notes.txt")}
            << qint64(0);
        // Only the discounts view is passed, so product 5 loses a1.jpg but keeps a2.jpg and its
        // row in the sales view, even though the product is not in the keep list.
        QTest::newRow("other views stay")
            << QStringList{QStringLiteral("5|a2.jpg|sales"), QStringLiteral("5|a1.jpg|discounts")}
            << QStringList() << QStringList() << QVariantList{7} << QStringList{QStringLiteral("discounts")}
            << QStringList{pictures, QStringLiteral("pictures/a2.jpg")} << qint64(1);
        // The file is listed as missing and never written, so the pictures folder is not created
        // and nothing is expected on disk.
        QTest::newRow("file already gone: the row goes")
            << QStringList{QStringLiteral("5|a2.jpg|sales")} << QStringList{QStringLiteral("pictures/a2.jpg")}
            << QStringList() << QVariantList{7} << allViews << QStringList() << qint64(0);
        // The recorded name points out of the pictures folder to loose.jpg. It is listed as
        // missing so that the loop over the records does not write it; the file comes from the
        // unrecorded list instead. The row must go while loose.jpg stays.
        QTest::newRow("recorded name with a folder part is not followed")
            << QStringList{QStringLiteral("5|../loose.jpg|sales")}
            << QStringList{QStringLiteral("pictures/../loose.jpg")}
            << QStringList{QStringLiteral("loose.jpg")} << QVariantList{7} << allViews
            << QStringList{QStringLiteral("loose.jpg")} << qint64(0);
    }

    void removesPicturesOfProductsThatLeft() {
        QFETCH(QStringList, recorded);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, unrecorded);
        QFETCH(QVariantList, keep);
        QFETCH(QStringList, views);
        QFETCH(QStringList, entriesLeft);
        QFETCH(qint64, rowsLeft);

        TestDatabase db;
        const QDir storage(db.storageDir());
        RecordList rows;
        for (const Picture& picture : pictures(recorded)) {
            rows.append({{QStringLiteral("product_id"), picture.productId},
                         {QStringLiteral("image"), picture.image},
                         {QStringLiteral("flag"), picture.view == QLatin1String("detail") ? 1 : 0},
                         {QStringLiteral("view"), picture.view}});
            // Built exactly as the entries of the missing column are written, because the two are
            // compared as plain text: "../loose.jpg" becomes "pictures/../loose.jpg", with no path
            // clean-up.
            const QString relative = QStringLiteral("pictures/") + picture.image;
            if (!missing.contains(relative))
                writeFile(storage.filePath(relative));
        }
        QVERIFY(db.insert(LocalDBQueries::insertInImages(), rows));
        for (const QString& relative : unrecorded)
            writeFile(storage.filePath(relative));

        // A list rather than a single flag, so that a completion called twice, or not at all,
        // fails the comparison too. No event loop runs in between, so the completion has to come
        // before the statement ends.
        QList<bool> outcomes;
        DeleteImages(db.context(), keep, views, [&outcomes](bool ok) { outcomes.append(ok); });

        QCOMPARE(outcomes, QList<bool>{true});
        QCOMPARE(entriesUnder(db.storageDir()), entriesLeft);
        QCOMPARE(db.count(QStringLiteral("images")), rowsLeft);
    }

    void databaseFailureCompletesFalse_data() {
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QVariantList>("keep");
        QTest::newRow("database cannot be opened") << true << QVariantList{7};
        // One text among the ids must fail the whole call, even though the valid 7 stands beside
        // it: product 5 is not in the list, yet its picture and row must remain.
        QTest::newRow("id list holds a text") << false << QVariantList{7, QStringLiteral("7 OR 1=1")};
    }

    void databaseFailureCompletesFalse() {
        QFETCH(bool, openFails);
        QFETCH(QVariantList, keep);

        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInImages(),
                          {{{QStringLiteral("product_id"), 5},
                            {QStringLiteral("image"), QStringLiteral("5_sales_cache.jpg")},
                            {QStringLiteral("flag"), 0},
                            {QStringLiteral("view"), QStringLiteral("sales")}}}));
        writeFile(QDir(db.storageDir()).filePath(QStringLiteral("pictures/5_sales_cache.jpg")));
        AppContext context = db.context();
        // Done after the row and the picture are in place, so that there is something a failed run
        // could wrongly delete.
        if (openFails)
            QVERIFY(QFile::remove(db.shippedFile()));

        QList<bool> outcomes;
        DeleteImages(context, keep, allViews, [&outcomes](bool ok) { outcomes.append(ok); });

        QCOMPARE(outcomes, QList<bool>{false});
        // Holds for both cases: when the database part fails, the picture must still be on disk,
        // or a remaining row would name a file that is gone.
        QVERIFY(QFile::exists(QDir(db.storageDir()).filePath(QStringLiteral("pictures/5_sales_cache.jpg"))));
        // Counting rows needs a database that opens, so this case ends with the outcome and the
        // file checked.
        if (openFails)
            return;
        QCOMPARE(db.count(QStringLiteral("images")), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestDeleteImages)
#include "tst_deleteimages.moc"
