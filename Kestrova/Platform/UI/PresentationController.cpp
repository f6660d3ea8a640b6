/*
 * Presents a screen by placing a ContainerView over the presenting view's window and putting the
 * presented view in it at the frame the hooks choose. The view slides up from below or fades in;
 * dismissal runs the reverse and then hides the container. A TransitionCoordinator lives for one
 * transition. Blocks given before start() run inside the transition's animation block, later
 * blocks are animated on their own, and finish() hands every completion false. The container's
 * layout pass calls layoutContainer, which runs the layout hooks. The container is deleted with
 * the controller.
 */
#include "Platform/UI/PresentationController.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace kestrova {

namespace {
// The view over the window that holds a presented screen; its layout pass runs the
// presentation controller's layout hooks.
class ContainerView : public View {
public:
    ContainerView(PresentationController* pc, QWidget* parent) : View(parent), controller(pc) {}
    void layoutSubviews() override {
        if (controller) controller->layoutContainer();
    }

private:
    // A QPointer, so a layout pass after the controller is gone does nothing.
    QPointer<PresentationController> controller;
};

void after(double seconds, QObject* context, std::function<void()> block) {
    // Negative delays become 0 and seconds are rounded to milliseconds. The timer is bound to
    // context, so it is dropped if context dies first.
    QTimer::singleShot(std::max(0, int(std::lround(seconds * 1000))), context, std::move(block));
}
}  // namespace

void TransitionCoordinator::animateAlongsideTransition(const std::function<void()>& animation,
                                                       std::function<void(bool)> completion) {
    if (animation) {
        // Before start, blocks wait so they join the transition's own animation; once started,
        // each gets an animation of the same duration.
        if (started)
            View::animate(seconds, animation);
        else
            pending.push_back(animation);
    }
    if (completion) completions.push_back(std::move(completion));
}

void TransitionCoordinator::start() {
    started = true;
    // The list is moved out before running, and started is already set, so a block added from
    // inside another is animated at once instead of changing this list.
    auto blocks = std::move(pending);
    pending.clear();
    for (auto& b : blocks) b();
}

void TransitionCoordinator::finish() {
    // The list is moved out first, so a completion added while these run goes into the fresh list
    // instead of being run now.
    auto list = std::move(completions);
    completions.clear();
    for (auto& c : list) c(false);
}

PresentationController::PresentationController(ViewController* presented, ViewController* presenting)
    : presentedVC(presented), presentingVC(presenting) {}

PresentationController::~PresentationController() { delete container.data(); }

View* PresentationController::presentedView() const { return presentedVC ? presentedVC->view() : nullptr; }

QRectF PresentationController::frameOfPresentedViewInContainerView() const {
    return container ? container->bounds() : QRectF();
}

void PresentationController::containerViewDidLayoutSubviews() {
    if (View* v = presentedView()) v->setFrame(frameOfPresentedViewInContainerView());
}

void PresentationController::layoutContainer() {
    if (!container) return;
    View* v = presentedView();
    const QSizeF before = v ? v->bounds().size() : QSizeF();
    containerViewWillLayoutSubviews();
    containerViewDidLayoutSubviews();
    // A pass that changed the presented view's size runs once more, so what the first
    // hook computed from the old bounds (a corner mask) follows the new ones.
    if (v && v->bounds().size() != before && v->bounds().size() != lastPresentedSize) {
        lastPresentedSize = v->bounds().size();
        container->setNeedsLayout();
    }
}

