// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

class QQuickItem;
class QQuickWindow;

// What a screen reader finds in a window: every visible item that has an accessible role,
// with its role, its name and the part of it that shows, in window pixels. Read from the
// platform's accessibility tree when there is one; where the platform builds none (the
// offscreen one), from the items themselves: each visible item's Accessible role and name,
// and a text's own text as a static text; an item wholly under an opaque rectangle drawn
// after it (an overlay, the sort options) is marked covered: it is there but not seen.
class AccessibleItems {
public:
    struct Item {
        QString role;
        QString name;
        QRect rect;
        // The QML object name, where the item has one; empty otherwise.
        QString objectName;
        // The item itself, where the walk went through the items (not kept beyond the walk).
        const QQuickItem* item = nullptr;
        // Wholly under an opaque rectangle drawn after it.
        bool covered = false;
        // Cut by a clip or the window's edge: a list row scrolled half out of view.
        bool clipped = false;
    };

    enum class Source { AccessibilityTree, QuickItems };

    // The visible items of the window, in the order of the tree, parents before children.
    static AccessibleItems of(QQuickWindow* window);

    Source source() const { return _source; }
    const QList<Item>& items() const { return _items; }
    // {"source": ..., "window": {"width", "height"}, "items": [{"role", "name", "x", "y",
    // "width", "height", "objectName"?, "covered"?}]}
    QJsonObject toJson() const;

private:
    void walkTree(QQuickWindow* window);
    void walkItem(const QQuickItem* item, const QRect& clip, qreal opacity);
    void markCovered();

    // Opaque rectangles met while walking, and where the items list stood at each: they hide
    // the items found before them.
    struct Cover {
        QRect rect;
        qsizetype itemsBefore;
    };
    QList<Cover> _covers;

    Source _source = Source::QuickItems;
    QSize _windowSize;
    QList<Item> _items;
};
