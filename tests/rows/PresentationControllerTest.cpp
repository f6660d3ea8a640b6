// The sheet presentation: lower 60 % of the container, top corners rounded, a blur behind
// that dismisses the sheet when tapped.
#include <gtest/gtest.h>

#include <QTest>

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Screens/Sheets/PresentationController.h"
#include "Screens/Common/RoundCorners.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::drainMainQueue;
using kestrova::testing::waitUntil;

namespace {

// The host is both the presenting controller and its own transitioning delegate. It builds the
// screens::PresentationController and keeps it in made, a QPointer that turns null if that
// controller is destroyed, so tests can reach it safely.
class SheetHost : public ViewController, public ViewControllerTransitioningDelegate {
public:
    kestrova::PresentationController* presentationControllerForPresented(ViewController* presented,
                                                                         ViewController* presenting,
                                                                         ViewController*) override {
        made = new screens::PresentationController(presented, presenting);
        return made;
    }
    QPointer<screens::PresentationController> made;
};

class PresentationControllerTest : public ::testing::Test {
protected:
    // The host becomes the root of a 400 x 800 window, and drainMainQueue lets queued layout run
    // before any test presents.
    void SetUp() override {
        host = new SheetHost;
        window.setRootViewController(host);
        window.resize(400, 800);
        window.makeKeyAndVisible();
        drainMainQueue();
    }

    // Presents a screen with the custom style and waits for the transition to end.
    ViewController* presentSheet(bool animated) {
        auto* sheet = new ViewController;
        // The custom style, together with the host as delegate, routes the presentation through
        // presentationControllerForPresented, which is how made gets filled.
        sheet->setModalPresentationStyle(ModalPresentationStyle::Custom);
        sheet->setTransitioningDelegate(host);
        bool shown = false;
        // The completion sets shown and waitUntil polls for it; the drain after it lets work
        // queued behind the completion finish before the test reads frames.
        host->presentViewController(sheet, animated, [&] { shown = true; });
        EXPECT_TRUE(waitUntil([&] { return shown; }));
        drainMainQueue();
        return sheet;
    }

    Window window;
    SheetHost* host = nullptr;
};

TEST_F(PresentationControllerTest, SheetCoversTheLowerSixtyPercentAboveTheBlur) {
    ViewController* sheet = presentSheet(true);
    ASSERT_FALSE(host->made.isNull());
    screens::PresentationController* pc = host->made;
    View* container = pc->containerView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->bounds(), QRectF(0, 0, 400, 800));
    // 60 % of an 800-high container is 480, so the sheet starts at y = 800 - 480 = 320 and spans
    // the full 400 width.
    EXPECT_EQ(pc->frameOfPresentedViewInContainerView(), QRectF(0, 320, 400, 480));
    // The slide-in animation may set its last step just after the transition's end.
    (void)waitUntil([&] { return sheet->view()->frame() == QRectF(0, 320, 400, 480); });
    EXPECT_EQ(sheet->view()->frame(), QRectF(0, 320, 400, 480));

    // The blur must be a child of the container, fill its bounds at alpha 0.7, and come before the
    // sheet in subview order so the sheet draws above it.
    ASSERT_FALSE(pc->blurEffectView.isNull());
    EXPECT_EQ(pc->blurEffectView->parentWidget(), container);
    EXPECT_EQ(pc->blurEffectView->frame(), container->bounds());
    EXPECT_NEAR(pc->blurEffectView->alpha(), 0.7, 1e-6);
    const QList<QWidget*> order = container->subviews();
    EXPECT_LT(order.indexOf(pc->blurEffectView.data()), order.indexOf(sheet->view()));

    // Only the top corners are rounded, over the sheet's own size.
    const QPainterPath mask = sheet->view()->maskPath();
    // With a 22-point top radius, points 2 in from the top corners fall outside the curve. The
    // bottom corners at y 479 stay square. (22, 1) lies on the straight top edge just past the
    // curve.
    EXPECT_FALSE(mask.contains(QPointF(2, 2)));
    EXPECT_FALSE(mask.contains(QPointF(398, 2)));
    EXPECT_TRUE(mask.contains(QPointF(1, 479)));
    EXPECT_TRUE(mask.contains(QPointF(399, 479)));
    EXPECT_TRUE(mask.contains(QPointF(22, 1)));

    // The frame follows a new container size on the next layout pass.
    window.resize(300, 1000);
    (void)waitUntil([&] { return sheet->view()->frame() == QRectF(0, 400, 300, 600); });
    EXPECT_EQ(sheet->view()->frame(), QRectF(0, 400, 300, 600));
    // The corner mask is taken before the new frame is set; the next pass brings it up to date.
    (void)waitUntil([&] { return sheet->view()->maskPath().contains(QPointF(1, 599)); });
    EXPECT_TRUE(sheet->view()->maskPath().contains(QPointF(1, 599)));
    // (298, 2) lies in the new top-right corner, which shows the mask now uses the 300 width
    // rather than the old 400.
    EXPECT_FALSE(sheet->view()->maskPath().contains(QPointF(298, 2)));
}

TEST_F(PresentationControllerTest, TapInsideTheSheetKeepsItAndTapOnTheBlurDismisses) {
    ViewController* sheet = presentSheet(false);
    QPointer<screens::PresentationController> pc = host->made;
    ASSERT_FALSE(pc.isNull());
    // Held in a QPointer so the check after dismissal does not touch the blur if it has been
    // deleted.
    QPointer<BlurView> blur = pc->blurEffectView;
    View* container = pc->containerView();

    // (200, 100) in the sheet's own coordinates is inside the sheet. Waiting past
    // transitionDuration gives any dismissal this tap might start time to finish before the check.
    QTest::mouseClick(sheet->view(), Qt::LeftButton, {}, QPoint(200, 100));
    ASSERT_TRUE(kestrova::testing::waitPastAnimation(ViewController::transitionDuration));
    EXPECT_EQ(host->presentedViewController(), sheet);

    // The same local point on the blur, which fills the container, lies above the sheet (which
    // starts at y 320), so the tap reaches the blur.
    QTest::mouseClick(blur.data(), Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_TRUE(waitUntil([&] { return host->presentedViewController() == nullptr; }));
    // The blur may already be gone after dismissal; if it survives, it must have left the
    // container.
    if (blur) {
        EXPECT_NE(blur->parentWidget(), container);
    }
}

// On a 100 x 60 view, rounding the bottom-left corner with radius 20 excludes (1, 59). The second
// call rounds only the top corners, and (1, 59) is inside again, which shows each call replaces
// the mask rather than adding to it.
TEST(RoundCorners, RoundsOnlyTheChosenCornersAndReplacesTheMask) {
    View view(QRectF(0, 0, 100, 60));
    roundCorners(&view, RectCornerBottomLeft, 20);
    EXPECT_FALSE(view.maskPath().contains(QPointF(1, 59)));
    EXPECT_TRUE(view.maskPath().contains(QPointF(1, 1)));
    roundCorners(&view, RectCornerTopLeft | RectCornerTopRight, 22);
    EXPECT_TRUE(view.maskPath().contains(QPointF(1, 59)));
    EXPECT_FALSE(view.maskPath().contains(QPointF(1, 1)));
    EXPECT_FALSE(view.maskPath().contains(QPointF(99, 1)));
}

}  // namespace
