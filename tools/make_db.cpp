// kivora-make-db: makes the shipped database file from the schema, encrypted under the
// key of the database password compiled into this build.
//
//   kivora-make-db <output file>   writes the file
//   kivora-make-db --print-raw-key prints the cipher's raw key (64 hex digits) for
//                                  looking into the file with the sqlcipher shell

#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "DeploymentSettings.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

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
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: kivora-make-db <output file> | --print-raw-key\n");
        return 2;
    }
    QString error;
    if (!DatabaseFile::create(arguments.first(), password, &error)) {
        std::fprintf(stderr, "kivora-make-db: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
