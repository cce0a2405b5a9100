// One search keystroke at 10,000 rows: a Latin needle against Cyrillic titles, under a title
// or a price sort, through the all-discounts list model and a ListView laid out after each
// key, against a plain filter and std::stable_sort of the same rows under the same
// collation. The list reads its rows from a stored database, as the app does. The slowest
// key is printed as "X: max_ms = ...".

#include "AllDiscounts.h"
#include "DiscountScreenContext.h"
#include "KivoraAppState.h"
#include "LocalDBQueries.h"
#include "SearchSortModule.h"
#include "TestDatabase.h"
#include "Transliteration.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Both the number of rows made and the number the list must report before anything is timed.
constexpr int ROWS = 10000;

// Fifteen words make 225 pairs for 10,000 titles, so about 44 rows share each pair and a title
// sort often has to compare as far as the number at the end.
const QStringList WORDS = {QStringLiteral("Под"),      QStringLiteral("игото"),     QStringLiteral("Тютюн"),
                           QStringLiteral("Железния"), QStringLiteral("светилник"), QStringLiteral("Бай"),
                           QStringLiteral("Ганьо"),    QStringLiteral("Щастие"),    QStringLiteral("Зимата"),
                           QStringLiteral("книга"),    QStringLiteral("Приказки"),  QStringLiteral("Слънце"),
                           QStringLiteral("Море"),     QStringLiteral("Планина"),   QStringLiteral("Дъжд")};

// Typed and taken back again, so keys both narrow and widen the list.
const QStringList KEYS = {QStringLiteral("p"),   QStringLiteral("po"),
                          QStringLiteral("pod"), QStringLiteral("po"),
                          QStringLiteral("p"),   QString(),
                          QStringLiteral("s"),   QStringLiteral("sl"),
                          QStringLiteral("s"),   QString()};

// Called once for the stored rows and once for the plain ones; the fixed seed gives both the same
// data, without which the ratio to the baseline would mean nothing.
QList<QVariantMap> makeRows() {
    QRandomGenerator random(42);
    QList<QVariantMap> rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        // The row number at the end keeps every title distinct, even where the two words repeat.
        const QString title = WORDS.at(random.bounded(WORDS.size())) + QLatin1Char(' ') +
                              WORDS.at(random.bounded(WORDS.size())).toLower() + QLatin1Char(' ') +
                              QString::number(i);
        rows.append(
            {{QStringLiteral("discount_id"), i},
             {QStringLiteral("discount_type_id"), 2},
             {QStringLiteral("title"), title},
             {QStringLiteral("author"), WORDS.at(random.bounded(WORDS.size()))},
             {QStringLiteral("new_price"), random.bounded(100000) / 100.0},
             {QStringLiteral("created_at"), QStringLiteral("2024-%1-%2 10:00:00")
                                                .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                                                .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))}});
    }
    return rows;
}

// The rows as stored products and mass discounts of type 2 (shown under the product's
// title), all valid on the bench's day.
void store(TestDatabase& db, const QList<QVariantMap>& rows) {
    // The creation dates end at 2024-12-28 and the end dates are all 2030-01-01, so this moment
    // lies between them for every row. A day outside that span could drop rows from the list.
    db.setNow(QDateTime(QDate(2024, 12, 31), QTime(12, 0)));
    db.insert(LocalDBQueries::insertInDiscountTypes(),
              {{{QStringLiteral("id"), 2},
                {QStringLiteral("discount_type"), 0},
                {QStringLiteral("title"), QStringLiteral("Процент")}}});
    RecordList products;
    RecordList discounts;
    for (const QVariantMap& row : rows) {
        // Shifts the ids to start at 1: row 0 becomes discount 1 on product 1, with item number
        // 100001. The product record carries no product_id, so the link relies on the database
        // numbering products from 1 in the order they are inserted.
        const qint64 id = row.value(QStringLiteral("discount_id")).toLongLong() + 1;
        products.append({{QStringLiteral("merchant_item_id"), 100000 + id},
                         {QStringLiteral("title"), row.value(QStringLiteral("title"))},
                         {QStringLiteral("author"), row.value(QStringLiteral("author"))},
                         {QStringLiteral("price"), 120.0},
                         {QStringLiteral("merchant_id"), 1}});
        discounts.append({{QStringLiteral("discount_id"), id},
                          {QStringLiteral("product_id"), id},
                          {QStringLiteral("new_price"), row.value(QStringLiteral("new_price"))},
                          {QStringLiteral("discount_type_id"), 2},
                          {QStringLiteral("discount_value"), 10},
                          {QStringLiteral("created_at"), row.value(QStringLiteral("created_at"))},
                          {QStringLiteral("end_date"), QStringLiteral("2030-01-01")},
                          {QStringLiteral("infinite"), 0}});
    }
    // Products go in first because the discounts refer to them. A failure ends the process, since
    // timings over a partly filled database would be misleading.
    if (!db.insert(LocalDBQueries::insertInProducts(), products) ||
        !db.insert(LocalDBQueries::insertInMassDiscounts(), discounts))
        qFatal("cannot store the rows");
}

