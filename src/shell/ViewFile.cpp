// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewFile.h"

#include <QQmlEngine>

ViewFile::ViewFile(QObject* parent)
    : QObject(parent) {}

ViewFile::~ViewFile() = default;

void ViewFile::setSource(const QUrl& source) {
    if (_source == source)
        return;
    _source = source;
    emit sourceChanged();
    compile();
}

void ViewFile::setWanted(bool wanted) {
    if (_wanted == wanted)
        return;
    _wanted = wanted;
    emit wantedChanged();
    compile();
}

void ViewFile::setBackground(bool background) {
    if (_background == background)
        return;
    _background = background;
    emit backgroundChanged();
    compile();
}

void ViewFile::compile() {
    if (_compiled || !_wanted || _source.isEmpty())
        return;
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    if (_component && (_background || !_component->isLoading()))
        return;
    // Wanted at once: a synchronous compile of the same file waits for the one under way,
    // whose component goes first so that its completion cannot land during that wait.
    _component.reset();
    _component = std::make_unique<QQmlComponent>(
        engine, _source, _background ? QQmlComponent::Asynchronous : QQmlComponent::PreferSynchronous);
    if (_component->isLoading())
        connect(_component.get(), &QQmlComponent::statusChanged, this, &ViewFile::settle);
    else
        settle();
}

void ViewFile::settle() {
    if (_compiled || !_component || _component->isLoading())
        return;
    _compiled = true;
    emit compiledChanged();
}
