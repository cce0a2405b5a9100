// SPDX-License-Identifier: GPL-3.0-or-later
#include "Languages.h"

#include "AppContext.h"
#include "KivoraLog.h"
#include "LanguageFile.h"
#include "RequestPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

// Keeps the interface texts in two maps and refills them from XML language files, read from the
// application folder or posted for at the server. A load runs from updateLanguage through loadXML
// to loadFinished, which passes the body to setTitles and apply; langUpdate then tells listeners
// to read again. One load is current at a time: _pending names its reply and _pendingShipped its
// source, and a newer load displaces it. A failed load leaves the texts as they were.
Languages::Languages(const AppContext& context, QObject* parent)
    : QObject(parent)
    , _context(context) {
    _loadTimer.setSingleShot(true);
    // The abort ends the reply with an error, so a timeout takes the same path through
    // loadFinished as a network fault.
    connect(&_loadTimer, &QTimer::timeout, this, [this] {
        if (_pending)
            _pending->abort();
    });
    // Every key gets an entry before the load starts, because the file arrives only later through
    // the event loop.
    setDefaultValues();
    updateLanguage(QStringLiteral("lang_bg"), true);
}

// Aborting can emit finished() during the call, so it is done here, while the members loadFinished
// uses still exist.
Languages::~Languages() {
    if (_pending)
        _pending->abort();
}

// Keys whose texts go into _currentLang. Each must equal its XML element name exactly, case
// included; an element named in neither list is skipped by the parser.
const QStringList& Languages::keys() {
    static const QStringList list{
        QStringLiteral("forMoreInformation"),
        QStringLiteral("forgottenPin"),
        QStringLiteral("tryAgainError"),
        QStringLiteral("noSuchUser"),
        QStringLiteral("enterPhoneNumberTitle"),
        QStringLiteral("enterPinTitle"),
        QStringLiteral("connectBtnTitle"),
        QStringLiteral("noUserPersonalDiscount"),
        QStringLiteral("noPersonalDiscounts"),
        QStringLiteral("noSales"),
        QStringLiteral("noSuchUserSales"),
        QStringLiteral("tabNameMassDiscounts"),
        QStringLiteral("tabNamePersonalDiscounts"),
        QStringLiteral("tabNameSales"),
        QStringLiteral("phoneNumberTitle"),
        QStringLiteral("pinTitle"),
        QStringLiteral("firstNameTitle"),
        QStringLiteral("lastNameTitle"),
        QStringLiteral("dobTitle"),
        QStringLiteral("maleTitle"),
        QStringLiteral("femaleTitle"),
        QStringLiteral("updateBtnTitle"),
        QStringLiteral("cancelBtnTitle"),
        QStringLiteral("searchPromp"),
        QStringLiteral("orderBy"),
        QStringLiteral("orderByTitle"),
        QStringLiteral("orderByAuthor"),
        QStringLiteral("orderByPrice"),
        QStringLiteral("orderByDiscountValue"),
        QStringLiteral("orderByCreationDate"),
        QStringLiteral("connecting"),
    };
    return list;
}

// Keys whose texts go into _clientTexts. They are parsed from the same file as keys(), and apply()
// tests keys() first, so a name present in both lists would never be filled here.
const QStringList& Languages::clientKeys() {
    static const QStringList list{
        QStringLiteral("logoBtnTitle"),
        QStringLiteral("settingsBtnTitle"),
        QStringLiteral("logoutBtnTitle"),
        QStringLiteral("backBtnTitle"),
        QStringLiteral("clearSearchBtnTitle"),
        QStringLiteral("noSearchResults"),
        QStringLiteral("showPinBtnTitle"),
        QStringLiteral("dobDayTitle"),
        QStringLiteral("dobMonthTitle"),
        QStringLiteral("dobYearTitle"),
        // the member card, the stores, savings and freshness
        QStringLiteral("memberCardBtnTitle"),
        QStringLiteral("storesTitle"),
        QStringLiteral("endingSoonTitle"),
        QStringLiteral("totalSavedTitle"),
        QStringLiteral("refreshedTitle"),
        QStringLiteral("storedCopyTitle"),
        QStringLiteral("themeTitle"),
        QStringLiteral("themeSystemTitle"),
        QStringLiteral("themeLightTitle"),
        QStringLiteral("themeDarkTitle"),
        // what the storage did to the member's data
        QStringLiteral("notEnoughSpaceError"),
        QStringLiteral("storageNotWritableError"),
        // why a settings input blocks the save
        QStringLiteral("invalidNameError"),
        QStringLiteral("invalidEmailError"),
        // the direction of the chosen sort, on the sort bar
        QStringLiteral("sortAscendingTitle"),
        QStringLiteral("sortDescendingTitle"),
        // the line confirming a settings save
        QStringLiteral("savedNotice"),
    };
    return list;
}

void Languages::setDefaultValues() {
    _currentLang.clear();
    for (const QString& key : keys())
        _currentLang.insert(key, QString());
    _clientTexts.clear();
    for (const QString& key : clientKeys())
        _clientTexts.insert(key, QString());
}

