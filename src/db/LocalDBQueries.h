// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Statement.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

// The two discount tables; statements per table are chosen from these fixed names only.
enum class DiscountTable { Mass, Personal };
QString discountTableName(DiscountTable table); // "mass_discounts" or "personal_discounts"

// The columns of LocalDBQueries::selectDiscountList, in their order.
enum class DiscountListColumn : int {
    DiscountId,
    ProductId,
    NewPrice,
    DiscountValue,
    CreatedAt,
    EndDate,
    Infinite,
    MerchantItemId,
    Title,
    Author,
    OldPrice,
    DiscountTypeId,
    DiscountType,
    Count
};

// Every statement the client runs, by name. Record statements take their values as
// named parameters of a batch insert; the others get theirs bound here.
//
// Ids (single ids and the items of id lists) are bound as integers. An id is an integer
// value, a number with an integral value (12.0) or a text holding a decimal integer,
// spaces around it allowed (" 12"). Anything else (12.5, "12a", "", null, a bool, a
// list) makes the statement invalid: running it fails as a database failure and nothing
// is read, changed or deleted. An id list gets one placeholder per item (very long
// lists go through a temporary table instead, see Statement::idTables).
//
// An empty id list is valid and means what SQL's "IN ()" means: "IN" matches nothing and
// "NOT IN" matches every row, so deleteFromX({}) empties the table. Callers must not
// delete with an empty list unless that is what they mean.
//
// The record statements bind the fields named in their text: insertInX takes the
// columns it lists, updateStore/updateMerchant take :store_name, :merchant_id /
// :merchant_name from the record and their key from the argument.
namespace LocalDBQueries {

// Member and installation
Statement selectUserDetailsShort();
Statement insertInUsers();
Statement deleteUsers();
Statement selectAllUserDetails();
Statement updateUsers();
// The same for only those of updateUsers' columns that `columns` names (in updateUsers'
// order; other names are ignored), so a record that leaves a column out keeps what the
// row holds. Nothing is set, and the statement is invalid, when no column is named.
Statement updateUsers(const QStringList& columns);
Statement updateUserDetailsShort();
Statement selectAppDetails();
Statement insertInAppDetails();
Statement updateAppDetails();
Statement updateAppDetailsDeviceNumber();
Statement insertReplace();
Statement selectTblLastUpdate();
Statement deleteTblLastUpdate(const QString& dbTblName);
// What the member card shows: chip_id, country_code, phone_number, first_name, last_name of
// row 1.
Statement selectMemberCard();

// Catalogue
Statement insertInProducts();
Statement selectAllProductsIDs();
Statement selectProductsIDs(const QVariantList& merchantItemIds);
Statement deleteFromProducts(const QVariantList& merchantItemIds);
// The stored products with the columns a server record may change, and the update of one
// product by its local id (which discounts, purchases and pictures refer to).
Statement selectAllProductsFields();
Statement updateProduct(const QVariant& productId);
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
// A product's description (its local id), which the discount lists leave out: one row, or
// none when no such product is stored.
Statement selectProductDescription(const QVariant& productId);
// The stores of the merchant that sells a product (its local id): merchant_name and
// store_name, by store name then store_id. No row when the product or its merchant has no
// store.
Statement selectStoresOfProduct(const QVariant& productId);

// Purchases and discounts
Statement insertInHistory();
Statement deleteFromHistory(const QVariantList& saleIds);
// What belongs to one member only, dropped when another member signs in.
Statement deleteAllHistory();
Statement deleteAllPersonalDiscounts();
Statement selectAllSales();
Statement selectSalesList();
Statement deleteFromDiscounts(DiscountTable table, const QVariantList& discountIds);
Statement selectAllDiscounts(DiscountTable table);
// The stored discounts with the columns a server record may change but the product, and the
// update of one discount by its discount_id.
Statement selectAllDiscountsFields(DiscountTable table);
Statement updateDiscount(DiscountTable table, const QVariant& discountId);
Statement insertInMassDiscounts();
Statement insertInPersonalDiscounts();
// Every stored discount of the table, joined and ordered as the list, with the product's
// title, the discount type's (discount_type_title) and no validity filter: by column name.
Statement selectMassDiscounts();
Statement selectPersonalDiscounts();
// What a discount list is made from: every discount of the table, newest first (by
// DATETIME(created_at), then discount_id), each with its end date's DATE() form (a text, or
// null where the engine reads no date) and the product's title for discount types 1 and 2,
// the discount type's title for any other type. Its columns, by position, are those of
// DiscountListColumn. A list shows the rows whose end date is after today's text.
Statement selectDiscountList(DiscountTable table);
// The table's list as last read, packed (KeptDiscountList), kept beside the tables: any write
// to the discount table, to products or to discount_types drops it in the same transaction
// (triggers), so what is kept is never older than the tables.
Statement selectKeptDiscountList(DiscountTable table);
Statement replaceKeptDiscountList(DiscountTable table, const QByteArray& list);
// The rows of selectDiscountList whose discount_id is this value, in no order.
Statement selectDiscountListRows(DiscountTable table, const QVariant& discountId);
// What a kept list is checked against: the row count and highest rowid of the discount table,
// and of products and of discount_types.
Statement selectKeptListTables(DiscountTable table);
// The database's pages and their size: what the file holds.
Statement selectPageCount();
Statement selectPageSize();
// Counts the kept lists' table and triggers: keptListSchemaObjects() when all are there (a
// list is kept only while they are: rebuilding products drops its triggers).
Statement selectKeptListSchema();
int keptListSchemaObjects();
// The kept lists' table and the triggers that drop them, each made where missing, in turn;
// whatever was kept goes.
QList<Statement> createKeptListSchema();
Statement selectMassDiscountsDetail(const QVariant& discountId);
Statement selectPersonalDiscountsDetail(const QVariant& discountId);

// Pictures
Statement insertInImages();
Statement selectFromImages(const QVariant& productId, const QVariant& flag, const QString& view);
Statement selectImagesForDelete(const QVariantList& productIds, const QStringList& views);
Statement deleteImages(const QVariantList& productIds, const QStringList& views);

// The push channel's registration id, which opens the member's messages: one row per channel
Statement selectPushRegistration(const QString& channel);
// Records with :channel and :registration_id; replaces the channel's row.
Statement replacePushRegistration();
Statement deletePushRegistration();
// 1 while the working copy has no table for it: the shipped file has none, and a copy gets it
// with its first registration.
Statement selectPushRegistrationMissing();
Statement createPushRegistration();

// Schema upgrades of a working copy made from an older shipped file
// Counts 1 while the products table still hands out the id of a deleted product again.
Statement selectProductsWithoutAutoincrement();
// Rebuilds products with AUTOINCREMENT, keeping every row and id; the next id also passes
// every product id that purchases, discounts and pictures still name. Several statements,
// run as one script inside the caller's transaction.
Statement rebuildProductsWithAutoincrement();
// 1 when images has no unique key over a product's picture in a view (a copy made by an older
// version); the upgrade keeps the last row of each and adds the key.
Statement selectImagesWithoutUniqueKey();
Statement makeImagesUnique();
// 1 while the copy has no key for naming picture files: the shipped file has none, and a
// copy gets it with its first picture. The rows of pictures stored before it name files of
// an older layout, and go when it is made.
Statement selectPictureKeyMissing();
Statement createPictureKey();
Statement deleteOlderPictures();
Statement selectPictureKey();
// Keeps the first key made: of two processes making one at once, both read the same.
Statement insertPictureKey(const QByteArray& key);

} // namespace LocalDBQueries
