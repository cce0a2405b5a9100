#pragma once

#include <QObject>

#include <functional>

// The desktop's back key: Escape, Alt+Left, the mouse's back button and the platform's own
// back key. Each press goes to the handler and to no one else, so the platform's default
// (closing the window) never runs; what back does is the home view's decision.
class BackKeyFilter : public QObject {
    Q_OBJECT

public:
    explicit BackKeyFilter(std::function<void()> backKeyPressed, QObject* parent = nullptr);

    static bool isBackKey(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> _backKeyPressed;
};
