/*
 * Keeps three process-wide tables from a name to a factory: views, view controllers, and
 * storyboards' initial controllers. An instance is made by looking the name up and calling the
 * factory found there. Registering a name again replaces the earlier factory, because
 * QHash::insert overwrites. A missing name, or an empty std::function stored under it, yields
 * nullptr. Only views get awakeFromNib(), and only when the factory returned one.
 */
#include "Platform/UI/Nib.h"

#include <QHash>

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

namespace {
// Function-local statics are built on first use, so a registration made from another file's static
// initializer does not depend on initialization order.
QHash<QString, Nib::ViewFactory>& views() {
    static QHash<QString, Nib::ViewFactory> map;
    return map;
}
QHash<QString, Nib::ControllerFactory>& controllers() {
    static QHash<QString, Nib::ControllerFactory> map;
    return map;
}
QHash<QString, Nib::ControllerFactory>& storyboards() {
    static QHash<QString, Nib::ControllerFactory> map;
    return map;
}
}  // namespace

void Nib::registerView(const QString& name, ViewFactory factory) { views().insert(name, std::move(factory)); }

void Nib::registerViewController(const QString& name, ControllerFactory factory) {
    controllers().insert(name, std::move(factory));
}

bool Nib::hasView(const QString& name) { return views().contains(name); }

bool Nib::hasViewController(const QString& name) { return controllers().contains(name); }

View* Nib::instantiateView(const QString& name) {
    const auto it = views().constFind(name);
    // An empty factory counts as no entry instead of being called, which would throw
    // std::bad_function_call.
    if (it == views().constEnd() || !*it) return nullptr;
    View* v = (*it)();
    if (v) v->awakeFromNib();
    return v;
}

ViewController* Nib::instantiateViewController(const QString& name) {
    const auto it = controllers().constFind(name);
    if (it == controllers().constEnd() || !*it) return nullptr;
    return (*it)();
}

void Storyboard::registerInitialViewController(const QString& storyboard, Nib::ControllerFactory factory) {
    storyboards().insert(storyboard, std::move(factory));
}

// An entry holding an empty factory counts as absent, matching what
// instantiateInitialViewController would return.
bool Storyboard::hasInitialViewController(const QString& storyboard) {
    const auto it = storyboards().constFind(storyboard);
    return it != storyboards().constEnd() && *it;
}

ViewController* Storyboard::instantiateInitialViewController(const QString& storyboard) {
    const auto it = storyboards().constFind(storyboard);
    if (it == storyboards().constEnd() || !*it) return nullptr;
    return (*it)();
}

}  // namespace kestrova
