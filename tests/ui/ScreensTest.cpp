// Screens: the view life cycle, modal presentation and dismissal, alerts and action
// sheets, the window's root replacement, and the application's activation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BlurView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PresentationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "RenderToPng.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::drainMainQueue;
using kestrova::testing::waitPastAnimation;
using kestrova::testing::waitUntil;

namespace {

// Records its life cycle calls.
class Screen : public ViewController {
public:
    // Keeps the log pointer and a name, so every entry reads "name.call", such as
    // "root.viewDidLoad" for the fixture's root. A null log turns recording off, which the screens
    // that only fill a slot rely on.
    explicit Screen(QStringList* log, QString name) : log(log), name(std::move(name)) {}
    // Builds a plain view with the colour (20, 40, 60). The dimmed-sheet test reads a pixel of
    // this colour back through the dimming, so changing it changes what that check proves.
    void loadView() override {
        record("loadView");
        auto* v = new View();
        v->setBackgroundColor(QColor(20, 40, 60));
        setView(v);
    }
    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool) override { record("viewWillAppear"); }
    void viewDidAppear(bool) override { record("viewDidAppear"); }
    void viewWillDisappear(bool) override { record("viewWillDisappear"); }
    void viewDidDisappear(bool) override { record("viewDidDisappear"); }

private:
    // Appends only when a log was given. Entries land in call order, and that order is what the
    // tests compare against.
    void record(const char* what) {
        if (log) log->append(name + "." + what);
    }
    // Not owned: it points at the fixture's list or is null.
    QStringList* log;
    QString name;
};

// A sheet over the lower 60 % with a dimming view that fades alongside the transition,
// written the way a screen's own presentation controller is.
class LowerSheet : public PresentationController {
public:
    using PresentationController::PresentationController;
    // A guarded pointer, so it reads null once the blur has been deleted after dismissal.
    QPointer<BlurView> blur;
    // Counts taps that reached the blur's recognizer. Each of those taps also starts a dismissal,
    // so the test can tell a tap the blur got from one the sheet took.
    int dismissTaps = 0;
    // Gives the lower 60 % of the container. For 400×800, y = 0.4 × 800 = 320 and height = 0.6 ×
    // 800 = 480, so the frame is (0, 320, 400, 480); at 500×900 it is (0, 360, 500, 540).
    QRectF frameOfPresentedViewInContainerView() const override {
        const QRectF c = containerView()->frame();
        return QRectF(0, 0.4 * c.height(), c.width(), 0.6 * c.height());
    }
    // Adds the blur at alpha 0, then fades it to 0.7 along with the transition when a coordinator
    // exists. Without a coordinator the blur stays transparent.
    void presentationTransitionWillBegin() override {
        blur = new BlurView(BlurStyle::Dark);
        blur->setAlpha(0);
        // Index 0 keeps the blur beneath the presented view, so taps inside the sheet go to the
        // sheet and only the uncovered area reaches the recognizer.
        containerView()->insertSubview(blur, 0);
        // A tap dismisses through the presented screen. That runs the dismissal hook below, which
        // is what removes the blur.
        blur->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer*) {
            ++dismissTaps;
            presentedViewController()->dismissViewController(true);
        }));
        // Captured as a guarded pointer by value, so the animation block holds the blur rather
        // than this controller.
        QPointer<BlurView> b = blur;
        if (auto* c = presentedViewController()->transitionCoordinator())
            c->animateAlongsideTransition([b] { b->setAlpha(0.7); });
    }
    // Fades the blur out with the dismissal and removes it from its superview in the completion.
    // The guard lets the completion skip a blur that is already deleted.
    void dismissalTransitionWillBegin() override {
        QPointer<BlurView> b = blur;
        if (auto* c = presentedViewController()->transitionCoordinator())
            c->animateAlongsideTransition([b] { b->setAlpha(0); },
                                          [b](bool) {
                                              if (b) b->removeFromSuperview();
                                          });
    }
    // Rounds only the two top corners, with radius 22, before subviews are laid out. The test
    // expects the mask to follow later changes of size.
    void containerViewWillLayoutSubviews() override {
        presentedView()->roundCorners(RectCornerTopLeft | RectCornerTopRight, 22);
    }
    // Re-applies the frame on each layout pass, which is how the sheet follows a window resize.
    // The blur is stretched over the container's bounds, (0, 0, 400, 800) in the default window.
    void containerViewDidLayoutSubviews() override {
        presentedView()->setFrame(frameOfPresentedViewInContainerView());
        if (blur) blur->setFrame(containerView()->bounds());
    }
};

