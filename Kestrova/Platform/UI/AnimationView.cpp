#include "Platform/UI/AnimationView.h"

#include <rlottie.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Platform/UI/ImageView.h"

namespace kestrova {

namespace {
// The shared cache: animation file contents by path (a missing file is remembered as an
// empty entry). rlottie keeps the parsed models by the same key.
QHash<QString, QByteArray>& fileCache() {
    static QHash<QString, QByteArray> cache;
    return cache;
}

std::unique_ptr<rlottie::Animation> loadAnimation(const QString& path) {
    auto& cache = fileCache();
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile f(path);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly)) data = f.readAll();
        it = cache.insert(path, data);
    }
    if (it->isEmpty()) return nullptr;
    auto anim = rlottie::Animation::loadFromData(it->toStdString(), path.toStdString(), std::string(), true);
    if (anim && anim->totalFrame() == 0) return nullptr;
    return anim;
}
// The one timer of all running animations: their repaints of a step reach the window in one
// paint and one flush instead of one per animation.
struct Ticker {
    QPointer<QTimer> timer;
    QList<AnimationView*> running;
};
Ticker& ticker() {
    static Ticker t;
    return t;
}
}  // namespace

AnimationView::AnimationView(const QString& n, QWidget* parent)
    : AnimationView(n,
                    n.isEmpty() ? QString() : QStringLiteral(":/animations/") + n + QStringLiteral(".json"),
                    parent) {}

AnimationView::AnimationView(const QString& n, const QString& path, QWidget* parent) : View(parent), name(n) {
    if (!path.isEmpty()) animation = loadAnimation(path);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (animation)
        tickInterval = std::max(16, int(std::lround(1000.0 / std::max(1.0, animation->frameRate()))));
}

AnimationView* AnimationView::fromFile(const QString& path, QWidget* parent) {
    return new AnimationView(QFileInfo(path).completeBaseName(), path, parent);
}

AnimationView::~AnimationView() { stopTicking(); }

void AnimationView::startTicking() {
    Ticker& t = ticker();
    if (!t.running.contains(this)) t.running.append(this);
    ticking = true;
    if (!t.timer) {
        t.timer = new QTimer(QCoreApplication::instance());
        t.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(t.timer, &QTimer::timeout, [] { stepAll(); });
    }
    int interval = tickInterval;
    for (const AnimationView* v : std::as_const(t.running)) interval = std::min(interval, v->tickInterval);
    if (t.timer->interval() != interval) t.timer->setInterval(interval);
    if (!t.timer->isActive()) t.timer->start();
}

void AnimationView::stopTicking() {
    if (!ticking) return;
    ticking = false;
    Ticker& t = ticker();
    t.running.removeAll(this);
    if (t.timer && t.running.isEmpty()) t.timer->stop();
}

void AnimationView::stepAll() {
    // A step may stop or delete views (a play-once end runs its completion).
    const QList<AnimationView*> running = ticker().running;
    for (AnimationView* v : running)
        if (ticker().running.contains(v)) v->advance();
}

void AnimationView::clearCache() { fileCache().clear(); }

void AnimationView::setContentMode(ContentMode m) {
    mode = m;
    cachedFrame = -1;
    update();
}

void AnimationView::setAnimationSpeed(double s) {
    speed = std::isfinite(s) ? s : 0;
    updateTimer();
}

int AnimationView::totalFrames() const { return animation ? int(animation->totalFrame()) : 0; }

double AnimationView::frameRate() const { return animation ? animation->frameRate() : 0; }

QSizeF AnimationView::animationSize() const {
    if (!animation) return {};
    size_t w = 0, h = 0;
    animation->size(w, h);
    return QSizeF(qreal(w), qreal(h));
}

QSizeF AnimationView::intrinsicContentSize() const { return animation ? animationSize() : QSizeF(-1, -1); }

void AnimationView::play(std::function<void(bool)> done) {
    if (completion) finish(false);
    completion = std::move(done);
    if (!animation) {
        // Nothing to play: a play-once request is over at once.
        if (completion) finish(false);
        return;
    }
    playing = true;
    clock.restart();
    updateTimer();
}

void AnimationView::pause() {
    playing = false;
    updateTimer();
}

void AnimationView::stop() {
    playing = false;
    frame = 0;
    direction = 1;
    updateTimer();
    update();
    if (completion) finish(false);
}

void AnimationView::setCurrentFrame(double f) {
    frame = std::clamp(f, 0.0, std::max(0.0, double(totalFrames() - 1)));
    update();
}

void AnimationView::finish(bool completed) {
    auto done = std::move(completion);
    completion = {};
    if (done) done(completed);
}

void AnimationView::updateTimer() {
    const bool run = playing && animation && speed != 0 && isVisible();
    if (run && !ticking) {
        clock.restart();
        startTicking();
    } else if (!run) {
        stopTicking();
    }
}

void AnimationView::advance() {
    if (!animation) return;
    const int shown = int(std::lround(frame));
    const double seconds = clock.restart() / 1000.0;
    const double last = std::max(0.0, double(animation->totalFrame() - 1));
    frame += direction * seconds * animation->frameRate() * std::abs(speed) * (speed < 0 ? -1 : 1);
    if (frame > last || frame < 0) {
        switch (loop) {
            case LottieLoopMode::Loop:
                frame = last > 0 ? std::fmod(std::fmod(frame, last + 1) + last + 1, last + 1) : 0;
                break;
            case LottieLoopMode::AutoReverse:
                direction = -direction;
                frame = std::clamp(frame, 0.0, last);
                break;
            case LottieLoopMode::PlayOnce:
                frame = std::clamp(frame, 0.0, last);
                playing = false;
                updateTimer();
                update();
                finish(true);
                return;
        }
    }
    // Only a new frame needs painting (a slow animation shows each frame for several
    // ticks), and nothing of a fully transparent one shows.
    if (int(std::lround(frame)) != shown && alpha() > 0) update();
}

QImage AnimationView::renderCurrentFrame(const QSize& pixels) const {
    if (pixels.isEmpty()) return {};
    if (!animation) {
        QImage empty(pixels, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    const int f = int(std::lround(frame));
    if (cachedFrame == f && cached.size() == pixels) return cached;
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(img.bits()), size_t(img.width()),
                             size_t(img.height()), size_t(img.bytesPerLine()));
    animation->renderSync(size_t(f), surface, false);
    cached = img;
    cachedFrame = f;
    return img;
}

void AnimationView::draw(QPainter& p, const QRectF& rect) {
    if (!animation || rect.isEmpty()) return;
    const QRectF target = ImageView::contentRect(animationSize(), rect, mode);
    const qreal dpr = devicePixelRatioF();
    QImage img = renderCurrentFrame((target.size() * dpr).toSize());
    if (img.isNull()) return;
    img.setDevicePixelRatio(dpr);
    p.save();
    p.setClipRect(rect);
    p.drawImage(target.topLeft(), img);
    p.restore();
}

void AnimationView::showEvent(QShowEvent* event) {
    View::showEvent(event);
    updateTimer();
}

void AnimationView::hideEvent(QHideEvent* event) {
    View::hideEvent(event);
    updateTimer();
}

}  // namespace kestrova
