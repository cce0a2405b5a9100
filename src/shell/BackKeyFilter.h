// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

// The desktop's back key: Escape, Alt+Left, the mouse's back button and the platform's own
// back key. Each press goes to the handler and to no one else, so the platform's default
// (closing the window) never runs, and Escape never reaches a text field; what back does is
// the home view's decision. As a phone's back key closes the keyboard first, a press made
// while a text field has the focus takes the focus out of it, and the handler hears so.
class BackKeyFilter : public QObject {
    Q_OBJECT

public:
    // backKeyPressed(textFocusReleased)
    explicit BackKeyFilter(std::function<void(bool)> backKeyPressed, QObject* parent = nullptr);

    static bool isBackKey(const QEvent* event);
    // Takes the focus out of the window's text field, if one has it; true when one had.
    static bool releaseTextFocus(QObject* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> _backKeyPressed;
};
