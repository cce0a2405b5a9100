// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

// kivora-artwork <folder>: writes every picture of the client into <folder>.
// kivora-artwork --icons <name> <folder>: writes the application icon's hicolor tree.
int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when constructed. With
    // "offscreen" no display is needed; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The count includes the program's own name. In both forms the folder is the last argument.
    const bool icons = args.size() == 4 && args.at(1) == QLatin1String("--icons");
    if (args.size() != 2 && !icons) {
        std::fprintf(stderr, "usage: kivora-artwork <output folder>\n"
                             "       kivora-artwork --icons <icon name> <output folder>\n");
        return 2;
    }
    const QDir folder(args.last());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.last()));
        return 1;
    }
    for (const Picture& picture : icons ? iconCatalogue(args.at(2)) : artworkCatalogue()) {
        const QString path = folder.filePath(picture.fileName);
        // The icon names contain subfolders, so each picture's parent is created first. The first
        // failure ends the run, and pictures written before it stay in place.
        if (!QDir().mkpath(QFileInfo(path).path()) || !picture.render().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