// Supplies a LowerSheet for Custom presentations and keeps a guarded pointer to the last one made.
// That pointer reads null once the controller is deleted.
struct Transitioning : ViewControllerTransitioningDelegate {
    QPointer<LowerSheet> made;
    // A new controller is made on each call, and the third controller argument is not used.
    PresentationController* presentationControllerForPresented(ViewController* presented,
                                                               ViewController* presenting,
                                                               ViewController*) override {
        made = new LowerSheet(presented, presenting);
        return made;
    }
};

// Each test starts from a fresh root Screen, logged as "root" and shown in a 400×800 window.
struct ScreenFixture : ::testing::Test {
    void SetUp() override {
        root = new Screen(&log, "root");
        // Showing the root runs its load and appearance, so the log already holds four entries
        // when a test body begins.
        window = uitest::showInWindow(root, QSize(400, 800));
    }
    // Declared before the window, so the window is destroyed first and the log is still alive
    // while the window is torn down.
    QStringList log;
    // A raw pointer; tests that may lose the root copy it into a QPointer first.
    Screen* root = nullptr;
    std::unique_ptr<Window> window;
};

// The root must load once, appear, fill the window, and follow a resize to 500×700 once layout is
// flushed.
TEST_F(ScreenFixture, TheRootScreenLoadsOnceAndAppears) {
    EXPECT_EQ(
        log, (QStringList{"root.loadView", "root.viewDidLoad", "root.viewWillAppear", "root.viewDidAppear"}));
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 400, 800));
    EXPECT_EQ(Window::windowOf(root->view()), window.get());
    window->resize(500, 700);
    uitest::flushLayout();
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 500, 700));
}