// Built at the first call and then shared. Sort keys can be compared with each other only when
// they come from collators with the same locale and settings, so all title keys are taken from
// this one.
const QCollator& collator() {
    static const QCollator instance = [] {
        QCollator c(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return instance;
}

// The list model over the stored rows, shown by a ListView in an offscreen window.
struct StoredRows {
    TestDatabase db;
    // Filling the database in this constructor means that a member declared after a StoredRows
    // finds the rows already there.
    StoredRows() { store(db, makeRows()); }
};

// The order of the members matters. They are built from top to bottom, so the rows are stored
// before the context and the list are made from them, and destroyed from bottom to top, so the
// view goes before the window, the engine and the list it shows. The list also keeps the address
// of its sibling, so the struct must stay where it was built.
struct ListOnScreen {
    StoredRows stored;
    DiscountScreenContext screen{stored.db.context()};
    KivoraAppState app;
    AllDiscounts list{&screen, app, nullptr, nullptr, nullptr};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window{new QQuickWindow};
    std::unique_ptr<QQuickItem> view;

    ListOnScreen() {
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\n"
                                            "ListView { width: 360; height: 640\n"
                                            "  delegate: Rectangle { width: ListView.view.width; height: 48\n"
                                            "    Text { anchors.fill: parent; text: model.title } } }\n"),
                          QUrl());
        // create() returns null when the QML does not load, and the component's error text then
        // says why.
        view.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!view)
            qFatal("%s", qPrintable(component.errorString()));
        view->setProperty("model", QVariant::fromValue(&list));
        // This sets only the visual parent, which puts the view into the window's scene; the
        // unique_ptr still owns it.
        view->setParentItem(window->contentItem());
        window->resize(360, 640);
        window->show();
        // A list that read fewer rows would only look faster, so a wrong count stops the run.
        if (list.count() != ROWS)
            qFatal("the list read %d rows", list.count());
        layout();
    }
    // Lays the view out and lets the delegates it let go be deleted, as the next frame would.
    void layout() {
        // A ListView normally puts its layout off until the next polish; forceLayout does it at
        // once, inside the timed span. At 48 pixels a row, a 640 pixel view shows about 14 rows,
        // so the delegate work does not grow with the 10,000.
        QMetaObject::invokeMethod(view.get(), "forceLayout");
        // No event loop runs between keys, so without this call the discarded delegates would pile
        // up from one key to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Times one key as the user feels it: the new search text, the list's update and the layout of the
// view. Opening the database and building the window happen before the loop and are not counted.
void keystroke(benchmark::State& state, int sortOption) {
    ListOnScreen screen;
    SearchSortModule& panel = *screen.list.searchSortModule();
    panel.setSearchText(QStringLiteral("x")); // the Latin forms of the read, made at the first search
    panel.chooseSortOption(sortOption);
    // Back to the full list, the state that the last entry of KEYS also leaves, so every pass
    // through the keys starts alike.
    panel.setSearchText(QString());
    screen.layout();
    qsizetype key = 0;
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The keys wrap around: with ten of them, the eleventh iteration types the first again.
        panel.setSearchText(KEYS.at(key++ % KEYS.size()));
        screen.layout();
        longest = std::max(longest, timer.nsecsElapsed());
        benchmark::DoNotOptimize(screen.list.count());
    }
    // The slowest single key, which the mean time per iteration would hide; 12,500,000 ns become
    // 12.5.
    state.counters[QByteArrayLiteral("max_ms").toStdString()] = double(longest) / 1e6;
}

