// SPDX-License-Identifier: GPL-3.0-or-later
// A server reply body through the request channel's check and the whole synchronisation
// chain of one flow, into a fresh copy of the shipped database; then every reader reads
// what was stored, and the screens show it (lists, rows, purchase history, settings).
//
// Input: one byte naming the command whose reply the body is, then the body:
//   '1' first sign-in (fresh database)         '6' change of account (a member stored)
//   '4' update of a stored member (stored)     '5' catalogue without a member (fresh)
//   '3' push registration of a stored member: the reply to command 3 (stored)
// Any other first byte picks one of the five by its value. A body that begins with a line
// "Date: <value>" gives the reply that Date header (the server's clock for the stamps).
//
// Beyond what the sanitizers catch, a synchronisation is all or nothing: one that reports
// failure leaves every table as it was, and a sign-in that reports success stores a member.

#include "FuzzSupport.h"

#include "AllDiscounts.h"
#include "DiscountScreenContext.h"
#include "DiscountsRenderer.h"
#include "InvokeEvent.h"
#include "KivoraAppState.h"
#include "LocalDBQueries.h"
#include "PushExtension.h"
#include "PushNotifications.h"
#include "SMSDiscounts.h"
#include "SalesHistory.h"
#include "SalesRenderer.h"
#include "ScreenHandle.h"
#include "SettingsComponent.h"
#include "SyncDatabase.h"

#include <QCoreApplication>

#include "GetDBTblLastUpdate.h"
#include "GetLocalDBDiscounts.h"
#include "GetUserDetails.h"
#include "InsertNewUser.h"
#include "IsUserLogIn.h"
#include "NoUserData.h"
#include "ProtocolKeys.h"
#include "ServerCommands.h"
#include "UpdateDB.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void readEverything(const AppContext& context) {
    IsUserLogIn(context, nullptr, nullptr);
    GetUserDetails(context, [](const QVariantMap&) {});
    GetDBTblLastUpdate(context, [](const QVariantMap&) {});
    GetLocalDBDiscounts(context, DiscountTable::Mass, [](const DiscountList&) {});
    GetLocalDBDiscounts(context, DiscountTable::Personal, [](const DiscountList&) {});
}

// Every role of every row of a list model.
void readModel(const QAbstractItemModel& model) {
    const auto roles = model.roleNames().keys();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (const int role : roles)
            (void)model.data(model.index(row, 0), role);
    }
}

// What the screens make of the stored rows: the two discount lists and their rows, the
// purchase history and its rows, the settings form.
void showEverything(const AppContext& context) {
    KivoraAppState app;
    DiscountScreenContext screen(context);
    AllDiscounts all(&screen, app, nullptr, nullptr, nullptr);
    SMSDiscounts personal(&screen, app, nullptr, nullptr, nullptr);
    SalesHistory history(context, app, nullptr, nullptr, nullptr);
    all.read();
    personal.read();
    history.read();
    readModel(all);
    readModel(personal);
    readModel(history);
    for (const DiscountsListModel* list :
         {static_cast<DiscountsListModel*>(&all), static_cast<DiscountsListModel*>(&personal)}) {
        for (const DiscountRow& row : list->rows()) {
            DiscountsRenderer renderer;
            renderer.setScreen(&screen);
            renderer.setDiscount(row);
        }
    }
    for (const QVariantMap& row : history.rows()) {
        SalesRenderer renderer;
        renderer.setHistory(&history);
        renderer.setSale(row);
    }
    SettingsScreenHandle handle;
    SettingsComponent settings(context, &handle, nullptr);
    emit handle.updateDBSignal();
    // Picture look-ups and downloads the rows started.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Every row of every table a synchronisation writes.
QList<std::optional<QList<Row>>> tables(const AppContext& context) {
    SyncDatabase db(context);
    return {db.select(LocalDBQueries::selectAllUserDetails()),
            db.select(LocalDBQueries::selectAllDiscountTypes()),
            db.select(LocalDBQueries::selectAllMerchants()),
            db.select(LocalDBQueries::selectAllStores()),
            db.select(LocalDBQueries::selectAllProductsIDs()),
            db.select(LocalDBQueries::selectAllSales()),
            db.select(LocalDBQueries::selectAllDiscounts(DiscountTable::Mass)),
            db.select(LocalDBQueries::selectAllDiscounts(DiscountTable::Personal)),
            db.select(LocalDBQueries::selectTblLastUpdate()),
            db.select(LocalDBQueries::selectAppDetails())};
}

bool memberStored(const AppContext& context) {
    bool stored = false;
    IsUserLogIn(
        context, [&stored](bool member) { stored = member; }, nullptr);
    return stored;
}

// A push service that registers at once.
class InstantPushExtension : public PushExtension {
public:
    void requestRegistration(const QString&) override {
        QMetaObject::invokeMethod(
            this, [this] { emit registration(QStringLiteral("fuzz-registration-1")); }, Qt::QueuedConnection);
    }
};

// Registers the stored member's device; true when the server confirmed it.
bool registerDevice(FuzzSupport& support) {
    InstantPushExtension extension;
    InvokeEvent invoke;
    PushNotifications push(support.context(), extension, invoke);
    bool ended = false;
    bool confirmed = false;
    QObject::connect(&push, &PushNotifications::registrationEnded, [&ended, &confirmed](bool ok) {
        ended = true;
        confirmed = ok;
    });
    // A failed attempt would be tried again later; one attempt is the input's whole story.
    QObject::connect(&push, &PushNotifications::registrationRetryScheduled, [&ended] { ended = true; });
    push.registerForPushNotification();
    support.runUntil([&ended] { return ended; });
    return confirmed;
}

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::instance().storeMember(); // made before the first input is timed
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    FuzzSupport& support = FuzzSupport::instance();
    static const QByteArray commands = QByteArrayLiteral("13456");
    char command = char(data[0]);
    if (!commands.contains(command))
        command = commands.at(data[0] % commands.size());

    if (command == '3' || command == '4' || command == '6')
        support.storeMember();
    else
        support.freshStorage();
    QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray date;
    if (body.startsWith("Date: ")) {
        const qsizetype end = body.indexOf('\n');
        date = body.mid(6, end < 0 ? -1 : end - 6);
        body = end < 0 ? QByteArray() : body.mid(end + 1);
    }
    support.network().setBody(body);
    support.network().setDate(date);

    const AppContext& context = support.context();
    const auto before = tables(context);
    bool done = false;
    bool success = false;
    const auto finished = [&done, &success](bool ok) {
        done = true;
        success = ok;
    };
    switch (command) {
    case '1':
    case '6':
        InsertNewUser(
            context, FuzzSupport::member(), command == '1', [](const QString& key) { return key; },
            [&finished](bool ok, const QString&) { finished(ok); });
        break;
    case '3':
        success = registerDevice(support);
        done = true;
        break;
    case '4':
        UpdateDB(context, FuzzSupport::member(), finished);
        break;
    default:
        NoUserData(context, finished);
        break;
    }
    support.runUntil([&done] { return done; });
    if (!success && tables(context) != before)
        broken("a synchronisation that failed changed the database");
    if (success && (command == '1' || command == '6') && !memberStored(context))
        broken("a sign-in that succeeded stored no member");
    readEverything(context);
    showEverything(context);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
