#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kestrova {

class ViewController;

// The application's interface files by name. A storyboard or nib here is a factory that
// the layer owning the screen registers at start (Screens registers "MainStoryboard" and
// its nibs); instantiating one builds a fresh object each time. Main thread only.
class Storyboard {
public:
    using ControllerFactory = std::function<ViewController*()>;

    // Registers (or replaces) the storyboard's initial controller.
    static void registerStoryboard(const QString& name, ControllerFactory initialController);
    static bool hasStoryboard(const QString& name);
    // A new initial controller of the storyboard, owned by the caller; nullptr when no
    // storyboard of that name is registered.
    static ViewController* instantiateInitialViewController(const QString& name);

    // Tests: forget every registration.
    static void removeAllForTesting();
};

// Nibs: controllers ("SearchViewController") and views such as table cells
// ("DailyWeatherTableViewCell") made by name.
class Nib {
public:
    using ControllerFactory = std::function<ViewController*()>;
    using ViewFactory = std::function<QWidget*()>;

    static void registerViewController(const QString& name, ControllerFactory factory);
    static void registerView(const QString& name, ViewFactory factory);
    static bool hasViewController(const QString& name);
    static bool hasView(const QString& name);
    // A new object from the nib, owned by the caller; nullptr for an unknown name.
    static ViewController* instantiateViewController(const QString& name);
    static QWidget* instantiateView(const QString& name);

    static void removeAllForTesting();
};

}  // namespace kestrova
