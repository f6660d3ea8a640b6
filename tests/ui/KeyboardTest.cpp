// Keys on the desktop: scroll views take the scroll keys as desktop scroll views do (from
// the focused view up, or from the window when no view took them), and Esc works the
// Cancel of what is on top: an overlay's Cancel, an alert's or sheet's Cancel action, or
// the dismissal of a sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "Platform/UI/AlertController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"
#include "RenderToPng.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::drainMainQueue;
using kestrova::testing::waitUntil;

namespace {

// A screen filled by a tall scroll view holding a strip that scrolls sideways, with a button
// in the strip.
class ScrollingScreen : public ViewController {
public:
    static constexpr qreal contentHeight = 5000;
    QPointer<ScrollView> scroll;
    QPointer<ScrollView> strip;
    QPointer<Button> stripButton;

    void viewDidLoad() override {
        scroll = new ScrollView;
        view()->addSubview(scroll);
        scroll->setFrame(QRectF(0, 0, 390, 844));
        scroll->setContentSize(QSizeF(390, contentHeight));
        scroll->show();
        strip = new ScrollView;
        scroll->addSubview(strip);
        strip->setFrame(QRectF(0, 100, 390, 80));
        strip->setContentSize(QSizeF(2000, 80));
        strip->show();
        stripButton = new Button(ButtonType::Custom);
        strip->addSubview(stripButton);
        stripButton->setFrame(QRectF(10, 10, 100, 40));
        stripButton->setTitle(QStringLiteral("Item"));
        stripButton->show();
    }
};

struct KeyTest : ::testing::Test {
    void SetUp() override {
        screen = new ScrollingScreen;
        window = uitest::showInWindow(screen);
    }
    void TearDown() override { window.reset(); }

    QPointer<ScrollingScreen> screen;
    std::unique_ptr<Window> window;
};

TEST_F(KeyTest, TheScrollKeysMoveTheContentALineAPageOrToAnEnd) {
    const qreal page = 844;
    const qreal bottom = ScrollingScreen::contentHeight - page;
    struct Case {
        qreal from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qreal to;
    } cases[] = {
        {0, Qt::Key_Down, Qt::NoModifier, ScrollView::keyLineStep},
        {100, Qt::Key_Up, Qt::NoModifier, 100 - ScrollView::keyLineStep},
        {0, Qt::Key_Up, Qt::NoModifier, 0},
        {0, Qt::Key_PageDown, Qt::NoModifier, page},
        {500, Qt::Key_PageUp, Qt::NoModifier, 0},
        {0, Qt::Key_Space, Qt::NoModifier, page},
        {1000, Qt::Key_Space, Qt::ShiftModifier, 1000 - page},
        {0, Qt::Key_End, Qt::NoModifier, bottom},
        {3000, Qt::Key_Home, Qt::NoModifier, 0},
        {bottom, Qt::Key_PageDown, Qt::NoModifier, bottom},
        {bottom - 10, Qt::Key_Down, Qt::NoModifier, bottom},
        {200, Qt::Key_Home, Qt::ControlModifier, 0},
        {200, Qt::Key_Down, Qt::ControlModifier, 200},  // a shortcut, not a scroll
        {200, Qt::Key_A, Qt::NoModifier, 200},
    };
    // The scroll view itself, the window (no view took the key) and a button in the strip
    // (the strip scrolls only sideways, so the key goes on to the view around it).
    enum class Target { Scroll, Window, StripButton };
    for (Target target : {Target::Scroll, Target::Window, Target::StripButton}) {
        int index = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "target " << int(target) << ", case " << index++);
            // Space on a focused button presses it, as on the desktop.
            if (target == Target::StripButton && c.key == Qt::Key_Space) continue;
            screen->scroll->setContentOffset(QPointF(0, c.from));
            QWidget* receiver = target == Target::Scroll ? static_cast<QWidget*>(screen->scroll.data())
                                : target == Target::Window
                                    ? static_cast<QWidget*>(window.get())
                                    : static_cast<QWidget*>(screen->stripButton.data());
            QTest::keyClick(receiver, c.key, c.modifiers);
            EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y(), c.to);
            EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().x(), 0);
            EXPECT_DOUBLE_EQ(screen->strip->contentOffset().y(), 0);
        }
    }
}

TEST_F(KeyTest, TheScrollKeysTellTheDelegateAndLeaveAViewThatCannotScrollAlone) {
    struct Recorder : ScrollViewDelegate {
        int scrolls = 0, drags = 0;
        void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
        void scrollViewWillBeginDragging(ScrollView*) override { ++drags; }
    } recorder;
    screen->scroll->setScrollDelegate(&recorder);
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(recorder.scrolls, 1);
    EXPECT_EQ(recorder.drags, 0) << "a key is no drag (a pull-to-refresh must not start)";
    screen->scroll->setScrollDelegate(nullptr);

    // Scrolling off, or content no taller than the view: the key moves nothing.
    screen->scroll->setContentOffset(QPointF(0, 0));
    screen->scroll->setScrollEnabled(false);
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y(), 0);
    screen->scroll->setScrollEnabled(true);
    screen->scroll->setContentSize(QSizeF(390, 400));
    QTest::keyClick(window.get(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y(), 0);
}

