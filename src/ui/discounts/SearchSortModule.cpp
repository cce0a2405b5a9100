// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchSortModule.h"

#include "AssetUrl.h"
#include "DensityPictures.h"
#include "DensityValue.h"
#include "DeviceSizes.h"
#include "UiTexts.h"

#include <QPromise>
#include <QThreadPool>

#include <cerrno>
#include <numeric>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The calling thread yields to every other while it lives (the lowest share of a processor,
// never none, so a lock it holds is let go soon): a read's index is worth little next to the
// frames the interface thread draws meanwhile.
class NiceWhileAlive {
public:
    // On Linux a thread id given with PRIO_PROCESS addresses that one thread, so the rest of the
    // process keeps its priority.
    NiceWhileAlive()
        : _thread(pid_t(::syscall(SYS_gettid))) {
        // getpriority() may rightly return -1, so only an errno cleared beforehand tells that
        // value from a failure.
        errno = 0;
        _before = ::getpriority(PRIO_PROCESS, id_t(_thread));
        // False when either call failed; the destructor then leaves the priority alone.
        _saved = errno == 0 && ::setpriority(PRIO_PROCESS, id_t(_thread), 19) == 0;
    }
    ~NiceWhileAlive() {
        if (_saved)
            ::setpriority(PRIO_PROCESS, id_t(_thread), _before);
    }
    NiceWhileAlive(const NiceWhileAlive&) = delete;
    NiceWhileAlive& operator=(const NiceWhileAlive&) = delete;

private:
    pid_t _thread;
    int _before = 0;
    bool _saved = false;
};

struct OptionDefinition {
    const char* field;
    const char* titleKey;
};

// Indexed by SortOption, so the order here must follow that enum: ByPrice is 2 and OPTIONS[2] is
// new_price.
constexpr std::array<OptionDefinition, SearchSortModule::SORT_OPTION_COUNT> OPTIONS = {{
    {"title", "orderByTitle"},
    {"author", "orderByAuthor"},
    {"new_price", "orderByPrice"},
    {"discount_value", "orderByDiscountValue"},
    {"created_at", "orderByCreationDate"},
}};

} // namespace

// _backUp starts as an empty set instead of null, because search(), listSource() and
// noResultsShown() dereference it unchecked even before the first read.
SearchSortModule::SearchSortModule(UiTexts* texts, DeviceSizes* sizes, const QString& applicationDir,
                                   QObject* parent)
    : QObject(parent)
    , _texts(texts)
    , _sizes(sizes)
    , _applicationDir(applicationDir)
    , _options(new ListOptionsModel(this))
    , _indexWatcher(new QFutureWatcher<std::shared_ptr<const ReadIndex>>(this))
    , _backUp(std::make_shared<const SearchSortRules::SharedRows<QList<QVariantMap>>>(
          std::make_shared<const QList<QVariantMap>>())) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &SearchSortModule::setLangTitles);
    if (_sizes) {
        connect(_sizes, &DeviceSizes::deviceWidthChanged, this, &SearchSortModule::optionsListWidthChanged);
        connect(_sizes, &DeviceSizes::deviceHeightChanged, this, &SearchSortModule::optionsListWidthChanged);
    }
    connect(_indexWatcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<std::shared_ptr<const ReadIndex>> made = _indexWatcher->future();
        // A future that ends without a result leaves _index null, and searches and sorts go on
        // making their own data.
        if (made.resultCount() == 0)
            return;
        _index = made.result();
        _latin.clear(); // what a key made before it landed
        emit indexMade();
    });
    setLangTitles();
}

