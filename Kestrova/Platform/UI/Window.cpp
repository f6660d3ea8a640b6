/*
 * Hosts the root screen in a top-level View, keeps track of the key window and routes keys to the
 * screen on top. A root set on a hidden window has its view installed later, by makeKeyAndVisible,
 * which sends viewWillAppear before showing and posts viewDidAppear to the event loop. Esc and
 * Return go first to a matching enabled Control in the key scope (a keyboard-modal overlay, else
 * the top screen's view), then to the top controller; other keys scroll the largest visible
 * vertically scrollable ScrollView. A keyboard-modal overlay swallows every key nothing used.
 */
#include "Platform/UI/Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include "Platform/UI/Application.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

namespace {
// QPointer becomes null by itself when the key window is destroyed.
QPointer<Window> g_keyWindow;
}

Window::Window(QWidget* parent) : View(parent) {
    resize(defaultWidth, defaultHeight);
    setMinimumSize(280, 480);
    setWindowTitle(QStringLiteral("Kestrova"));
    setBackgroundColor(Qt::black);
    // The window paints all of itself in its opaque black, so the toolkit's own fill of the
    // window under it would only be painted over.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Window::~Window() {
    if (g_keyWindow == this) g_keyWindow = nullptr;
    // The root controller's destructor deletes its presented chain and its view.
    delete root.data();
}

void Window::setRootViewController(ViewController* controller, bool loadViewNow) {
    // Setting the same controller again does nothing; nullptr only retires the old root.
    if (controller == root) return;
    ViewController* old = root;
    root = controller;
    rootViewPending = false;
    if (controller) {
        controller->setParent(this);
        // On a hidden window the view, and with it viewDidLoad, waits for makeKeyAndVisible unless
        // loadViewNow asks for it now.
        if (loadViewNow || isVisible())
            installRootView();
        else
            rootViewPending = true;
    }
    if (old) {
        // The old screen and whatever it presents leave the window now and go later (the
        // caller may be running inside one of its methods).
        old->setParent(nullptr);
        // The old view stays a child of the window until the deferred deletion, so it is hidden at
        // once.
        if (old->isViewLoaded()) old->view()->hide();
        old->deleteLater();
    }
}

void Window::installRootView() {
    rootViewPending = false;
    ViewController* controller = root;
    if (controller) {
        View* v = controller->view();
        // Appearance calls are sent here only on a visible window; otherwise makeKeyAndVisible
        // sends them.
        const bool appearing = isVisible();
        if (appearing) controller->viewWillAppear(false);
        v->setFrame(bounds());
        v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        addSubview(v);
        // Lowering keeps the root view under presentation containers already added to the window.
        v->lower();
        if (appearing) {
            QPointer<ViewController> c(controller);
            // viewDidAppear is posted so it runs after the current call has returned, and only if
            // the controller still exists.
            QTimer::singleShot(0, this, [c] {
                if (c) c->viewDidAppear(false);
            });
        }
    }
}

// Ownership passes to the caller: the controller is unparented and its view hidden and taken out
// of the window, with no disappearance calls.
ViewController* Window::takeRootViewController() {
    ViewController* c = root;
    if (!c) return nullptr;
    root = nullptr;
    rootViewPending = false;
    c->setParent(nullptr);
    if (c->isViewLoaded()) {
        c->view()->hide();
        c->view()->setParent(nullptr);
    }
    return c;
}

void Window::makeKeyAndVisible() {
    g_keyWindow = this;
    const bool wasVisible = isVisible();
    // A view installed while the window is still hidden sends no appearance calls itself; the ones
    // below are sent instead.
    if (root && rootViewPending) installRootView();
    // Only a first showing sends appearance calls; a visible window is just raised again.
    if (root && !wasVisible) root->viewWillAppear(false);
    show();
    raise();
    activateWindow();
    if (root && !wasVisible) {
        QPointer<ViewController> c(root);
        QTimer::singleShot(0, this, [c] {
            if (c) c->viewDidAppear(false);
        });
    }
}

