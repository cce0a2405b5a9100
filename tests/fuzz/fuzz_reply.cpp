// A server reply body through the request channel's check and the whole synchronisation
// chain of one flow, into a fresh copy of the shipped database; then every reader reads
// what was stored.
//
// Input: one byte naming the command whose reply the body is, then the body:
//   '1' first sign-in (fresh database)         '6' change of account (a member stored)
//   '4' update of a stored member (stored)     '5' catalogue without a member (fresh)
// Any other first byte picks one of the four by its value.

#include "FuzzSupport.h"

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
    GetLocalDBDiscounts(context, DiscountTable::Mass, [](const RowList&) {});
    GetLocalDBDiscounts(context, DiscountTable::Personal, [](const RowList&) {});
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
    static const char commands[] = {'1', '4', '5', '6'};
    char command = char(data[0]);
    if (command != '1' && command != '4' && command != '5' && command != '6')
        command = commands[data[0] % 4];

    if (command == '4' || command == '6')
        support.storeMember();
    else
        support.freshStorage();
    support.network().setBody(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));

    const AppContext& context = support.context();
    bool done = false;
    const auto finished = [&done](bool) { done = true; };
    switch (command) {
    case '1':
    case '6':
        InsertNewUser(
            context, FuzzSupport::signInRecord(), command == '1', [](const QString& key) { return key; },
            [&done](bool, const QString&) { done = true; });
        break;
    case '4':
        UpdateDB(context, FuzzSupport::signInRecord(), finished);
        break;
    default:
        NoUserData(context, finished);
        break;
    }
    support.runUntil([&done] { return done; });
    readEverything(context);
    return 0;
}
