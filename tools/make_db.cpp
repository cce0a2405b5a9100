// SPDX-License-Identifier: GPL-3.0-or-later
// kivora-make-db: makes the shipped database file from the schema, encrypted under the
// key of the database password compiled into this build.
//
//   kivora-make-db <output file>     writes a fresh file
//   kivora-make-db --check <file>    checks that a kept file holds what a fresh one would
//                                    (same schema, same contents) and opens under this key
//   kivora-make-db --print-raw-key   prints the cipher's raw key (64 hex digits) for
//                                    looking into the file with the sqlite shell
//
// SQLCipher draws a fresh salt and fresh page vectors for every file it writes, so two files
// made alike never match byte for byte; a build that must give the same bytes each time keeps
// one made file and checks it.

#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "DeploymentSettings.h"
#include "SqlCipher.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Every row of the query as text, one line each.
bool collect(sqlite3* connection, const QByteArray& sql, QStringList* lines) {
    SqlCipher::Prepared statement(connection, sql);
    if (!statement)
        return false;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QStringList fields;
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
            fields << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        lines->append(fields.join(QLatin1Char('|')));
    }
    return rc == SQLITE_DONE;
}

// What the file holds: its version, its schema and every table's rows.
std::optional<QStringList> contents(const QString& path, const QByteArray& key) {
    sqlite3* connection = SqlCipher::open(path, key, SqlCipher::OpenMode::Existing);
    if (!connection)
        return std::nullopt;
    QStringList lines;
    QStringList tables;
    bool ok =
        collect(connection, "PRAGMA user_version", &lines) &&
        collect(connection, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name",
                &lines) &&
        collect(connection, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", &tables);
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        lines << QStringLiteral("table ") + table;
        ok = ok && collect(connection, "SELECT * FROM \"" + quoted.toUtf8() + "\" ORDER BY rowid", &lines);
    }
    sqlite3_close_v2(connection);
    if (!ok)
        return std::nullopt;
    return lines;
}

int check(const QString& kept, const QString& password) {
    QTemporaryDir work;
    QString error;
    const QString fresh = work.filePath(DatabaseFile::name());
    const QString copy = work.filePath(QStringLiteral("kept.db"));
    // The kept file is read from a copy: opening it may not leave a journal in the sources.
    if (!work.isValid() || !DatabaseFile::create(fresh, password, &error) || !QFile::copy(kept, copy)) {
        std::fprintf(
            stderr, "kivora-make-db: cannot compare %s: %s\n", qPrintable(kept),
            qPrintable(error.isEmpty() ? QStringLiteral("no working folder or no such file") : error));
        return 1;
    }
    const QByteArray key = DatabaseKey::derive(password);
    const auto expected = contents(fresh, key);
    const auto found = contents(copy, key);
    if (!expected) {
        std::fprintf(stderr, "kivora-make-db: cannot read a fresh file\n");
        return 1;
    }
    if (!found || *found != *expected) {
        std::fprintf(stderr,
                     "kivora-make-db: %s %s; remake it (kivora-make-db %s, or the build's target "
                     "kivora_remake_shipped_db) and commit it\n",
                     qPrintable(kept),
                     found ? "does not hold what a fresh file holds (the schema changed)"
                           : "does not open under this build's database key",
                     qPrintable(kept));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString& password = DeploymentSettings::compiledIn().databasePassword;
    if (password.isEmpty()) {
        std::fprintf(stderr, "kivora-make-db: no database password compiled in\n");
        return 1;
    }
    if (arguments == QStringList{QStringLiteral("--print-raw-key")}) {
        std::printf("%s\n", DatabaseKey::rawKeyHex(DatabaseKey::derive(password)).constData());
        return 0;
    }
    if (arguments.size() == 2 && arguments.first() == QStringLiteral("--check"))
        return check(arguments.at(1), password);
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: kivora-make-db <output file> | --check <file> | --print-raw-key\n");
        return 2;
    }
    QString error;
    if (!DatabaseFile::create(arguments.first(), password, &error)) {
        std::fprintf(stderr, "kivora-make-db: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
