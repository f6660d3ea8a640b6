#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

namespace kestrova {

class View;
class ViewController;
class PresentationController;
class TransitionCoordinator;

enum class ModalPresentationStyle {
    FullScreen,  // covers the window
    PageSheet,   // the default sheet: the lower part of the window over a dimmed background
    Custom,      // placed by the transitioning delegate's presentation controller
    OverFullScreen,
    Automatic = PageSheet,
};

enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

// Supplies the presentation controller of a screen presented with the custom style.
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    // The returned controller is owned by the presentation; nullptr falls back to a sheet.
    virtual PresentationController* presentationControllerForPresented(ViewController* presented,
                                                                       ViewController* presenting,
                                                                       ViewController* source) = 0;
};

// A screen: owns its view (loaded on first use), runs the view life cycle and presents
// and dismisses other screens modally over the window.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The view, loaded on first use: loadView then viewDidLoad.
    View* view();
    bool isViewLoaded() const { return loadedView != nullptr; }
    // Sets the view instead of loadView (before first use).
    void setView(View* view);

    QString title() const { return screenTitle; }
    void setTitle(const QString& title) { screenTitle = title; }

    // Life cycle, called by the window and the presentations.
    virtual void loadView();  // the default makes a plain View
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Modal presentation.
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle = style; }
    ViewControllerTransitioningDelegate* transitioningDelegate() const { return transitioning; }
    void setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate) { transitioning = delegate; }

    // Presents over this controller. The presented controller belongs to the presentation
    // and is deleted later once dismissed; follow it with a QPointer. The completion runs
    // once the screen is shown. While this controller presents a screen the request is
    // refused, unless that screen is being dismissed: then it waits and is shown as soon as
    // the dismissal has ended.
    void presentViewController(ViewController* controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screen this controller presents or, when it presents none, the
    // controller itself. The completion always runs once, also when nothing was presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});

    // Esc on this screen, the one on top: a presented sheet goes away as a swipe-down takes
    // it (animated), a screen over the whole window stays. True when the key was used.
    // Screens with a Cancel of their own answer it as a tap on that Cancel.
    virtual bool escapeKeyPressed();
    // Return on this screen, the one on top, when no view took it. True when it was used.
    virtual bool returnKeyPressed() { return false; }

    ViewController* presentedViewController() const { return presented; }
    ViewController* presentingViewController() const { return presenting; }
    PresentationController* presentationController() const;
    // Set while an animated presentation or dismissal of this controller runs.
    TransitionCoordinator* transitionCoordinator() const;

    // Seconds an animated presentation or dismissal takes.
    static constexpr double transitionDuration = 0.3;

private:
    friend class Window;
    friend class PresentationController;
    void beginAppearance(bool animated);
    void endAppearance(bool animated);
    void finishDismissal(std::function<void()> completion);
    void presentWaiting();

    struct WaitingPresentation {
        QPointer<ViewController> controller;
        bool animated = false;
        std::function<void()> completion;
    };

    QPointer<View> loadedView;
    QString screenTitle;
    ModalPresentationStyle presentationStyle = ModalPresentationStyle::Automatic;
    ModalTransitionStyle transitionStyle = ModalTransitionStyle::CoverVertical;
    ViewControllerTransitioningDelegate* transitioning = nullptr;
    QPointer<ViewController> presented;
    QPointer<ViewController> presenting;
    QPointer<PresentationController> presentation;
    bool loading = false;
    // Asked for while the presented screen was being dismissed, oldest first.
    std::vector<WaitingPresentation> waiting;
};

}  // namespace kestrova
