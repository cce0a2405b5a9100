#include "SyncChains.h"

#include "DeleteMemberData.h"
#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "ManageDiscountTypesDB.h"
#include "ManageDiscountsDB.h"
#include "ManageHistoryDB.h"
#include "ManageMerchantsDB.h"
#include "ManageProductsDB.h"
#include "ManageStoresDB.h"
#include "ManageUserDetailsDB.h"
#include "RecordFields.h"
#include "ServerCommands.h"
#include "ServerSection.h"
#include "SyncStep.h"
#include "SyncTransaction.h"
#include "UpdateDeviceNumber.h"

namespace {

const QString phoneNumberKey = QStringLiteral("phone_number");

// Counts the steps and asks the gate after each one that merged.
class Steps {
public:
    explicit Steps(const SyncChains::StepGate& gate)
        : _gate(gate) {}

    bool next(bool merged) {
        if (!merged)
            return false;
        ++_done;
        return !_gate || _gate(_done);
    }

private:
    const SyncChains::StepGate& _gate;
    int _done = 0;
};

QJsonValue sectionOf(const QJsonObject& reply, const char* key) {
    return reply.value(QLatin1String(key));
}

// A section taken out of the reply for its one step, so that the parsed section is freed
// once that step has read it instead of living on to the end of the chain.
QJsonValue takeSection(QJsonObject& reply, const char* key) {
    return reply.take(QLatin1String(key));
}

// A section the update reply may leave out whole: missing or null skips its synchroniser
// and, with it, its id list.
bool present(const QJsonValue& section) {
    return !section.isUndefined() && !section.isNull();
}

// Another member's sign-in must not inherit the previous member's personal discounts and
// purchases, which the new member's empty sections would leave in place. A reply that
// names no phone number gives nothing to tell the members apart by.
bool forgetPreviousMember(SyncTransaction& sync, const QJsonObject& reply,
                          const QVariant& storedPhoneNumber) {
    const auto members = ServerSection::objects(sectionOf(reply, "user_details"), {});
    const QJsonValue newPhone =
        members && !members->isEmpty() ? members->constFirst().value(phoneNumberKey) : QJsonValue();
    if (newPhone.isUndefined() || newPhone.isNull() ||
        LooseValue::equal(newPhone.toVariant(), storedPhoneNumber))
        return true;
    return syncStep<DeleteMemberData>(sync);
}

// After the member step: a member with credentials is stored. A reply without a member
// record (or with one that stores none) would leave a signed-in client whose every later
// request carries no or another member's credentials.
bool memberStored(SyncTransaction& sync, const QJsonObject& reply) {
    const auto members = ServerSection::objects(sectionOf(reply, "user_details"), {});
    if (!members || members->isEmpty())
        return false;
    const auto rows = sync.db().select(LocalDBQueries::selectUserDetailsShort());
    if (!rows || rows->isEmpty())
        return false;
    return LooseValue::holdsValue(rows->constFirst().value(phoneNumberKey)) &&
           LooseValue::holdsValue(rows->constFirst().value(QStringLiteral("pin")));
}

// The member's row from user_details, cut to what updateUsers writes. Its outcome is not
// looked at: the sections follow whether the row changed or not. A column the record
// leaves out keeps what the row holds.
void updateMember(SyncDatabase& db, const QJsonValue& userDetails) {
    const auto members = ServerSection::checkedObjects(userDetails, RecordRules::userDetails());
    if (!members || members->isEmpty())
        return;
    const QStringList columns = ServerSection::carried(members->constFirst(), RecordFields::userUpdate());
    if (columns.isEmpty())
        return;
    db.insert({ServerSection::cut(members->constFirst(), columns)}, LocalDBQueries::updateUsers(columns));
}

} // namespace

namespace SyncChains {

bool signIn(SyncTransaction& sync, QJsonObject reply, int command, const QVariant& storedPhoneNumber,
            const StepGate& gate) {
    if (!sync.isOpen())
        return false;
    if (command == ServerCommands::ChangeAccount &&
        (!syncStep<UpdateDeviceNumber>(sync, sectionOf(reply, "device_number")) ||
         !forgetPreviousMember(sync, reply, storedPhoneNumber)))
        return false;
    Steps steps(gate);
    const auto section = [&reply](const char* key) { return takeSection(reply, key); };
    return steps.next(syncStep<ManageUserDetailsDB>(sync, sectionOf(reply, "user_details")) &&
                      memberStored(sync, reply)) &&
           steps.next(syncStep<ManageDiscountTypesDB>(sync, section("discount_types"))) &&
           steps.next(
               syncStep<ManageMerchantsDB>(sync, section("merchants"), section("all_merchants_ids"))) &&
           steps.next(syncStep<ManageStoresDB>(sync, section("stores"), section("all_stores_ids"))) &&
           steps.next(syncStep<ManageProductsDB>(sync, section("products"), section("all_products_ids"))) &&
           steps.next(syncStep<ManageHistoryDB>(sync, section("history"), section("all_sales_ids"))) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, section("mass_discounts"),
                                                  section("all_mass_discount_ids"), DiscountTable::Mass)) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, section("personal_discounts"),
                                                  section("all_personal_discount_ids"),
                                                  DiscountTable::Personal));
}

bool update(SyncTransaction& sync, QJsonObject reply, const StepGate& gate) {
    if (!sync.isOpen())
        return false;
    Steps steps(gate);
    const auto section = [&reply](const char* key) { return takeSection(reply, key); };
    updateMember(sync.db(), section("user_details"));
    return steps.next(sync.isOpen()) &&
           steps.next(syncStep<ManageDiscountTypesDB>(sync, section("discount_types"))) &&
           steps.next(!present(sectionOf(reply, "stores")) ||
                      syncStep<ManageStoresDB>(sync, section("stores"), section("all_stores_ids"))) &&
           steps.next(
               !present(sectionOf(reply, "merchants")) ||
               syncStep<ManageMerchantsDB>(sync, section("merchants"), section("all_merchants_ids"))) &&
           steps.next(syncStep<ManageProductsDB>(sync, section("products"), section("all_products_ids"))) &&
           steps.next(syncStep<ManageHistoryDB>(sync, section("history"), section("all_sales_ids"))) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, section("mass_discounts"),
                                                  section("all_mass_discount_ids"), DiscountTable::Mass)) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, section("personal_discounts"),
                                                  section("all_personal_discount_ids"),
                                                  DiscountTable::Personal));
}

bool publicPart(SyncTransaction& sync, QJsonObject reply, const StepGate& gate) {
    if (!sync.isOpen())
        return false;
    Steps steps(gate);
    const auto section = [&reply](const char* key) { return takeSection(reply, key); };
    return steps.next(syncStep<ManageDiscountTypesDB>(sync, section("discount_types"))) &&
           steps.next(
               syncStep<ManageMerchantsDB>(sync, section("merchants"), section("all_merchants_ids"))) &&
           steps.next(syncStep<ManageStoresDB>(sync, section("stores"), section("all_stores_ids"))) &&
           steps.next(syncStep<ManageProductsDB>(sync, section("products"), section("all_products_ids"))) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, section("mass_discounts"),
                                                  section("all_mass_discount_ids"), DiscountTable::Mass));
}

} // namespace SyncChains
