// Views: shrink-to-fit labels, natural alignment, anchors and stacks, gestures, images,
// animations.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include "Platform/UI/AnimationView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/StackView.h"
#include "RenderToPng.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::drainMainQueue;
using kestrova::testing::waitPastMainTimer;
using kestrova::testing::waitUntil;

namespace {

// Counts pixels whose alpha is above zero by visiting every row and column. The tests treat a
// non-zero count as proof that something was painted and zero as proof that nothing was.
int opaquePixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

// Each case puts a 20-point font on a label 30 high and the given width, then checks that the
// displayed point size lies in [lowest, highest]. A range of 20..20 means no shrinking took place.
// 10.01..19.99 means the text shrank but stayed above the floor of 20 × 0.5 = 10.
TEST(Label, ShrinksToFitDownToTheMinimumScaleOnly) {
    struct Case {
        const char* text;
        qreal width;
        bool adjusts;
        qreal minimumScale;
        qreal lowest;  // expected displayed size range
        qreal highest;
    };
    // The sentence is doubled so it is far wider than 100 at any size down to the floor, which
    // forces the clamp checked at the end.
    const QString longText = QString("Temperature ranges of the coming days").repeated(2);
    const Case cases[] = {
        {"Hi", 200, true, 0.5, 20, 20},                        // fits: full size
        {"Temperature ranges", 150, true, 0.5, 10.01, 19.99},  // shrinks part way
        {"Temperature ranges", 150, false, 0.5, 20, 20},       // shrinking off
        {"Temperature ranges", 150, true, 0, 20, 20},          // no minimum: no shrinking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case builds a fresh label, so nothing from an earlier case's settings carries over.
        Label label(c.text);
        label.setFont(systemFont(20));
        label.resize(int(c.width), 30);
        // Shrinking is switched on only after font and width are set. The displayed font is read
        // after every setter has run, so the check covers the final state and not an intermediate
        // one.
        label.setAdjustsFontSizeToFitWidth(c.adjusts);
        label.setMinimumScaleFactor(c.minimumScale);
        const qreal size = fontPointSize(label.displayedFont());
        EXPECT_GE(size, c.lowest);
        EXPECT_LE(size, c.highest);
        // For shrinking cases only, the text measured in the displayed font must fit the label
        // width. The extra half point allows for rounding in the measured advance.
        if (c.lowest < 20) {
            EXPECT_LE(QFontMetricsF(label.displayedFont()).horizontalAdvance(c.text), c.width + 0.5);
        }
    }
    // Far too long: stops at the minimum scale, never below.
    Label label(longText);
    // At 100 wide, the doubled sentence would need a scale well below 0.5, so the displayed size
    // is expected to stop at exactly 20 × 0.5 = 10.
    label.setFont(systemFont(20));
    label.resize(100, 30);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.5);
    EXPECT_DOUBLE_EQ(fontPointSize(label.displayedFont()), 10);
    // The label's own font is unchanged.
    EXPECT_DOUBLE_EQ(fontPointSize(label.font()), 20);
}