void Languages::updateLanguage(const QString& name, bool local) {
    // The name becomes part of a path or URL: letters, digits, '_' and '-' only.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A name that fails the test starts no load and leaves a running one alone, yet the event
    // below is still sent.
    if (plainName.match(name).hasMatch()) {
        // The server address is joined by URL resolution, which replaces whatever follows its last
        // slash: an endpoint path of /api/v1 gives /api/languages/lang_bg.xml, while /api/v1/
        // gives /api/v1/languages/lang_bg.xml.
        const QString fileName = QStringLiteral("languages/") + name + QStringLiteral(".xml");
        if (local && _context.paths.applicationDir.isEmpty())
            loadXML(QUrl(), false); // no application folder: nothing to read
        else if (local)
            loadXML(QUrl::fromLocalFile(_context.paths.applicationDir + QLatin1Char('/') + fileName), false);
        else
            loadXML(_context.settings.serverEndpoint.resolved(QUrl(fileName)), true);
    }
    // Sent without waiting for the file, so listeners still read the previous texts now; setTitles
    // sends another once new ones are in place.
    fireEvent();
}

void Languages::fireEvent() {
    // Counted before the signal, so a directly connected slot already sees the new number.
    ++_langUpdateCount;
    emit langUpdate();
}

// Even a call with an invalid location drops the load in progress, so an older file cannot arrive
// after a newer choice.
void Languages::loadXML(const QUrl& location, bool post) {
    if (_pending) {
        QNetworkReply* old = _pending;
        // Cleared before the abort: loadFinished then sees a reply that is not the current one and
        // only deletes it, without logging a failure.
        _pending = nullptr;
        old->abort();
    }
    _loadTimer.stop();
    if (!_context.network || !location.isValid())
        return;

    // Remembered until apply(), which treats the two sources differently; it always describes the
    // reply in _pending.
    _pendingShipped = !post;
    QNetworkRequest request = RequestPolicy::request(location);
    QNetworkReply* reply;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        reply = _context.network->post(request, QByteArray());
    } else {
        reply = _context.network->get(request);
    }
    reply->setParent(this);
    _pending = reply;
    // Stop an oversized transfer early; queued, so the reply is not closed under its own notice.
    connect(
        reply, &QNetworkReply::readyRead, reply,
        [reply] {
            // A body of exactly MAX_FILE_SIZE passes; one byte more aborts.
            if (reply->bytesAvailable() > MAX_FILE_SIZE)
                reply->abort();
        },
        Qt::QueuedConnection);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { loadFinished(reply); });
    _loadTimer.start(_context.timeouts.languageLoad);
}

void Languages::loadFinished(QNetworkReply* reply) {
    // Deferred because this runs inside the reply's own signal.
    reply->deleteLater();
    if (reply != _pending)
        return; // dropped for a newer load
    _pending = nullptr;
    _loadTimer.stop();
    // The size is tested again because the queued check may not have run before the reply
    // finished, and it must come before readAll(), which empties the buffer.
    if (reply->error() != QNetworkReply::NoError || RequestPolicy::isRedirect(*reply) ||
        reply->bytesAvailable() > MAX_FILE_SIZE) {
        qCWarning(lcUi, "language file %s not loaded: network error %d", qPrintable(reply->url().fileName()),
                  int(reply->error()));
        return;
    }
    setTitles(reply->readAll());
}

void Languages::setTitles(const QByteArray& content) {
    QStringList absent;
    // Both key lists are parsed in one pass, so a malformed file changes neither map and sends no
    // event.
    const std::optional<QVariantMap> texts = LanguageFile::parse(content, keys() + clientKeys(), &absent);
    if (!texts) {
        qCWarning(lcUi, "language file not applied: not a well-formed language file");
        return;
    }
    apply(*texts, absent);
    fireEvent();
}

// A shipped file sets every text, a key without an element to the empty text; a server's
// copy leaves the shipped text where it has no element.
void Languages::apply(const QVariantMap& texts, const QStringList& absent) {
    const bool shipped = _pendingShipped;
    if (shipped)
        _shippedTexts.clear();
    // The parser returns every key, so each entry of both maps is overwritten. Say the shipped
    // file has noSales as "None": a server copy without that element keeps "None", but one with an
    // empty noSales element sets it to the empty text, as the element is present.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Filled in before the text is kept in _shippedTexts, so a fallback taken from there needs
        // no second replacement.
        QString text = withDeploymentValues(it.value().toString());
        if (shipped)
            _shippedTexts.insert(it.key(), text);
        else if (absent.contains(it.key()))
            text = _shippedTexts.value(it.key()).toString();
        (keys().contains(it.key()) ? _currentLang : _clientTexts).insert(it.key(), text);
    }
}

// Only the inserted values are escaped, not the text around them: a value a&b goes in as a&amp;b,
// while markup in the file's text stays markup. A text without placeholders comes back unchanged.
QString Languages::withDeploymentValues(QString text) const {
    const QString website = _context.settings.websiteUrl.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString smsNumber = _context.settings.smsShortNumber.toHtmlEscaped();
    text.replace(QLatin1String("{websiteUrl}"), website);
    text.replace(QLatin1String("{smsShortNumber}"), smsNumber);
    return text;
}
