// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeploymentSettings.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Turns the deployment's JSON settings into a checked DeploymentSettings, or into one message
// about the first bad key. SettingsReader fetches one value per call and checks its form; a bad
// value does not stop the reading but is recorded through fail(), and what the call hands back may
// then be empty or rejected text. fromJson() therefore reads all the settings first and looks at
// error() once at the end. compiledIn() runs the same parser over the built-in file and keeps the
// result for the whole process.
class SettingsReader {
public:
    explicit SettingsReader(const QJsonObject& object) : _object(object) {}

    QString text(const QString& key, const QString& pattern, const QString& what)
    {
        const QJsonValue value = _object.value(key);
        if (!value.isString() || value.toString().isEmpty()) {
            fail(key, value.isUndefined() ? QStringLiteral("is missing") : QStringLiteral("must be a text"));
            return {};
        }
        const QString result = value.toString();
        // The pattern has to cover the whole text: unanchored, "[0-9]{12}" would also accept a
        // number of 13 digits.
        if (!QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(result).hasMatch())
            fail(key, QStringLiteral("must be ") + what);
        return result;
    }

    QUrl url(const QString& key)
    {
        const QString value = text(key, QStringLiteral("https?://\\S+"), QStringLiteral("an http or https URL"));
        return QUrl(value, QUrl::StrictMode);
    }

    // What the client itself talks to: in the clear only on this machine.
    QUrl endpoint(const QString& key) {
        const QUrl result = url(key);
        // A missing URL has an empty scheme and passes this test, but text() has already recorded
        // it as missing.
        if (result.scheme() == QLatin1String("http") && !DeploymentSettings::isLoopbackHost(result.host()))
            fail(key, QStringLiteral("must be an https URL (http only for a loopback host)"));
        return result;
    }

    // Absent: no pins. Present: at least two (the key in use and a spare for its successor).
    QList<QByteArray> pins(const QString& key) {
        // Only an absent key means no pins. A null, a text or an empty list is present and fails
        // the size or type check below.
        const QJsonValue value = _object.value(key);
        if (value.isUndefined())
            return {};
        const QJsonArray list = value.toArray();
        // A SHA-256 digest is 32 bytes, which base64 writes as 43 characters and one "=".
        static const QRegularExpression pin(QStringLiteral("^[A-Za-z0-9+/]{43}=$"));
        QList<QByteArray> result;
        for (const QJsonValue& item : list) {
            if (item.isString() && pin.match(item.toString()).hasMatch())
                result.append(QByteArray::fromBase64(item.toString().toLatin1()));
        }
        // Malformed items were left out of result, so a shorter result shows that at least one was
        // bad: three items with one bad give 2 against 3 and fail.
        if (!value.isArray() || list.size() < 2 || result.size() != list.size())
            fail(key, QStringLiteral("must hold two or more SHA-256 key pins in base64"));
        return result;
    }

    // A missing key or a value that is no array gives an empty list and fails like a wrong count.
    // Both sizes are compared because three good texts beside a fourth, bad item would otherwise
    // pass.
    QStringList tokens(const QString& key)
    {
        const QJsonArray list = _object.value(key).toArray();
        QStringList result;
        for (const QJsonValue& item : list) {
            if (item.isString() && item.toString().size() == 3)
                result.append(item.toString());
        }
        if (list.size() != 3 || result.size() != 3)
            fail(key, QStringLiteral("must hold three texts of 3 characters"));
        return result;
    }

    // Keeps the first failure only, so the message names the earliest bad key in the order
    // fromJson() reads them.
    void fail(const QString& key, const QString& why)
    {
        if (_error.isEmpty())
            _error = QStringLiteral("key \"") + key + QStringLiteral("\" ") + why;
    }

    const QString& error() const { return _error; }

private:
    QJsonObject _object;
    QString _error;
};

} // namespace

std::optional<DeploymentSettings> DeploymentSettings::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("not a JSON object: ") + parseError.errorString();
        return std::nullopt;
    }
    SettingsReader reader(document.object());
    DeploymentSettings settings;
    settings.serverEndpoint = reader.endpoint(QStringLiteral("serverEndpoint"));
    settings.reachabilityUrl = reader.endpoint(QStringLiteral("reachabilityUrl"));
    settings.credentialSalt = reader.text(QStringLiteral("credentialSalt"), QStringLiteral(".{9}"), QStringLiteral("9 characters"));
    settings.keySalt = reader.text(QStringLiteral("keySalt"), QStringLiteral(".{6}"), QStringLiteral("6 characters"));
    settings.keyTokens = reader.tokens(QStringLiteral("keyTokens"));
    // The range from space to tilde is the whole of printable ASCII.
    settings.databasePassword = reader.text(QStringLiteral("databasePassword"), QStringLiteral("[ -~]{15}"),
                                            QStringLiteral("15 printable ASCII characters"));
    settings.imageEndpoint = reader.endpoint(QStringLiteral("imageEndpoint"));
    settings.imageKey = reader.text(QStringLiteral("imageKey"), QStringLiteral("[0-9a-f]{32}"),
                                    QStringLiteral("32 lower-case hex digits"));
    settings.pushSenderId = reader.text(QStringLiteral("pushSenderId"), QStringLiteral("[0-9]{12}"), QStringLiteral("12 digits"));
    settings.websiteUrl = reader.url(QStringLiteral("websiteUrl"));
    settings.smsShortNumber = reader.text(QStringLiteral("smsShortNumber"), QStringLiteral("[0-9+]+"),
                                          QStringLiteral("a phone number of digits"));
    settings.tlsPins = reader.pins(QStringLiteral("tlsPins"));
    // Checked before anything is handed out: settings may hold rejected values up to this point.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return settings;
}

bool DeploymentSettings::isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The static is filled on the first call, and C++ makes concurrent first callers wait for it, so
// the returned reference can be shared and kept.
const DeploymentSettings& DeploymentSettings::compiledIn()
{
    // The configure step has already checked this file, so it always parses.
    static const DeploymentSettings settings = [] {
        QFile file(QStringLiteral(":/kivora/deployment.json"));
        file.open(QIODevice::ReadOnly);
        return fromJson(file.readAll()).value_or(DeploymentSettings{});
    }();
    return settings;
}
