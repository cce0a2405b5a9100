#include "BackKeyFilter.h"

#include <QKeyEvent>
#include <QMouseEvent>

BackKeyFilter::BackKeyFilter(std::function<void()> backKeyPressed, QObject* parent)
    : QObject(parent)
    , _backKeyPressed(std::move(backKeyPressed)) {}

bool BackKeyFilter::isBackKey(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return key->key() == Qt::Key_Back || (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
               (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    default:
        return false;
    }
}

bool BackKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!isBackKey(event))
        return QObject::eventFilter(watched, event);
    event->accept();
    // One press, one step back: held keys repeat and a button also releases.
    const bool press = event->type() == QEvent::MouseButtonPress ||
                       (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    if (press && _backKeyPressed)
        _backKeyPressed();
    return true;
}