// Natural alignment resolves to left or right from the layout direction the label gets from its
// superview. Explicit Left, Right and Center ignore that direction.
TEST(Label, NaturalAlignmentFollowsTheLayoutDirection) {
    struct Case {
        TextAlignment alignment;
        Qt::LayoutDirection direction;
        Qt::Alignment expected;
    };
    const Case cases[] = {
        {TextAlignment::Natural, Qt::LeftToRight, Qt::AlignLeft},
        {TextAlignment::Natural, Qt::RightToLeft, Qt::AlignRight},
        {TextAlignment::Left, Qt::RightToLeft, Qt::AlignLeft},
        {TextAlignment::Right, Qt::LeftToRight, Qt::AlignRight},
        {TextAlignment::Center, Qt::RightToLeft, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        View parent;
        parent.setLayoutDirection(c.direction);
        auto* label = new Label("text");
        // The label is added to the parent before its alignment is set and resolved, so it reads
        // the direction the parent was given just above.
        parent.addSubview(label);
        label->setTextAlignment(c.alignment);
        EXPECT_EQ(label->resolvedHorizontalAlignment(), c.expected);
    }
}

// With a 2-line limit and a 120 width, the fitting height is two line spacings rounded up. For
// example, a line spacing of 16.4 gives ceil(32.8) = 33.
TEST(Label, MultiLineTextWrapsWithinTheLineLimit) {
    Label label("one two three four five six seven eight nine ten eleven twelve");
    label.setFont(systemFont(14));
    label.setNumberOfLines(2);
    const QFontMetricsF fm(label.font());
    const QSizeF fit = label.sizeThatFits({120, 0});
    EXPECT_LE(fit.width(), 120);
    EXPECT_DOUBLE_EQ(fit.height(), std::ceil(fm.lineSpacing() * 2));
    // A line count of 0 removes the limit. The twelve words need more than two lines at 120 wide,
    // so the fitting height must grow.
    label.setNumberOfLines(0);
    EXPECT_GT(label.sizeThatFits({120, 0}).height(), fit.height());
}

// A text far longer than any label can show (a hostile place name of a megabyte) is measured
// and drawn as the part that fits: the same sizes and pixels as a text cut to 64 KiB, for
// every line count and truncation, shrinking on or off, left to right and right to left.
TEST(Label, AMegabyteTextIsLaidOutAsThePartTheLabelCanShow) {
    // Every case runs twice, on the full text and on the cut text, with identical settings. The
    // results must match in sizes, displayed font and pixels.
    struct Case {
        int lines;
        LineBreakMode mode;
        bool shrink;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {1, LineBreakMode::TruncateTail, false, Qt::LeftToRight},
        {1, LineBreakMode::TruncateTail, true, Qt::RightToLeft},
        {1, LineBreakMode::TruncateHead, false, Qt::LeftToRight},
        {1, LineBreakMode::TruncateMiddle, false, Qt::RightToLeft},
        {1, LineBreakMode::Clip, false, Qt::LeftToRight},
        {2, LineBreakMode::WordWrap, true, Qt::LeftToRight},
        {3, LineBreakMode::CharWrap, false, Qt::RightToLeft},
        {0, LineBreakMode::WordWrap, false, Qt::LeftToRight},
    };
    // The unit ends in a space, so both wrapping modes find break points between repetitions.
    const QString unit = QStringLiteral("Riyadh \u0627\u0644\u0631\u064a\u0627\u0636 ");
    // The unit is repeated 1048576 / unit.size() times (rounded down), giving about one megabyte
    // of UTF-16 code units.
    const QString huge = unit.repeated(1024 * 1024 / unit.size());
    // The 64 KiB prefix is rounded down to a whole number of units, so the two texts agree unit
    // for unit up to the cut.
    const QString cut = huge.left(64 * 1024 / unit.size() * unit.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "lines " << c.lines << " mode " << int(c.mode) << " shrink " << c.shrink);
        // Index 0 holds the result for the full text and index 1 the result for the cut text, in
        // images, sizes and fonts alike.
        QImage images[2];
        QSizeF sizes[2][2];
        qreal fonts[2];
        for (int i = 0; i < 2; ++i) {
            View parent;
            parent.setLayoutDirection(c.direction);
            parent.resize(300, 80);
            auto* label = new Label(i == 0 ? huge : cut);
            parent.addSubview(label);
            // The frame is set explicitly to the 300 × 80 parent bounds, so both runs draw into
            // the same rectangle.
            label->setFrame(QRectF(0, 0, 300, 80));
            label->setFont(systemFont(15));
            label->setTextColor(Qt::white);
            label->setNumberOfLines(c.lines);
            label->setLineBreakMode(c.mode);
            label->setAdjustsFontSizeToFitWidth(c.shrink);
            label->setMinimumScaleFactor(0.5);
            // The intrinsic size is unconstrained, while the fitting size is measured at width 300
            // with free height. Both must be independent of the text beyond the cut.
            sizes[i][0] = label->intrinsicContentSize();
            sizes[i][1] = label->sizeThatFits({300, 0});
            fonts[i] = fontPointSize(label->displayedFont());
            images[i] = uitest::renderImage(&parent);
        }
        EXPECT_EQ(sizes[0][0], sizes[1][0]);
        EXPECT_EQ(sizes[0][1], sizes[1][1]);
        EXPECT_DOUBLE_EQ(fonts[0], fonts[1]);
        // Without this check, two equally empty images would pass the equality test below.
        EXPECT_GT(opaquePixels(images[0]), 0);
        EXPECT_TRUE(images[0] == images[1]);
    }
}

