// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>

#include <future>

// The splash picture, decoded on a thread of its own from the moment the client is made:
// the first frame then does not wait for its decoding behind the stored lists' read. The
// window hands it to the splash through an image provider.
class SplashPicture {
public:
    // Starts decoding the file; an empty path or an unreadable file gives no picture.
    explicit SplashPicture(const QString& file);

    // The decoded picture; waits for the decoding.
    QImage image() const { return _image.valid() ? _image.get() : QImage(); }

    // Where the splash finds it, once the provider is added to the window's engine.
    static QString providerId() { return QStringLiteral("splash"); }
    static QUrl url() { return QUrl(QStringLiteral("image://splash/picture")); }

    // What serves url(); the engine owns it, the picture outlives neither.
    class Provider : public QQuickImageProvider {
    public:
        explicit Provider(const SplashPicture& picture)
            : QQuickImageProvider(QQuickImageProvider::Image)
            , _picture(picture._image) {}
        QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    private:
        std::shared_future<QImage> _picture;
    };

private:
    std::shared_future<QImage> _image;
};
