#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

namespace kestrova {

class View;
class ViewController;

// Runs blocks alongside a presentation or dismissal: the block at its start (alpha and
// frame changes inside it fade over the transition, as in View::animate) and the
// completion at its end (with false: transitions here are never cancelled).
class TransitionCoordinator {
public:
    explicit TransitionCoordinator(double duration) : seconds(duration) {}
    void animateAlongsideTransition(const std::function<void()>& animation,
                                    std::function<void(bool cancelled)> completion = {});
    double transitionDuration() const { return seconds; }
    // Called by the presentation: runs the blocks given so far inside its own animation
    // block, and at the end the completions.
    void start();
    void finish();

private:
    double seconds;
    bool started = false;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void(bool)>> completions;
};

// Places a presented screen in a container view over the window. The base class covers
// the whole container; subclasses override the hooks, UIKit-style.
class PresentationController : public QObject {
    Q_OBJECT
public:
    PresentationController(ViewController* presented, ViewController* presenting);
    ~PresentationController() override;

    ViewController* presentedViewController() const { return presentedVC; }
    ViewController* presentingViewController() const { return presentingVC; }
    // The view that covers the window during the presentation (exists from the start of
    // the presentation transition).
    View* containerView() const { return container; }
    View* presentedView() const;

    virtual QRectF frameOfPresentedViewInContainerView() const;
    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool completed) { Q_UNUSED(completed); }
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool completed) { Q_UNUSED(completed); }
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews();

    // Used by ViewController: builds the container over the window and runs the hooks.
    void runPresentation(bool animated, std::function<void()> done);
    void runDismissal(bool animated, std::function<void()> done);
    void layoutContainer();
    TransitionCoordinator* coordinator() const { return activeCoordinator.get(); }
    bool isDismissing() const { return dismissing; }

private:
    QPointer<ViewController> presentedVC;
    QPointer<ViewController> presentingVC;
    QPointer<View> container;
    std::unique_ptr<TransitionCoordinator> activeCoordinator;
    bool dismissing = false;
    QSizeF lastPresentedSize;
};

// The default sheet: the presented view in the lower part of the container with rounded
// top corners over a dimmed backdrop; a tap on the backdrop does not dismiss (as UIKit's).
class SheetPresentationController : public PresentationController {
    Q_OBJECT
public:
    using PresentationController::PresentationController;
    QRectF frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void containerViewDidLayoutSubviews() override;

private:
    QPointer<View> dimming;
};

}  // namespace kestrova
