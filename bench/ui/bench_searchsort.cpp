// The search and sort panel on a large list: one keystroke (filter the whole set, then
// re-apply the last sort) against a plain std::sort of the same rows' keys.

#include "SearchSortRules.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int ROWS = 5000;

const QStringList WORDS = {QStringLiteral("Под"),      QStringLiteral("игото"),     QStringLiteral("Тютюн"),
                           QStringLiteral("Железния"), QStringLiteral("светилник"), QStringLiteral("Бай"),
                           QStringLiteral("Ганьо"),    QStringLiteral("Щастие"),    QStringLiteral("Зимата"),
                           QStringLiteral("книга")};

QList<QVariantMap> makeRows() {
    QRandomGenerator random(42);
    QList<QVariantMap> rows;
    for (int i = 0; i < ROWS; ++i) {
        const QString title = WORDS.at(random.bounded(WORDS.size())) + QLatin1Char(' ') +
                              WORDS.at(random.bounded(WORDS.size())) + QLatin1Char(' ') + QString::number(i);
        QVariantMap row{
            {QStringLiteral("discount_id"), i},
            {QStringLiteral("title"), title},
            {QStringLiteral("author"), WORDS.at(random.bounded(WORDS.size()))},
            {QStringLiteral("new_price"), random.bounded(100000) / 100.0},
            {QStringLiteral("created_at"), QStringLiteral("2024-%1-%2 10:00:00")
                                               .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                                               .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))}};
        SearchSortRules::addLatinForms(row);
        rows.append(row);
    }
    return rows;
}

// A keystroke with a sort by price chosen: filter everything, sort the result.
void searchsort_filter_sort_price(benchmark::State& state) {
    const QList<QVariantMap> rows = makeRows();
    const SearchSortRules::SortOrder order{QStringLiteral("new_price"), true, false, true,
                                           QStringLiteral("created_at")};
    const QString needle = SearchSortRules::searchNeedle(QStringLiteral("о"));
    for (auto _ : state) {
        QList<QVariantMap> shown = SearchSortRules::filter(rows, needle);
        SearchSortRules::sort(shown, order);
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// The same number of rows' prices, already extracted, through std::sort.
void searchsort_filter_sort_price_baseline(benchmark::State& state) {
    const QList<QVariantMap> rows = makeRows();
    std::vector<double> prices;
    for (const QVariantMap& row : rows)
        prices.push_back(row.value(QStringLiteral("new_price")).toDouble());
    for (auto _ : state) {
        std::vector<double> sorted = prices;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// A keystroke with a sort by title chosen: collated text keys.
void searchsort_filter_sort_title(benchmark::State& state) {
    const QList<QVariantMap> rows = makeRows();
    const SearchSortRules::SortOrder order{QStringLiteral("title"), false, true, false, QString()};
    const QString needle = SearchSortRules::searchNeedle(QStringLiteral("о"));
    for (auto _ : state) {
        QList<QVariantMap> shown = SearchSortRules::filter(rows, needle);
        SearchSortRules::sort(shown, order);
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// The titles, already extracted, through std::sort in code point order.
void searchsort_filter_sort_title_baseline(benchmark::State& state) {
    const QList<QVariantMap> rows = makeRows();
    std::vector<QString> titles;
    for (const QVariantMap& row : rows)
        titles.push_back(row.value(QStringLiteral("title")).toString());
    for (auto _ : state) {
        std::vector<QString> sorted = titles;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

} // namespace

BENCHMARK(searchsort_filter_sort_price);
BENCHMARK(searchsort_filter_sort_price_baseline);
BENCHMARK(searchsort_filter_sort_title);
BENCHMARK(searchsort_filter_sort_title_baseline);
