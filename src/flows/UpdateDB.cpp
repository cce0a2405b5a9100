#include "UpdateDB.h"

#include "LocalDBQueries.h"
#include "ManageDiscountTypesDB.h"
#include "ManageDiscountsDB.h"
#include "ManageHistoryDB.h"
#include "ManageMerchantsDB.h"
#include "ManageProductsDB.h"
#include "ManageStoresDB.h"
#include "RecordFields.h"
#include "ServerCommands.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "SyncStep.h"
#include "URLRequestJSONData.h"

#include <QJsonObject>

namespace {

// The member's row from user_details, cut to what updateUsers writes. Its outcome is not
// looked at: the sections follow whether the row changed or not.
// A column the record leaves out keeps what the row holds.
void updateMember(const AppContext& context, const QJsonValue& userDetails) {
    const auto members = ServerSection::objects(userDetails, RecordFields::userUpdate());
    if (!members || members->isEmpty())
        return;
    const QStringList columns = ServerSection::carried(members->constFirst(), RecordFields::userUpdate());
    if (columns.isEmpty())
        return;
    SyncDatabase db(context);
    db.insert({ServerSection::cut(members->constFirst(), columns)}, LocalDBQueries::updateUsers(columns));
}

// A section the reply may leave out whole: missing or null skips its synchroniser and,
// with it, its id list.
bool present(const QJsonValue& section) {
    return !section.isUndefined() && !section.isNull();
}

// Each step runs only when the one before merged its section; the outcome tells only
// how far the run got, since the flow reports true either way.
bool mergeSections(const AppContext& context, const QJsonObject& reply) {
    const auto section = [&reply](const char* key) { return reply.value(QLatin1String(key)); };
    updateMember(context, section("user_details"));
    if (!syncStep<ManageDiscountTypesDB>(context, section("discount_types")))
        return false;
    if (present(section("stores")) &&
        !syncStep<ManageStoresDB>(context, section("stores"), section("all_stores_ids")))
        return false;
    if (present(section("merchants")) &&
        !syncStep<ManageMerchantsDB>(context, section("merchants"), section("all_merchants_ids")))
        return false;
    if (!syncStep<ManageProductsDB>(context, section("products"), section("all_products_ids")))
        return false;
    if (!syncStep<ManageHistoryDB>(context, section("history"), section("all_sales_ids")))
        return false;
    if (!syncStep<ManageDiscountsDB>(context, section("mass_discounts"), section("all_mass_discount_ids"),
                                     DiscountTable::Mass))
        return false;
    return syncStep<ManageDiscountsDB>(context, section("personal_discounts"),
                                       section("all_personal_discount_ids"), DiscountTable::Personal);
}

// The table stamps; nothing when the database cannot be opened or read.
std::optional<QList<Row>> tableStamps(const AppContext& context) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return std::nullopt;
    return db.select(LocalDBQueries::selectTblLastUpdate());
}

} // namespace

UpdateDB::UpdateDB(const AppContext& context, const QVariantMap& updateRecord,
                   std::function<void(bool)> completion) {
    const auto report = [](const std::function<void(bool)>& done) {
        if (done)
            done(true);
    };
    const auto stamps = tableStamps(context);
    if (!stamps || stamps->isEmpty()) {
        report(completion);
        return;
    }

    QVariantMap record = updateRecord;
    record.insert(ServerCommands::updateRecord(updateRecord.value(QStringLiteral("phone_number")).toString(),
                                               updateRecord.value(QStringLiteral("pin")).toString(),
                                               *stamps));
    // The request holds the run: the completion lives in its callback until the reply.
    URLRequestJSONData::send(
        context, std::move(record), ServerCommands::Update,
        [&context, completion = std::move(completion), report](const QJsonObject& reply) {
            if (!ServerCommands::updateFailed(reply))
                mergeSections(context, reply);
            report(completion);
        });
}