// In a FullScreen presentation, root's disappearance wraps top's whole load-and-appear sequence.
// The presented and presenting links are set at once, while the completion waits for the
// animation.
TEST_F(ScreenFixture, FullScreenPresentationAndDismissalRunTheLifeCycleAndCompletions) {
    log.clear();
    QPointer<Screen> top = new Screen(&log, "top");
    top->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    bool presented = false;
    root->presentViewController(top, true, [&] { presented = true; });
    EXPECT_EQ(root->presentedViewController(), top);
    EXPECT_EQ(top->presentingViewController(), root);
    // The coordinator already exists right after the call, before any animation has run.
    EXPECT_NE(top->transitionCoordinator(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return presented; }));
    EXPECT_EQ(top->view()->frame(), QRectF(0, 0, 400, 800));
    EXPECT_EQ(window->topViewController(), top);
    // Root's viewWillDisappear must come first and root's viewDidDisappear last, with top's four
    // calls between them.
    EXPECT_EQ(log, (QStringList{"root.viewWillDisappear", "top.loadView", "top.viewDidLoad",
                                "top.viewWillAppear", "top.viewDidAppear", "root.viewDidDisappear"}));

    // Presenting again while one is shown does nothing.
    QPointer<Screen> second = new Screen(nullptr, "second");
    root->presentViewController(second, false);
    EXPECT_EQ(root->presentedViewController(), top);
    // The refused screen is never presented, so the test deletes it itself.
    delete second;

    log.clear();
    int completions = 0;
    // Both completions must run, so the count reaches 2, even though the second request comes
    // while the first dismissal is still animating.
    top->dismissViewController(true, [&] { ++completions; });
    top->dismissViewController(true, [&] { ++completions; });  // while going: not twice
    ASSERT_TRUE(waitUntil([&] { return completions == 2; }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The dismissed screen is deleted after its dismissal, so the guarded pointer turns null.
    EXPECT_TRUE(waitUntil([&] { return top.isNull(); }));  // deleted once dismissed
    EXPECT_TRUE(log.contains("top.viewDidDisappear"));
    EXPECT_TRUE(log.contains("root.viewDidAppear"));

    // Dismissing with nothing presented still completes, later.
    bool done = false;
    // The completion does not run inside this call, only on a later turn of the event loop.
    root->dismissViewController(true, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

// Runs for a PageSheet and a FullScreen sheet. An alert asked for during the sheet's dismissal
// must wait and be presented only once that dismissal has ended.
TEST_F(ScreenFixture, APresentationAskedForWhileTheShownScreenIsDismissedFollowsTheDismissal) {
    for (const ModalPresentationStyle style :
         {ModalPresentationStyle::PageSheet, ModalPresentationStyle::FullScreen}) {
        // Labels any failure with the numeric style.
        SCOPED_TRACE(int(style));
        log.clear();
        QPointer<Screen> sheet = new Screen(&log, "sheet");
        sheet->setModalPresentationStyle(style);
        bool shown = false;
        root->presentViewController(sheet, true, [&] { shown = true; });
        ASSERT_TRUE(waitUntil([&] { return shown; }));

        // The sheet closes itself; an alert is asked for while it is on its way out.
        bool dismissed = false;
        sheet->dismissViewController(true, [&] { dismissed = true; });
        // The leaving screen itself does not come back.
        root->presentViewController(sheet, true);
        QPointer<AlertController> alert =
            AlertController::alertController("Forecast unavailable", "Later", AlertControllerStyle::Alert);
        alert->addAction("OK", AlertActionStyle::Default);
        bool alertShown = false;
        // This request is queued; the completion's check that dismissed is already true proves the
        // order.
        root->presentViewController(alert, true, [&] {
            // The dismissal has ended before.
            EXPECT_TRUE(dismissed);
            alertShown = true;
        });
        // Right after the request, the sheet is still the presented one, and the alert has not yet
        // taken its place.
        EXPECT_EQ(root->presentedViewController(), sheet.data());
        // Also requires the alert to still exist, so the pointer comparison cannot pass on a
        // deleted alert.
        ASSERT_TRUE(waitUntil([&] { return root->presentedViewController() == alert.data() && alert; }));
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(alert->presentingViewController(), root);
        EXPECT_EQ(window->topViewController(), alert.data());
        ASSERT_TRUE(waitUntil([&] { return alertShown; }));
        EXPECT_TRUE(alert->view()->isVisible());
        // The sheet is deleted even though it was asked to be presented again.
        EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
        // Only FullScreen makes root disappear, so only then must root log viewDidAppear when the
        // sheet leaves.
        if (style == ModalPresentationStyle::FullScreen) {
            // The screen under the sheet came back before the alert went over it.
            EXPECT_TRUE(log.contains("root.viewDidAppear"));
        }

        // A presentation asked for while the alert is shown, and not leaving, is refused as before.
        QPointer<Screen> other = new Screen(nullptr, "other");
        root->presentViewController(other, false);
        EXPECT_EQ(root->presentedViewController(), alert.data());
        delete other;
        // Dismissed without animation, so the next style starts with nothing presented.
        alert->dismissViewController(false);
        ASSERT_TRUE(waitUntil([&] { return alert.isNull(); }));
    }
}

// A screen queued behind a host's pending dismissal must be deleted along with the host when root
// dismisses that host without animation.
TEST_F(ScreenFixture, AScreenWaitingForADismissalGoesWithItsPresenter) {
    auto* host = new Screen(nullptr, "host");
    root->presentViewController(host, false);
    // Lets the presentation finish before the next one is asked for.
    drainMainQueue();
    QPointer<Screen> sheet = new Screen(nullptr, "sheet");
    host->presentViewController(sheet, false);
    drainMainQueue();
    ASSERT_EQ(host->presentedViewController(), sheet.data());
    // Animated, so the dismissal is still running when the next request comes, and that request is
    // queued.
    sheet->dismissViewController(true);
    QPointer<Screen> waitingScreen = new Screen(nullptr, "waiting");
    host->presentViewController(waitingScreen, true);
    EXPECT_TRUE(waitingScreen);
    // The presenter goes before the dismissal has ended: the waiting screen goes with it.
    QPointer<Screen> hostAlive(host);
    // Dismisses everything presented above root, the host included.
    root->dismissViewController(false);
    ASSERT_TRUE(waitUntil([&] { return hostAlive.isNull(); }));
    EXPECT_TRUE(waitingScreen.isNull());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The default PageSheet must cover the window from y = 64 down, 400 × 736, with rounded top
// corners and a dimmed root still visible behind it.
TEST_F(ScreenFixture, TheDefaultSheetCoversTheLowerWindowOverADimmedScreen) {
    QPointer<Screen> sheet = new Screen(nullptr, "sheet");
    EXPECT_EQ(sheet->modalPresentationStyle(), ModalPresentationStyle::PageSheet);
    bool shown = false;
    root->presentViewController(sheet, true, [&] { shown = true; });
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    const QRectF frame = sheet->view()->frame();
    EXPECT_EQ(frame, QRectF(0, 64, 400, 736));
    // (1, 1) lies in the cut top-left corner, while (1, 735), at the bottom-left, stays inside
    // because that corner is square.
    EXPECT_FALSE(sheet->view()->maskPath().contains(QPointF(1, 1)));
    EXPECT_TRUE(sheet->view()->maskPath().contains(QPointF(1, 735)));
    // The presenter stays in place behind it (no disappearance for a sheet).
    EXPECT_TRUE(root->view()->isVisible());
    // Pixel (200, 30) lies above the sheet's top at 64, so it shows the root through the dimming.
    const QImage shot = uitest::renderImage(window.get());
    const QColor behind = shot.pixelColor(200, 30);
    EXPECT_LT(behind.blue(), 60);  // root's colour (20, 40, 60) darkened by the dimming
    sheet->dismissViewController(false);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

TEST_F(ScreenFixture, CustomPresentationPlacesTheSheetAndATapOnTheBlurDismissesIt) {
    Transitioning transitioning;
    QPointer<Screen> sheet = new Screen(nullptr, "sheet");
    sheet->setModalPresentationStyle(ModalPresentationStyle::Custom);
    sheet->setTransitioningDelegate(&transitioning);
    bool shown = false;
    root->presentViewController(sheet, true, [&] { shown = true; });
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    // The delegate was asked for a controller, and the guard shows that controller still exists.
    ASSERT_TRUE(transitioning.made);
    LowerSheet* pc = transitioning.made;
    EXPECT_EQ(sheet->presentationController(), pc);
    EXPECT_EQ(sheet->view()->frame(), QRectF(0, 320, 400, 480));
    ASSERT_TRUE(pc->blur);
    EXPECT_DOUBLE_EQ(pc->blur->alpha(), 0.7);
    // The blur fills the container, which here is the whole 400 × 800 window.
    EXPECT_EQ(pc->blur->frame(), QRectF(0, 0, 400, 800));
    // Only the top corners are rounded.
    const QPainterPath mask = sheet->view()->maskPath();
    // In the 480-tall sheet, (1, 1) falls in the rounded top-left corner, while (1, 479) and (399,
    // 479) sit at the square bottom corners.
    EXPECT_FALSE(mask.contains(QPointF(1, 1)));
    EXPECT_TRUE(mask.contains(QPointF(1, 479)));
    EXPECT_TRUE(mask.contains(QPointF(399, 479)));

    // A larger window: the sheet follows, and its corner mask follows its new bounds rather
    // than the ones it had when the mask was taken.
    window->resize(500, 900);
    uitest::flushLayout();
    // 0.4 × 900 = 360 and 0.6 × 900 = 540, at the new width of 500.
    EXPECT_EQ(sheet->view()->frame(), QRectF(0, 360, 500, 540));
    // (499, 539) is the square bottom-right corner and (499, 1) is inside the top-right cut. A
    // mask kept at the old width of 400 would leave (450, 10) outside.
    EXPECT_TRUE(sheet->view()->maskPath().contains(QPointF(499, 539)));
    EXPECT_TRUE(sheet->view()->maskPath().contains(QPointF(450, 10)));
    EXPECT_FALSE(sheet->view()->maskPath().contains(QPointF(499, 1)));
    // Back to 400 × 800, so the click points below match the geometry checked above.
    window->resize(400, 800);
    uitest::flushLayout();

    // A tap inside the sheet does not reach the blur's recognizer.
    QTest::mouseClick(sheet->view(), Qt::LeftButton, {}, QPoint(200, 200));
    // (200, 200) in the sheet's own coordinates lies within the sheet, so the blur's recognizer
    // sees nothing.
    EXPECT_EQ(pc->dismissTaps, 0);
    QPointer<BlurView> blur = pc->blur;
    // (200, 100) on the blur lies above the sheet's top at 320, so the tap reaches the recognizer.
    QTest::mouseClick(blur, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(pc->dismissTaps, 1);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // The dismissal's completion removes the blur, and it is then deleted.
    EXPECT_TRUE(waitUntil([&] { return blur.isNull(); }));  // removed and gone
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// For each style and index, a click and a repeat must take the alert off screen before the handler
// runs, and the handler must run exactly once with that action's title.
TEST_F(ScreenFixture, AlertActionsDismissFirstAndThenRunTheirHandlerOnce) {
    struct Case {
        AlertControllerStyle style;
        // Alerts get two actions, so the index is 0 or 1. Action sheets get a third, so index 2 is
        // only used there.
        int tapped;  // index of the action clicked
    };
    for (const Case& c :
         {Case{AlertControllerStyle::Alert, 0}, Case{AlertControllerStyle::Alert, 1},
          Case{AlertControllerStyle::ActionSheet, 2}, Case{AlertControllerStyle::ActionSheet, 0}}) {
        SCOPED_TRACE(::testing::Message() << int(c.style) << " " << c.tapped);
        QPointer<AlertController> alert = AlertController::alertController("Language", QString(), c.style);
        QList<QString> calls;
        // Starts true, so the check fails unless the handler really ran with nothing presented on
        // root.
        bool presentedAtCall = true;
        // One handler is shared by every action: the title shows which one fired, and
        // presentedAtCall records whether root still had anything presented.
        auto handler = [&](AlertAction* a) {
            calls.append(a->title());
            presentedAtCall = root->presentedViewController() != nullptr;
        };
        alert->addAction("English", AlertActionStyle::Default, handler);
        alert->addAction("Cancel", AlertActionStyle::Cancel, handler);
        if (c.style == AlertControllerStyle::ActionSheet)
            alert->addAction("Arabic", AlertActionStyle::Default, handler);
        root->presentViewController(alert, true);
        // Lays out the buttons, so the clicks land on placed, visible buttons.
        uitest::flushLayout();
        AlertAction* action = alert->actions()[c.tapped];
        const QString title = action->title();  // the action goes with the alert
        Button* button = alert->buttonForAction(action);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);  // a second tap while it goes does nothing
        ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
        // Runs any queued work, so a second handler call would appear in the list before the
        // comparison.
        drainMainQueue();
        EXPECT_EQ(calls, QList<QString>{title});
        // The alert was already off root when the handler ran.
        EXPECT_FALSE(presentedAtCall);
        EXPECT_TRUE(waitUntil([&] { return alert.isNull(); }));
    }
}

// A click outside the box cancels an action sheet through its Cancel action's handler. An alert
// ignores the same click and stays presented.
TEST_F(ScreenFixture, ATapOutsideAnActionSheetCancelsItAndOutsideAnAlertDoesNothing) {
    int cancels = 0;
    QPointer<AlertController> sheet =
        AlertController::alertController(QString(), QString(), AlertControllerStyle::ActionSheet);
    sheet->addAction("One", AlertActionStyle::Default);
    sheet->addAction("Cancel", AlertActionStyle::Cancel, [&](AlertAction*) { ++cancels; });
    root->presentViewController(sheet, false);
    uitest::flushLayout();
    // (200, 50) lies near the window's top, outside the sheet's content box.
    QTest::mouseClick(sheet->view(), Qt::LeftButton, {}, QPoint(200, 50));
    EXPECT_TRUE(waitUntil([&] { return cancels == 1; }));
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    int taps = 0;
    QPointer<AlertController> alert =
        AlertController::alertController("Forecast unavailable", "Try again.", AlertControllerStyle::Alert);
    alert->addAction("OK", AlertActionStyle::Default, [&](AlertAction*) { ++taps; });
    root->presentViewController(alert, false);
    uitest::flushLayout();
    // The same point on an alert, whose box is centred at (200, 400), also misses the box.
    QTest::mouseClick(alert->view(), Qt::LeftButton, {}, QPoint(200, 50));
    // Waits a full transition length, so any dismissal the click had started would have finished.
    ASSERT_TRUE(waitPastAnimation(ViewController::transitionDuration));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(root->presentedViewController(), alert);
    // The box sits in the middle of the window.
    EXPECT_NEAR(alert->contentBox()->frame().center().x(), 200, 1);
    EXPECT_NEAR(alert->contentBox()->frame().center().y(), 400, 1);
}

// A screen whose field asks for the keyboard while the screen is being built.
class FieldScreen : public ViewController {
public:
    // Guarded, so it reads null if the field is deleted along with the screen's view.
    QPointer<QLineEdit> field;
    // The field is a child of the view from the start, so it exists before viewDidLoad asks for
    // focus.
    void loadView() override {
        auto* v = new View();
        field = new QLineEdit(v);
        field->setGeometry(10, 10, 200, 36);
        setView(v);
    }
    // Asks for focus while the screen is still being built, before viewWillAppear. The test
    // expects the focus to end up on the field once the screen is presented.
    void viewDidLoad() override { field->setFocus(Qt::OtherFocusReason); }
};

// With a focused button under root, presenting a screen must move keyboard focus into that screen,
// so keys sent afterwards never press the button below.
TEST_F(ScreenFixture, KeysGoToTheScreenOnTopNotToAButtonOfTheScreenBelow) {
    struct Case {
        bool withField;
        ModalPresentationStyle style;
    };
    // The window is activated first, so focus and key clicks behave as they do for an active
    // window.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    for (const Case c :
         {Case{true, ModalPresentationStyle::FullScreen}, Case{false, ModalPresentationStyle::FullScreen},
          Case{false, ModalPresentationStyle::OverFullScreen}}) {
        SCOPED_TRACE(::testing::Message() << c.withField << " " << int(c.style));
        auto* below = new Button(ButtonType::System);
        below->setTitle("Alarm");
        root->view()->addSubview(below);
        below->setFrame(QRectF(10, 10, 100, 40));
        int presses = 0;
        // Counts presses; any count above zero means a key reached the button below.
        below->addTarget(ControlEvent::TouchUpInside, [&] { ++presses; });
        below->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(window->focusWidget(), below);

        QPointer<ViewController> top;
        if (c.withField)
            top = new FieldScreen;
        else
            top = new Screen(nullptr, "top");
        top->setModalPresentationStyle(c.style);
        root->presentViewController(top, false);
        uitest::flushLayout();
        QWidget* focus = window->focusWidget();
        ASSERT_NE(focus, nullptr);
        // Focus must be the top view itself or a widget inside it.
        EXPECT_TRUE(top->view() == focus || top->view()->isAncestorOf(focus));
        if (c.withField) {
            // withField means top was made as a FieldScreen, so the field's own widget must hold
            // the focus.
            EXPECT_EQ(focus, static_cast<FieldScreen*>(top.data())->field.data());
        }
        // Both keys go to whatever holds focus, and neither may press the button below.
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Space);
        EXPECT_EQ(presses, 0);

        root->dismissViewController(false);
        EXPECT_TRUE(waitUntil([&] { return top.isNull(); }));
        // Removes the button, so the next case adds a fresh one with its own count.
        delete below;
    }
}

// Uses heights 800 and 500 with 15 actions, and 800 with 3. The box must fit the window, the first
// action and Cancel must be fully visible, and a list that is too long must scroll.
TEST_F(ScreenFixture, ASheetWithMoreActionsThanTheWindowHoldsScrollsThemAndKeepsTheFirstInView) {
    struct Case {
        int height;
        int actions;
    };
    // The first three actions get long titles, one of them in Arabic script; the rest are named
    // "Method i".
    const QStringList longTitles = {QString::fromUtf8("المجلس الديني الإسلامي في سنغافورة"),
                                    "Institute of Geophysics, University of Tehran",
                                    "Spiritual Administration of Muslims of Russia"};
    for (const Case c : {Case{800, 15}, Case{500, 15}, Case{800, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.height << " " << c.actions);
        window->resize(400, c.height);
        uitest::flushLayout();
        QPointer<AlertController> sheet =
            AlertController::alertController(QString(), QString(), AlertControllerStyle::ActionSheet);
        for (int i = 0; i < c.actions; ++i)
            sheet->addAction(i < longTitles.size() ? longTitles[i] : QStringLiteral("Method %1").arg(i),
                             AlertActionStyle::Default);
        sheet->addAction("Cancel", AlertActionStyle::Cancel);
        root->presentViewController(sheet, false);
        uitest::flushLayout();
        const QRectF screen(0, 0, 400, c.height);
        const QRectF box = sheet->contentBox()->frame();
        EXPECT_TRUE(screen.contains(box)) << box.top() << " " << box.bottom();
        const QList<AlertAction*> actions = sheet->actions();
        auto onScreen = [&](AlertAction* action) {
            Button* b = sheet->buttonForAction(action);
            // Maps the button's origin into window coordinates. A button counts as on screen only
            // if it lies inside the window and its visible region is its full size, so no part of
            // it is clipped.
            const QRect r(b->mapTo(window.get(), QPoint(0, 0)), b->size());
            return screen.contains(QRectF(r)) && b->visibleRegion().boundingRect().size() == b->size();
        };
        EXPECT_TRUE(onScreen(actions.first()));
        EXPECT_TRUE(onScreen(actions.last()));  // the cancel button at the foot
        // A long title wraps and shrinks to fit its button rather than being cut short.
        for (int i = 0; i < longTitles.size(); ++i) {
            Label* label = sheet->buttonForAction(actions[i])->titleLabel();
            // The height the title needs when wrapped at the label's width, with 1e6 standing for
            // unbounded height.
            const QRectF needed =
                QFontMetricsF(label->displayedFont())
                    .boundingRect(QRectF(0, 0, label->width(), 1e6), Qt::TextWordWrap, longTitles[i]);
            const qreal spacing = QFontMetricsF(label->displayedFont()).lineSpacing();
            // The line count is that height over the line spacing, rounded: a height of 2.98
            // spacings counts as 3 lines.
            const int lines = qRound(needed.height() / spacing);
            EXPECT_LE(lines, label->numberOfLines()) << longTitles[i].toStdString();
            // The wrapped lines must fit the label's height, with half a pixel of slack for
            // rounding.
            EXPECT_LE(lines * spacing, label->height() + 0.5) << longTitles[i].toStdString();
            EXPECT_LE(needed.width(), label->width() + 0.5) << longTitles[i].toStdString();
        }
        // The first ScrollView inside the box holds the action list.
        auto* list = sheet->contentBox()->findChild<ScrollView*>();
        ASSERT_NE(list, nullptr);
        const bool scrolls = list->maximumContentOffset().y() > 0;
        // Scrolling is expected when actions × 57 exceeds height − 116. At 800, 15 × 57 = 855 >
        // 684 scrolls, while 3 × 57 = 171 does not. At 500, 855 > 384 scrolls.
        EXPECT_EQ(scrolls, c.actions * 57 > c.height - 8 - 56 - 8 - 44);
        if (scrolls) {
            // The last method is reached by scrolling to the end.
            AlertAction* lastMethod = actions[actions.size() - 2];
            EXPECT_FALSE(onScreen(lastMethod));
            // Scrolling to the end must bring that method fully into view.
            list->setContentOffset(list->maximumContentOffset());
            uitest::flushLayout();
            EXPECT_TRUE(onScreen(lastMethod));
        }
        sheet->dismissViewController(false);
        EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
}

// Below compactWidth the action sheet sits at the foot of the window. At or above it, the sheet
// shows as a popover that points at its source button and hides Cancel.
TEST_F(ScreenFixture, AnActionSheetPointsToItsSourceInAWideWindow) {
    auto* globe = new Button(ButtonType::System);
    root->view()->addSubview(globe);
    // x = 600 lies outside the 390-wide window, but that case does not place a popover.
    globe->setFrame(QRectF(600, 100, 48, 30));
    for (int width : {390, 900}) {
        SCOPED_TRACE(width);
        window->resize(width, 800);
        uitest::flushLayout();
        QPointer<AlertController> sheet =
            AlertController::alertController("Language", QString(), AlertControllerStyle::ActionSheet);
        sheet->addAction("English", AlertActionStyle::Default);
        sheet->addAction("Cancel", AlertActionStyle::Cancel);
        ASSERT_NE(sheet->popoverPresentationController(), nullptr);
        sheet->popoverPresentationController()->sourceView = globe;
        sheet->popoverPresentationController()->sourceRect = globe->bounds();
        root->presentViewController(sheet, false);
        uitest::flushLayout();
        const QRectF box = sheet->contentBox()->frame();
        if (width < AlertController::compactWidth) {
            EXPECT_FALSE(sheet->showsAsPopover());
            EXPECT_NEAR(box.bottom(), 800 - 8 - 56 - 8, 1);  // above the cancel button at the foot
        } else {
            EXPECT_TRUE(sheet->showsAsPopover());
            // The tip is the bottom centre of the globe's frame (600, 100, 48, 30): x = 600 + 48 /
            // 2 = 624 and y = 100 + 30 = 130.
            EXPECT_EQ(sheet->popoverArrowTip(), QPointF(624, 130));
            // The box must hang below the tip and span x = 624.
            EXPECT_GT(box.top(), 130);
            EXPECT_TRUE(box.left() <= 624 && box.right() >= 624);
            // Index 1 is Cancel, whose button is hidden in a popover.
            EXPECT_TRUE(sheet->buttonForAction(sheet->actions()[1])->isHidden());
        }
        sheet->dismissViewController(false);
        EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
    // An Alert-style controller has no popover controller at all.
    EXPECT_EQ(AlertController("a", "b", AlertControllerStyle::Alert).popoverPresentationController(),
              nullptr);
}

// The new root is installed inside the transition's block, so it is in place at once. The
// cross-dissolve's completion comes later, and after it the old root is deleted.
TEST_F(ScreenFixture, ReplacingTheRootCrossDissolvesAndRetiresTheOldScreen) {
    QPointer<Screen> old = root;
    auto* next = new Screen(nullptr, "next");
    bool finished = false;
    // A 0.25 s cross-dissolve on the window. The block has already run by the time the call
    // returns, as the checks right after it show.
    View::transition(
        window.get(), 0.25, TransitionOption::CrossDissolve, [&] { window->setRootViewController(next); },
        [&](bool) { finished = true; });
    EXPECT_EQ(window->rootViewController(), next);
    EXPECT_TRUE(next->view()->isVisible());
    EXPECT_FALSE(finished);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(waitUntil([&] { return old.isNull(); }));
    // Writes a snapshot to the temporary directory; the test only requires the write to succeed.
    EXPECT_TRUE(uitest::renderToPng(window.get(), QDir::temp().filePath("kestrova-ui-root.png")));
}

// On launch it counts the call, sets the badge to -1 and registers for remote notifications, then
// returns true. The test reads the badge back as 0.
struct Delegate : ApplicationDelegate {
    int launches = 0, activations = 0;
    bool didFinishLaunching(Application& app, const QVariantMap&) override {
        ++launches;
        app.setApplicationIconBadgeNumber(-1);
        app.registerForRemoteNotifications();
        return true;
    }
    // Counted so it can be compared with the notifications posted.
    void didBecomeActive(Application&) override { ++activations; }
};

// Uses the shared Application and resets it at both ends, so the state set here does not carry
// into other tests.
TEST(Application, LaunchesOnceAndPostsEveryActivation) {
    Application& app = Application::shared();
    app.resetForTesting();
    Delegate delegate;
    app.setDelegate(&delegate);
    // The badge is set to 3 before launch; the delegate's -1 must leave it at 0.
    app.setApplicationIconBadgeNumber(3);
    QObject observer;
    int posted = 0;
    // The local QObject serves as the observer for this registration, and the handler counts each
    // didBecomeActive notification.
    NotificationCenter::defaultCenter().addObserver(Application::didBecomeActiveNotification, &observer,
                                                    [&](const Notification&) { ++posted; });
    EXPECT_TRUE(app.launch());
    // A second launch still returns true but must not call the delegate again.
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(delegate.launches, 1);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    // The launch's own activation comes from the event loop.
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(waitUntil([&] { return posted == 1; }));
    // Already active, so no second notification is posted.
    app.becomeActive();  // already active
    EXPECT_EQ(posted, 1);
    // Resigning first makes the next becomeActive a real change, which posts again.
    app.resignActive();
    app.becomeActive();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(delegate.activations, 2);

    std::optional<ApplicationDelegate::FetchResult> result;
    // The payload's "aps" entry is an empty map. Delegate overrides no notification handler, and
    // the callback is expected to have run with NoData by the time the call returns.
    app.deliverRemoteNotification({{"aps", QVariantMap{}}},
                                  [&](ApplicationDelegate::FetchResult r) { result = r; });
    EXPECT_EQ(result, ApplicationDelegate::FetchResult::NoData);
    // Opening this file URL is expected to be refused.
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    app.resetForTesting();
}

}  // namespace
