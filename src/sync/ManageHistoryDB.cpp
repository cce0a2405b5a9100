#include "ManageHistoryDB.h"

#include "ItemSectionMerge.h"
#include "LocalDBQueries.h"
#include "RecordFields.h"

ManageHistoryDB::ManageHistoryDB(const AppContext& context, const QJsonValue& history,
                                 const QJsonValue& allSalesIds, const std::function<void(bool)>& completion) {
    const bool ok =
        mergeItemSection(context, {history, allSalesIds, QStringLiteral("sale_id"), RecordFields::history(),
                                   &LocalDBQueries::deleteFromHistory, LocalDBQueries::selectAllSales(),
                                   LocalDBQueries::insertInHistory(), QStringLiteral("history")});
    if (completion)
        completion(ok);
}