// pinToSuperview(10, 5, 30, 5) is traced here as leading, top, trailing and bottom insets. In a
// 300 × 200 root the card is 300 − 10 − 30 = 260 wide and 200 − 5 − 5 = 190 high. Its x is 10 left
// to right, and 300 − 10 − 260 = 30 right to left.
TEST(Anchors, PinnedViewsFollowTheSuperviewAndMirrorLeadingAndTrailing) {
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        View root;
        root.setLayoutDirection(dir);
        root.resize(300, 200);
        auto* card = new View();
        root.addSubview(card);
        card->pinToSuperview(10, 5, 30, 5);
        auto* badge = new View();
        root.addSubview(badge);
        // Only the leading and top edges are pinned, with a fixed size. Right to left, the badge's
        // x is 300 − 8 − 40 = 252.
        Anchors a;
        a.leading = 8;
        a.top = 8;
        a.width = 40;
        a.height = 20;
        badge->setAnchors(a);
        uitest::flushLayout();
        const bool rtl = dir == Qt::RightToLeft;
        EXPECT_EQ(card->frame(), QRectF(rtl ? 30 : 10, 5, 260, 190));
        EXPECT_EQ(badge->frame(), QRectF(rtl ? 252 : 8, 8, 40, 20));
        root.setFrame(QRectF(0, 0, 400, 200));  // not shown: laid out all the same
        // After widening the root to 400, the card keeps its insets: 400 − 10 − 30 = 360.
        EXPECT_EQ(card->frame().width(), 360);
    }
}

// The views with fixed widths keep them and the one view without a width takes the rest. With
// spacing 10 and the hidden view skipped, the bar gets 300 − 65 − 32 − 2 × 10 = 183. Left to right
// the x values are 0, 75 and 268. Right to left they run from the far edge: 235, 42 and 0.
TEST(StackView, FixedLengthsStayAndTheRestShareWhatIsLeftInTheLayoutDirection) {
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        View root;
        root.setLayoutDirection(dir);
        auto* row = new StackView();
        root.addSubview(row);
        row->setFrame(QRectF(0, 0, 300, 38));
        row->setSpacing(10);
        auto* day = new View();
        auto* bar = new View();
        auto* low = new View();
        auto* hidden = new View();
        Anchors w65, w32;
        w65.width = 65;
        w32.width = 32;
        day->setAnchors(w65);
        low->setAnchors(w32);
        // The hidden view sits between bar and low in arranged order and is hidden only after
        // being added. Because it takes neither space nor a gap, only two spacings are counted.
        for (View* v : {day, bar, hidden, low}) row->addArrangedSubview(v);
        hidden->setHidden(true);
        uitest::flushLayout();
        // layoutSubviews is also called directly, so the frames checked come from a pass that runs
        // after the hidden flag was set.
        row->layoutSubviews();
        const bool rtl = dir == Qt::RightToLeft;
        EXPECT_EQ(day->frame(), QRectF(rtl ? 235 : 0, 0, 65, 38));
        EXPECT_EQ(bar->frame(), QRectF(rtl ? 42 : 75, 0, 183, 38));
        EXPECT_EQ(low->frame(), QRectF(rtl ? 0 : 268, 0, 32, 38));
    }
}

// The fixture builds a 200 × 200 root with a target at (50, 50, 100, 100) and a 30 × 30 child
// inside the target at (10, 10). The root is shown so that synthesized mouse events reach the
// views.
class Press : public ::testing::Test {
protected:
    void SetUp() override {
        root.resize(200, 200);
        target = new View();
        root.addSubview(target);
        target->setFrame(QRectF(50, 50, 100, 100));
        child = new View();
        target->addSubview(child);
        child->setFrame(QRectF(10, 10, 30, 30));
        root.show();
        uitest::flushLayout();
    }
    View root;
    // These pointers point into the view tree built in SetUp; the fixture does not delete them
    // itself.
    View* target = nullptr;
    View* child = nullptr;
};

