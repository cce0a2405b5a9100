// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"
#include "LocalDBRequests.h"

#include <QTemporaryDir>

// A fresh, empty, working database for one test.
//
//     TestDatabase db;                                   // empty tables, test settings
//     LocalDBRequests requests(db.context(), onError);   // first open copies, as on a first run
//
// It holds a temporary application folder with a shipped database file (made from the
// schema under the test settings' own password, never the deployment's) and an empty
// temporary storage folder; context() points at both. Both folders go with the object.
// The context is yours to change: settings (e.g. a test server's endpoint), network,
// timeouts and the clock (setNow).
class TestDatabase {
public:
    // Settings of the test deployment: a password of its own and loopback endpoints on
    // port 9. Change what a test needs on a copy and pass it in.
    static DeploymentSettings testSettings();

    explicit TestDatabase(const DeploymentSettings& settings = testSettings());

    AppContext& context() { return _context; }
    const AppContext& context() const { return _context; }

    QString applicationDir() const { return _context.paths.applicationDir; }
    QString storageDir() const { return _context.paths.storageDir; }
    QString shippedFile() const; // applicationDir/kivora_db_2.db
    QString workingFile() const; // storageDir/kivora_db_2.db (exists after the first open)

    // Freezes the clock of context() at the given time.
    void setNow(const QDateTime& now);

    // Shortcuts for setting up and checking data, each on a connection of its own; they
    // report a database failure with a test warning and return nothing or false.
    RowList select(const Statement& query);
    bool insert(const Statement& query, const RecordList& records);
    bool exec(const QString& sql); // one statement of raw SQL, for test set-up only
    qint64 count(const QString& table);

private:
    QTemporaryDir _applicationDir;
    QTemporaryDir _storageDir;
    AppContext _context;
};
