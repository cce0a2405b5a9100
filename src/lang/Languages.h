// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

struct AppContext;
class QNetworkReply;

// The texts of the user interface, by key. Starts with every text empty and loads the
// shipped Bulgarian file at once; every change is announced with langUpdate().
//
// The website address and the SMS short number belong to the deployment, so language
// files name them by the placeholders {websiteUrl} and {smsShortNumber}, replaced here
// when a file is applied (HTML-escaped: the texts that carry them are shown as rich text).
class Languages : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap currentLang READ currentLang NOTIFY langUpdate)

public:
    // Files larger than this are not language files; their load counts as failed.
    static constexpr qint64 MAX_FILE_SIZE = 1024 * 1024;

    // Sets every text to empty, then updateLanguage("lang_bg", true): the first
    // langUpdate fires before the constructor returns, the second once the file is applied.
    explicit Languages(const AppContext& context, QObject* parent = nullptr);
    ~Languages() override;

    // The 31 keys, in a fixed order.
    static const QStringList& keys();
    // The keys of the texts the client shows beyond those: the names of picture buttons, the
    // texts of the search's clear button and empty result, the PIN's show and hide button.
    static const QStringList& clientKeys();

    QVariantMap currentLang() const { return _currentLang; }
    // The texts of clientKeys(), kept and updated like currentLang.
    QVariantMap clientTexts() const { return _clientTexts; }
    Q_INVOKABLE QString text(const QString& key) const { return _currentLang.value(key).toString(); }

    // Starts loading <name>.xml, from the shipped "languages/" folder when local is true,
    // otherwise from the server's languages folder, and fires langUpdate at once. A load
    // still under way is dropped: the language asked for last wins.
    void updateLanguage(const QString& name, bool local = false);
    void fireEvent();

    // How often langUpdate has fired so far, the one inside the constructor included.
    int langUpdateCount() const { return _langUpdateCount; }
    // True while a language file is being loaded.
    bool loading() const { return !_pending.isNull(); }

signals:
    void langUpdate();

private:
    void setDefaultValues();
    void loadXML(const QUrl& location, bool post);
    void apply(const QVariantMap& texts, const QStringList& absent);
    void loadFinished(QNetworkReply* reply);
    void setTitles(const QByteArray& content);
    QString withDeploymentValues(QString text) const;

    const AppContext& _context;
    QVariantMap _currentLang;
    QVariantMap _clientTexts;
    // Every text of the shipped file, once applied: what a server's copy that lacks a key
    // shows for it.
    QVariantMap _shippedTexts;
    QPointer<QNetworkReply> _pending;
    bool _pendingShipped = false;
    QTimer _loadTimer;
    int _langUpdateCount = 0;
};
