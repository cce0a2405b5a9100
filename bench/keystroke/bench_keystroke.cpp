// SPDX-License-Identifier: GPL-3.0-or-later
// Search keys at 10,000 rows, typed as key events into the real client's own search field
// (its window, QML and row delegate) after a real sign-in through the reference server, under
// a title or a price sort. Each key is timed from its press to the next frame drawn, the
// first key included. The baseline filters the same rows, with the same Latin forms and the
// same collator, over an index sorted once, into a plain ListView drawn in its own window.
//
//   keystroke_10k_app_title / _price: ratio (the keys' summed time over the baseline's),
//   first_ms, max_ms; the baseline's first_ms and max_ms.
//
// KIVORA_BENCH_SCALE (a factor, default 1) shrinks the catalogue, for the smoke run.

#include "AllDiscounts.h"
#include "ReferenceServer.h"
#include "SearchSortModule.h"
#include "SearchSortRules.h"
#include "ShellFixture.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

// Types one fixed series of keys first into the real client and then into a plain list, and
// compares the times from key to frame. typeInApp starts a server and a client, signs in, types
// through typeKeys and, if all went well, leaves the client's rows and their sorted order in a
// slot of captured. typeInBaseline builds its PlainList over that slot, so each app benchmark has
// to run before its baseline. Both sides hand their Timings to report, which sets the iteration's
// time and the counters.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

// Typed and taken back: keys that narrow the list and keys that widen it to every row.
struct Key {
    Qt::Key key;
    char text;
};
// Six characters typed and six taken back, then two typed and two taken back. Keep as many
// backspaces as characters when changing this: the second round starts from an empty field, and
// typeInApp expects the search text to be empty at the end.
const std::vector<Key> KEYS = {
    {Qt::Key_T, 't'},       {Qt::Key_O, 'o'},       {Qt::Key_M, 'm'},       {Qt::Key_Space, ' '},
    {Qt::Key_1, '1'},       {Qt::Key_2, '2'},       {Qt::Key_Backspace, 0}, {Qt::Key_Backspace, 0},
    {Qt::Key_Backspace, 0}, {Qt::Key_Backspace, 0}, {Qt::Key_Backspace, 0}, {Qt::Key_Backspace, 0},
    {Qt::Key_A, 'a'},       {Qt::Key_V, 'v'},       {Qt::Key_Backspace, 0}, {Qt::Key_Backspace, 0}};

int rowsWanted() {
    // A value that isn't a number reads as 0 and is raised to 0.001, the lower bound.
    const double scale = qEnvironmentVariableIsSet("KIVORA_BENCH_SCALE")
                             ? std::clamp(qEnvironmentVariable("KIVORA_BENCH_SCALE").toDouble(), 0.001, 1.0)
                             : 1.0;
    // At least 50 rows: a scale of 0.01 gives 100, while 0.001 would give 10 and is raised to 50.
    return std::max(50, int(std::lround(10000 * scale)));
}

struct Timings {
    std::vector<double> keysMs;
    // First and max give 0 when no key was timed, as front and max_element need at least one
    // value.
    double first() const { return keysMs.empty() ? 0 : keysMs.front(); }
    double max() const { return keysMs.empty() ? 0 : *std::max_element(keysMs.begin(), keysMs.end()); }
    double sum() const {
        double s = 0;
        for (double k : keysMs)
            s += k;
        return s;
    }
};

