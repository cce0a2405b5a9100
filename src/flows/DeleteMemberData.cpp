#include "DeleteMemberData.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"

namespace {

bool deleteAll(const AppContext& context) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return false;
    const QString personal = discountTableName(DiscountTable::Personal);
    const QString history = QStringLiteral("history");
    return db.remove(LocalDBQueries::deleteTblLastUpdate(personal)) &&
           db.remove(LocalDBQueries::deleteTblLastUpdate(history)) &&
           db.remove(LocalDBQueries::deleteAllPersonalDiscounts()) &&
           db.remove(LocalDBQueries::deleteAllHistory());
}

} // namespace

DeleteMemberData::DeleteMemberData(const AppContext& context, const std::function<void(bool)>& completion) {
    const bool ok = deleteAll(context);
    if (completion)
        completion(ok);
}
