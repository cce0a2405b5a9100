#pragma once

#include "Statement.h"

#include <QStringList>
#include <QVariantList>

// The two discount tables; statements per table are chosen from these fixed names only.
enum class DiscountTable { Mass, Personal };
QString discountTableName(DiscountTable table); // "mass_discounts" or "personal_discounts"

// Every statement the client runs, by name. Record statements take their values as
// named parameters of a batch insert; the others get theirs bound here. An id list
// gets one integer placeholder per item; an item that is not an integer makes the
// statement invalid, and running it fails as a database failure.
namespace LocalDBQueries {

// Member and installation
Statement selectUserDetailsShort();
Statement insertInUsers();
Statement deleteUsers();
Statement selectAllUserDetails();
Statement updateUsers();
Statement updateUserDetailsShort();
Statement selectAppDetails();
Statement insertInAppDetails();
Statement updateAppDetails();
Statement updateAppDetailsDeviceNumber();
Statement insertReplace();
Statement selectTblLastUpdate();

// Catalogue
Statement insertInProducts();
Statement selectAllProductsIDs();
Statement selectProductsIDs(const QVariantList& merchantItemIds);
Statement deleteFromProducts(const QVariantList& merchantItemIds);
Statement insertInDiscountTypes();
Statement selectAllDiscountTypes();
Statement insertInStores();
Statement deleteFromStores(const QVariantList& storeIds);
Statement selectAllStores();
Statement updateStore(const QVariant& storeId);
Statement insertInMerchants();
Statement deleteFromMerchants(const QVariantList& merchantIds);
Statement selectAllMerchants();
Statement updateMerchant(const QVariant& merchantId);

// Purchases and discounts
Statement insertInHistory();
Statement deleteFromHistory(const QVariantList& saleIds);
Statement selectAllSales();
Statement selectSalesList();
Statement deleteFromDiscounts(DiscountTable table, const QVariantList& discountIds);
Statement selectAllDiscounts(DiscountTable table);
Statement insertInMassDiscounts();
Statement insertInPersonalDiscounts();
Statement selectMassDiscounts();
Statement selectPersonalDiscounts();
Statement selectMassDiscountsDetail(const QVariant& discountId);
Statement selectPersonalDiscountsDetail(const QVariant& discountId);

// Pictures
Statement insertInImages();
Statement selectFromImages(const QVariant& productId, const QVariant& flag, const QString& view);
Statement selectImagesForDelete(const QVariantList& productIds, const QStringList& views);
Statement deleteImages(const QVariantList& productIds, const QStringList& views);

} // namespace LocalDBQueries
