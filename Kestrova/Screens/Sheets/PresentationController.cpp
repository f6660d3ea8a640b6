/*
 * Presents a screen as a bottom sheet, with a dark blur behind it that fades in and out with the
 * transitions. The blur belongs to this controller for its whole life. It is added to the
 * container when presentation begins and detached, not deleted, once dismissal completes. It is
 * deleted here only if it is detached at destruction. Each layout rounds the sheet's top corners
 * and stretches the blur over the container. A tap on the blur dismisses the presented screen.
 */
#include "Screens/Sheets/PresentationController.h"

#include "Platform/UI/View.h"
#include "Screens/Common/RoundCorners.h"

namespace kestrova::screens {

PresentationController::PresentationController(ViewController* presented, ViewController* presenting)
    : kestrova::PresentationController(presented, presenting), blurEffectView(new BlurView(BlurStyle::Dark)) {
    // The recognizer is parented to this controller, so it lives as long as the controller does.
    tapGestureRecognizer =
        new TapGestureRecognizer([this](GestureRecognizer*) { dismissController(); }, this);
    blurEffectView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    blurEffectView->setUserInteractionEnabled(true);
    blurEffectView->addGestureRecognizer(tapGestureRecognizer);
}

PresentationController::~PresentationController() {
    // Inside a container the container's deletion takes it; detached it is still ours.
    if (blurEffectView && !blurEffectView->parentWidget()) delete blurEffectView.data();
}

QRectF PresentationController::frameOfPresentedViewInContainerView() const {
    const View* container = containerView();
    if (!container) return {};
    const QRectF frame = container->frame();
    // With a container 800 high, the sheet starts at y = 0.4 × 800 = 320 and is 480 high.
    return QRectF(0, sheetTop * frame.height(), frame.width(), (1 - sheetTop) * frame.height());
}

void PresentationController::presentationTransitionWillBegin() {
    if (!blurEffectView || !containerView()) return;
    // Starting at alpha 0 lets the alongside animation fade it up to blurAlpha (0.7).
    blurEffectView->setAlpha(0);
    containerView()->addSubview(blurEffectView);
    // Below the sheet, so touches on the sheet never reach the blur's recognizer.
    blurEffectView->lower();
    blurEffectView->show();
    TransitionCoordinator* coordinator =
        presentedViewController() ? presentedViewController()->transitionCoordinator() : nullptr;
    if (coordinator) {
        // Guarded by a QPointer, so the animation does nothing if the blur is deleted before it
        // runs.
        QPointer<BlurView> blur = blurEffectView;
        coordinator->animateAlongsideTransition([blur] {
            if (blur) blur->setAlpha(blurAlpha);
        });
    }
}

void PresentationController::dismissalTransitionWillBegin() {
    TransitionCoordinator* coordinator =
        presentedViewController() ? presentedViewController()->transitionCoordinator() : nullptr;
    if (!coordinator) return;
    QPointer<BlurView> blur = blurEffectView;
    coordinator->animateAlongsideTransition(
        [blur] {
            if (blur) blur->setAlpha(0);
        },
        [blur](bool) {
            // Taken out of the container but kept: it lives as long as this controller.
            if (blur && blur->parentWidget()) {
                blur->hide();
                // Dropping the parent keeps the container's deletion from taking the blur, so the
                // destructor still owns it.
                blur->setParent(nullptr);
            }
        });
}

void PresentationController::containerViewWillLayoutSubviews() {
    kestrova::PresentationController::containerViewWillLayoutSubviews();
    // This runs before every layout, so the rounding follows the sheet's current size.
    roundCorners(presentedView(), RectCornerTopLeft | RectCornerTopRight, cornerRadius);
}

void PresentationController::containerViewDidLayoutSubviews() {
    // The base places the presented view at frameOfPresentedViewInContainerView().
    kestrova::PresentationController::containerViewDidLayoutSubviews();
    // The blur spans the full container bounds, not just the area above the sheet.
    if (blurEffectView && containerView()) blurEffectView->setFrame(containerView()->bounds());
}

void PresentationController::dismissController() {
    if (ViewController* presented = presentedViewController()) presented->dismissViewController(true);
}

}  // namespace kestrova::screens
