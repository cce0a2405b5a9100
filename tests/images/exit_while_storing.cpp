// SPDX-License-Identifier: GPL-3.0-or-later
// A process that ends by exit() with pictures still being stored, its application object
// and access manager never destroyed (as a host library or a fuzzing engine may end it).
// Usage: kivora_exit_while_storing <storage folder>. Exits 0 when the worker had stopped
// before the statics made ahead of the queue began to end; 3 when it still ran.

#include "PictureQueue.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>

#include <cstdlib>

namespace {

// Held here so that the leak checker sees them reachable: left alive on purpose.
QCoreApplication* application = nullptr;
QNetworkAccessManager* network = nullptr;
PictureQueue* queue = nullptr;

// Registered before the queue exists, so it runs after the queue's own stop at exit, as
// the destructors of statics made before the queue do.
void checkStopped() {
    if (queue && queue->storing() != 0)
        std::_Exit(3);
}

QByteArray picture() {
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, (x * y) & 0xff));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    application = new QCoreApplication(argc, argv);
    network = new QNetworkAccessManager();
    const QString storage = QString::fromLocal8Bit(argv[1]);
    const QByteArray body = picture();
    std::atexit(checkStopped);
    queue = &PictureQueue::of(*network);
    for (int i = 1; i <= 200; ++i) {
        const QString folder = QDir(storage).filePath(QString::number(i));
        queue->store({body, QSize(16, 16), storage, folder, QString::number(i) + QStringLiteral(".jpg")},
                     [](bool) {});
    }
    // Two hundred pictures take far longer than handing them over: the worker is busy now.
    std::exit(0);
}
