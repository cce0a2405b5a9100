// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleItems.h"

#include <QAccessible>
#include <QColor>
#include <QJsonArray>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocumentFragment>

namespace {

// Lists what a window shows as roles, names and rectangles, and turns that list into JSON. of()
// picks one of two walks: walkTree() goes over the QAccessible interfaces when accessibility is
// active, otherwise walkItem() recurses through the Quick items and notes the opaque rectangles it
// meets. Both append to _items with parents first. markCovered() compares positions in that list,
// so it has to run once the whole item walk is over; toJson() then only reads the result.
QString roleName(int role) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    // A value the enum has no key for comes out as its decimal number, so the entry still shows
    // which role it had.
    return key ? QString::fromLatin1(key) : QString::number(role);
}

// The attached Accessible object of an item, if QML gave it one.
const QObject* accessibleAttached(const QQuickItem* item) {
    for (const QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

QString plainText(const QQuickItem* text) {
    const QString value = text->property("text").toString();
    // Text.RichText and Text.StyledText; a screen reader gets the words, not the markup.
    const int format = text->property("textFormat").toInt();
    return format == 1 || format == 4 ? QTextDocumentFragment::fromHtml(value).toPlainText() : value;
}

} // namespace

AccessibleItems AccessibleItems::of(QQuickWindow* window) {
    AccessibleItems found;
    // A null window gives an empty list, with the source left at QuickItems and the size at
    // QSize's default of -1 by -1.
    if (!window)
        return found;
    found._windowSize = window->size();
    // Only the second branch works out covered and clipped; entries read from the accessibility
    // tree keep both at false.
    if (QAccessible::isActive()) {
        found._source = Source::AccessibilityTree;
        found.walkTree(window);
    } else {
        found._source = Source::QuickItems;
        found.walkItem(window->contentItem(), QRect(QPoint(0, 0), window->size()), 1.0);
        found.markCovered();
    }
    return found;
}

void AccessibleItems::walkTree(QQuickWindow* window) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return;
    // Interfaces report their rectangles in screen coordinates. With the window's origin at (100,
    // 50), a node at (130, 70) is stored at (30, 20).
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const QRect bounds(QPoint(0, 0), window->size());
    QList<QAccessibleInterface*> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface* node = pending.takeFirst();
        // Skipping here drops the node's whole branch, since its children are not queued. A node
        // that merely has no role or no visible part is left out below, but its children are still
        // visited.
        if (!node || !node->isValid() || node->state().invisible)
            continue;
        const QRect rect = node->rect().translated(-origin).intersected(bounds);
        if (node != root && !rect.isEmpty() && node->role() != QAccessible::NoRole) {
            const auto* item = qobject_cast<const QQuickItem*>(node->object());
            _items.append({roleName(node->role()), node->text(QAccessible::Name), rect,
                           item ? item->objectName() : QString()});
        }
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < node->childCount(); ++i)
            children.append(node->child(i));
        // Children go in front of what is waiting, which makes the walk depth first: a root with
        // children A and B, where A has a child A1, is listed as A, A1, B.
        pending = children + pending;
    }
}

// Parents before children, children in the order they are drawn.
void AccessibleItems::walkItem(const QQuickItem* item, const QRect& clip, qreal opacity) {
    // Opacity multiplies down the tree: an item at 0.5 in a parent at 0.5 counts as 0.25. Once the
    // product is 0, nothing below can show, so the branch ends.
    opacity *= item->opacity();
    if (!item->isVisible() || opacity <= 0)
        return;
    const QRect whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    const QRect rect = whole.intersected(clip);
    const QObject* attached = accessibleAttached(item);
    if (attached && attached->property("ignored").toBool())
        return;
    int role = attached ? attached->property("role").toInt() : QAccessible::NoRole;
    QString name = attached ? attached->property("name").toString() : QString();
    // A text without a role of its own is listed as static text; a name set through Accessible
    // still wins over the words it displays.
    if (role == QAccessible::NoRole && item->inherits("QQuickText")) {
        role = QAccessible::StaticText;
        if (name.isEmpty())
            name = plainText(item);
    }
    // An empty text is nothing to read out.
    const bool emptyText = role == QAccessible::StaticText && name.isEmpty();
    if (role != QAccessible::NoRole && !emptyText && !rect.isEmpty())
        _items.append({roleName(role), name, rect, item->objectName(), item, false, rect != whole});
    // Both the product of the opacities and the colour's alpha must be full, because anything less
    // lets the items underneath show through.
    if (opacity >= 1 && item->inherits("QQuickRectangle") &&
        item->property("color").value<QColor>().alpha() == 255 && !rect.isEmpty())
        _covers.append({rect, _items.size()});
    // Only an item with clip set narrows the area for its children; the children of others may
    // draw outside their parent, so they get the clip unchanged.
    const QRect childClip = item->clip() ? rect : clip;
    if (childClip.isEmpty())
        return;
    QList<QQuickItem*> children = item->childItems();
    // The sort has to be stable: siblings with equal z are drawn in the order of childItems(), and
    // that order must survive.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (const QQuickItem* child : children)
        walkItem(child, childClip, opacity);
}

void AccessibleItems::markCovered() {
    for (qsizetype i = 0; i < _items.size(); ++i) {
        const QRect& rect = _items.at(i).rect;
        // One cover has to contain the whole rectangle; two that hide it only between them do not
        // count.
        _items[i].covered = std::any_of(_covers.cbegin(), _covers.cend(), [&](const Cover& cover) {
            return cover.itemsBefore > i && cover.rect.contains(rect);
        });
    }
    _covers.clear();
}

QJsonObject AccessibleItems::toJson() const {
    QJsonArray items;
    for (const Item& item : _items) {
        QJsonObject entry{
            {QStringLiteral("role"), item.role},          {QStringLiteral("name"), item.name},
            {QStringLiteral("x"), item.rect.x()},         {QStringLiteral("y"), item.rect.y()},
            {QStringLiteral("width"), item.rect.width()}, {QStringLiteral("height"), item.rect.height()}};
        // The optional keys are written only when they say something, so a reader takes a missing
        // one as an empty name or as false.
        if (!item.objectName.isEmpty())
            entry.insert(QStringLiteral("objectName"), item.objectName);
        if (item.covered)
            entry.insert(QStringLiteral("covered"), true);
        if (item.clipped)
            entry.insert(QStringLiteral("clipped"), true);
        items.append(entry);
    }
    return {{QStringLiteral("source"), _source == Source::AccessibilityTree
                                           ? QStringLiteral("accessibility tree")
                                           : QStringLiteral("items")},
            {QStringLiteral("window"), QJsonObject{{QStringLiteral("width"), _windowSize.width()},
                                                   {QStringLiteral("height"), _windowSize.height()}}},
            {QStringLiteral("items"), items}};
}
