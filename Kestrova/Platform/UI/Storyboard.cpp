/*
 * Keeps process-wide tables that map a name to a factory function: one for storyboards' initial
 * controllers, one for nib controllers and one for nib views. Registering stores or replaces the
 * factory under its name. Instantiating looks the name up and calls the factory, and gives nullptr
 * for an unknown name or an empty factory. The testing helpers clear the tables, with Storyboard's
 * clearing only its own table and Nib's clearing both nib tables.
 */
#include "Platform/UI/Storyboard.h"

#include <QHash>

namespace kestrova {

namespace {

struct Registry {
    QHash<QString, Storyboard::ControllerFactory> storyboards;
    QHash<QString, Nib::ControllerFactory> controllerNibs;
    QHash<QString, Nib::ViewFactory> viewNibs;
};

// Built on first use, so registration can run before anything else in this file.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void Storyboard::registerStoryboard(const QString& name, ControllerFactory initialController) {
    // QHash::insert replaces the factory of a name already registered.
    registry().storyboards.insert(name, std::move(initialController));
}

bool Storyboard::hasStoryboard(const QString& name) { return registry().storyboards.contains(name); }

ViewController* Storyboard::instantiateInitialViewController(const QString& name) {
    const auto it = registry().storyboards.constFind(name);
    // A name registered with an empty function counts for hasStoryboard but still yields nullptr
    // here.
    if (it == registry().storyboards.constEnd() || !*it) return nullptr;
    return (*it)();
}

void Storyboard::removeAllForTesting() { registry().storyboards.clear(); }

void Nib::registerViewController(const QString& name, ControllerFactory factory) {
    registry().controllerNibs.insert(name, std::move(factory));
}

void Nib::registerView(const QString& name, ViewFactory factory) {
    registry().viewNibs.insert(name, std::move(factory));
}

bool Nib::hasViewController(const QString& name) { return registry().controllerNibs.contains(name); }

bool Nib::hasView(const QString& name) { return registry().viewNibs.contains(name); }

ViewController* Nib::instantiateViewController(const QString& name) {
    const auto it = registry().controllerNibs.constFind(name);
    if (it == registry().controllerNibs.constEnd() || !*it) return nullptr;
    return (*it)();
}

QWidget* Nib::instantiateView(const QString& name) {
    const auto it = registry().viewNibs.constFind(name);
    if (it == registry().viewNibs.constEnd() || !*it) return nullptr;
    return (*it)();
}

void Nib::removeAllForTesting() {
    registry().controllerNibs.clear();
    registry().viewNibs.clear();
}

}  // namespace kestrova
