#include "NoUserData.h"

#include "LocalDBQueries.h"
#include "ManageDiscountTypesDB.h"
#include "ManageDiscountsDB.h"
#include "ManageMerchantsDB.h"
#include "ManageProductsDB.h"
#include "ManageStoresDB.h"
#include "ServerCommands.h"
#include "SyncStep.h"
#include "URLRequestJSONData.h"

#include <QJsonObject>

namespace {

bool mergePublicPart(const AppContext& context, const QJsonObject& reply) {
    const auto section = [&reply](const char* key) { return reply.value(QLatin1String(key)); };
    return syncStep<ManageDiscountTypesDB>(context, section("discount_types")) &&
           syncStep<ManageMerchantsDB>(context, section("merchants"), section("all_merchants_ids")) &&
           syncStep<ManageStoresDB>(context, section("stores"), section("all_stores_ids")) &&
           syncStep<ManageProductsDB>(context, section("products"), section("all_products_ids")) &&
           syncStep<ManageDiscountsDB>(context, section("mass_discounts"), section("all_mass_discount_ids"),
                                       DiscountTable::Mass);
}

} // namespace

NoUserData::NoUserData(const AppContext& context, std::function<void(bool)> completion) {
    URLRequestJSONData::send(context, ServerCommands::catalogueRecord(), ServerCommands::Catalogue,
                             [&context, completion = std::move(completion)](const QJsonObject& reply) {
                                 const bool stored = !ServerCommands::catalogueFailed(reply) &&
                                                     mergePublicPart(context, reply);
                                 if (completion)
                                     completion(stored);
                             });
}