// Presses and releases the key in the window, and waits for the frame drawn after it.
double keyToFrame(QQuickWindow* window, const Key& key) {
    QElapsedTimer clock;
    // Holds the time of the first frame, or -1 while there is none. It is atomic because the scene
    // graph may emit frameSwapped on its render thread, and the direct connection runs the lambda
    // there.
    std::atomic<qint64> swapped{-1};
    QEventLoop loop;
    const QMetaObject::Connection connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            // Only the first frame counts; later ones leave the time alone.
            if (swapped.load() < 0) {
                swapped = clock.nsecsElapsed();
                // Queued, so that quit runs in the thread of the loop. A quit posted just before
                // exec starts is still delivered once it runs.
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    // Ends the wait after 30 seconds when a key leads to no frame; the key is then recorded as
    // 30000 ms.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(30000);
    clock.start();
    QTest::keyPress(window, key.key, Qt::NoModifier, -1);
    QTest::keyRelease(window, key.key, Qt::NoModifier, -1);
    // The key events are delivered within the calls above, so the frame may already be there and
    // the loop isn't needed.
    if (swapped.load() < 0)
        loop.exec();
    // The lambda refers to locals of this function, so the connection has to end before they do.
    QObject::disconnect(connection);
    return swapped.load() < 0 ? 30000.0 : double(swapped.load()) / 1e6;
}

// Types every key in turn into the window's focused field.
Timings typeKeys(QQuickWindow* window) {
    Timings timings;
    for (const Key& key : KEYS) {
        timings.keysMs.push_back(keyToFrame(window, key));
        // Handles what the key left queued before the next key's clock starts, so that work isn't
        // charged to the next key.
        QCoreApplication::processEvents();
    }
    return timings;
}

// What the baseline shows of each row, read from the client's own list.
struct PlainRow {
    QString title;
    QString price;
    SearchSortRules::LatinForms forms;
};
// sorted.order holds positions in rows, so the two must be filled from the same list in the same
// order.
struct Captured {
    std::vector<PlainRow> rows;
    SearchSortRules::SortedRead sorted;
};
// Slot 0 belongs to the title sort and slot 1 to the price sort. They are global because the
// client's run and the baseline are separate benchmarks with no other way to pass data.
Captured captured[2];

// ok stays false until the very last step of typeInApp, so each early return counts as a failure,
// with why giving the reason.
struct AppOutcome {
    bool ok = false;
    QString why;
    Timings timings;
};

AppOutcome typeInApp(int option, Captured& capture) {
    AppOutcome outcome;
    ReferenceServer server;
    if (!server.isRunning()) {
        outcome.why = QStringLiteral("no reference server: ") + server.errorString();
        return outcome;
    }
    const int rows = rowsWanted();
    // Half as many products again as listed discounts: 10,000 rows come with 15,000 products.
    // Personal discounts and history stay at ten each, as the typing happens in the other list.
    const QJsonObject generated = server.control({{QStringLiteral("op"), QStringLiteral("generate")},
                                                  {QStringLiteral("products"), rows * 3 / 2},
                                                  {QStringLiteral("mass_discounts"), rows},
                                                  {QStringLiteral("personal_discounts"), 10},
                                                  {QStringLiteral("history"), 10},
                                                  {QStringLiteral("user_id"), server.member(0).userId}});
    if (generated.value(QStringLiteral("products")).toInt() != rows * 3 / 2) {
        outcome.why = QStringLiteral("the reference server did not generate the catalogue");
        return outcome;
    }
    // Declared after the server, so the client is destroyed before the server it talks to.
    ShellFixture shell(server.settings());
    if (!shell.start()) {
        outcome.why = QStringLiteral("the window did not load: ") + shell.error();
        return outcome;
    }
    Kivora& kivora = shell.kivora();
    LoginComponent* login = kivora.accountScreens()->loginComponent();
    if (!QTest::qWaitFor([&] { return shell.settled() && shell.homeView()->loginComponent()->isVisible(); },
                         60000)) {
        outcome.why = QStringLiteral("the login screen did not show");
        return outcome;
    }
    login->setPhoneNumber(server.member(0).phoneNumber);
    login->setPin(server.member(0).pin);
    AllDiscounts* list = kivora.discountScreens()->allDiscounts();
    login->sendRequest();
    if (!QTest::qWaitFor(
            [&] {
                // All of these must hold together before the first key. The slide has to be over
                // because keyToFrame takes the first frame it sees, and a frame of the animation
                // would pass for the key's.
                return !login->connecting() && !kivora.busy() && kivora.appState()->isUserLogIn() &&
                       list->count() >= rows && !shell.homeView()->isSliding();
            },
            120000)) {
        outcome.why = QStringLiteral("the signed-in list did not show");
        return outcome;
    }
    QQuickWindow* window = shell.window();
    SearchSortModule* panel = list->searchSortModule();
    // Chosen before the typing, so every key works on a list under this sort.
    panel->chooseSortOption(option);
    QQuickItem* field = shell.item(QStringLiteral("searchField"));
    if (!field) {
        outcome.why = QStringLiteral("no search field");
        return outcome;
    }
    // Focus comes from a real click, since typeKeys sends its keys to the window and they go to
    // whichever item has focus.
    QTest::mouseClick(window, Qt::LeftButton, {}, shell.centreOf(QStringLiteral("searchField")));
    if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 10000)) {
        outcome.why = QStringLiteral("the search field took no focus");
        return outcome;
    }
    outcome.timings = typeKeys(window);
    // KEYS takes back everything it types, so text left over means that some keys were lost.
    if (!panel->searchText().isEmpty()) {
        outcome.why = QStringLiteral("the keys did not reach the search field");
        return outcome;
    }

    // The same rows for the baseline, in the same sort, made once.
    const DiscountRows& read = list->currentRows();
    // Copied only after the typing, so none of this work counts in the client's times.
    capture.rows.clear();
    for (const DiscountRow& row : read)
        capture.rows.push_back({row.title.toString(), row.newPrice.toString(),
                                SearchSortRules::latinForms(row.title, row.author)});
    // Lets SortKeys read the client's rows by position. It keeps only a reference to them, so it
    // must not outlive read.
    struct Rows : SearchSortRules::SearchRows {
        const DiscountRows& rows;
        explicit Rows(const DiscountRows& r)
            : rows(r) {}
        qsizetype size() const override { return qsizetype(rows.size()); }
        QVariant value(qsizetype row, QStringView field) const override {
            return rows[size_t(row)].value(field);
        }
        QVariantMap map(qsizetype row) const override { return rows[size_t(row)].toMap(); }
    } searchRows(read);
    // Takes the sort the panel last applied, or derives one from the option when the panel reports
    // none.
    const SearchSortRules::SortOrder order =
        panel->lastSort().value_or(SearchSortModule::sortOrderFor(option, 1));
    capture.sorted = SearchSortRules::SortKeys(searchRows, order).sorted(order);
    outcome.ok = true;
    return outcome;
}