// Each case records the state the recognizer reports at every call of its action. The recorded
// list must equal the expected sequence exactly.
TEST_F(Press, LongPressBeginsOnceAfterTheMinimumDurationAndEndsOnRelease) {
    struct Case {
        const char* name;
        bool holdUntilBegan;  // else released at once
        int moveBy;
        std::vector<GestureState> expected;
    };
    const Case cases[] = {
        {"too short", false, 0, {}},
        {"held long enough", true, 0, {GestureState::Began, GestureState::Ended}},
        {"moved after it began", true, 30, {GestureState::Began, GestureState::Changed, GestureState::Ended}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GestureState> seen;
        auto* press =
            new LongPressGestureRecognizer([&](GestureRecognizer* g) { seen.push_back(g->state()); });
        // 0.25 s matches the 250 ms used by the waits below.
        press->minimumPressDuration = 0.25;
        target->addGestureRecognizer(press);
        // Pressed on a subview: the press reaches the recognizer of its superview.
        QTest::mousePress(child, Qt::LeftButton, {}, QPoint(5, 5));
        QElapsedTimer held;
        held.start();
        if (c.holdUntilBegan) {
            ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
            // Not before the minimum duration (a coarse timer, within 5 % of it).
            EXPECT_GE(held.elapsed(), 250 * 95 / 100 - 1);
        }
        // A 30-point move after Began must be reported as Changed and must not cancel the gesture.
        if (c.moveBy) QTest::mouseMove(child, QPoint(5 + c.moveBy, 5));
        QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(5 + c.moveBy, 5));
        // The hold timer would have fired by now had the release not stopped it.
        ASSERT_TRUE(waitPastMainTimer(250));
        EXPECT_EQ(seen, c.expected);
        // Began must appear at most once, even when the press is moved and held past the duration.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), GestureState::Began), c.expected.empty() ? 0 : 1);
        // The recognizer is removed so the next case's press is not also handled by this one.
        target->removeGestureRecognizer(press);
    }
}

// The press moves 40 points (from 20 to 60) before the 200 ms minimum. After that, holding past
// the duration and releasing must never call the action, in any state.
TEST_F(Press, LongPressFailsWhenTheFingerWandersBeforeItBegins) {
    int actions = 0;
    auto* press = new LongPressGestureRecognizer([&](GestureRecognizer*) { ++actions; });
    press->minimumPressDuration = 0.2;
    target->addGestureRecognizer(press);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(target, QPoint(60, 20));
    ASSERT_TRUE(waitPastMainTimer(200));  // past the minimum duration, still held
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(actions, 0);
}

TEST_F(Press, TapFiresOnReleaseInsideAndNotAfterADrag) {
    int taps = 0;
    // The action checks the state on every call, so any call made before the release would fail
    // here.
    target->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer* g) {
        ++taps;
        EXPECT_EQ(g->state(), GestureState::Ended);
    }));
    // A click on the child at (5, 5) must reach the target's recognizer, as the long press does.
    QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);
    // A press, a 60-point drag and a release inside the target are not a tap, so the count stays
    // at 1.
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(target, QPoint(80, 20));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(80, 20));
    EXPECT_EQ(taps, 1);
    // A tap on a sibling outside the view does not reach it.
    QTest::mouseClick(&root, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
}

// A 2-wide white stroke along y = 5 with dash pattern {6, 3} is expected to give runs of about 6
// painted and 3 clear pixels. A red-to-blue gradient lies below it in rows 12 to 19.
TEST(Layers, DashesAreInPointsAndGradientsRunFromStartToEnd) {
    View view;
    view.resize(100, 20);
    auto line = std::make_shared<ShapeLayer>();
    QPainterPath path;
    path.moveTo(0, 5);
    path.lineTo(100, 5);
    line->setPath(path);
    line->setFillColor(QColor());
    line->setStrokeColor(Qt::white);
    line->setLineWidth(2);  // pen-width units would make these dashes twice as long
    line->setLineDashPattern({6, 3});
    line->setFrame(QRectF(0, 0, 100, 10));
    view.addSublayer(line);
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setColors({Qt::red, Qt::blue});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    gradient->setFrame(QRectF(0, 12, 100, 8));
    view.addSublayer(gradient);
    view.show();
    const QImage img = uitest::renderImage(&view);
    // Runs along the line: 6 painted, 3 clear, repeating.
    QList<int> runs;
    // Pixels count as painted above alpha 128, so the anti-aliased edges of a dash fall on one
    // side or the other.
    bool on = qAlpha(img.pixel(0, 5)) > 128;
    int length = 0;
    // Only x in 0..89 is scanned. A run is appended when the state flips, so the last run, still
    // open, is never added.
    for (int x = 0; x < 90; ++x) {
        const bool now = qAlpha(img.pixel(x, 5)) > 128;
        if (now != on) {
            runs.append(length);
            length = 0;
            on = now;
        }
        ++length;
    }
    // Checking starts at runs[1]. The first run starts painted at x = 0, so odd indices are clear
    // runs (about 3) and even indices are painted runs (about 6), each within one pixel.
    ASSERT_GE(runs.size(), 6);
    for (int i = 1; i < 6; ++i) EXPECT_NEAR(runs[i], i % 2 == 1 ? 3 : 6, 1) << i;
    // Samples are taken in the middle row of the gradient band, one pixel in from each side:
    // mostly red at the start and mostly blue at the end.
    const QColor left = img.pixelColor(1, 16), right = img.pixelColor(98, 16);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 50);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 50);
    // Removed layers paint no more.
    view.removeSublayer(line);
    EXPECT_EQ(qAlpha(uitest::renderImage(&view).pixel(3, 5)), 0);
}