TEST_F(KeyTest, APresentedScreenTakesTheKeysNotTheOneBelowIt) {
    auto* over = new ScrollingScreen;
    over->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    screen->presentViewController(over, false);
    QPointer<ScrollingScreen> top(over);
    ASSERT_TRUE(waitUntil([&] { return top && top->scroll && top->scroll->isVisible(); }));
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y(), 0);
    EXPECT_GT(top->scroll->contentOffset().y(), 0);
}

// What each kind of thing on top does with Esc, against what its Cancel does.
struct EscapeTest : KeyTest {
    AlertController* present(AlertControllerStyle style, bool withCancel, QStringList* ran,
                             bool withTwo = false, bool twoPreferred = false) {
        auto* alert = AlertController::alertController(QStringLiteral("Title"), QString(), style);
        alert->addAction(QStringLiteral("One"), AlertActionStyle::Default,
                         [ran](AlertAction*) { ran->append(QStringLiteral("One")); });
        if (withTwo) {
            AlertAction* two = alert->addAction(QStringLiteral("Two"), AlertActionStyle::Default,
                                                [ran](AlertAction*) { ran->append(QStringLiteral("Two")); });
            if (twoPreferred) alert->setPreferredAction(two);
        }
        if (withCancel)
            alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel,
                             [ran](AlertAction*) { ran->append(QStringLiteral("Cancel")); });
        screen->presentViewController(alert, false);
        return alert;
    }
    // A key as the keyboard sends it: into the window, to its focused view.
    void type(Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }
};

TEST_F(EscapeTest, AnAlertOrSheetTakesEscAsItsCancelAction) {
    struct Case {
        AlertControllerStyle style;
        bool withCancel;
        bool withTwo;
        bool goes;
        QStringList ran;
    } cases[] = {
        {AlertControllerStyle::ActionSheet, true, false, true, {"Cancel"}},
        {AlertControllerStyle::ActionSheet, false, false, true, {}},  // as a tap outside it
        {AlertControllerStyle::Alert, true, false, true, {"Cancel"}},
        {AlertControllerStyle::Alert, false, false, true, {"One"}},  // its only action, as a message box
        {AlertControllerStyle::Alert, false, true, false, {}},       // two choices: it waits for one
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        QStringList ran;
        QPointer<AlertController> alert = present(c.style, c.withCancel, &ran, c.withTwo);
        ASSERT_EQ(window->topViewController(), alert.data());
        QTest::keyClick(window.get(), Qt::Key_Escape);
        if (c.goes) {
            ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController(); }));
        } else {
            drainMainQueue();
            EXPECT_EQ(screen->presentedViewController(), alert.data());
        }
        drainMainQueue();
        EXPECT_EQ(ran, c.ran);
        if (!c.goes) {
            alert->performAction(alert->actions().first());
            ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController(); }));
        }
    }
}

TEST_F(EscapeTest, ReturnTakesAnAlertsPreferredOrOnlyAction) {
    struct Case {
        AlertControllerStyle style;
        bool withCancel, withTwo, twoPreferred;
        QStringList ran;  // empty: the alert stays
    } cases[] = {
        {AlertControllerStyle::Alert, false, false, false, {"One"}},
        {AlertControllerStyle::Alert, true, true, true, {"Two"}},
        {AlertControllerStyle::Alert, true, false, false, {}},  // OK and Cancel: no default
        {AlertControllerStyle::Alert, false, true, false, {}},
        {AlertControllerStyle::ActionSheet, false, false, false, {}},  // a sheet is a menu
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        QStringList ran;
        QPointer<AlertController> alert = present(c.style, c.withCancel, &ran, c.withTwo, c.twoPreferred);
        ASSERT_EQ(window->topViewController(), alert.data());
        if (c.twoPreferred) {
            EXPECT_EQ(alert->preferredAction(), alert->actions()[1]);
            // The preferred action is the bold one, not Cancel.
            EXPECT_GT(alert->buttonForAction(alert->actions()[1])->titleLabel()->font().weight(),
                      QFont::Normal);
            EXPECT_EQ(alert->buttonForAction(alert->actions()[2])->titleLabel()->font().weight(),
                      QFont::Normal);
        }
        type(Qt::Key_Return);
        drainMainQueue();
        if (!c.ran.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController(); }));
            drainMainQueue();
        } else {
            EXPECT_EQ(screen->presentedViewController(), alert.data());
            alert->performAction(alert->actions().first());
            ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController(); }));
            ran.removeAll(QStringLiteral("One"));
        }
        EXPECT_EQ(ran, c.ran);
    }
    // Only one of its own actions can be preferred.
    QStringList ran;
    QPointer<AlertController> alert = present(AlertControllerStyle::Alert, true, &ran);
    AlertAction stranger(QStringLiteral("Other"), AlertActionStyle::Default);
    alert->setPreferredAction(&stranger);
    EXPECT_EQ(alert->preferredAction(), nullptr);
    alert->performAction(alert->actions().first());
    ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController(); }));
}

