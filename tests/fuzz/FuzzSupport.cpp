// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include "DatabaseFile.h"
#include "InsertNewUser.h"
#include "IsUserLogIn.h"
#include "PictureQueue.h"
#include "ProtocolKeys.h"
#include "ServerCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace {

// Used both in the canned reply and by member(), so the account that signs in is the one the reply
// describes.
const QString memberPhoneNumber = QStringLiteral("888123456");
const QString memberPin = QStringLiteral("1234");

// The member's database that commands 4 and 6 start from: a sign-in with a small
// catalogue, made once.
QByteArray signedInReply(const DeploymentSettings& settings) {
    const auto object = [](std::initializer_list<std::pair<QString, QJsonValue>> fields) {
        QJsonObject o;
        for (const auto& [name, value] : fields)
            o.insert(name, value);
        return o;
    };
    // The records refer to each other and have to be changed together. Sale 7 and personal
    // discount 21 point at product 1001, mass discount 11 at product 1002, and everything sold
    // belongs to merchant 1. Each all_..._ids text lists the ids of its own array. The prices
    // agree too: 10 percent off 22 is 19.8, and 4.5 off 18.5 is 14.
    QJsonObject reply{
        {QStringLiteral("key"), RequestKey::generateKey(settings.keySalt, settings.keyTokens)},
        {QStringLiteral("error"), 0},
        {QStringLiteral("user_details"),
         object({{QStringLiteral("user_id"), 1},
                 {QStringLiteral("phone_number"), memberPhoneNumber},
                 {QStringLiteral("pin"), memberPin},
                 {QStringLiteral("dob"), QStringLiteral("1990-04-01")},
                 {QStringLiteral("email"), QStringLiteral("m@example.bg")},
                 {QStringLiteral("first_name"), QStringLiteral("Мария")},
                 {QStringLiteral("last_name"), QStringLiteral("Демирева")},
                 {QStringLiteral("chip_id"), QStringLiteral("C1")},
                 {QStringLiteral("country_code"), 359},
                 {QStringLiteral("gender"), 0},
                 {QStringLiteral("town"), QStringLiteral("София")},
                 {QStringLiteral("merchant_id"), 1},
                 {QStringLiteral("store_id"), 1},
                 {QStringLiteral("activated_on"), QStringLiteral("2024-01-01 10:00:00")},
                 {QStringLiteral("last_update"), QStringLiteral("2024-01-01 10:00:00")},
                 {QStringLiteral("status"), 1}})},
        {QStringLiteral("discount_types"),
         QJsonArray{object({{QStringLiteral("id"), 1},
                            {QStringLiteral("discount_type"), 0},
                            {QStringLiteral("title"), QStringLiteral("Процент")}}),
                    object({{QStringLiteral("id"), 2},
                            {QStringLiteral("discount_type"), 1},
                            {QStringLiteral("title"), QStringLiteral("Сума")}})}},
        {QStringLiteral("merchants"),
         QJsonArray{object({{QStringLiteral("merchant_id"), 1},
                            {QStringLiteral("merchant_name"), QStringLiteral("Книжарница")}})}},
        {QStringLiteral("all_merchants_ids"), QStringLiteral("1")},
        {QStringLiteral("stores"),
         QJsonArray{object({{QStringLiteral("store_id"), 1},
                            {QStringLiteral("store_name"), QStringLiteral("Център")},
                            {QStringLiteral("merchant_id"), 1}})}},
        {QStringLiteral("all_stores_ids"), QStringLiteral("1")},
        {QStringLiteral("products"),
         QJsonArray{object({{QStringLiteral("merchant_item_id"), 1001},
                            {QStringLiteral("title"), QStringLiteral("Под игото")},
                            {QStringLiteral("author"), QStringLiteral("Иван Вазов")},
                            {QStringLiteral("description"), QJsonValue()},
                            {QStringLiteral("price"), 18.5},
                            {QStringLiteral("merchant_id"), 1}}),
                    object({{QStringLiteral("merchant_item_id"), 1002},
                            {QStringLiteral("title"), QStringLiteral("Тютюн")},
                            {QStringLiteral("author"), QStringLiteral("Димитър Димов")},
                            {QStringLiteral("description"), QStringLiteral("Роман")},
                            {QStringLiteral("price"), 22},
                            {QStringLiteral("merchant_id"), 1}})}},
        {QStringLiteral("all_products_ids"), QStringLiteral("1001,1002")},
        {QStringLiteral("history"),
         QJsonArray{object({{QStringLiteral("sale_id"), 7},
                            {QStringLiteral("merchant_item_id"), 1001},
                            {QStringLiteral("old_price"), 18.5},
                            {QStringLiteral("new_price"), 15},
                            {QStringLiteral("products_count"), 1},
                            {QStringLiteral("created_at"), QStringLiteral("2024-02-03 12:00:00")}})}},
        {QStringLiteral("all_sales_ids"), QStringLiteral("7")},
        {QStringLiteral("mass_discounts"),
         QJsonArray{object({{QStringLiteral("discount_id"), 11},
                            {QStringLiteral("merchant_item_id"), 1002},
                            {QStringLiteral("new_price"), 19.8},
                            {QStringLiteral("discount_type_id"), 1},
                            {QStringLiteral("discount_value"), 10},
                            {QStringLiteral("created_at"), QStringLiteral("2024-03-01 09:00:00")},
                            {QStringLiteral("end_date"), QStringLiteral("2099-12-31")},
                            {QStringLiteral("infinite"), 0}})}},
        {QStringLiteral("all_mass_discount_ids"), QStringLiteral("11")},
        {QStringLiteral("personal_discounts"),
         QJsonArray{object({{QStringLiteral("discount_id"), 21},
                            {QStringLiteral("merchant_item_id"), 1001},
                            {QStringLiteral("new_price"), 14},
                            {QStringLiteral("discount_type_id"), 2},
                            {QStringLiteral("discount_value"), 4.5},
                            {QStringLiteral("created_at"), QStringLiteral("2024-03-02 09:00:00")},
                            {QStringLiteral("end_date"), QStringLiteral("2099-12-31")},
                            {QStringLiteral("infinite"), 1}})}},
        {QStringLiteral("all_personal_discount_ids"), QStringLiteral("21")},
    };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Ends the process, so code after a failed check can use the checked value without testing it
// again.
[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "fuzz set-up: %s\n", what);
    std::abort();
}

