#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

struct AppContext;
class QNetworkReply;

// Downloads a product's picture from the image endpoint in the given size, stores it as
// <storage>/<product id>/<product id><suffix>, records it in `images` and then calls the
// completion, always later through the event loop. On any failure (no picture, a network
// or disk or database fault, an id that is not a whole number, no data for as long as a
// server reply may take) nothing is called.
//
// Made with new; it deletes itself when done. Given a receiver, it lives as the receiver's
// child and ends with it, so the completion never reaches an object that is gone.
class SaveImageLocally : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void()>;

    // A reply larger than this is no product picture; the download stops.
    static constexpr qint64 MAX_PICTURE_SIZE = 32 * 1024 * 1024;

    SaveImageLocally(const AppContext& context, const QVariant& merchantItemId, const QVariant& productId,
                     int flag, const QString& view, int width, int height, const QString& suffix,
                     Completion completion, QObject* receiver = nullptr);

private:
    ~SaveImageLocally() override = default; // owns itself: never on the stack

    void replyFinished();
    bool store(const QByteArray& picture) const;
    void finish(bool stored);

    const AppContext& _context;
    qint64 _productId = 0;
    int _flag = 0;
    QString _view;
    QString _fileName;
    Completion _completion;
    QPointer<QNetworkReply> _reply;
};