TEST_F(EscapeTest, AKeyboardModalOverlayKeepsTheKeysFromTheScreenBehindIt) {
    int cancels = 0, dones = 0;
    screen->scroll->setFocusPolicy(Qt::StrongFocus);
    screen->scroll->setFocus();
    ASSERT_EQ(window->focusWidget(), screen->scroll.data());
    auto* overlay = new View(screen->view()->bounds());
    overlay->setKeyboardModal(true);
    auto* done = new Button(ButtonType::Custom, overlay);
    done->addTarget(ControlEvent::TouchUpInside, [&] { ++dones; });
    done->setReturnKeyEquivalent(true);
    auto* cancel = new Button(ButtonType::Custom, overlay);
    cancel->addTarget(ControlEvent::TouchUpInside, [&] { ++cancels; });
    cancel->setEscapeKeyEquivalent(true);
    screen->view()->addSubview(overlay);
    overlay->show();
    // The focus went into the overlay, to the first thing Tab reaches there.
    EXPECT_EQ(window->focusWidget(), done);

    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Down, Qt::Key_Space}) {
        type(key);
        EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y(), 0) << key;
    }
    EXPECT_EQ(dones, 1) << "Space pressed the focused button";
    // The focus cannot be put behind the overlay: it comes back, and the keys stay in it.
    screen->scroll->setFocus();
    drainMainQueue();
    EXPECT_TRUE(overlay->isAncestorOf(window->focusWidget()));
    type(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().y(), 0);
    // Esc works its Cancel, Return its default button, from wherever the focus is in it.
    type(Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    overlay->setFocus();
    type(Qt::Key_Return);
    EXPECT_EQ(dones, 2);
    EXPECT_EQ(cancels, 1);

    // Gone, it hands the focus back and the keys are the screen's again.
    overlay->removeFromSuperview();
    EXPECT_EQ(window->focusWidget(), screen->scroll.data());
    type(Qt::Key_PageDown);
    EXPECT_GT(screen->scroll->contentOffset().y(), 0);
}

TEST_F(EscapeTest, ASheetGoesAsSwipedDownAndAFullScreenOneStays) {
    struct Case {
        ModalPresentationStyle style;
        bool goes;
    } cases[] = {
        {ModalPresentationStyle::PageSheet, true},
        {ModalPresentationStyle::FullScreen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        QPointer<ViewController> sheet = new ViewController;
        sheet->setModalPresentationStyle(c.style);
        screen->presentViewController(sheet, false);
        ASSERT_EQ(window->topViewController(), sheet.data());
        // From a view inside the sheet, as the focus would send it.
        QTest::keyClick(sheet->view(), Qt::Key_Escape);
        if (c.goes) {
            EXPECT_TRUE(waitUntil([&] { return !sheet; }));
        } else {
            drainMainQueue();
            EXPECT_EQ(screen->presentedViewController(), sheet.data());
            sheet->dismissViewController(false);
            ASSERT_TRUE(waitUntil([&] { return !sheet; }));
        }
    }
}

TEST_F(EscapeTest, AnOverlaysCancelIsPressedOnlyWhileItShows) {
    int cancels = 0, others = 0;
    auto* overlay = new View(screen->view()->bounds());
    screen->view()->addSubview(overlay);
    auto* other = new Button(ButtonType::Custom, overlay);
    other->addTarget(ControlEvent::TouchUpInside, [&] { ++others; });
    auto* cancel = new Button(ButtonType::Custom, overlay);
    cancel->addTarget(ControlEvent::TouchUpInside, [&] { ++cancels; });
    cancel->setEscapeKeyEquivalent(true);
    overlay->show();
    other->show();
    cancel->show();

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(others, 0);
    // From the focused strip button below the overlay too.
    QTest::keyClick(screen->stripButton, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);

    // Gone from the screen, or disabled: Esc does nothing.
    cancel->setEnabled(false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
    cancel->setEnabled(true);
    overlay->hide();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);

    // Under a presented sheet the overlay is not on top: the sheet goes first.
    overlay->show();
    QPointer<ViewController> sheet = new ViewController;
    screen->presentViewController(sheet, false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_EQ(cancels, 2);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 3);
}

}  // namespace
