// SPDX-License-Identifier: GPL-3.0-or-later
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

// A section taken out of the data set for its one step, so that the parsed section is freed
// once that step has read it instead of living on to the end of the chain.
QJsonValue take(QJsonValue& section) {
    return std::exchange(section, QJsonValue(QJsonValue::Undefined));
}

// A section the update reply may leave out whole: missing or null skips its synchroniser
// and, with it, its id list.
bool present(const QJsonValue& section) {
    return !section.isUndefined() && !section.isNull();
}

// Another member's sign-in must not inherit the previous member's personal discounts and
// purchases, which the new member's empty sections would leave in place. A reply that
// names no phone number gives nothing to tell the members apart by.
bool forgetPreviousMember(SyncTransaction& sync, const DataSet& data, const QVariant& storedPhoneNumber) {
    const auto members = ServerSection::objects(data.userDetails, {});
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
bool memberStored(SyncTransaction& sync, const DataSet& data) {
    const auto members = ServerSection::objects(data.userDetails, {});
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

bool signIn(SyncTransaction& sync, SignInReply reply, int command, const QVariant& storedPhoneNumber,
            const StepGate& gate) {
    if (!sync.isOpen())
        return false;
    DataSet& data = reply.data;
    if (command == ServerCommands::ChangeAccount &&
        (!syncStep<UpdateDeviceNumber>(sync, reply.deviceNumber) ||
         !forgetPreviousMember(sync, data, storedPhoneNumber)))
        return false;
    Steps steps(gate);
    return steps.next(syncStep<ManageUserDetailsDB>(sync, data.userDetails) && memberStored(sync, data)) &&
           steps.next(syncStep<ManageDiscountTypesDB>(sync, take(data.discountTypes))) &&
           steps.next(syncStep<ManageMerchantsDB>(sync, take(data.merchants), take(data.allMerchantsIds))) &&
           steps.next(syncStep<ManageStoresDB>(sync, take(data.stores), take(data.allStoresIds))) &&
           steps.next(syncStep<ManageProductsDB>(sync, take(data.products), take(data.allProductsIds))) &&
           steps.next(syncStep<ManageHistoryDB>(sync, take(data.history), take(data.allSalesIds))) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, take(data.massDiscounts),
                                                  take(data.allMassDiscountIds), DiscountTable::Mass)) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, take(data.personalDiscounts),
                                                  take(data.allPersonalDiscountIds),
                                                  DiscountTable::Personal));
}

bool update(SyncTransaction& sync, DataSet data, const StepGate& gate) {
    if (!sync.isOpen())
        return false;
    Steps steps(gate);
    updateMember(sync.db(), take(data.userDetails));
    return steps.next(sync.isOpen()) &&
           steps.next(syncStep<ManageDiscountTypesDB>(sync, take(data.discountTypes))) &&
           steps.next(!present(data.stores) ||
                      syncStep<ManageStoresDB>(sync, take(data.stores), take(data.allStoresIds))) &&
           steps.next(!present(data.merchants) ||
                      syncStep<ManageMerchantsDB>(sync, take(data.merchants), take(data.allMerchantsIds))) &&
           steps.next(syncStep<ManageProductsDB>(sync, take(data.products), take(data.allProductsIds))) &&
           steps.next(syncStep<ManageHistoryDB>(sync, take(data.history), take(data.allSalesIds))) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, take(data.massDiscounts),
                                                  take(data.allMassDiscountIds), DiscountTable::Mass)) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, take(data.personalDiscounts),
                                                  take(data.allPersonalDiscountIds),
                                                  DiscountTable::Personal));
}

bool publicPart(SyncTransaction& sync, DataSet data, const StepGate& gate) {
    if (!sync.isOpen())
        return false;
    Steps steps(gate);
    return steps.next(syncStep<ManageDiscountTypesDB>(sync, take(data.discountTypes))) &&
           steps.next(syncStep<ManageMerchantsDB>(sync, take(data.merchants), take(data.allMerchantsIds))) &&
           steps.next(syncStep<ManageStoresDB>(sync, take(data.stores), take(data.allStoresIds))) &&
           steps.next(syncStep<ManageProductsDB>(sync, take(data.products), take(data.allProductsIds))) &&
           steps.next(syncStep<ManageDiscountsDB>(sync, take(data.massDiscounts),
                                                  take(data.allMassDiscountIds), DiscountTable::Mass));
}

} // namespace SyncChains