// The same rows as plain values, their Latin forms and collation keys made once.
struct PlainRow {
    QString latinTitle;
    QString latinAuthor;
    // QCollatorSortKey has no public default constructor, so a PlainRow is made in one brace list,
    // whose values must follow the order of these fields.
    QCollatorSortKey titleKey;
    double price;
    QString createdAt;
};

// Runs before the timed loop, so the baseline pays for neither transliterating the rows nor making
// their sort keys.
std::vector<PlainRow> plainRows() {
    std::vector<PlainRow> rows;
    for (const QVariantMap& row : makeRows()) {
        const QString title = row.value(QStringLiteral("title")).toString();
        rows.push_back(
            {Transliteration::transliterate(title.toLower()),
             Transliteration::transliterate(row.value(QStringLiteral("author")).toString().toLower()),
             collator().sortKey(title), row.value(QStringLiteral("new_price")).toDouble(),
             row.value(QStringLiteral("created_at")).toString()});
    }
    return rows;
}

// Filters and sorts from scratch at every key, keeping nothing from the key before. less takes two
// PlainRow pointers and must be a strict ordering, as std::stable_sort requires.
template <typename Less> void plainKeystroke(benchmark::State& state, Less less) {
    const std::vector<PlainRow> rows = plainRows();
    qsizetype key = 0;
    for (auto _ : state) {
        // The needle is lower-cased and transliterated like the rows' texts; otherwise a plain
        // contains() could not match them. An empty key gives an empty needle, which every text
        // contains, so all 10,000 rows are sorted.
        const QString needle =
            Transliteration::transliterate(KEYS.at(key++ % KEYS.size()).toLower().trimmed());
        // Pointers into rows, which stays unchanged through the loop, so sorting moves no strings.
        std::vector<const PlainRow*> shown;
        for (const PlainRow& row : rows) {
            if (row.latinTitle.contains(needle) || row.latinAuthor.contains(needle))
                shown.push_back(&row);
        }
        std::stable_sort(shown.begin(), shown.end(), less);
        benchmark::DoNotOptimize(shown.data());
    }
}

void keystroke_10k_title(benchmark::State& state) {
    keystroke(state, SearchSortModule::ByTitle);
}

// Compares the prepared keys, which keeps the cost of collation itself out of the loop.
void keystroke_10k_title_baseline(benchmark::State& state) {
    plainKeystroke(state,
                   [](const PlainRow* a, const PlainRow* b) { return a->titleKey.compare(b->titleKey) < 0; });
}

void keystroke_10k_price(benchmark::State& state) {
    keystroke(state, SearchSortModule::ByPrice);
}

// Equal prices fall back to the creation time. Its text has a fixed width with leading zeros, so
// comparing strings gives the order in time: "2024-03-07 10:00:00" comes before "2024-11-02
// 10:00:00".
void keystroke_10k_price_baseline(benchmark::State& state) {
    plainKeystroke(state, [](const PlainRow* a, const PlainRow* b) {
        return a->price != b->price ? a->price < b->price : a->createdAt < b->createdAt;
    });
}

} // namespace

// The reporter pairs benchmarks by function name, so each baseline must be called exactly like its
// partner plus "_baseline"; otherwise no ratio is printed. The unit changes only the console
// table, not the ratio.
BENCHMARK(keystroke_10k_title)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keystroke_10k_title_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keystroke_10k_price)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keystroke_10k_price_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
