// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListOptionsModel.h"
#include "SearchSortRules.h"

#include <QColor>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>
#include <vector>

class DeviceSizes;
class UiTexts;

// The search and sort bar above a list (all discounts, purchase history). It filters the
// rows its host hands over after each read by a search text in Cyrillic or Latin letters,
// and orders them by one of five sort options. The host shows shownIndexes() of the read
// it handed over and follows each listSourceChanged(). The panel reads the rows through
// SearchSortRules::SearchRows, so any list's rows (typed ones, maps) can use it.
//
//     panel.createListSourceBackUp(rows);   // after every read: all rows, read order
//     panel.setSearchText(u"вазов");        // filters the full set, re-applies the last sort
//     panel.chooseSortOption(2);            // price ascending; again: descending
class SearchSortModule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its host list")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchPrompt READ searchPrompt NOTIFY textsChanged)
    Q_PROPERTY(QString orderByLabel READ orderByLabel NOTIFY textsChanged)
    Q_PROPERTY(QString chosenSortText READ chosenSortText NOTIFY chosenSortChanged)
    Q_PROPERTY(bool clearButtonVisible READ clearButtonVisible NOTIFY searchTextChanged)
    Q_PROPERTY(bool noResultsShown READ noResultsShown NOTIFY listSourceChanged)
    Q_PROPERTY(QString clearSearchName READ clearSearchName NOTIFY textsChanged)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY textsChanged)
    Q_PROPERTY(ListOptionsModel* options READ options CONSTANT)
    Q_PROPERTY(int selectedOption READ selectedOption NOTIFY selectedOptionChanged)
    Q_PROPERTY(bool optionsOpen READ optionsOpen NOTIFY optionsOpenChanged)
    Q_PROPERTY(int densityClass READ densityClass WRITE setDensityClass NOTIFY densityClassChanged)
    Q_PROPERTY(int hostWidth READ hostWidth WRITE setHostWidth NOTIFY hostWidthChanged)
    Q_PROPERTY(int barMargin READ barMargin CONSTANT)
    Q_PROPERTY(int barWidth READ barWidth NOTIFY hostWidthChanged)
    Q_PROPERTY(int barHeight READ barHeight NOTIFY densityClassChanged)
    Q_PROPERTY(QUrl optionsButtonSource READ optionsButtonSource NOTIFY optionsButtonChanged)
    Q_PROPERTY(int optionsButtonWidth READ optionsButtonWidth NOTIFY optionsButtonChanged)
    Q_PROPERTY(int optionsButtonHeight READ optionsButtonHeight NOTIFY optionsButtonChanged)
    Q_PROPERTY(int optionsButtonMargin READ optionsButtonMargin NOTIFY optionsButtonChanged)
    Q_PROPERTY(int optionsListTop READ optionsListTop NOTIFY densityClassChanged)
    Q_PROPERTY(int optionsListWidth READ optionsListWidth NOTIFY optionsListWidthChanged)
    Q_PROPERTY(int optionRowHeight READ optionRowHeight NOTIFY densityClassChanged)
    Q_PROPERTY(int optionArrowWidth READ optionArrowWidth NOTIFY densityClassChanged)
    Q_PROPERTY(int optionArrowHeight READ optionArrowHeight NOTIFY densityClassChanged)
    Q_PROPERTY(int optionInsetX READ optionInsetX CONSTANT)
    Q_PROPERTY(int optionInsetY READ optionInsetY NOTIFY densityClassChanged)
    Q_PROPERTY(QColor optionActiveColor READ optionActiveColor CONSTANT)
    Q_PROPERTY(QColor optionIdleColor READ optionIdleColor CONSTANT)
    Q_PROPERTY(QColor optionActiveTextColor READ optionActiveTextColor CONSTANT)
    Q_PROPERTY(QColor optionIdleTextColor READ optionIdleTextColor CONSTANT)

