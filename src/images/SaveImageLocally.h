// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

struct AppContext;
class QNetworkAccessManager;
class QNetworkReply;

// Downloads a product's picture from the image endpoint in the given size, stores it as
// <storage>/<product id>/<product id><suffix>, records it in `images` and then calls the
// completion, always later through the event loop. On any failure (no picture, a body that
// does not decode as one, a network or disk or database fault, an id that is not a whole
// number, silence or a whole transfer beyond the limits of Timeouts) nothing is called.
//
// Downloads wait their turn in the access manager's PictureQueue; a picture far larger
// than asked for is stored at the size asked for, and the cache stays within its limit.
//
// Made with new; it deletes itself when done. Given a receiver, it lives as the receiver's
// child and ends with it, so the completion never reaches an object that is gone. cancel(),
// or the receiver's end, drops the download: a screen that no longer shows the picture
// frees the connection at once.
class SaveImageLocally : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void()>;

    // A reply larger than this is no product picture; the download stops.
    static constexpr qint64 MAX_PICTURE_SIZE = 32 * 1024 * 1024;

    SaveImageLocally(const AppContext& context, const QVariant& merchantItemId, const QVariant& productId,
                     int flag, const QString& view, int width, int height, const QString& suffix,
                     Completion completion, QObject* receiver = nullptr);

    // Stops the download (nothing is stored, nothing called) and deletes it later.
    void cancel();

private:
    ~SaveImageLocally() override; // owns itself: never on the stack

    void start();
    void replyFinished();
    void stored(bool stored);
    struct Picture {
        qint64 productId = 0;
        QString fileName;
        int flag = 0;
        QString view;
    };
    // Its row in `images`; runs on the picture worker, with a context of its own.
    static bool record(const AppContext& context, const Picture& picture);
    void finish(bool stored);
    void dropReply();

    const AppContext& _context;
    QUrl _url;
    QSize _size;
    qint64 _productId = 0;
    int _flag = 0;
    QString _view;
    Completion _completion;
    // A row may end after the client's access manager: never reached through the context.
    QPointer<QNetworkAccessManager> _network;
    QPointer<QNetworkReply> _reply;
    QTimer _wholeLimit;
    bool _done = false;
    // Read by the picture worker: a download dropped while its file was being written
    // records nothing (its screen, or the member's data, may be gone).
    std::shared_ptr<std::atomic_bool> _wanted = std::make_shared<std::atomic_bool>(true);
};