// The baseline's list: the rows whose Latin forms hold the needle, in the order sorted once.
class PlainList : public QAbstractListModel {
    Q_OBJECT
public:
    // Keeps a reference, so the captured data must outlive the model. The empty filter fills the
    // list before the first key.
    explicit PlainList(const Captured& captured)
        : _captured(captured) {
        filter(QString());
    }
    int rowCount(const QModelIndex& = {}) const override { return int(_shown.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        // Two steps: a row of the view gives a position in _shown, and that gives an index into
        // the captured rows. If the sorted order is 2, 0, 1 and row 0 doesn't match, _shown is 2,
        // 1 and the view's second line shows captured row 1.
        const PlainRow& row = _captured.rows[size_t(_shown[size_t(index.row())])];
        return role == Qt::UserRole ? row.price : row.title;
    }
    // These are the names the QML delegate reads as model.title and model.price.
    QHash<int, QByteArray> roleNames() const override {
        return {{Qt::DisplayRole, "title"}, {Qt::UserRole, "price"}};
    }
    Q_INVOKABLE void filter(const QString& typed) {
        const QString needle = SearchSortRules::searchNeedle(typed);
        // Every key scans all rows again in sorted order, so the matches need no sorting. The
        // reset must enclose the change to _shown, because the view may not read rows while they
        // are being replaced.
        beginResetModel();
        _shown.clear();
        for (int i : _captured.sorted.order)
            if (SearchSortRules::matches(_captured.rows[size_t(i)].forms, needle))
                _shown.push_back(i);
        endResetModel();
    }

private:
    const Captured& _captured;
    std::vector<int> _shown;
};

Timings typeInBaseline(const Captured& capture) {
    // Declared before the engine, which holds a bare pointer to it as plainList, so the list is
    // destroyed after the engine.
    PlainList list(capture);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("plainList"), &list);
    QQmlComponent component(&engine);
    // textEdited fires on each edit by the user, so every key calls filter directly. The delegate
    // shows just a title and a price.
    component.setData(
        QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                          "Item { anchors.fill: parent\n"
                          "  TextField { id: field; objectName: \"field\"; width: parent.width; focus: true\n"
                          "    onTextEdited: plainList.filter(text) }\n"
                          "  ListView { anchors.top: field.bottom; anchors.bottom: parent.bottom;\n"
                          "    width: parent.width; clip: true; model: plainList\n"
                          "    delegate: Column { width: ListView.view.width\n"
                          "      Text { text: model.title } Text { text: model.price } } } }\n"),
        QUrl());
    QQuickWindow window;
    window.resize(480, 800);
    // The caller owns the created item. It is declared after the window and so is destroyed before
    // it.
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    if (!root)
        qFatal("%s", qPrintable(component.errorString()));
    // The root item fills its parent, so it has no size until it is placed in the window's content
    // item.
    root->setParentItem(window.contentItem());
    window.show();
    QQuickItem* field = root->findChild<QQuickItem*>(QStringLiteral("field"));
    window.requestActivate();
    field->forceActiveFocus();
    // Keys go to the focused item of the window, so the typing first waits up to ten seconds for
    // exposure and focus.
    QTest::qWaitFor([&] { return window.isExposed() && field->hasActiveFocus(); }, 10000);
    return typeKeys(&window);
}

