#pragma once

#include <QPointer>
#include <functional>

#include "Platform/UI/View.h"

namespace kestrova {

class Control;
class ScrollView;
class ViewController;

// The application's top-level window: phone-sized (390 x 844), resizable, showing the
// root controller's view over its whole area and the modal presentations above it.
class Window : public View {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 390;
    static constexpr int defaultHeight = 844;

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return root; }
    // Replaces the root controller; the old one is deleted later (with what it presents).
    // The new controller's view fills the window and gets its appearance calls. With
    // loadViewNow false and the window not yet shown, the view is loaded only when the window
    // is made key and visible (at launch, after the delegate's launch configuration).
    void setRootViewController(ViewController* controller, bool loadViewNow = true);
    // Detaches the root controller and hands it to the caller (its view leaves the window).
    ViewController* takeRootViewController();
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // The window showing the widget (nullptr when it is in none).
    static Window* windowOf(const QWidget* widget);
    // The application's key window: the last one made key and visible.
    static Window* keyWindow();

    // The controller on top: the root or the last of its chain of presentations.
    ViewController* topViewController() const;

    void layoutSubviews() override;

    // Esc: a Cancel control shown on the screen on top (an overlay's), else that screen's
    // own answer. True when the key was used.
    bool handleEscapeKey();
    // Return: the same with the default control (an overlay's Select).
    bool handleReturnKey();
    // The scroll view that takes the scroll keys no focused view took: the largest one that
    // scrolls up and down on the screen on top (inside its keyboard-modal overlay, if any).
    ScrollView* keyScrollTarget() const;
    // The keyboard-modal overlay shown on the screen on top, the latest one (View).
    View* keyboardModalView() const;

protected:
    void changeEvent(QEvent* event) override;
    // Keys that reach the window unused by the focused view and its superviews.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void installRootView();
    // Where the keys of the screen on top go: its overlay that keeps the keys, or its view.
    QWidget* keyScope() const;
    // Esc or Return: the shown, enabled control of the key scope that is the key's equivalent,
    // else (no overlay keeps the keys) the screen on top's own answer.
    bool answerKey(bool (Control::*isEquivalent)() const, bool (ViewController::*screenAnswer)());

    QPointer<ViewController> root;
    bool rootViewPending = false;  // the root's view waits for makeKeyAndVisible
};

}  // namespace kestrova