bool Window::isKeyWindow() const { return g_keyWindow == this; }

Window* Window::windowOf(const QWidget* widget) {
    if (!widget) return nullptr;
    return qobject_cast<Window*>(widget->window());
}

Window* Window::keyWindow() { return g_keyWindow; }

ViewController* Window::topViewController() const {
    ViewController* top = root;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

void Window::layoutSubviews() {
    if (root && root->isViewLoaded()) root->view()->setFrame(bounds());
}

View* Window::keyboardModalView() const {
    ViewController* top = topViewController();
    if (!top || !top->isViewLoaded()) return nullptr;
    // Searched from the back of findChildren's list, so the view found last wins; views hidden
    // under this window are skipped.
    const QList<View*> views = top->view()->findChildren<View*>();
    for (auto it = views.crbegin(); it != views.crend(); ++it)
        if ((*it)->isKeyboardModal() && (*it)->isVisibleTo(this)) return *it;
    return nullptr;
}

QWidget* Window::keyScope() const {
    if (View* modal = keyboardModalView()) return modal;
    ViewController* top = topViewController();
    return top && top->isViewLoaded() ? top->view() : nullptr;
}

// The member pointers let Esc and Return share one path: isEquivalent picks the control,
// screenAnswer is the controller's fallback.
bool Window::answerKey(bool (Control::*isEquivalent)() const, bool (ViewController::*screenAnswer)()) {
    ViewController* top = topViewController();
    if (!top || !top->isViewLoaded()) return false;
    View* modal = keyboardModalView();
    QWidget* scope = modal ? static_cast<QWidget*>(modal) : top->view();
    // An overlay's control lies over the screen it was added to: it goes first, the latest
    // one when there are several.
    const QList<Control*> controls = scope->findChildren<Control*>();
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        Control* c = *it;
        if ((c->*isEquivalent)() && c->isEnabled() && c->isVisibleTo(this)) {
            // The control is answered as a tap; the first match ends the search.
            c->sendActions(ControlEvent::TouchUpInside);
            return true;
        }
    }
    // An overlay that keeps the keys answers them itself; the screen under it does not.
    return !modal && (top->*screenAnswer)();
}

bool Window::handleEscapeKey() {
    return answerKey(&Control::isEscapeKeyEquivalent, &ViewController::escapeKeyPressed);
}

bool Window::handleReturnKey() {
    return answerKey(&Control::isReturnKeyEquivalent, &ViewController::returnKeyPressed);
}

ScrollView* Window::keyScrollTarget() const {
    QWidget* scope = keyScope();
    if (!scope) return nullptr;
    ScrollView* best = nullptr;
    // Starting at zero means a scroll view of no area is never chosen; a 300 by 400 view (120000)
    // beats a 300 by 200 one (60000).
    qreal bestArea = 0;
    for (ScrollView* s : scope->findChildren<ScrollView*>()) {
        if (!s->isVisibleTo(this) || !s->scrollsVerticallyNow()) continue;
        const qreal area = qreal(s->width()) * s->height();
        if (area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

void Window::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool used = false;
    if (key == Qt::Key_Escape) {
        used = handleEscapeKey();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Return with Ctrl, Alt or Meta is left unanswered here; Esc is answered whatever the
        // modifiers.
        used = !shortcut && handleReturnKey();
    } else if (ScrollView* s = keyScrollTarget()) {
        used = s->scrollForKey(key, event->modifiers());
    }
    // An overlay that keeps the keys lets none of them through to the screen behind it.
    if (used || keyboardModalView()) {
        event->accept();
        return;
    }
    // Keys nothing used go on to the default handling.
    View::keyPressEvent(event);
}

void Window::changeEvent(QEvent* event) {
    View::changeEvent(event);
    // Becoming the active window marks the application active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Application::shared().becomeActive();
}

}  // namespace kestrova