void report(benchmark::State& state, const Timings& timings) {
    // SetIterationTime takes seconds and the timings are in milliseconds: 16 keys of 20 ms add up
    // to 320 and are reported as 0.32. Starting the server, signing in and building the window
    // therefore stay out of the result.
    state.SetIterationTime(timings.sum() / 1000.0);
    state.counters["first_ms"] = timings.first();
    state.counters["max_ms"] = timings.max();
}

void appKeys(benchmark::State& state, int option, Captured& capture) {
    for (auto _ : state) {
        const AppOutcome outcome = typeInApp(option, capture);
        if (!outcome.ok) {
            state.SkipWithError(outcome.why.toStdString().c_str());
            // SkipWithError only marks the run as failed and doesn't leave the loop, hence the
            // return.
            return;
        }
        report(state, outcome.timings);
    }
}

void baselineKeys(benchmark::State& state, const Captured& capture) {
    // The slot stays empty when the client's benchmark failed or was not selected to run, and then
    // there is nothing to compare with.
    if (capture.rows.empty()) {
        state.SkipWithError("the client's run gave no rows");
        return;
    }
    for (auto _ : state)
        report(state, typeInBaseline(capture));
}

void keystroke_10k_app_title(benchmark::State& state) {
    appKeys(state, SearchSortModule::ByTitle, captured[0]);
}
void keystroke_10k_app_title_baseline(benchmark::State& state) {
    baselineKeys(state, captured[0]);
}
void keystroke_10k_app_price(benchmark::State& state) {
    appKeys(state, SearchSortModule::ByPrice, captured[1]);
}
void keystroke_10k_app_price_baseline(benchmark::State& state) {
    baselineKeys(state, captured[1]);
}

} // namespace

// Registered in this order so that each client run fills its slot before the baseline reads it.
// One iteration each, as every client iteration starts a server and signs in anew; manual time
// makes the library use the value that report sets.
BENCHMARK(keystroke_10k_app_title)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(keystroke_10k_app_title_baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(keystroke_10k_app_price)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(keystroke_10k_app_price_baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

#include "bench_keystroke.moc"
