#pragma once

#include <QPointer>
#include <QRectF>

#include "Platform/UI/BlurView.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/PresentationController.h"
#include "Platform/UI/ViewController.h"

// The UI layer already names its base class PresentationController, so the forecast
// screen's sheet lives one namespace further in.
namespace kestrova::screens {

// Shows a presented screen as a sheet over the lower 60 % of the container, its top
// corners rounded, above a dark blur that dismisses the sheet when tapped.
class PresentationController : public kestrova::PresentationController {
    Q_OBJECT
public:
    static constexpr qreal sheetTop = 0.4;
    static constexpr qreal blurAlpha = 0.7;
    static constexpr qreal cornerRadius = 22;

    PresentationController(ViewController* presented, ViewController* presenting);
    ~PresentationController() override;

    QPointer<BlurView> blurEffectView;
    QPointer<TapGestureRecognizer> tapGestureRecognizer;

    QRectF frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void containerViewWillLayoutSubviews() override;
    void containerViewDidLayoutSubviews() override;

    // The tap on the blur: the presented screen dismisses itself, animated.
    void dismissController();
};

}  // namespace kestrova::screens
