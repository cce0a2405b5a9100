// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceSizes.h"
#include "SearchSortModule.h"
#include "Transliteration.h"
#include "UiTexts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a row with the field names the panel searches and sorts by. An argument left out becomes
// an invalid QVariant, which stands for an absent value. Rows that leave out createdAt share one
// date, so the date cannot decide between them.
QVariantMap row(int id, const QVariant& title, const QVariant& author = {}, const QVariant& price = {},
                const QString& createdAt = QStringLiteral("2024-01-01 10:00:00"),
                const QVariant& discountValue = {}) {
    return {{QStringLiteral("discount_id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("author"), author},
            {QStringLiteral("new_price"), price},
            {QStringLiteral("discount_value"), discountValue},
            {QStringLiteral("created_at"), createdAt}};
}

// Reduces rows to their ids in shown order, so that one comparison covers both which rows are
// there and how they are sorted.
QList<int> ids(const QList<QVariantMap>& rows, const QString& field = QStringLiteral("discount_id")) {
    QList<int> result;
    for (const QVariantMap& r : rows)
        result << r.value(field).toInt();
    return result;
}

QHash<QString, QString> bulgarianTexts() {
    return {{QStringLiteral("searchPromp"), QStringLiteral("Търсене")},
            {QStringLiteral("orderBy"), QStringLiteral("Подреди по:")},
            {QStringLiteral("orderByTitle"), QStringLiteral("Заглавие")},
            {QStringLiteral("orderByAuthor"), QStringLiteral("Автор")},
            {QStringLiteral("orderByPrice"), QStringLiteral("Цена")},
            {QStringLiteral("orderByDiscountValue"), QStringLiteral("Отстъпка")},
            {QStringLiteral("orderByCreationDate"), QStringLiteral("Дата на въвеждане")},
            {QStringLiteral("sortAscendingTitle"), QStringLiteral("възходящо")},
            {QStringLiteral("sortDescendingTitle"), QStringLiteral("низходящо")}};
}

} // namespace

// The texts and sizes are shared by the test functions, while the rows, taps and search text live
// in a panel that each test makes for itself.
class TestSearchSort : public QObject {
    Q_OBJECT

    UiTexts _texts;
    // Stays as constructed until optionsListWidthFollowsOrientation() resizes it. That change
    // lasts for any test run afterwards.
    DeviceSizes _sizes;

    // A fresh panel starts with no sort chosen and no text, so taps counted in one test do not
    // carry over to another. It holds pointers to the shared members, which outlive it because
    // each panel is local to its test.
    std::unique_ptr<SearchSortModule> panel() {
        auto p = std::make_unique<SearchSortModule>(&_texts, &_sizes, QStringLiteral("/app"));
        return p;
    }

    // Returns the file name alone, so expectations do not depend on the "/app" root or on folders.
    // An option without an arrow gives an empty string.
    QString arrowName(const SearchSortModule& p, int position) {
        const QUrl icon =
            p.options()->data(p.options()->index(position), ListOptionsModel::IconImgRole).toUrl();
        return icon.isEmpty() ? QString() : icon.fileName();
    }

private slots:
    // Runs once before the other tests, so panels made by panel() have Bulgarian labels from the
    // start.
    void initTestCase() { _texts.setCurrentLang(bulgarianTexts()); }

    void transliterate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("latin");
        // The letters ъ and ь produce nothing, and several others produce more than one letter: щ
        // gives "sch", so the tail "щъыьэюя" becomes "sch", "y", "e", "yu", "ya".
        QTest::newRow("lower alphabet") << QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
                                        << QStringLiteral("abvgdeyozhziyklmnoprstufkhtschshschyeyuya");
        // A capital that yields several letters keeps only the first one large: Щ gives "Sch", not
        // "SCH".
        QTest::newRow("upper alphabet") << QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")
                                        << QStringLiteral("ABVGDEYoZhZIYKLMNOPRSTUFKhTsChShSchYEYuYa");
        QTest::newRow("words") << QStringLiteral("Под игото") << QStringLiteral("Pod igoto");
        // Both hard signs vanish, including the capital one, and the next letter does not take
        // over its case: "Ъгъл" gives "gl", not "Gl".
        QTest::newRow("hard sign dropped") << QStringLiteral("Ъгъл") << QStringLiteral("gl");
        QTest::newRow("latin, digits, punctuation stay")
            << QStringLiteral("Tom 2: Зима!") << QStringLiteral("Tom 2: Zima!");
        // Letters the table does not know pass through unchanged instead of being dropped.
        QTest::newRow("Cyrillic outside the table stays") << QStringLiteral("ѓіў") << QStringLiteral("ѓіў");
        QTest::newRow("empty") << QString() << QString();
    }
    void transliterate() {
        QFETCH(QString, text);
        QFETCH(QString, latin);
        QCOMPARE(Transliteration::transliterate(text), latin);
    }

    // Loading a read adds Latin forms of title and author to the rows themselves, in lower case.
    void latinFormsAdded() {
        auto p = panel();
        p->createListSourceBackUp({row(1, QStringLiteral("Щастие"), QStringLiteral("Ъ. Ьов")),
                                   row(2, QString()), row(3, QVariant(), QStringLiteral("Автор"))});
        const QList<QVariantMap>& rows = p->listSource();
        // transliterate() alone would give "Schastie"; the stored form is lowered so that a search
        // can ignore case.
        QCOMPARE(rows.at(0).value(SearchSortRules::EN_TITLE).toString(), QStringLiteral("schastie"));
        // Ъ and Ь drop out while the full stop and the space stay, hence ". ov".
        QCOMPARE(rows.at(0).value(SearchSortRules::EN_AUTHOR).toString(), QStringLiteral(". ov"));
        // An empty or absent text leaves the key out altogether, instead of storing an empty
        // string under it.
        QVERIFY(!rows.at(1).contains(SearchSortRules::EN_TITLE));
        QVERIFY(!rows.at(1).contains(SearchSortRules::EN_AUTHOR));
        QVERIFY(!rows.at(2).contains(SearchSortRules::EN_TITLE));
        // Title and author are handled separately: the missing title does not stop the author from
        // getting its form.
        QCOMPARE(rows.at(2).value(SearchSortRules::EN_AUTHOR).toString(), QStringLiteral("avtor"));
    }

    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        // Row 4 contains no щ. It is found because the typed letter also becomes "sch", which
        // occurs in the Latin form of "Schöne Bücher schön".
        QTest::newRow("щ") << QStringLiteral("щ") << QList<int>{1, 4};
        QTest::newRow("Щ") << QStringLiteral("Щ") << QList<int>{1, 4};
        QTest::newRow("sch") << QStringLiteral("sch") << QList<int>{1, 4};
        QTest::newRow("SCH") << QStringLiteral("SCH") << QList<int>{1, 4};
        // The stored form of "Ъгъл" is "gl", so someone typing in Latin letters has to leave the
        // hard signs out.
        QTest::newRow("hard sign: Latin form without it") << QStringLiteral("gl") << QList<int>{2};
        QTest::newRow("hard sign typed") << QStringLiteral("ъгъл") << QList<int>{2};
        QTest::newRow("author in Latin") << QStringLiteral("vazov") << QList<int>{3};
        // The outer spaces are ignored and case does not matter, so "  ВАЗОВ " finds the same row
        // as "vazov".
        QTest::newRow("author in Cyrillic, capitals") << QStringLiteral("  ВАЗОВ ") << QList<int>{3};
        QTest::newRow("only spaces: every row with a title")
            << QStringLiteral("   ") << QList<int>{1, 2, 3, 4};
        QTest::newRow("no match") << QStringLiteral("xyz") << QList<int>{};
        // Row 5 has the author "Скрит", whose Latin form is "skrit", but a search passes over rows
        // that have no title.
        QTest::newRow("author of a row without title never matches")
            << QStringLiteral("skrit") << QList<int>{};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        auto p = panel();
        p->createListSourceBackUp({row(1, QStringLiteral("Щастие")), row(2, QStringLiteral("Ъгъл")),
                                   row(3, QStringLiteral("Под игото"), QStringLiteral("Иван Вазов")),
                                   row(4, QStringLiteral("Schöne Bücher schön")),
                                   row(5, QVariant(), QStringLiteral("Скрит"))});
        // Attached after the rows are loaded, so it counts only the signal from the search.
        QSignalSpy changed(p.get(), &SearchSortModule::listSourceChanged);
        p->setSearchText(typed);
        // One change of the text gives exactly one notification, even when nothing is found.
        QCOMPARE(changed.size(), 1);
        // No sort has been chosen, so the matches stand in the order of the read.
        QCOMPARE(ids(p->listSource()), found);
    }

    void clearButtonAndNoResults_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rowsRead");
        QTest::addColumn<bool>("clearShown");
        QTest::addColumn<bool>("noResults");
        // Giving a new panel an empty text leaves both the button and the message hidden.
        QTest::newRow("nothing typed") << QString() << true << false << false;
        QTest::newRow("a match") << QStringLiteral("vazov") << true << true << false;
        QTest::newRow("no match") << QStringLiteral("xyz") << true << true << true;
        // The button follows the text as typed, so spaces bring it up, while the search itself
        // treats them as nothing to look for and finds both titled rows.
        QTest::newRow("only spaces: every titled row") << QStringLiteral("   ") << true << true << false;
        // With no rows loaded, an empty list is not the search's doing, so the panel's own message
        // stays off even though "xyz" matches nothing.
        QTest::newRow("nothing read: the host's message speaks")
            << QStringLiteral("xyz") << false << true << false;
    }

    void clearButtonAndNoResults() {
        QFETCH(QString, typed);
        QFETCH(bool, rowsRead);
        QFETCH(bool, clearShown);
        QFETCH(bool, noResults);
        auto p = panel();
        if (rowsRead)
            p->createListSourceBackUp({row(1, QStringLiteral("Щастие")),
                                       row(3, QStringLiteral("Под игото"), QStringLiteral("Иван Вазов"))});
        p->setSearchText(typed);
        QCOMPARE(p->clearButtonVisible(), clearShown);
        QCOMPARE(p->noResultsShown(), noResults);

        // Clearing shows every row again, and neither the button nor the text.
        p->clearSearch();
        QCOMPARE(p->searchText(), QString());
        QVERIFY(!p->clearButtonVisible());
        QVERIFY(!p->noResultsShown());
        // Both sample rows have titles, so no earlier search could drop one for good; without a
        // read there is nothing to bring back.
        QCOMPARE(p->listSource().size(), rowsRead ? 2 : 0);
        // A new read after a search that found nothing shows the rows: no text.
        p->setSearchText(QStringLiteral("xyz"));
        // The text "xyz" is still in the field, but a new read is shown unfiltered, so its single
        // row appears.
        p->createListSourceBackUp({row(4, QStringLiteral("Тютюн"))});
        QVERIFY(!p->noResultsShown());
    }

    // Follows an untitled row through a read, a search, an emptied search and another read.
    void rowWithoutTitleGoneUntilNextRead() {
        auto p = panel();
        const QList<QVariantMap> rows{row(1, QStringLiteral("А")), row(2, QString()),
                                      row(3, QStringLiteral("Б"))};
        p->createListSourceBackUp(rows);
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 2, 3}));
        p->setSearchText(QStringLiteral(" "));
        // The space matches any title, yet row 2 has an empty one and is dropped.
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 3}));
        p->setSearchText(QString());
        // Emptying the text does not undo this: the list is still built from titled rows only, so
        // row 2 stays away.
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 3}));
        p->createListSourceBackUp(rows);
        // Loading shows the rows as they were read, without the title condition, so row 2 is back.
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 2, 3}));
    }

    void sortKeysAndDirections_data() {
        // Positions 0 to 4 are title, author, price, discount value and creation date.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("taps");
        // Row 5 has neither title, author, price nor discount value. Its id is written last in
        // these rows whichever way the sort goes, and the test moves it there before comparing.
        // Under creation date it has a key and is listed where it really stands.
        QTest::addColumn<QList<int>>("order");
        // The arrow does not map to one direction across options: title and author rise under the
        // up arrow, while price and discount value rise under the down arrow. The date falls on
        // its first tap, under the down arrow.
        QTest::addColumn<QString>("arrow");
        // Made as the sort goes, or taken from the read's index made on a worker.
        QTest::addColumn<bool>("indexed");
        // Rows: id, title, author, price, created_at, discount value.
        QTest::newRow("title, first tap")
            << 0 << 1 << QList<int>{2, 4, 1, 3, 5} << QStringLiteral("arrow_up_160dpi.png") << false;
        // Case is ignored: the lower-case "в книга" (1) falls between "Бели" (4) and "Горе" (3).
        // The pair of rows with and without the index must give the same order.
        QTest::newRow("title, first tap, from the index")
            << 0 << 1 << QList<int>{2, 4, 1, 3, 5} << QStringLiteral("arrow_up_160dpi.png") << true;
        QTest::newRow("title, second tap")
            << 0 << 2 << QList<int>{3, 1, 4, 2, 5} << QStringLiteral("arrow_down_160dpi.png") << false;
        QTest::newRow("title, second tap, from the index")
            << 0 << 2 << QList<int>{3, 1, 4, 2, 5} << QStringLiteral("arrow_down_160dpi.png") << true;
        QTest::newRow("author, first tap")
            << 1 << 1 << QList<int>{3, 1, 2, 4, 5} << QStringLiteral("arrow_up_160dpi.png") << false;
        QTest::newRow("author, first tap, from the index")
            << 1 << 1 << QList<int>{3, 1, 2, 4, 5} << QStringLiteral("arrow_up_160dpi.png") << true;
        QTest::newRow("author, second tap")
            << 1 << 2 << QList<int>{4, 2, 1, 3, 5} << QStringLiteral("arrow_down_160dpi.png") << false;
        QTest::newRow("author, second tap, from the index")
            << 1 << 2 << QList<int>{4, 2, 1, 3, 5} << QStringLiteral("arrow_down_160dpi.png") << true;
        // Equal prices (1 and 4, 12.5) come oldest first in both directions.
        QTest::newRow("price, first tap")
            << 2 << 1 << QList<int>{3, 4, 1, 2, 5} << QStringLiteral("arrow_down_160dpi.png") << false;
        QTest::newRow("price, first tap, from the index")
            << 2 << 1 << QList<int>{3, 4, 1, 2, 5} << QStringLiteral("arrow_down_160dpi.png") << true;
        // Descending turns the prices around but not the tie: 30 comes first, then 4 (January 1)
        // and 1 (January 3) at 12.5, then 4 at the end, which is row 3.
        QTest::newRow("price, second tap")
            << 2 << 2 << QList<int>{2, 4, 1, 3, 5} << QStringLiteral("arrow_up_160dpi.png") << false;
        QTest::newRow("price, second tap, from the index")
            << 2 << 2 << QList<int>{2, 4, 1, 3, 5} << QStringLiteral("arrow_up_160dpi.png") << true;
        // A third tap goes back to the first direction; there is no step that switches the sort
        // off.
        QTest::newRow("price, third tap")
            << 2 << 3 << QList<int>{3, 4, 1, 2, 5} << QStringLiteral("arrow_down_160dpi.png") << false;
        QTest::newRow("price, third tap, from the index")
            << 2 << 3 << QList<int>{3, 4, 1, 2, 5} << QStringLiteral("arrow_down_160dpi.png") << true;
        // Discount values as texts of digits compare as numbers: "5" < "20" < "100".
        QTest::newRow("discount value, first tap")
            << 3 << 1 << QList<int>{2, 4, 1, 3, 5} << QStringLiteral("arrow_down_160dpi.png") << false;
        QTest::newRow("discount value, first tap, from the index")
            << 3 << 1 << QList<int>{2, 4, 1, 3, 5} << QStringLiteral("arrow_down_160dpi.png") << true;
        // The values run 100, 20, 20, 5. Rows 4 and 1 tie at 20, one stored as a number and one as
        // text, and the older row 4 again comes first.
        QTest::newRow("discount value, second tap")
            << 3 << 2 << QList<int>{3, 4, 1, 2, 5} << QStringLiteral("arrow_up_160dpi.png") << false;
        QTest::newRow("discount value, second tap, from the index")
            << 3 << 2 << QList<int>{3, 4, 1, 2, 5} << QStringLiteral("arrow_up_160dpi.png") << true;
        // This is the only option whose first tap sorts descending.
        QTest::newRow("creation date, first tap: newest first")
            << 4 << 1 << QList<int>{5, 3, 1, 2, 4} << QStringLiteral("arrow_down_160dpi.png") << false;
        QTest::newRow("creation date, first tap: newest first, from the index")
            << 4 << 1 << QList<int>{5, 3, 1, 2, 4} << QStringLiteral("arrow_down_160dpi.png") << true;
        QTest::newRow("creation date, second tap")
            << 4 << 2 << QList<int>{4, 2, 1, 3, 5} << QStringLiteral("arrow_up_160dpi.png") << false;
        QTest::newRow("creation date, second tap, from the index")
            << 4 << 2 << QList<int>{4, 2, 1, 3, 5} << QStringLiteral("arrow_up_160dpi.png") << true;
    }

    // Loads five rows, taps one option the given number of times, then checks the order of the
    // rows, the arrows and the panel's record of the choice.
    void sortKeysAndDirections() {
        QFETCH(int, position);
        QFETCH(int, taps);
        QFETCH(QList<int>, order);
        QFETCH(QString, arrow);
        QFETCH(bool, indexed);
        auto p = panel();
        // Checks the option model's signals during the taps, since a tap changes which option
        // carries an arrow.
        QAbstractItemModelTester tester(p->options(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The values are mixed on purpose of the comparison: a lower-case title, a whole number
        // among fractions, and 12.5 and 20 each once as a number and once as text. The read's
        // order 1 to 5 matches none of the expected orders, so a sort that did nothing would be
        // noticed.
        p->createListSourceBackUp({
            row(1, QStringLiteral("в книга"), QStringLiteral("Борис"), 12.5,
                QStringLiteral("2024-01-03 09:00:00"), QStringLiteral("20")),
            row(2, QStringLiteral("Априлци"), QStringLiteral("Вера"), 30.0,
                QStringLiteral("2024-01-02 09:00:00"), QStringLiteral("5")),
            row(3, QStringLiteral("Горе"), QStringLiteral("Ана"), 4, QStringLiteral("2024-01-04 09:00:00"),
                QStringLiteral("100")),
            row(4, QStringLiteral("Бели"), QStringLiteral("Гео"), QStringLiteral("12.5"),
                QStringLiteral("2024-01-01 09:00:00"), 20),
            row(5, QVariant(), QVariant(), QVariant(), QStringLiteral("2024-01-05 09:00:00"), QVariant()),
        });
        // The index is made in the background, so this waits for it with the event loop running.
        // The other rows of the table go straight on to the taps.
        if (indexed)
            QTRY_VERIFY(p->indexReady());
        for (int i = 0; i < taps; ++i)
            p->chooseSortOption(position);
        QList<int> shown = ids(p->listSource());
        // Absent keys are at one end; the rows with keys are what the order is about.
        if (position != 4) {
            // Rows without the key come last when ascending and first when descending. For the
            // second tap on title the list reads 5, 3, 1, 4, 2; taking 5 from the front and
            // appending it gives the table's 3, 1, 4, 2, 5.
            const bool descending = p->lastSort()->descending;
            QCOMPARE(shown.takeAt(descending ? 0 : shown.size() - 1), 5);
            shown.append(5);
        }
        QCOMPARE(shown, order);
        // Only the chosen option may carry an arrow; the other four must have none.
        for (int i = 0; i < SearchSortModule::SORT_OPTION_COUNT; ++i)
            QCOMPARE(arrowName(*p, i), i == position ? arrow : QString());
        QCOMPARE(p->selectedOption(), position);
        // An odd number of taps leaves state 1 and an even number state 2, so three taps give 1
        // again. State 0 is kept for options that are not the current choice.
        QCOMPARE(p->directionStates()[position], taps % 2 ? 1 : 2);
    }

    // Choosing an option clears the states of the others. No rows are loaded, so this also shows
    // that the choice is recorded without anything to sort.
    void anotherOptionStartsAgain() {
        auto p = panel();
        p->chooseSortOption(2);
        p->chooseSortOption(2);
        QCOMPARE(p->directionStates(), (std::array<int, 5>{0, 0, 2, 0, 0}));
        p->chooseSortOption(0);
        QCOMPARE(p->directionStates(), (std::array<int, 5>{1, 0, 0, 0, 0}));
        p->chooseSortOption(2);
        // Price was left in state 2, but coming back to it starts from 1, and so ascending,
        // instead of carrying on from the earlier taps.
        QCOMPARE(p->directionStates(), (std::array<int, 5>{0, 0, 1, 0, 0}));
        QVERIFY(!p->lastSort()->descending);
    }

    // The bar names the order the rows are in, and which way.
    void barShowsTheChosenSort_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing chosen") << QList<int>{} << QString();
        QTest::newRow("title") << QList<int>{0} << QStringLiteral("Заглавие, възходящо");
        QTest::newRow("title twice") << QList<int>{0, 0} << QStringLiteral("Заглавие, низходящо");
        // Two taps on price leave no trace once author is chosen: the text names the last option
        // and its own direction.
        QTest::newRow("price, then author") << QList<int>{2, 2, 1} << QStringLiteral("Автор, възходящо");
        // The word describes the rows and not the number of taps, so a single tap on the date
        // already reads "низходящо".
        QTest::newRow("date: newest first")
            << QList<int>{4} << QStringLiteral("Дата на въвеждане, низходящо");
        QTest::newRow("date twice") << QList<int>{4, 4} << QStringLiteral("Дата на въвеждане, възходящо");
        // Position 9 lies outside 0 to 4 and is ignored, so the text still describes the tap on
        // position 3.
        QTest::newRow("out of range keeps the last")
            << QList<int>{3, 9} << QStringLiteral("Отстъпка, възходящо");
    }
    void barShowsTheChosenSort() {
        QFETCH(QList<int>, taps);
        QFETCH(QString, shown);
        auto p = panel();
        QSignalSpy changed(p.get(), &SearchSortModule::chosenSortChanged);
        for (int tap : taps)
            p->chooseSortOption(tap);
        QCOMPARE(p->chosenSortText(), shown);
        // The signal is required after at least one tap and forbidden without any; how often it
        // comes is left open.
        QCOMPARE(changed.isEmpty(), taps.isEmpty());
        // There is no last sort until an option has been chosen. From then on the word in the bar
        // and the stored direction must agree.
        if (p->lastSort())
            QCOMPARE(p->chosenSortText().endsWith(QStringLiteral("низходящо")), p->lastSort()->descending);
    }

    // A change of the text filters and then applies the chosen sort, whereas loading a read does
    // neither.
    void searchKeepsSortAndReadShowsAll() {
        auto p = panel();
        const QList<QVariantMap> rows{row(1, QStringLiteral("Аа"), {}, 3),
                                      row(2, QStringLiteral("Аб"), {}, 1),
                                      row(3, QStringLiteral("Ва"), {}, 2)};
        // The prices 3, 1, 2 make the descending order 1, 3, 2 differ from the read's order 1, 2,
        // 3, so a lost sort shows up.
        p->createListSourceBackUp(rows);
        p->setSearchText(QStringLiteral("а")); // before any sort: the read's order
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 2, 3}));
        p->chooseSortOption(2);
        p->chooseSortOption(2);                // price descending
        p->setSearchText(QStringLiteral("a")); // the Latin letter finds the same rows, still sorted
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 3, 2}));
        // The Latin forms are "aa", "ab" and "va", so only row 1 is left.
        p->setSearchText(QStringLiteral("aa"));
        QCOMPARE(ids(p->listSource()), (QList<int>{1}));

        // A new read shows everything in the read's order; text and arrows stay.
        p->createListSourceBackUp(rows);
        // The text "aa" alone would leave one row and the sort would give 1, 3, 2; the read
        // applies neither, though both are remembered.
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 2, 3}));
        QCOMPARE(p->searchText(), QStringLiteral("aa"));
        QCOMPARE(arrowName(*p, 2), QStringLiteral("arrow_up_160dpi.png"));
        // The next change of the text filters and sorts again.
        p->setSearchText(QStringLiteral("a"));
        // The remembered price sort, still descending, comes back together with the filter.
        QCOMPARE(ids(p->listSource()), (QList<int>{1, 3, 2}));
    }

    // A sort over rows another sort ordered keeps that order between rows it ties, and a
    // search under it walks the read in its order: alike with the index and without.
    void sortsAfterSortsAlikeWithTheIndex() {
        // The rows share one creation date, so ties in price or title cannot be settled by date
        // and the order in which the rows already stand shows through.
        const QList<QVariantMap> rows{
            row(1, QStringLiteral("Бб"), {}, 2), row(2, QStringLiteral("Аа"), {}, 1),
            row(3, QStringLiteral("Бб"), {}, 1), row(4, QStringLiteral("Аа"), {}, 2),
            row(5, QStringLiteral("Ва"), {}, 1)};
        auto asItGoes = panel();
        auto indexed = panel();
        asItGoes->createListSourceBackUp(rows);
        indexed->createListSourceBackUp(rows);
        QTRY_VERIFY(indexed->indexReady());
        // Applies the same step to both panels and compares the results. A failed QCOMPARE leaves
        // only this lambda, so the test is marked as failed but goes on with its next step.
        const auto both = [&](const std::function<void(SearchSortModule&)>& step) {
            step(*asItGoes);
            step(*indexed);
            QCOMPARE(ids(indexed->listSource()), ids(asItGoes->listSource()));
        };
        both([](SearchSortModule& p) { p.chooseSortOption(2); }); // price
        // Price 1 belongs to 2, 3, 5 and price 2 to 1, 4; within each group the read's order is
        // kept.
        QCOMPARE(ids(indexed->listSource()), (QList<int>{2, 3, 5, 1, 4}));
        both([](SearchSortModule& p) { p.chooseSortOption(0); }); // title, price order kept in ties
        // "Аа" gives 2, 4 and "Ба" would follow the same rule as "Бб", which gives 3, 1: row 3
        // stood before row 1 in the price order, although the read has them the other way round.
        QCOMPARE(ids(indexed->listSource()), (QList<int>{2, 4, 3, 1, 5}));
        both([](SearchSortModule& p) { p.chooseSortOption(0); }); // title, the other way
        both([](SearchSortModule& p) { p.setSearchText(QStringLiteral("b")); });
        // Only the two "Бб" rows contain a "b" in Latin form. They come as 1, 3 and not 3, 1,
        // because the search starts from the read and not from the order shown before it.
        QCOMPARE(ids(indexed->listSource()), (QList<int>{1, 3}));
        both([](SearchSortModule& p) { p.chooseSortOption(4); }); // creation date
        // Emptying the text while the date sort is chosen takes the same path with the whole read,
        // and the two panels must still agree.
        both([](SearchSortModule& p) { p.setSearchText(QString()); });
    }

    void optionsButtonAndChoiceClose() {
        auto p = panel();
        p->setDensityClass(320);
        QCOMPARE(p->optionsButtonSource().fileName(), QStringLiteral("arrow_white_320dpi.png"));
        // The closed button is smaller and has a margin of 1; open, it grows to 41 by 40 and the
        // margin goes to 0. Image, size and margin change together.
        QCOMPARE(QSize(p->optionsButtonWidth(), p->optionsButtonHeight()), QSize(39, 37));
        QCOMPARE(p->optionsButtonMargin(), 1);
        p->openListGroup();
        QVERIFY(p->optionsOpen());
        QCOMPARE(p->optionsButtonSource().fileName(), QStringLiteral("arrow_grey_320dpi.png"));
        QCOMPARE(QSize(p->optionsButtonWidth(), p->optionsButtonHeight()), QSize(41, 40));
        QCOMPARE(p->optionsButtonMargin(), 0);
        // The same call that opened the list closes it the second time.
        p->openListGroup();
        QVERIFY(!p->optionsOpen());
        // The back key and a tap outside close it; only an open list counts as closed.
        QVERIFY(!p->closeOptions());
        p->openListGroup();
        // The result tells the caller whether there was anything to close: true here, false just
        // above when the list was already shut.
        QVERIFY(p->closeOptions());
        QVERIFY(!p->optionsOpen());
        p->openListGroup();
        // Attached before the choice, which must both close the list and ask once for the focus to
        // return to the options button.
        QSignalSpy focus(p.get(), &SearchSortModule::focusOptionsButtonRequested);
        p->chooseSortOption(1);
        QVERIFY(!p->optionsOpen());
        QCOMPARE(focus.size(), 1);
        // For class 320 the option arrow's name has no density suffix, unlike the options button's
        // image above and the "_160dpi" arrows seen in panels whose class was never set.
        QCOMPARE(arrowName(*p, 1), QStringLiteral("arrow_up.png"));
    }

    // Uses its own texts, which begin empty, so the change from no language to Bulgarian can be
    // watched without touching the shared ones. They are declared before the panel and therefore
    // outlive it.
    void languageUpdate() {
        UiTexts texts;
        SearchSortModule p(&texts, nullptr, QStringLiteral("/app"));
        QAbstractItemModelTester tester(p.options(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The five options exist before a language is set; only their titles depend on it.
        QCOMPARE(p.options()->rowCount(), 5);
        QCOMPARE(p.searchPrompt(), QString());
        // Chosen before the language changes, to see what of a sort survives the change.
        p.chooseSortOption(4);
        texts.setCurrentLang(bulgarianTexts());
        QCOMPARE(p.searchPrompt(), QStringLiteral("Търсене"));
        QCOMPARE(p.orderByLabel(), QStringLiteral("Подреди по:"));
        QStringList titles, fields;
        for (int i = 0; i < 5; ++i) {
            titles << p.options()->data(p.options()->index(i), ListOptionsModel::SortOptionRole).toString();
            fields << p.options()->data(p.options()->index(i), ListOptionsModel::SortOptionIdRole).toString();
            // The arrow on the date is gone after the change, although its state is not, as
            // checked below.
            QCOMPARE(arrowName(p, i), QString());
        }
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("Заглавие"), QStringLiteral("Автор"), QStringLiteral("Цена"),
                              QStringLiteral("Отстъпка"), QStringLiteral("Дата на въвеждане")}));
        // The option ids are the row fields that the sort reads, so they stay the same in any
        // language.
        QCOMPARE(fields,
                 (QStringList{QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("new_price"),
                              QStringLiteral("discount_value"), QStringLiteral("created_at")}));
        // States and last sort stay: the next tap on the date sorts oldest first.
        QCOMPARE(p.directionStates()[4], 1);
        // State 1 was kept, so this counts as the second tap and turns the date to ascending; had
        // it been lost, the sort would be descending again.
        p.chooseSortOption(4);
        QVERIFY(!p.lastSort()->descending);
    }

    void geometry_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<QSize>("arrow");
        QTest::addColumn<int>("insetY");
        // In dp: the same in every class.
        QTest::newRow("320") << 320 << 48 << 48 << QSize(16, 10) << 1;
        QTest::newRow("240") << 240 << 48 << 48 << QSize(16, 10) << 1;
        QTest::newRow("160") << 160 << 48 << 48 << QSize(16, 10) << 1;
        // A class outside the three named ones gets the same measures.
        QTest::newRow("other") << 120 << 48 << 48 << QSize(16, 10) << 1;
    }
    void geometry() {
        QFETCH(int, density);
        QFETCH(int, barHeight);
        QFETCH(int, rowHeight);
        QFETCH(QSize, arrow);
        QFETCH(int, insetY);
        auto p = panel();
        p->setDensityClass(density);
        p->setHostWidth(480);
        // The bar is 10 narrower than its host: 480 gives 470.
        QCOMPARE(p->barWidth(), 470);
        QCOMPARE(p->barHeight(), barHeight);
        // The list starts 12 below the bar's height, so at 60 for a bar of 48.
        QCOMPARE(p->optionsListTop(), barHeight + 12);
        QCOMPARE(p->optionRowHeight(), rowHeight);
        QCOMPARE(QSize(p->optionArrowWidth(), p->optionArrowHeight()), arrow);
        QCOMPARE(p->optionInsetY(), insetY);
    }

    // The width depends on the shape of the screen as well as its size. The panel must follow the
    // shared sizes object by itself, since nothing is called on the panel between the checks.
    void optionsListWidthFollowsOrientation() {
        auto p = panel();
        QSignalSpy widthChanged(p.get(), &SearchSortModule::optionsListWidthChanged);
        _sizes.resize(481, 800);
        // Half of 481 is 240.5.
        QCOMPARE(p->optionsListWidth(), 241); // 240.5 rounds up
        _sizes.resize(805, 481);
        // In landscape the share is smaller: 241.5 is three tenths of 805, not half of it.
        QCOMPARE(p->optionsListWidth(), 242); // 241.5 rounds up
        // Each of the two resizes has to be announced; more signals are accepted, as one resize
        // may cause several.
        QVERIFY(widthChanged.size() >= 2);
    }
};

// Arrows and buttons are checked by file name and never drawn, so a core application without a
// display is enough.
QTEST_GUILESS_MAIN(TestSearchSort)
#include "tst_searchsort.moc"
