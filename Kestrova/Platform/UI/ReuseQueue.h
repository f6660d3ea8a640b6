#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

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
    void enqueue(View* cell);
    bool isQueued(const View* cell) const;
    static QString identifierOf(const View* cell);

private:
    struct Maker {
        Factory factory;
        bool awakes;
    };
    QHash<QString, Maker> factories;
    QHash<QString, QList<QPointer<View>>> waiting;
};

}  // namespace kestrova