// QCoreApplication keeps referring to argc and argv for as long as it lives, so they are static
// like the object itself. Repeated calls return the same application.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "kivora_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

} // namespace

// The application has to exist before the support object, whose network and event handling depend
// on it. The object is made on the first call and shared by all later ones.
FuzzSupport& FuzzSupport::instance() {
    application();
    // Hostile input is all the targets see; a warning for each would only slow them down.
    QLoggingCategory::setFilterRules(QStringLiteral("kivora.*=false"));
    static FuzzSupport* support = new FuzzSupport();
    return *support;
}

// The order matters: the settings come first because the database is created with their password,
// and the folders are checked before any path is built from them. Any failure here ends the
// process.
FuzzSupport::FuzzSupport() {
    QFile file(QStringLiteral(":/kivora/fuzz/fuzz-settings.json"));
    if (!file.open(QIODevice::ReadOnly))
        die("no fuzz-settings.json resource");
    const auto settings = DeploymentSettings::fromJson(file.readAll());
    if (!settings)
        die("fuzz-settings.json does not parse");
    if (!_applicationDir.isValid() || !_storageDir.isValid())
        die("no temporary folders");
    _context.settings = *settings;
    // The context keeps a pointer to the member, so a body set on _network later is what requests
    // made through the context receive.
    _context.network = &_network;
    _context.paths.applicationDir = _applicationDir.path();
    _context.paths.storageDir = _storageDir.path();
    QString error;
    // This file lies in the application folder, which freshStorage does not clear, so it is made
    // once and outlasts every input.
    if (!DatabaseFile::create(_applicationDir.filePath(DatabaseFile::name()), settings->databasePassword,
                              &error))
        die(qPrintable(error));
}

// Same file name as the database made in the constructor, but in the storage folder. The path is
// returned whether or not the file exists.
QString FuzzSupport::workingFile() const {
    return _storageDir.filePath(DatabaseFile::name());
}

// Empties the storage folder but keeps the folder itself, since the context holds its path.
void FuzzSupport::freshStorage() {
    // A picture the last input fetched may still be being stored (and recorded) on the
    // picture worker: it must not land in the next input's storage.
    PictureQueue::of(_network).waitForStores();
    QDir storage(_storageDir.path());
    // Hidden entries have to be asked for; without that flag they would stay behind for the next
    // input.
    const auto entries = storage.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// The condition is tested again after each batch of events, and the thread sleeps in between. The
// caller must already have started something that will make it true, as there is no time limit. If
// it is true at once, the loop is skipped but deferred deletions are still carried out;
// processEvents would not do those by itself.
void FuzzSupport::runUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What the run left for later (replies, finished requests) goes now, so nothing piles
    // up from one input to the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Credentials FuzzSupport::member() {
    return {memberPhoneNumber, memberPin};
}

// The first call runs a complete sign-in over the canned network and keeps a copy of the resulting
// database; later calls just return its path. That first call also empties the storage and leaves
// the sign-in reply as the network's body, so a caller should set its own body afterwards.
QString FuzzSupport::memberDatabase() {
    if (!_memberDatabase.isEmpty())
        return _memberDatabase;
    freshStorage();
    _network.setBody(signedInReply(_context.settings));
    bool done = false;
    // The callback only marks the end of the run. Its success flag is ignored because the stored
    // database is asked directly below.
    InsertNewUser(
        _context, member(), true, [](const QString& key) { return key; },
        [&done](bool, const QString&) { done = true; });
    runUntil([&done] { return done; });
    bool member = false;
    // The answer is used without running the event loop, so this counts on the callback being
    // called before the statement ends.
    IsUserLogIn(
        _context, [&member](bool stored) { member = stored; }, nullptr);
    // Placed in the application folder, out of reach of freshStorage.
    const QString copy = _applicationDir.filePath(QStringLiteral("member.db"));
    if (!member || !QFile::copy(workingFile(), copy))
        die("the member's database was not made");
    // Remembered only after the copy succeeded, so a path that is not empty means a finished
    // database.
    _memberDatabase = copy;
    return copy;
}

// The template must be fetched before the storage is cleared, because making it for the first time
// leaves a working file there. QFile::copy does not overwrite, so that file would make the copy
// fail.
void FuzzSupport::storeMember() {
    const QString member = memberDatabase();
    freshStorage();
    if (!QFile::copy(member, workingFile()))
        die("cannot copy the member's database");
}
