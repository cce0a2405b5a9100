// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenHandle.h"

#include <QVariantAnimation>

#include <memory>

// Keeps one screen's state for the bindings on it: a setter returns early on an unchanged value
// and otherwise stores before it emits, so slots read the new state. setVisible leads to wantView,
// whose signal releases a read that firstRead held back. At most one slide is current, the one
// _slide points to, and animation callbacks check themselves against it before they touch x.
ScreenHandle::ScreenHandle(const QString& name, int tabNumber, QObject* parent)
    : QObject(parent)
    , _name(name)
    , _tabNumber(tabNumber) {}

void ScreenHandle::setX(qreal x) {
    if (_x == x)
        return;
    _x = x;
    emit xChanged();
}

void ScreenHandle::setZ(int z) {
    if (_z == z)
        return;
    _z = z;
    emit zChanged();
}

void ScreenHandle::setVisible(bool visible) {
    if (_visible == visible)
        return;
    _visible = visible;
    emit visibleChanged();
    // After the change: a loader that sees the screen showing builds its view synchronously,
    // or finishes one it was building in the background.
    if (visible)
        wantView();
}

void ScreenHandle::wantView() {
    if (_viewWanted)
        return;
    _viewWanted = true;
    emit viewWantedChanged();
}

// When deferred, two one-time connections compete: the view being wanted runs the read, while a
// reload coming first disconnects it, so the content is not read twice. Both have the model as
// context and end with it.
void ScreenHandle::firstRead(QObject* model, std::function<void()> read) {
    if (!_firstReadWhenWanted || _viewWanted) {
        read();
        return;
    }
    // Shared because the second lambda needs the connection after this function has returned.
    auto pending = std::make_shared<QMetaObject::Connection>();
    *pending =
        connect(this, &ScreenHandle::viewWantedChanged, model, std::move(read), Qt::SingleShotConnection);
    connect(
        this, &ScreenHandle::updateDBSignal, model, [pending] { QObject::disconnect(*pending); },
        Qt::SingleShotConnection);
}

void ScreenHandle::setViewBuilt(bool built) {
    if (_viewBuilt == built)
        return;
    _viewBuilt = built;
    emit viewBuiltChanged();
}

void ScreenHandle::setShowing(bool showing) {
    if (showing == isShowing())
        return;
    // _showings is not reset on hiding, so show, hide, show gives 1, 0, 2, and work begun in
    // showing 1 cannot mistake the later one for its own.
    _showing = showing ? ++_showings : 0;
    emit showingChanged();
    if (showing)
        emit showingStarted();
}

void ScreenHandle::slide(qreal from, qreal to, std::chrono::milliseconds duration,
                         std::function<void()> done) {
    const bool wasSliding = isSliding();
    if (wasSliding) {
        QVariantAnimation* old = _slide;
        _slide = nullptr;
        // Disconnected before stop(), so nothing the old animation still emits gets here. It is
        // deleted later because a slot of xChanged may have called slide() from inside that
        // animation's own signal.
        old->disconnect(this);
        old->stop();
        old->deleteLater();
    }
    setX(from);
    _target = to;

    auto* animation = new QVariantAnimation(this);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // QVariantAnimation refuses a negative duration and would keep its default one, hence the
    // floor of 0.
    animation->setDuration(int(std::max<qint64>(0, duration.count())));
    connect(animation, &QVariantAnimation::valueChanged, this, [this, animation](const QVariant& value) {
        if (_slide == animation)
            setX(value.toReal());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, done = std::move(done)] {
        if (_slide != animation)
            return;
        // Cleared, with x exactly on the target, before anyone is told, so done may start another
        // slide.
        _slide = nullptr;
        animation->deleteLater();
        setX(_target);
        emit slidingChanged();
        if (done)
            done();
    });
    // Set before start(): a slide that finishes inside it would otherwise fail the check in the
    // finished handler and lose its completion.
    _slide = animation;
    if (!wasSliding)
        emit slidingChanged();
    // A zero duration finishes inside start(), completion included.
    animation->start();
}

void ScreenHandle::cancelSlide() {
    if (!_slide)
        return;
    QVariantAnimation* old = _slide;
    _slide = nullptr;
    old->disconnect(this);
    old->stop();
    old->deleteLater();
    emit slidingChanged();
}

void ScreenHandle::retargetSlide(qreal to) {
    if (!_slide)
        return;
    _target = to;
    // The elapsed share of the time is kept, not x: halfway from 0 to 400, a new target of 600
    // moves x from 200 to 300.
    _slide->setEndValue(to);
}

// The tab number -1 makes isOverlay() true.
LoginScreenHandle::LoginScreenHandle(QObject* parent)
    : ScreenHandle(QStringLiteral("LoginComponent"), -1, parent) {}

void LoginScreenHandle::setDbError(bool value) {
    if (_dbError == value)
        return;
    _dbError = value;
    emit dbErrorChanged();
}

void LoginScreenHandle::setSigningIn(bool value) {
    if (_signingIn == value)
        return;
    _signingIn = value;
    emit signingInChanged();
}

void LoginScreenHandle::setErrorMsgTxt(const QString& text) {
    if (_errorMsgTxt == text)
        return;
    _errorMsgTxt = text;
    emit errorMsgTxtChanged();
}

SettingsScreenHandle::SettingsScreenHandle(QObject* parent)
    : ScreenHandle(QStringLiteral("SettingsComponent"), -1, parent) {}

void SettingsScreenHandle::setSetingsComponentShown(bool shown) {
    if (_shown == shown)
        return;
    _shown = shown;
    emit setingsComponentShownChanged();
}

void ScreenHandle::setOnTop(bool onTop) {
    if (onTop == _onTop)
        return;
    _onTop = onTop;
    emit onTopChanged();
}
