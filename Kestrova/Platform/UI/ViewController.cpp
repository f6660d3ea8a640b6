/*
 * Implements the screen controller: the view is made on first use through loadView and
 * viewDidLoad, and screens are presented and dismissed modally over a Window.
 * presentViewController picks a presentation controller (the delegate's for Custom, a plain one
 * for FullScreen and OverFullScreen, a sheet otherwise), parents it to the presented screen, sends
 * the appearance calls around runPresentation and moves the focus into the new screen.
 * dismissViewController first removes any screen the target presents, runs the dismissal, and
 * finishDismissal then unlinks the target and deletes it later. A request made while the presented
 * screen is leaving is queued in waiting and replayed by presentWaiting once that dismissal
 * completes.
 */
#include "Platform/UI/ViewController.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include "Platform/Foundation/Logging.h"
#include "Platform/UI/PresentationController.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace kestrova {

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    // The presented chain goes first, so its containers leave the window with it.
    delete presented.data();
    delete loadedView.data();
}

View* ViewController::view() {
    // The loading flag stops a view() call made from inside loadView from starting a second load;
    // such a call returns whatever loadedView holds at that moment.
    if (!loadedView && !loading) {
        loading = true;
        loadView();
        // An override of loadView that sets no view still ends with a plain View, so view()
        // returns non-null after loading.
        if (!loadedView) setView(new View());
        loading = false;
        // viewDidLoad runs after loading is cleared, so calls to view() from it get the loaded
        // view.
        viewDidLoad();
    }
    return loadedView;
}

void ViewController::setView(View* v) {
    // The replaced view drops its link to this controller; setting the same view again leaves its
    // owner as it is.
    if (loadedView && loadedView != v) loadedView->owner = nullptr;
    loadedView = v;
    if (v) v->owner = this;
}

void ViewController::loadView() { setView(new View()); }

TransitionCoordinator* ViewController::transitionCoordinator() const {
    return presentation ? presentation->coordinator() : nullptr;
}

void ViewController::beginAppearance(bool animated) { viewWillAppear(animated); }

