// SPDX-License-Identifier: GPL-3.0-or-later
// Push message texts through the push object to the detail overlay that a message opens,
// against a stored member's database: parsing, the dispatch on the next invoke event and
// the detail's lookup of the discount and its picture.
//
// Input: one or more message texts, one per line, delivered in turn before the user opens
// the client (the last one counts).

#include "FuzzSupport.h"

#include "DetailedDiscount.h"
#include "DiscountScreenContext.h"
#include "InvokeEvent.h"
#include "KivoraAppState.h"
#include "PushExtension.h"
#include "PushNotifications.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <cstdint>

namespace {

class QuietPushExtension : public PushExtension {
public:
    void requestRegistration(const QString&) override {}
    void deliver(const QString& text) { emit message(text); }
};

// A picture for whatever the detail asks the image endpoint for.
QByteArray coverPicture() {
    QImage image(8, 12, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport& support = FuzzSupport::instance();
    support.storeMember();
    support.network().setBody(coverPicture());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport& support = FuzzSupport::instance();
    support.storeMember();
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    QuietPushExtension extension;
    InvokeEvent invoke;
    KivoraAppState app;
    DiscountScreenContext screen(support.context());
    DetailedDiscount detail(&screen, app, nullptr);
    PushNotifications push(support.context(), extension, invoke);
    int dispatched = 0;
    QObject::connect(&push, &PushNotifications::pushNotificationSignal, &detail,
                     [&detail, &dispatched](const QStringList&, const QVariantMap& record) {
                         ++dispatched;
                         detail.showDiscount(record);
                     });
    push.receivePushNotification();
    const QStringList messages = input.split(QLatin1Char('\n'));
    for (const QString& message : messages)
        extension.deliver(message);
    invoke.raise();
    invoke.raise(); // a second activation dispatches nothing more
    if (dispatched > 1)
        __builtin_trap();
    // The picture's download and decoding run through the event loop.
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
    detail.hidden();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
