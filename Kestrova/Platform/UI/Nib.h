#pragma once

#include <QString>
#include <functional>

namespace kestrova {

class View;
class ViewController;

// Views and controllers made by name, as from interface files: a screen or cell registers
// its factory under its nib name, and tables, collections and callers make instances by
// that name. A view made this way gets awakeFromNib() before it is handed out.
class Nib {
public:
    using ViewFactory = std::function<View*()>;
    using ControllerFactory = std::function<ViewController*()>;

    static void registerView(const QString& name, ViewFactory factory);
    static void registerViewController(const QString& name, ControllerFactory factory);
    static bool hasView(const QString& name);
    static bool hasViewController(const QString& name);
    // nullptr when nothing is registered under the name.
    static View* instantiateView(const QString& name);
    static ViewController* instantiateViewController(const QString& name);
};

// A storyboard's initial controller by the storyboard's name.
class Storyboard {
public:
    static void registerInitialViewController(const QString& storyboard, Nib::ControllerFactory factory);
    // nullptr when the storyboard has no initial controller registered.
    static ViewController* instantiateInitialViewController(const QString& storyboard);
    // Whether the storyboard has an initial controller registered (nothing is made).
    static bool hasInitialViewController(const QString& storyboard);
};

}  // namespace kestrova