// Static and without access to the module's state, so a worker can run it; the finished index is
// handed out as const and is only read from then on.
std::shared_ptr<const SearchSortModule::ReadIndex>
SearchSortModule::indexOf(const SearchSortRules::SearchRows& rows) {
    static const QString title = QStringLiteral("title");
    static const QString author = QStringLiteral("author");
    auto index = std::make_shared<ReadIndex>();
    index->latin.reserve(size_t(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row)
        index->latin.push_back(SearchSortRules::latinForms(rows.value(row, title), rows.value(row, author)));
    // Of this thread alone, and gone with the index's making, not with the thread.
    const QCollator collator = SearchSortRules::readerCollator();
    for (int position = 0; position < SORT_OPTION_COUNT; ++position) {
        // One set of keys serves both directions.
        const SearchSortRules::SortKeys keys(rows, sortOrderFor(position, 1), &collator);
        // Five options in two states give ten orders. State s is stored at s - 1, so price
        // descending (position 2, state 2) lands in sorts[2][1].
        for (int state = 1; state <= 2; ++state)
            index->sorts[size_t(position)][size_t(state - 1)] = keys.sorted(sortOrderFor(position, state));
    }
    return index;
}

void SearchSortModule::createListSourceBackUp(const QList<QVariantMap>& rows) {
    createListSourceBackUp(std::make_shared<const SearchSortRules::SharedRows<QList<QVariantMap>>>(
        std::make_shared<const QList<QVariantMap>>(rows)));
}

// Invalidates what was derived from the old rows, since positions in it would no longer fit. The
// search text and the last sort are kept and take effect at the next search().
void SearchSortModule::createListSourceBackUp(std::shared_ptr<const SearchSortRules::SearchRows> rows) {
    _backUp = std::move(rows);
    _index.reset();
    // Kept alive by the worker for as long as it reads them; a newer read's index replaces it.
    auto promise = std::make_shared<QPromise<std::shared_ptr<const ReadIndex>>>();
    _indexWatcher->setFuture(promise->future());
    promise->start();
    // The worker holds its own references to the promise and the rows and does not capture this,
    // so it can outlive the module.
    QThreadPool::globalInstance()->start([promise, rows = _backUp] {
        const NiceWhileAlive nice;
        promise->addResult(indexOf(*rows));
        promise->finish();
    });
    _latin.clear();
    _sortKeys.reset();
    // sortedRead() compares only the sort order, not the rows, so without this reset it would
    // return positions of the previous read.
    _sortedFor.reset();
    _shown.resize(size_t(_backUp->size()));
    std::iota(_shown.begin(), _shown.end(), 0);
    _listSource.reset();
    emit listSourceChanged();
}

// Takes the forms from the index when it has landed, otherwise builds them once per read and keeps
// them in _latin. The reference holds only until the next read or until an index lands, as both
// clear _latin.
const std::vector<SearchSortRules::LatinForms>& SearchSortModule::latinForms() const {
    if (_index)
        return _index->latin;
    if (_latin.size() != size_t(_backUp->size())) {
        static const QString title = QStringLiteral("title");
        static const QString author = QStringLiteral("author");
        _latin.clear();
        _latin.reserve(size_t(_backUp->size()));
        for (qsizetype row = 0; row < _backUp->size(); ++row)
            _latin.push_back(
                SearchSortRules::latinForms(_backUp->value(row, title), _backUp->value(row, author)));
    }
    return _latin;
}

const QList<QVariantMap>& SearchSortModule::listSource() const {
    if (!_listSource) {
        QList<QVariantMap> rows;
        rows.reserve(qsizetype(_shown.size()));
        for (int i : _shown) {
            QVariantMap row = _backUp->map(i);
            SearchSortRules::addLatinForms(row);
            rows.append(row);
        }
        _listSource = std::move(rows);
    }
    return *_listSource;
}

void SearchSortModule::setSearchText(const QString& text) {
    if (text == _searchText)
        return;
    _searchText = text;
    // Goes out before the filtering, so a directly connected slot still finds the previous rows in
    // shownIndexes().
    emit searchTextChanged();
    search();
}

void SearchSortModule::search() {
    // Always the whole set, never the previous result: a shorter text finds more again. Under
    // a sort the set is walked in that sort's order of the read, which is what sorting the
    // found rows stably would give.
    const QString needle = SearchSortRules::searchNeedle(_searchText);
    const auto& latin = latinForms();
    _shown.clear();
    if (_lastSort) {
        // With the read sorted as 2, 0, 1 and only rows 0 and 2 matching, _shown becomes 2, 0
        // without any further sort.
        for (int i : sortedRead()) {
            if (SearchSortRules::matches(latin[size_t(i)], needle))
                _shown.push_back(i);
        }
    } else {
        for (size_t i = 0; i < latin.size(); ++i) {
            if (SearchSortRules::matches(latin[i], needle))
                _shown.push_back(int(i));
        }
    }
    _listSource.reset();
    emit listSourceChanged();
}

// _lastSort must be set, as it is dereferenced here and in sortKeys(); search() checks it first.
const std::vector<int>& SearchSortModule::sortedRead() {
    if (_index && _lastChoice)
        return _index->sorts[size_t(_lastChoice->first)][size_t(_lastChoice->second - 1)].order;
    if (!_sortedFor || !(*_sortedFor == *_lastSort)) {
        _sortedRead.resize(size_t(_backUp->size()));
        std::iota(_sortedRead.begin(), _sortedRead.end(), 0);
        sortKeys().sort(_sortedRead, *_lastSort);
        _sortedFor = _lastSort;
    }
    return _sortedRead;
}

// Keys are made again only when the field or the kind of comparison changes: turning price from
// ascending to descending reuses them, since serves() ignores the direction.
const SearchSortRules::SortKeys& SearchSortModule::sortKeys() {
    if (!_sortKeys || !_sortKeys->serves(*_lastSort))
        _sortKeys.emplace(*_backUp, *_lastSort);
    return *_sortKeys;
}

bool SearchSortModule::noResultsShown() const {
    return _shown.empty() && _backUp->size() > 0 && !SearchSortRules::searchNeedle(_searchText).isEmpty();
}

void SearchSortModule::applyLastSort() {
    if (_index && _lastChoice) {
        const std::vector<int>& rank =
            _index->sorts[size_t(_lastChoice->first)][size_t(_lastChoice->second - 1)].rank;
        // Equal rows share a rank, so the stable sort leaves them in the order shown before, just
        // as comparing by keys does below. If rows 7 and 4 tie and show as 7, 4, they stay so.
        std::stable_sort(_shown.begin(), _shown.end(),
                         [&rank](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
        return;
    }
    if (_lastSort)
        sortKeys().sort(_shown, *_lastSort);
}

SearchSortRules::SortOrder SearchSortModule::sortOrderFor(int position, int directionState) {
    SearchSortRules::SortOrder order;
    if (position < 0 || position >= SORT_OPTION_COUNT)
        return order;
    order.field = QLatin1String(OPTIONS[position].field);
    order.numeric = position == ByPrice || position == ByDiscountValue;
    order.collated = position == ByTitle || position == ByAuthor;
    if (order.numeric)
        order.secondField = QStringLiteral("created_at");
    // The first choice of the creation date shows the newest first; every other option ascends.
    const bool firstDirectionDescends = position == ByCreationDate;
    // Title in state 1 gives (true == false), so ascending, and in state 2 (false == false), so
    // descending. Creation date in state 1 gives (true == true), so descending.
    order.descending = (directionState == 1) == firstDirectionDescends;
    return order;
}

QUrl SearchSortModule::arrowFor(int position, int directionState) const {
    if (directionState == 0)
        return {};
    const DensityPictures pictures = DensityPictures::forClass(_densityClass);
    // Title and author point up for their first direction, the others down.
    const bool firstIsUp = position == ByTitle || position == ByAuthor;
    // The arrow marks the direction state and not the sort's descending flag: price in state 1
    // ascends yet points down, creation date in state 1 descends and points down too.
    const bool up = (directionState == 1) == firstIsUp;
    return assetUrl(_applicationDir, up ? pictures.arrowUp : pictures.arrowDown);
}

void SearchSortModule::chooseSortOption(int position) {
    if (position < 0 || position >= SORT_OPTION_COUNT)
        return;
    setOptionsOpen(false);
    emit focusOptionsButtonRequested();

    // States run 0, 1, 2, 1, 2. This is read before the fill below, which sends the other options
    // back to 0, so coming back to one starts at its first direction.
    const int state = _directions[position] == 1 ? 2 : 1;
    _directions.fill(0);
    _directions[position] = state;
    for (int i = 0; i < SORT_OPTION_COUNT; ++i)
        _options->setIcon(i, arrowFor(i, _directions[i]));
    if (_options->selected() != position) {
        _options->setSelected(position);
        emit selectedOptionChanged();
    }

    // _lastSort and _lastChoice must change together: the index is looked up by the choice, the
    // fallback sorts by the order.
    _lastSort = sortOrderFor(position, state);
    _lastChoice = {position, state};
    emit chosenSortChanged();
    applyLastSort();
    _listSource.reset();
    emit listSourceChanged();
}

void SearchSortModule::openListGroup() {
    setOptionsOpen(!_optionsOpen);
}

bool SearchSortModule::closeOptions() {
    if (!_optionsOpen)
        return false;
    setOptionsOpen(false);
    return true;
}

void SearchSortModule::setOptionsOpen(bool open) {
    if (_optionsOpen == open)
        return;
    _optionsOpen = open;
    emit optionsOpenChanged();
    emit optionsButtonChanged();
}

void SearchSortModule::setLangTitles() {
    const auto text = [this](const char* key) {
        return _texts ? _texts->text(QLatin1String(key)) : QString();
    };
    _searchPrompt = text("searchPromp");
    _orderByLabel = text("orderBy");
    _clearSearchName = text("clearSearchBtnTitle");
    _noResultsText = text("noSearchResults");
    emit textsChanged();
    // Built anew without arrows; the direction states and the last sort stay.
    QList<ListOptionsModel::Option> options;
    for (const OptionDefinition& definition : OPTIONS)
        options.append({QLatin1String(definition.field), text(definition.titleKey), QUrl()});
    _options->setOptions(options);
    emit chosenSortChanged();
}

// The direction comes from the sort and not from the state number, since state 1 of the creation
// date already descends. Without a text for the direction the title stands alone, with no trailing
// comma.
QString SearchSortModule::chosenSortText() const {
    if (!_lastChoice || !_lastSort || !_texts)
        return {};
    const QString title = _texts->text(QLatin1String(OPTIONS[size_t(_lastChoice->first)].titleKey));
    const QString direction = _texts->text(_lastSort->descending ? QStringLiteral("sortDescendingTitle")
                                                                 : QStringLiteral("sortAscendingTitle"));
    return direction.isEmpty() ? title : title + QStringLiteral(", ") + direction;
}

void SearchSortModule::setDensityClass(int densityClass) {
    if (_densityClass == densityClass)
        return;
    _densityClass = densityClass;
    for (int i = 0; i < SORT_OPTION_COUNT; ++i) {
        // An empty icon means the option shows no arrow, because it is unchosen or setLangTitles()
        // has rebuilt the options; a density change must not bring one in.
        if (!_options->options().at(i).iconImg.isEmpty())
            _options->setIcon(i, arrowFor(i, _directions[i]));
    }
    emit densityClassChanged();
    emit optionsButtonChanged();
}

void SearchSortModule::setHostWidth(int width) {
    if (_hostWidth == width)
        return;
    _hostWidth = width;
    emit hostWidthChanged();
}

// Does not depend on the density class; optionsListTop() builds on it, giving 48 + 12 = 60.
int SearchSortModule::barHeight() const {
    return 48;
}

QUrl SearchSortModule::optionsButtonSource() const {
    const DensityPictures pictures = DensityPictures::forClass(_densityClass);
    return assetUrl(_applicationDir, _optionsOpen ? pictures.optionsOpen : pictures.optionsClosed);
}

int SearchSortModule::optionsButtonWidth() const {
    return _optionsOpen ? 41 : 39;
}

int SearchSortModule::optionsButtonHeight() const {
    return _optionsOpen ? 40 : 37;
}

int SearchSortModule::optionsListWidth() const {
    if (!_sizes)
        return 0;
    // Equal sides count as landscape. A 400 by 800 screen gives 50 percent of 400, an 800 by 400
    // one 30 percent of 800.
    const bool portrait = _sizes->deviceHeight() > _sizes->deviceWidth();
    return percentOf(_sizes->deviceWidth(), portrait ? 50 : 30);
}

int SearchSortModule::optionRowHeight() const {
    return 48;
}

int SearchSortModule::optionArrowWidth() const {
    return 16;
}

int SearchSortModule::optionArrowHeight() const {
    return 10;
}

int SearchSortModule::optionInsetY() const {
    return 1;
}