void PresentationController::runPresentation(bool animated, std::function<void()> done) {
    Window* window = presentingVC ? Window::windowOf(presentingVC->view()) : nullptr;
    View* v = presentedView();
    if (!window || !v) {
        // With no window or no presented view nothing is shown, but done still runs, from the next
        // event-loop pass.
        if (done) after(0, this, std::move(done));
        return;
    }
    container = new ContainerView(this, window);
    container->setFrame(window->bounds());
    // Flexible width and height keep the container covering the window as the window resizes.
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    window->addSubview(container);
    container->addSubview(v);
    v->setFrame(frameOfPresentedViewInContainerView());

    const double duration = animated ? ViewController::transitionDuration : 0;
    // The coordinator is created before the will-begin hook, so the hook can reach it through
    // coordinator().
    activeCoordinator = std::make_unique<TransitionCoordinator>(duration);
    presentationTransitionWillBegin();
    layoutContainer();
    const bool dissolve = presentedVC->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve;
    const qreal targetAlpha = v->alpha();
    const QRectF targetFrame = v->frame();
    if (animated) {
        if (dissolve)
            v->setAlpha(0);
        else
            v->setFrameWithoutAnimation(
                targetFrame.translated(0, container->bounds().height() - targetFrame.y()));
    }
    QPointer<PresentationController> self(this);
    QPointer<View> pv(v);
    View::animate(
        duration,
        [&] {
            if (animated && dissolve) v->setAlpha(targetAlpha);
            if (animated && !dissolve) v->setFrame(targetFrame);
            activeCoordinator->start();
        },
        [self, pv, done = std::move(done)](bool) {
            // If the controller was destroyed during the animation, nothing runs here, including
            // done.
            if (!self) return;
            if (self->activeCoordinator) self->activeCoordinator->finish();
            self->activeCoordinator.reset();
            self->layoutContainer();
            self->presentationTransitionDidEnd(true);
            if (done) done();
        });
}

void PresentationController::runDismissal(bool animated, std::function<void()> done) {
    // A second dismissal while one is running is ignored, and its done is not called.
    if (dismissing) return;
    dismissing = true;
    // Without a container, v is null, so the duration is 0 and the immediate path runs.
    View* v = container ? presentedView() : nullptr;
    const double duration = animated && v ? ViewController::transitionDuration : 0;
    activeCoordinator = std::make_unique<TransitionCoordinator>(duration);
    dismissalTransitionWillBegin();
    auto finish = [this] {
        if (activeCoordinator) activeCoordinator->finish();
        activeCoordinator.reset();
        dismissalTransitionDidEnd(true);
        if (container) container->hide();
    };
    if (duration <= 0) {
        // The pending blocks run outside any animation and the completions run right away; done
        // follows on the next event-loop pass.
        activeCoordinator->start();
        finish();
        if (done) after(0, qApp, std::move(done));
        return;
    }
    const bool dissolve =
        presentedVC && presentedVC->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve;
    // The reverse of the slide-in: the view ends with its top at the container's bottom edge.
    const QRectF away = v->frame().translated(0, container->bounds().height() - v->frame().y());
    QPointer<PresentationController> self(this);
    View::animate(
        duration,
        [&] {
            if (dissolve)
                v->setAlpha(0);
            else
                v->setFrame(away);
            activeCoordinator->start();
        },
        [self, finish, done = std::move(done)](bool) {
            // finish captures this, so it runs only while the controller exists; done runs in
            // either case.
            if (self) finish();
            if (done) done();
        });
}

QRectF SheetPresentationController::frameOfPresentedViewInContainerView() const {
    if (!containerView()) return {};
    const QRectF b = containerView()->bounds();
    // The top margin is 8% of the height, rounded: a container 800 high gives 64, leaving a sheet
    // 736 high.
    const qreal top = std::round(b.height() * 0.08);
    return QRectF(0, top, b.width(), b.height() - top);
}

void SheetPresentationController::presentationTransitionWillBegin() {
    dimming = new View(containerView());
    dimming->setBackgroundColor(QColor(0, 0, 0, 110));
    dimming->setFrame(containerView()->bounds());
    dimming->setAlpha(0);
    // Index 0 puts the backdrop behind the presented view. It starts at alpha 0 and fades in with
    // the transition.
    containerView()->insertSubview(dimming, 0);
    QPointer<View> dim = dimming;
    if (TransitionCoordinator* c = presentedViewController()->transitionCoordinator())
        c->animateAlongsideTransition([dim] {
            if (dim) dim->setAlpha(1);
        });
}

void SheetPresentationController::dismissalTransitionWillBegin() {
    QPointer<View> dim = dimming;
    if (TransitionCoordinator* c = presentedViewController()->transitionCoordinator())
        c->animateAlongsideTransition([dim] {
            if (dim) dim->setAlpha(0);
        });
}

void SheetPresentationController::containerViewDidLayoutSubviews() {
    PresentationController::containerViewDidLayoutSubviews();
    if (dimming) dimming->setFrame(containerView()->bounds());
    // The corner mask depends on the bounds, so it is recomputed on every layout pass, including
    // the extra pass layoutContainer schedules after a resize.
    if (View* v = presentedView()) v->roundCorners(RectCornerTopLeft | RectCornerTopRight, 12);
}

}  // namespace kestrova
