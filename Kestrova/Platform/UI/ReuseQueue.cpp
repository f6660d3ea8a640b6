/*
 * Holds a factory for each reuse identifier and a list of cells waiting for reuse under each
 * identifier. dequeue first returns the most recently queued cell that still exists; otherwise it
 * builds one with the factory and tags it with its identifier in a property. enqueue and recycle
 * read that tag back through identifierOf to find the right list. Waiting cells are held through
 * QPointer, so a cell deleted elsewhere turns null and is skipped instead of returned.
 */
#include "Platform/UI/ReuseQueue.h"

#include "Platform/UI/TableViewCell.h"

namespace kestrova {

void ReuseQueue::registerFactory(const QString& identifier, Factory factory, bool awakes) {
    // Registering an identifier again replaces its earlier factory and awakes flag.
    factories.insert(identifier, {std::move(factory), awakes});
}

View* ReuseQueue::dequeue(const QString& identifier, QWidget* parent, bool* reused) {
    if (reused) *reused = false;
    // operator[] creates an empty list for an identifier seen for the first time.
    auto& list = waiting[identifier];
    while (!list.isEmpty()) {
        QPointer<View> cell = list.takeLast();
        // A deleted cell is already taken off the list here, so dead entries are cleared as the
        // search goes.
        if (!cell) continue;
        if (reused) *reused = true;
        return cell;
    }
    const auto it = factories.constFind(identifier);
    if (it == factories.constEnd() || !it->factory) return nullptr;
    View* cell = it->factory();
    if (!cell) return nullptr;
    // This property is what identifierOf reads back when the cell is later recycled or enqueued.
    cell->setProperty("reuseIdentifier", identifier);
    if (auto* tc = qobject_cast<TableViewCell*>(cell)) tc->setReuseIdentifier(identifier);
    if (parent) {
        cell->setParent(parent);
        // A new cell is hidden until the caller lays it out and shows it.
        cell->hide();
    }
    if (it->awakes) cell->awakeFromNib();
    return cell;
}

void ReuseQueue::enqueue(View* cell) {
    if (!cell) return;
    const QString id = identifierOf(cell);
    auto& list = waiting[id];
    // A cell already waiting is not added twice, so it cannot be handed out to two callers.
    if (!list.contains(QPointer<View>(cell))) list.append(cell);
    cell->hide();
}

void ReuseQueue::recycle(View* cell) {
    if (!cell) return;
    // A cell whose identifier has no factory is hidden and deleted later instead of being queued.
    if (isRegistered(identifierOf(cell))) {
        enqueue(cell);
    } else {
        cell->hide();
        cell->deleteLater();
    }
}

bool ReuseQueue::isQueued(const View* cell) const {
    const auto it = waiting.constFind(identifierOf(cell));
    if (it == waiting.constEnd()) return false;
    for (const auto& p : *it)
        if (p == cell) return true;
    return false;
}

bool ReuseQueue::hasWaiting(const QString& identifier) const {
    const auto it = waiting.constFind(identifier);
    if (it == waiting.constEnd()) return false;
    // Only a live entry counts; null entries left by deleted cells do not.
    for (const auto& p : *it)
        if (p) return true;
    return false;
}

QString ReuseQueue::identifierOf(const View* cell) {
    return cell ? cell->property("reuseIdentifier").toString() : QString();
}

}  // namespace kestrova
