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

// One keystroke: filter every row by the needle, then sort what is left.
void filterAndSort(benchmark::State& state, const SearchSortRules::SortOrder& order) {
    const QList<QVariantMap> rows = makeRows();
    const QString needle = SearchSortRules::searchNeedle(QStringLiteral("о"));
    for (auto _ : state) {
        QList<QVariantMap> shown = SearchSortRules::filter(rows, needle);
        SearchSortRules::sort(shown, order);
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// The baseline: the same rows' keys, already extracted, through std::sort.
template <typename Key> void sortExtracted(benchmark::State& state, const QString& column) {
    const QList<QVariantMap> rows = makeRows();
    std::vector<Key> keys;
    for (const QVariantMap& row : rows)
        keys.push_back(row.value(column).value<Key>());
    for (auto _ : state) {
        std::vector<Key> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// A sort by price chosen.
void searchsort_filter_sort_price(benchmark::State& state) {
    filterAndSort(state, {QStringLiteral("new_price"), true, false, true, QStringLiteral("created_at")});
}

void searchsort_filter_sort_price_baseline(benchmark::State& state) {
    sortExtracted<double>(state, QStringLiteral("new_price"));
}

// A sort by title chosen: collated text keys, against code point order.
void searchsort_filter_sort_title(benchmark::State& state) {
    filterAndSort(state, {QStringLiteral("title"), false, true, false, QString()});
}

void searchsort_filter_sort_title_baseline(benchmark::State& state) {
    sortExtracted<QString>(state, QStringLiteral("title"));
}

} // namespace

BENCHMARK(searchsort_filter_sort_price);
BENCHMARK(searchsort_filter_sort_price_baseline);
BENCHMARK(searchsort_filter_sort_title);
BENCHMARK(searchsort_filter_sort_title_baseline);
