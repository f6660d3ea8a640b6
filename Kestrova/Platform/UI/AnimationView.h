#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "Platform/UI/View.h"

namespace rlottie {
class Animation;
}
class QWindow;

namespace kestrova {

enum class LottieLoopMode { PlayOnce, Loop, AutoReverse };
class KeptFrames;

// A vector animation of the bundle (":/animations/<name>.json"), rendered by rlottie into
// premultiplied ARGB frames. Parsed animations are shared through one cache by name; a
// name without a file (or with a broken one) gives an empty view that paints nothing.
// Frames advance only while the view is visible and playing, all views on one shared
// timer, so that the frames of several animations are painted and shown together; the
// timer stands still while none of them is in a window that can be seen.
// A repeating animation shows at most kShownFramesPerSecond frames a second, on a grid of
// its file's frames (the same frame at the same moment in every loop), and each frame of
// that grid is rendered once per pixel size and kept, packed, for the loops after.
class AnimationView : public View {
    Q_OBJECT
public:
    explicit AnimationView(const QString& name, QWidget* parent = nullptr);
    // From a file path (tests, other folders); same cache.
    static AnimationView* fromFile(const QString& path, QWidget* parent = nullptr);
    ~AnimationView() override;

    QString animationName() const { return name; }
    bool hasAnimation() const { return animation != nullptr; }

    ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode mode);
    LottieLoopMode loopMode() const { return loop; }
    void setLoopMode(LottieLoopMode mode);
    double animationSpeed() const { return speed; }
    void setAnimationSpeed(double speed);

    // Plays from the current frame; the completion (if any) runs with true when a
    // play-once animation reaches its end, with false when stopped first.
    void play(std::function<void(bool)> completion = {});
    void pause();
    void stop();  // back to the first frame
    bool isAnimationPlaying() const { return playing; }
    // Playing and moving on: a playing animation nobody can see (scrolled off, covered,
    // transparent, in a minimised, hidden or unexposed window) stops stepping until it can
    // be seen again.
    bool isStepping() const { return ticking && !dormant && inSeenWindow(); }

    double currentFrame() const { return frame; }
    void setCurrentFrame(double frame);
    int totalFrames() const;
    double frameRate() const;
    QSizeF animationSize() const;
    QSizeF intrinsicContentSize() const override;

    // The frame now shown, rendered at the pixel size (premultiplied ARGB); a transparent
    // image for an empty view.
    QImage renderCurrentFrame(const QSize& pixels) const;

    // Drops the shared cache of animation files, and the kept frames (tests).
    static void clearCache();

    // A repeating animation changes its picture at most this often (a second's worth of
    // frames more is not seen on a drifting icon or a turning blade, and costs a paint).
    static constexpr double kShownFramesPerSecond = 8;
    // The file frames between two shown ones: 1 for a play-once animation (and no more
    // frames in a loop than KeptFrames keeps).
    int frameStride() const;
    // The frame of the file now shown (the current frame on the stride's grid).
    int shownFrame() const;
    // Whether the shared timer is running (tests: it stands still when nothing is seen).
    static bool sharedTimerActive();
    // On (the default): a new frame paints over what the views under it painted before.
    // Off: every frame is painted with the views under it (benchmarks compare the two).
    static void setPaintsOverBackdrops(bool on);

protected:
    void draw(QPainter& painter, const QRectF& rect) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    AnimationView(const QString& name, const QString& path, QWidget* parent);
    void advance();
    void updateTimer();
    void startTicking();
    void stopTicking();
    static void stepAll();
    // The shared timer's interval: the shortest step of the running views.
    static void retime();
    int stepInterval() const;
    // Moves the frame on by the time since the last step; false when a play-once
    // animation has reached its end.
    bool step();
    bool isOnScreen() const;
    // In a window that is shown, not minimized and exposed.
    bool inSeenWindow() const;
    static void watchWindow(QWindow* window);
    bool coveredByOpaqueView() const;
    void wake(bool repaint);
    // Repaints the view for a new frame, over the backdrop when it still fits.
    void repaintFrame();
    bool backdropFits() const;
    void dropBackdrop();
    void finish(bool completed);
    // The shown frame at the pixel size (device pixel ratio set): the kept one when there is
    // one, else rendered (and kept when the animation repeats).
    const QImage& frameImage(const QSize& pixels) const;

    QString name;
    QString path;
    std::unique_ptr<rlottie::Animation> animation;
    ContentMode mode = ContentMode::ScaleAspectFit;
    LottieLoopMode loop = LottieLoopMode::PlayOnce;
    double speed = 1;
    double frame = 0;
    int direction = 1;
    bool playing = false;
    std::function<void(bool)> completion;
    // On the shared timer; dormant: playing but off screen, waiting to be painted again.
    bool ticking = false;
    bool dormant = false;
    bool onScreen = true;
    QElapsedTimer visibilityChecked;
    QElapsedTimer clock;
    // The kept frames of this animation at the size shown (shared by the views showing it),
    // and the frame shown.
    std::unique_ptr<KeptFrames> keptFrames;
    // What the views under this one painted in its rect (device pixels of the window's
    // backing store), taken at its last full repaint; a step that only changes the frame
    // paints the frame over it, and the views under it are not painted again.
    QImage backdrop;
    const QPaintDevice* backdropDevice = nullptr;
    QPoint backdropOrigin;
    QSize backdropSize;
    qreal backdropScale = 0;
    int backdropPaints = 0;
    bool backdropStale = false;
    bool overBackdrop = false;         // a step waits to paint over the backdrop
    bool paintedOverBackdrop = false;  // and has painted, this pass
    QList<QPointer<QWidget>> watched;
};

}  // namespace kestrova
