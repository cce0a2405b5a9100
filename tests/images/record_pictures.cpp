// SPDX-License-Identifier: GPL-3.0-or-later
// A second client on the same storage, recording pictures as the picture worker does: one
// record at a time, each in its own immediate transaction.
// Usage: kivora_record_pictures <application folder> <storage folder> <products>. Exits 0
// when every record was written.

#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "TestDatabase.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    AppContext context;
    context.settings = TestDatabase::testSettings();
    context.paths = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
    const int products = QByteArray(argv[3]).toInt();
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    for (int id = 1; id <= products && !failed; ++id) {
        QVariantMap record;
        record.insert(QStringLiteral("product_id"), id);
        record.insert(QStringLiteral("image"), QString(QString::number(id) + QStringLiteral(".jpg")));
        record.insert(QStringLiteral("flag"), 0);
        record.insert(QStringLiteral("view"), QStringLiteral("list"));
        if (db.beginTransaction()) {
            db.insertRequest({record}, LocalDBQueries::insertInImages(), {});
            db.commitTransaction();
        }
    }
    return failed ? 1 : 0;
}
