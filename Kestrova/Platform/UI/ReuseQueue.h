#pragma once

#include <QDebug>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "Platform/Foundation/Logging.h"
#include "Platform/UI/View.h"

namespace kestrova {

// Registered makers of cells by reuse identifier and the cells waiting for reuse; shared
// by tables and collections.
class ReuseQueue {
public:
    using Factory = std::function<View*()>;

    // A cell class, a prototype or a nib: prototypes and nibs get awakeFromNib on creation.
    void registerFactory(const QString& identifier, Factory factory, bool awakes);
    bool isRegistered(const QString& identifier) const { return factories.contains(identifier); }
    // A waiting cell of the identifier or a new one in the parent; nullptr when the
    // identifier is not registered. The cell carries the identifier (property
    // "reuseIdentifier").
    View* dequeue(const QString& identifier, QWidget* parent, bool* reused = nullptr);
    // dequeue as the owner's cell class: a reused cell is prepared for reuse; an
    // unregistered identifier is warned about under the owner's name.
    template <class Cell>
    Cell* dequeueCell(const QString& identifier, QWidget* parent, const char* owner);
    // A cell leaving the screen waits for reuse; one made outside the queue goes.
    void recycle(View* cell);
    void enqueue(View* cell);
    bool isQueued(const View* cell) const;
    bool hasWaiting(const QString& identifier) const;
    static QString identifierOf(const View* cell);

private:
    struct Maker {
        Factory factory;
        bool awakes;
    };
    QHash<QString, Maker> factories;
    QHash<QString, QList<QPointer<View>>> waiting;
};

template <class Cell>
Cell* ReuseQueue::dequeueCell(const QString& identifier, QWidget* parent, const char* owner) {
    bool reused = false;
    View* v = dequeue(identifier, parent, &reused);
    auto* cell = qobject_cast<Cell*>(v);
    if (!cell) {
        if (!v) qCWarning(lcPlatform).nospace() << owner << ": no cell registered under " << identifier;
        return nullptr;
    }
    if (reused) cell->prepareForReuse();
    return cell;
}

}  // namespace kestrova
