#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <memory>

#include "Platform/UI/View.h"

namespace rlottie {
class Animation;
}

namespace kestrova {

enum class LottieLoopMode { PlayOnce, Loop, AutoReverse };

// A vector animation of the bundle (":/animations/<name>.json"), rendered by rlottie into
// premultiplied ARGB frames. Parsed animations are shared through one cache by name; a
// name without a file (or with a broken one) gives an empty view that paints nothing.
// Frames advance only while the view is visible and playing, all views on one shared
// timer, so that the frames of several animations are painted and shown together.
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
    void setLoopMode(LottieLoopMode mode) { loop = mode; }
    double animationSpeed() const { return speed; }
    void setAnimationSpeed(double speed);

    // Plays from the current frame; the completion (if any) runs with true when a
    // play-once animation reaches its end, with false when stopped first.
    void play(std::function<void(bool)> completion = {});
    void pause();
    void stop();  // back to the first frame
    bool isAnimationPlaying() const { return playing; }

    double currentFrame() const { return frame; }
    void setCurrentFrame(double frame);
    int totalFrames() const;
    double frameRate() const;
    QSizeF animationSize() const;
    QSizeF intrinsicContentSize() const override;

    // The frame now shown, rendered at the pixel size (premultiplied ARGB); a transparent
    // image for an empty view.
    QImage renderCurrentFrame(const QSize& pixels) const;

    // Drops the shared cache of animation files (tests).
    static void clearCache();

protected:
    void draw(QPainter& painter, const QRectF& rect) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AnimationView(const QString& name, const QString& path, QWidget* parent);
    void advance();
    void updateTimer();
    void startTicking();
    void stopTicking();
    static void stepAll();
    void finish(bool completed);

    QString name;
    std::unique_ptr<rlottie::Animation> animation;
    ContentMode mode = ContentMode::ScaleAspectFit;
    LottieLoopMode loop = LottieLoopMode::PlayOnce;
    double speed = 1;
    double frame = 0;
    int direction = 1;
    bool playing = false;
    std::function<void(bool)> completion;
    // Milliseconds between frames of the file (at least 16); on the shared timer while ticking.
    int tickInterval = 16;
    bool ticking = false;
    QElapsedTimer clock;
    mutable QImage cached;
    mutable int cachedFrame = -1;
};

}  // namespace kestrova