// A name that is missing from the bundle, or empty, gives a null image. A file is loaded at its
// SVG size of 16 × 16.
TEST(ImageView, BundleImagesByNameAndTemplateTint) {
    EXPECT_TRUE(Image::named("no-such-picture").isNull());
    EXPECT_TRUE(Image::named("").isNull());
    const Image dot = Image::fromFile(KESTROVA_FIXTURES_DIR "/ui/dot.svg");
    ASSERT_FALSE(dot.isNull());
    EXPECT_EQ(dot.size(), QSizeF(16, 16));
    const QImage tinted =
        dot.withRenderingMode(Image::RenderingMode::AlwaysTemplate).rendered({16, 16}, Qt::red);
    EXPECT_EQ(tinted.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(QColor(tinted.pixel(8, 8)).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 0);
    // Without template mode, the tint is ignored and the picture's own colour stays at the centre.
    const QImage plain = dot.rendered({16, 16}, Qt::red);
    EXPECT_EQ(QColor(plain.pixel(8, 8)).rgb(), QColor(Qt::black).rgb());
    // Aspect fit centres the picture in the bounds.
    EXPECT_EQ(ImageView::contentRect({16, 16}, QRectF(0, 0, 100, 50), ContentMode::ScaleAspectFit),
              QRectF(25, 0, 50, 50));
}

// For a name that is not found, the view has no frames, reports (−1, −1) as its intrinsic size,
// paints nothing and refuses to play.
TEST(AnimationView, AMissingNameGivesAnEmptyViewThatPaintsNothing) {
    AnimationView view("no-such-animation");
    EXPECT_FALSE(view.hasAnimation());
    EXPECT_EQ(view.totalFrames(), 0);
    EXPECT_EQ(view.intrinsicContentSize(), QSizeF(-1, -1));
    view.resize(60, 60);
    view.setLoopMode(LottieLoopMode::Loop);
    view.setAnimationSpeed(0.6);
    std::optional<bool> finished;
    // The completion runs before play returns, with false, since it is checked right after the
    // call.
    view.play([&](bool done) { finished = done; });
    EXPECT_FALSE(view.isAnimationPlaying());
    EXPECT_EQ(finished, false);
    view.show();
    EXPECT_EQ(opaquePixels(uitest::renderImage(&view)), 0);
    AnimationView empty("");
    EXPECT_FALSE(empty.hasAnimation());
}

// The first lookup happens while the file does not exist. The second lookup must find the file
// copied in afterwards at the same path.
TEST(AnimationView, AFileMissingAtTheFirstLookIsFoundOnceItExists) {
    // Names come from the weather answers: a miss is not remembered, so the cache holds only
    // files that exist and never hides one that appears later.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("late.json"));
    std::unique_ptr<AnimationView> before(AnimationView::fromFile(path));
    EXPECT_FALSE(before->hasAnimation());
    // The fixture is copied to the exact path that missed earlier.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_FIXTURES_DIR "/ui/square.json"), path));
    std::unique_ptr<AnimationView> after(AnimationView::fromFile(path));
    EXPECT_TRUE(after->hasAnimation());
    EXPECT_GT(after->totalFrames(), 0);
}

// The fixture has 30 frames at 40 × 40. Its first frame must cover more than 24 × 24 / 2 = 288 of
// the 1600 pixels.
TEST(AnimationView, PlaysALottieFileInALoopFromTheSharedCache) {
    std::unique_ptr<AnimationView> view(AnimationView::fromFile(KESTROVA_FIXTURES_DIR "/ui/square.json"));
    ASSERT_TRUE(view->hasAnimation());
    EXPECT_EQ(view->totalFrames(), 30);
    EXPECT_EQ(view->animationSize(), QSizeF(40, 40));
    const QImage first = view->renderCurrentFrame({40, 40});
    EXPECT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_GT(opaquePixels(first), 24 * 24 / 2);

    view->resize(80, 80);
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setLoopMode(LottieLoopMode::Loop);
    view->setAnimationSpeed(2);
    view->show();
    view->play();
    // The test waits until playback has moved past frame 0, which the shared timer does only while
    // the view is shown.
    EXPECT_TRUE(waitUntil([&] { return view->currentFrame() > 0; }));
    EXPECT_TRUE(view->isAnimationPlaying());  // looping: still going
    view->stop();
    // stop rewinds to frame 0; it does not hold the frame where playback stopped.
    EXPECT_EQ(view->currentFrame(), 0);

    // Speed 0 keeps the frame where it is: a second view of the same file (from the cache)
    // playing at full speed beside it moves on meanwhile.
    view->setAnimationSpeed(0);
    view->play();
    std::unique_ptr<AnimationView> again(AnimationView::fromFile(KESTROVA_FIXTURES_DIR "/ui/square.json"));
    EXPECT_TRUE(again->hasAnimation());
    again->resize(80, 80);
    again->setLoopMode(LottieLoopMode::Loop);
    again->show();
    again->play();
    EXPECT_TRUE(waitUntil([&] { return again->currentFrame() > 2; }));
    EXPECT_EQ(view->currentFrame(), 0);
}

// The loop mode is never set here, so the view plays once. At speed 4 it reaches the last frame,
// 30 − 1 = 29, and reports true.
TEST(AnimationView, PlayOnceEndsAtTheLastFrameAndReportsCompletion) {
    std::unique_ptr<AnimationView> view(AnimationView::fromFile(KESTROVA_FIXTURES_DIR "/ui/square.json"));
    view->resize(40, 40);
    view->show();
    view->setAnimationSpeed(4);
    std::optional<bool> finished;
    view->play([&](bool done) { finished = done; });
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
    EXPECT_EQ(view->currentFrame(), 29);
    EXPECT_FALSE(view->isAnimationPlaying());
}

// Three views from the same file step on one shared timer. Only `ending` plays once, at speed 4.
// Its completion destroys `looping` from inside a step, and `other` must keep running afterwards.
TEST(AnimationView, OneEndingMayDeleteAnotherWhileTheSharedTimerStepsThem) {
    auto make = [] {
        // Every view is built from the same fixture and is shown, since only shown views step.
        std::unique_ptr<AnimationView> v(AnimationView::fromFile(KESTROVA_FIXTURES_DIR "/ui/square.json"));
        v->resize(40, 40);
        v->show();
        return v;
    };
    std::unique_ptr<AnimationView> looping = make(), ending = make(), other = make();
    looping->setLoopMode(LottieLoopMode::Loop);
    other->setLoopMode(LottieLoopMode::Loop);
    ending->setAnimationSpeed(4);
    // The play-once view's completion, run inside a step of all three, deletes a running one.
    ending->play([&](bool) { looping.reset(); });
    looping->play();
    other->play();
    // Resetting the pointer in the completion is what makes `looping` empty, so this wait ends
    // exactly when that completion has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !looping; }, 3000));
    EXPECT_FALSE(ending->isAnimationPlaying());
    // The test waits for `other` to advance after the deletion, proving the shared timer still
    // steps the remaining views.
    const double at = other->currentFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->currentFrame() != at; }, 2000));
    EXPECT_TRUE(other->isAnimationPlaying());
    // A hidden view stops stepping; the others go on.
    other->hide();
    const double hiddenAt = other->currentFrame();
    ending->setLoopMode(LottieLoopMode::Loop);
    ending->play();
    const double endingAt = ending->currentFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ending->currentFrame() != endingAt; }, 2000));
    EXPECT_EQ(other->currentFrame(), hiddenAt);
}

}  // namespace