public:
    // Positions of the five sort options.
    enum SortOption { ByTitle, ByAuthor, ByPrice, ByDiscountValue, ByCreationDate, SORT_OPTION_COUNT };

    // texts and sizes may be null (then no texts, and an options list as wide as nothing);
    // pictures are resolved under applicationDir.
    SearchSortModule(UiTexts* texts, DeviceSizes* sizes, const QString& applicationDir,
                     QObject* parent = nullptr);

    // What every search and sort of a read works from: the Latin forms of its rows and its
    // rows in the order of each option and direction. Made on a worker for every read, so
    // that neither the first key nor a change of sort has to make it.
    struct ReadIndex {
        std::vector<SearchSortRules::LatinForms> latin;
        std::array<std::array<SearchSortRules::SortedRead, 2>, SORT_OPTION_COUNT> sorts;
    };
    // On any thread; rows must not change meanwhile.
    static std::shared_ptr<const ReadIndex> indexOf(const SearchSortRules::SearchRows& rows);
    // The index of the last read has been made (until then a search or sort makes what it
    // needs itself, as it goes).
    bool indexReady() const { return _index != nullptr; }

    // The host's rows after a read: they become the full set and the shown rows, in the
    // read's order. Neither search nor sort is applied. Their index is made on a worker.
    void createListSourceBackUp(std::shared_ptr<const SearchSortRules::SearchRows> rows);
    void createListSourceBackUp(const QList<QVariantMap>& rows);
    // The shown rows as maps, each with its Latin forms added (built when asked for).
    const QList<QVariantMap>& listSource() const;
    // The indexes into the rows of the last read that show, in order.
    const std::vector<int>& shownIndexes() const { return _shown; }

    QString searchText() const { return _searchText; }
    // A change filters the full set anew and re-applies the last sort, if any.
    void setSearchText(const QString& text);

    // A tap on a sort option: closes the options list, advances that option's direction
    // (the others reset) and sorts the shown rows.
    Q_INVOKABLE void chooseSortOption(int position);
    // A tap on the options button: opens or closes the options list.
    Q_INVOKABLE void openListGroup();
    // Closes the options list (the back key, a tap outside it); true when it was open.
    Q_INVOKABLE bool closeOptions();

    // The direction state of each option: 0 unchosen, 1 first direction, 2 the other one.
    std::array<int, SORT_OPTION_COUNT> directionStates() const { return _directions; }
    // The last sort applied; nothing before the first choice.
    std::optional<SearchSortRules::SortOrder> lastSort() const { return _lastSort; }
    // The sort of an option in a direction state (1 or 2).
    static SearchSortRules::SortOrder sortOrderFor(int position, int directionState);

    QString searchPrompt() const { return _searchPrompt; }
    QString orderByLabel() const { return _orderByLabel; }
    // The chosen order and its direction for the bar, like "Цена, възходящо"; empty before
    // the first choice.
    QString chosenSortText() const;
    // The clear button shows while the search field holds any text; a tap empties it.
    bool clearButtonVisible() const { return !_searchText.isEmpty(); }
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    // "No results" shows when a search text (more than white space) leaves none of the rows
    // read; with nothing read at all the host's own message speaks.
    bool noResultsShown() const;
    QString clearSearchName() const { return _clearSearchName; }
    QString noResultsText() const { return _noResultsText; }
    ListOptionsModel* options() const { return _options; }
    int selectedOption() const { return _options->selected(); }
    bool optionsOpen() const { return _optionsOpen; }
    int densityClass() const { return _densityClass; }
    void setDensityClass(int densityClass);
    int hostWidth() const { return _hostWidth; }
    void setHostWidth(int width);
    int barMargin() const { return 5; }
    int barWidth() const { return qMax(0, _hostWidth - 2 * barMargin()); }
    int barHeight() const;
    QUrl optionsButtonSource() const;
    int optionsButtonWidth() const;
    int optionsButtonHeight() const;
    int optionsButtonMargin() const { return _optionsOpen ? 0 : 1; }
    int optionsListTop() const { return barHeight() + 12; }
    int optionsListWidth() const;
    int optionRowHeight() const;
    int optionArrowWidth() const;
    int optionArrowHeight() const;
    int optionInsetX() const { return 10; }
    int optionInsetY() const;
    static QColor optionActiveColor() { return QColor(0xFC, 0xAE, 0x40); }
    static QColor optionIdleColor() { return QColor(Qt::white); }
    static QColor optionActiveTextColor() { return QColor(Qt::white); }
    static QColor optionIdleTextColor() { return QColor(0x33, 0x33, 0x33); }

    // Rebuilds the texts and the options (without arrows) from the current language texts.
    void setLangTitles();

signals:
    void listSourceChanged();
    // indexReady() has become true.
    void indexMade();
    void searchTextChanged();
    void textsChanged();
    void selectedOptionChanged();
    void chosenSortChanged();
    void optionsOpenChanged();
    void optionsButtonChanged();
    void densityClassChanged();
    void hostWidthChanged();
    void optionsListWidthChanged();
    // The keyboard focus moves from the search field to the options button.
    void focusOptionsButtonRequested();

private:
    void search();
    void applyLastSort();
    void setOptionsOpen(bool open);
    QUrl arrowFor(int position, int directionState) const;

    QPointer<UiTexts> _texts;
    QPointer<DeviceSizes> _sizes;
    QString _applicationDir;
    ListOptionsModel* _options;
    const std::vector<SearchSortRules::LatinForms>& latinForms() const;
    const SearchSortRules::SortKeys& sortKeys();
    // All rows of the read in the order of the last sort.
    const std::vector<int>& sortedRead();

    std::shared_ptr<const SearchSortRules::SearchRows> _backUp;
    std::shared_ptr<const ReadIndex> _index;
    QFutureWatcher<std::shared_ptr<const ReadIndex>>* _indexWatcher;
    // The option and direction state of the last sort.
    std::optional<std::pair<int, int>> _lastChoice;
    // Built at the first search after a read, and the keys at the first sort.
    mutable std::vector<SearchSortRules::LatinForms> _latin;
    std::optional<SearchSortRules::SortKeys> _sortKeys;
    std::vector<int> _sortedRead;
    std::optional<SearchSortRules::SortOrder> _sortedFor;
    std::vector<int> _shown;
    mutable std::optional<QList<QVariantMap>> _listSource;
    QString _searchText;
    QString _clearSearchName;
    QString _noResultsText;
    QString _searchPrompt;
    QString _orderByLabel;
    std::array<int, SORT_OPTION_COUNT> _directions{};
    std::optional<SearchSortRules::SortOrder> _lastSort;
    bool _optionsOpen = false;
    int _densityClass = 160;
    int _hostWidth = 0;
};