void ViewController::endAppearance(bool animated) { viewDidAppear(animated); }

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller || controller == this) return;
    if (presented) {
        // A screen on its way out makes room soon: what is asked for now (an alert after a
        // sheet was closed) is shown then, not lost.
        if (controller != presented && presented->presentation && presented->presentation->isDismissing()) {
            // The queued screen is made a child of this controller now, so it is deleted with this
            // controller if it is never shown.
            controller->setParent(this);
            waiting.push_back({controller, animated, std::move(completion)});
            return;
        }
        qCWarning(lcPlatform) << "present: the controller already presents a screen";
        return;
    }
    // Presenting needs this controller's view inside a Window; windowOf gives null otherwise.
    Window* window = isViewLoaded() ? Window::windowOf(loadedView) : nullptr;
    if (!window) {
        qCWarning(lcPlatform) << "present: the presenting view is not in a window";
        return;
    }
    controller->setParent(this);
    presented = controller;
    controller->presenting = this;

    PresentationController* pc = nullptr;
    const ModalPresentationStyle style = controller->modalPresentationStyle();
    // A Custom style whose delegate returns nullptr falls through to the choice below and gets a
    // sheet.
    if (style == ModalPresentationStyle::Custom && controller->transitioningDelegate())
        pc = controller->transitioningDelegate()->presentationControllerForPresented(controller, this, this);
    if (!pc) {
        if (style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::OverFullScreen)
            pc = new PresentationController(controller, this);
        else
            pc = new SheetPresentationController(controller, this);
    }
    // The presentation controller is a child of the presented screen, so it goes when that screen
    // is deleted.
    pc->setParent(controller);
    controller->presentation = pc;

    // Only FullScreen hides the presenter, so only then does it get viewWillDisappear and
    // viewDidDisappear; sheets and OverFullScreen leave it appearing.
    const bool coversPresenter = style == ModalPresentationStyle::FullScreen;
    if (coversPresenter) viewWillDisappear(animated);
    // The field the new screen asked to focus while it was built, before placing the view
    // in the window forgets it.
    QPointer<QWidget> wanted = controller->view()->focusWidget();
    controller->beginAppearance(animated);
    // The completion may run later, from an animation, so both controllers are held by QPointer
    // and skipped if deleted by then.
    QPointer<ViewController> self(this);
    QPointer<ViewController> shown(controller);
    pc->runPresentation(animated,
                        [self, shown, animated, coversPresenter, completion = std::move(completion)] {
                            if (shown) shown->endAppearance(animated);
                            if (self && coversPresenter) self->viewDidDisappear(animated);
                            if (completion) completion();
                        });
    // Keys go to the screen on top, not to a button of the screen below it: focus moves to
    // the field the new screen asked for, or to its view.
    if (shown && shown->isViewLoaded() && Window::windowOf(shown->view()) == window) {
        View* top = shown->view();
        QWidget* current = window->focusWidget();
        // Focus already inside the new screen is left where it is.
        if (!current || !top->isAncestorOf(current)) {
            QWidget* target =
                wanted && top->isAncestorOf(wanted) ? wanted.data() : static_cast<QWidget*>(top);
            target->setFocus(Qt::OtherFocusReason);
        }
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // Called on a sheet's own controller (presented empty), the target is the sheet and from is
    // its presenter; called on the presenter, the target is the sheet it presents.
    ViewController* target = presented ? presented.data() : this;
    ViewController* from = presented ? this : presenting.data();
    if (!from || !target->presentation || target->presentation->isDismissing()) {
        // Nothing to dismiss: the completion still runs, later, as after a dismissal.
        if (completion) QTimer::singleShot(0, qApp, std::move(completion));
        return;
    }
    // Whatever the target presents goes with it, at once.
    if (target->presented) {
        // The inner screen goes without animation and gets no disappearance calls; finishDismissal
        // clears target's link to it and queues its deletion.
        ViewController* inner = target->presented;
        inner->presentation->runDismissal(false, {});
        inner->finishDismissal({});
    }
    const bool covered = target->modalPresentationStyle() == ModalPresentationStyle::FullScreen;
    // The presenter reappears only when the target covered it, matching the calls made when it was
    // presented.
    if (covered) from->viewWillAppear(animated);
    target->viewWillDisappear(animated);
    QPointer<ViewController> self(target);
    QPointer<ViewController> under(from);
    target->presentation->runDismissal(
        animated, [self, under, animated, covered, completion = std::move(completion)]() mutable {
            if (self) {
                self->viewDidDisappear(animated);
                self->finishDismissal({});
            }
            if (under && covered) under->viewDidAppear(animated);
            if (completion) completion();
            // This runs after finishDismissal cleared the presenter's link, so queued requests no
            // longer meet the "already presents" refusal.
            if (under) under->presentWaiting();
        });
}

void ViewController::presentWaiting() {
    // The queue is moved out and cleared before presenting, since presenting may queue again;
    // after the first entry is shown, later ones meet the checks in presentViewController as any
    // new request would.
    auto list = std::move(waiting);
    waiting.clear();
    // Entries whose controller was deleted while waiting are skipped.
    for (WaitingPresentation& next : list)
        if (next.controller)
            presentViewController(next.controller, next.animated, std::move(next.completion));
}

bool ViewController::escapeKeyPressed() {
    // Only a presented screen that is not already leaving answers Esc; FullScreen and
    // OverFullScreen return false so the key goes on.
    if (!presenting || !presentation || presentation->isDismissing()) return false;
    const ModalPresentationStyle style = modalPresentationStyle();
    if (style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::OverFullScreen)
        return false;
    dismissViewController(true);
    return true;
}

void ViewController::finishDismissal(std::function<void()> completion) {
    // The presenter's link is cleared only if it still points here; deleteLater lets a caller
    // running inside this controller's methods finish first.
    if (presenting && presenting->presented == this) presenting->presented = nullptr;
    presenting = nullptr;
    deleteLater();
    if (completion) completion();
}

}  // namespace kestrova

namespace kestrova {
PresentationController* ViewController::presentationController() const { return presentation; }
}  // namespace kestrova
