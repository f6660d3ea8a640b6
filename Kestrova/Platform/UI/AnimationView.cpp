#include "Platform/UI/AnimationView.h"

#include <rlottie.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "Platform/UI/ImageView.h"
#include "Platform/UI/KeptFrames.h"

namespace kestrova {

namespace {
// The shared cache: animation file contents by path. Only files that exist are kept: the
// names come from the weather answers, and remembering every missing one let the cache grow
// with each new name. rlottie keeps the parsed models by the same key.
QHash<QString, QByteArray>& fileCache() {
    static QHash<QString, QByteArray> cache;
    return cache;
}

std::unique_ptr<rlottie::Animation> loadAnimation(const QString& path) {
    auto& cache = fileCache();
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        const QByteArray data = f.readAll();
        if (data.isEmpty()) return nullptr;
        it = cache.insert(path, data);
    }
    auto anim = rlottie::Animation::loadFromData(it->toStdString(), path.toStdString(), std::string(), true);
    if (anim && anim->totalFrame() == 0) return nullptr;
    return anim;
}
// The one timer of all running animations: their repaints of a step reach the window in one
// paint and one flush instead of one per animation. It watches the windows they are in, to
// stop while none of them can be seen and to start again when one is exposed.
struct Ticker {
    QPointer<QTimer> timer;
    QList<AnimationView*> running;
    QPointer<QObject> windowWatcher;
    QList<QPointer<QWindow>> windows;
};
Ticker& ticker() {
    static Ticker t;
    return t;
}
// The longest wait between steps of a running animation.
constexpr int kMaxStepMs = 250;
// Frames painted over one saved backdrop before the views under it paint once more (what
// changes under a view without repainting it, as a sibling's sibling, shows by then).
constexpr int kBackdropReuse = 120;
constexpr int kVisibilityCheckMs = 200;
// The frames of one loop shown at most: as many as are kept.
constexpr int kMaxKeptFrames = KeptFrames::kMaxFrames;
}  // namespace

AnimationView::AnimationView(const QString& n, QWidget* parent)
    : AnimationView(n,
                    n.isEmpty() ? QString() : QStringLiteral(":/animations/") + n + QStringLiteral(".json"),
                    parent) {}

AnimationView::AnimationView(const QString& n, const QString& file, QWidget* parent)
    : View(parent), name(n), path(file), keptFrames(std::make_unique<KeptFrames>()) {
    if (!path.isEmpty()) animation = loadAnimation(path);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AnimationView* AnimationView::fromFile(const QString& path, QWidget* parent) {
    return new AnimationView(QFileInfo(path).completeBaseName(), path, parent);
}

AnimationView::~AnimationView() {
    stopTicking();
    dropBackdrop();
}

void AnimationView::startTicking() {
    Ticker& t = ticker();
    if (!t.running.contains(this)) t.running.append(this);
    ticking = true;
    if (!t.timer) {
        t.timer = new QTimer(QCoreApplication::instance());
        t.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(t.timer, &QTimer::timeout, [] { stepAll(); });
    }
    retime();
}

int AnimationView::frameStride() const {
    if (!animation || loop == LottieLoopMode::PlayOnce) return 1;
    // As many file frames as pass in one shown frame, and no more frames than are kept.
    const double perSecond = animation->frameRate() * std::abs(speed);
    // At most the whole file (a longer stride shows the same frames), which also keeps a
    // huge speed inside int.
    const double byRate =
        std::fmin(std::ceil(perSecond / kShownFramesPerSecond - 1e-9), std::max(1, totalFrames()));
    const int byCount = (totalFrames() + kMaxKeptFrames - 1) / kMaxKeptFrames;
    return std::max({1, int(std::fmax(1.0, byRate)), byCount});
}

int AnimationView::shownFrame() const {
    const int stride = frameStride();
    const int last = std::max(0, totalFrames() - 1);
    const int f = int(std::lround(frame / stride)) * stride;
    return std::clamp(f, 0, last - last % stride);
}

int AnimationView::stepInterval() const {
    // One step a shown frame: the time the file takes for a stride of frames at this speed
    // (a step of less than a frame shows every frame in turn).
    const double perSecond = animation ? animation->frameRate() * std::abs(speed) : 0;
    const double fileRate = animation ? std::max(1.0, animation->frameRate()) : 60;
    const double ms = perSecond > 0 ? 1000.0 * frameStride() / perSecond : kMaxStepMs;
    return int(std::lround(std::clamp(ms, std::max(16.0, 1000.0 / fileRate), double(kMaxStepMs))));
}

void AnimationView::retime() {
    Ticker& t = ticker();
    if (!t.timer) return;
    if (t.running.isEmpty()) {
        t.timer->stop();
        return;
    }
    int interval = kMaxStepMs;
    bool unseen = false, seenWindow = false;
    for (const AnimationView* v : std::as_const(t.running)) {
        watchWindow(v->window()->windowHandle());
        // In a window nobody can see (minimized, hidden, covered whole): no step and no look
        // until it is exposed again.
        if (!v->inSeenWindow()) continue;
        seenWindow = true;
        if (v->dormant)
            unseen = true;
        else
            interval = std::min(interval, v->stepInterval());
    }
    if (!seenWindow) {
        t.timer->stop();
        return;
    }
    if (unseen) interval = std::min(interval, kVisibilityCheckMs);
    if (t.timer->interval() != interval) t.timer->setInterval(interval);
    if (!t.timer->isActive()) t.timer->start();
}

bool AnimationView::inSeenWindow() const {
    const QWidget* top = window();
    if (!top->isVisible() || top->isMinimized()) return false;
    const QWindow* handle = top->windowHandle();
    return handle && handle->isExposed();
}

namespace {
// Times the shared timer again when a window of a running animation is exposed, hidden or
// minimized (the views' own show and hide events do not come for a window's exposure).
class WindowWatcher : public QObject {
public:
    using QObject::QObject;
    std::function<void()> changed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Expose:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::WindowStateChange:
                // After the window has handled it (its state is set by then for most, not all).
                QMetaObject::invokeMethod(
                    this, [this] { changed(); }, Qt::QueuedConnection);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void AnimationView::watchWindow(QWindow* window) {
    Ticker& t = ticker();
    if (!window) return;
    if (!t.windowWatcher) {
        auto* watcher = new WindowWatcher(QCoreApplication::instance());
        watcher->changed = [] { retime(); };
        t.windowWatcher = watcher;
    }
    t.windows.removeAll(nullptr);
    for (const QPointer<QWindow>& w : std::as_const(t.windows))
        if (w == window) return;
    window->installEventFilter(t.windowWatcher);
    t.windows.append(window);
}

void AnimationView::stopTicking() {
    if (!ticking) return;
    ticking = false;
    Ticker& t = ticker();
    t.running.removeAll(this);
    retime();
}

void AnimationView::stepAll() {
    // A step may stop or delete views (a play-once end runs its completion).
    const QList<AnimationView*> running = ticker().running;
    for (AnimationView* v : running)
        if (ticker().running.contains(v) && v->inSeenWindow()) v->advance();
}

void AnimationView::clearCache() {
    fileCache().clear();
    KeptFrames::clear();
}

bool AnimationView::sharedTimerActive() { return ticker().timer && ticker().timer->isActive(); }

void AnimationView::setContentMode(ContentMode m) {
    mode = m;
    keptFrames->forget();
    update();
}

void AnimationView::setLoopMode(LottieLoopMode m) {
    if (loop == m) return;
    loop = m;
    keptFrames->forget();
    if (ticking) retime();
}

void AnimationView::setAnimationSpeed(double s) {
    speed = std::isfinite(s) ? s : 0;
    updateTimer();
    if (ticking) retime();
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
    repaintFrame();
    if (completion) finish(false);
}

void AnimationView::setCurrentFrame(double f) {
    const int shown = shownFrame();
    frame = std::clamp(f, 0.0, std::max(0.0, double(totalFrames() - 1)));
    if (shownFrame() != shown) repaintFrame();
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
        dormant = false;
        startTicking();
    } else if (!run) {
        dormant = false;
        stopTicking();
    }
}

bool AnimationView::isOnScreen() const {
    if (!isVisible() || alpha() <= 0) return false;
    const QWidget* top = window();
    if (top->isMinimized()) return false;
    if (const QWindow* handle = top->windowHandle(); !handle || !handle->isExposed()) return false;
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* v = qobject_cast<const View*>(w); v && v->alpha() <= 0) return false;
    // Scrolled out of its clip (or behind a sibling Qt knows to be opaque).
    if (visibleRegion().isEmpty()) return false;
    return !coveredByOpaqueView();
}

namespace {
// Whether the view, or one of its shown subviews a few levels down, paints an opaque
// rectangle over the whole of `area` (in the coordinates of the view's parent).
bool coversArea(const QWidget* w, const QRect& area, int depth) {
    if (w->isHidden() || !w->geometry().intersects(area)) return false;
    if (const auto* v = qobject_cast<const View*>(w)) {
        if (v->alpha() < 1 || w->graphicsEffect()) return false;
        const QColor bg = v->backgroundColor();
        if (bg.isValid() && bg.alpha() == 255 && v->maskPath().isEmpty() && v->transform().isIdentity()) {
            const int inset = int(std::ceil(v->cornerRadius()));
            if (w->geometry().adjusted(inset, 0, -inset, 0).contains(area) ||
                w->geometry().adjusted(0, inset, 0, -inset).contains(area))
                return true;
        }
    }
    if (depth == 0) return false;
    const QRect inner = area.translated(-w->pos());
    for (const QObject* o : w->children())
        if (o->isWidgetType() && coversArea(static_cast<const QWidget*>(o), inner, depth - 1)) return true;
    return false;
}
}  // namespace

bool AnimationView::coveredByOpaqueView() const {
    QRect area = geometry();
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i)
            if (siblings[i]->isWidgetType() && coversArea(static_cast<const QWidget*>(siblings[i]), area, 3))
                return true;
        area.translate(parent->pos());
    }
    return false;
}

void AnimationView::wake(bool repaint) {
    if (!dormant) return;
    dormant = false;
    onScreen = true;
    visibilityChecked.start();
    // Catch up with the time spent unseen, as if it had been stepping all along.
    if (playing) {
        step();
        if (repaint) repaintFrame();
    }
    retime();
}

bool AnimationView::step() {
    const double seconds = clock.restart() / 1000.0;
    const double last = std::max(0.0, double(animation->totalFrame() - 1));
    frame += direction * seconds * animation->frameRate() * speed;
    if (frame > last || frame < 0) {
        switch (loop) {
            case LottieLoopMode::Loop:
                frame = last > 0 ? std::fmod(std::fmod(frame, last + 1) + last + 1, last + 1) : 0;
                break;
            case LottieLoopMode::AutoReverse:
                // Bounce off the end (as often as the time spent covers).
                frame = std::clamp(frame, 0.0, last);
                direction = -direction;
                break;
            case LottieLoopMode::PlayOnce:
                frame = std::clamp(frame, 0.0, last);
                return false;
        }
    }
    return true;
}

void AnimationView::advance() {
    if (!animation) return;
    if (dormant) {
        // Unseen: only looks, a few times a second, whether it can be seen again (being
        // painted wakes it at once).
        if (visibilityChecked.hasExpired(kVisibilityCheckMs)) {
            visibilityChecked.start();
            if (isOnScreen()) wake(true);
        }
        return;
    }
    const int shown = shownFrame();
    if (!step()) {
        playing = false;
        updateTimer();
        update();
        finish(true);
        return;
    }
    if (shownFrame() == shown) return;
    // Only a new frame needs painting (a slow animation shows each frame for several
    // ticks). A looping one that nobody can see stops stepping until it can be seen again
    // (scrolled back, uncovered, shown, faded in); its frame then follows the time. Whether
    // it can be seen is looked at a few times a second, not at every frame.
    if (!visibilityChecked.isValid() || visibilityChecked.hasExpired(kVisibilityCheckMs)) {
        onScreen = isOnScreen();
        visibilityChecked.start();
    }
    if (onScreen) {
        repaintFrame();
    } else if (loop != LottieLoopMode::PlayOnce) {
        dormant = true;
        retime();
    }
}

void AnimationView::repaintFrame() {
    // Nothing but the frame changed: paint it over the saved backdrop, and the views under
    // it need not paint again.
    paintedOverBackdrop = false;
    if (backdropFits()) {
        overBackdrop = true;
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    update();
}

QImage AnimationView::renderCurrentFrame(const QSize& pixels) const {
    if (pixels.isEmpty()) return {};
    if (!animation) {
        QImage empty(pixels, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    return frameImage(pixels);
}

const QImage& AnimationView::frameImage(const QSize& pixels) const {
    const int f = shownFrame();
    // A play-once animation shows each frame once: nothing to keep.
    const KeptFrames::Key key{loop != LottieLoopMode::PlayOnce ? path : QString(), totalFrames(), pixels,
                              devicePixelRatioF()};
    return keptFrames->frame(key, f, f - frameStride(), [&](QImage& image) {
        rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(image.width()),
                                 size_t(image.height()), size_t(image.bytesPerLine()));
        animation->renderSync(size_t(f), surface, false);
    });
}

void AnimationView::draw(QPainter& p, const QRectF& rect) {
    if (!animation || rect.isEmpty()) return;
    wake(false);  // painted: seen again
    const QRectF target = ImageView::contentRect(animationSize(), rect, mode);
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (target.size() * dpr).toSize();
    const QImage& img = frameImage(pixels);
    if (img.isNull()) return;
    p.save();
    // The frame is rendered at the device size: drawn on the pixel grid it is a plain blend
    // of its pixels (no resampling, which the raster engine would also split over threads).
    const QTransform& device = p.deviceTransform();
    const bool plain = device.type() <= QTransform::TxTranslate;
    QPointF at = target.topLeft();
    if (plain) {
        const QPointF d = device.map(at);
        at += QPointF(std::round(d.x()) - d.x(), std::round(d.y()) - d.y());
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (!rect.contains(target)) p.setClipRect(rect, Qt::IntersectClip);
    p.drawImage(at, img);
    p.restore();
}

namespace {
bool g_overBackdrops = true;
}

void AnimationView::setPaintsOverBackdrops(bool on) { g_overBackdrops = on; }

bool AnimationView::backdropFits() const {
    return g_overBackdrops && !backdrop.isNull() && backdropPaints < kBackdropReuse && !graphicsEffect() &&
           backdropOrigin == mapTo(window(), QPoint(0, 0)) && backdropSize == size() &&
           backdropScale == devicePixelRatioF();
}

void AnimationView::dropBackdrop() {
    backdrop = QImage();
    backdropDevice = nullptr;
    for (const QPointer<QWidget>& w : std::as_const(watched))
        if (w) w->removeEventFilter(this);
    watched.clear();
}

void AnimationView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    QBackingStore* store = window()->backingStore();
    const bool onBackingStore =
        device && store && device == store->paintDevice() && device->devType() == QInternal::Image;
    if (!onBackingStore) {
        // Drawn elsewhere (a grab of the window): when a step waits to paint over the
        // backdrop, the views under this one leave its rect to it here as well.
        if (overBackdrop && !backdrop.isNull()) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(0, 0), backdrop);
        }
        p.end();
        View::paintEvent(event);
        return;
    }
    if (overBackdrop) {
        overBackdrop = false;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        if (device != backdropDevice || !backdropFits() || backdropStale) {
            // Something moved or repainted under the view since the step: paint it all
            // again at once, the views under it too.
            p.end();
            dropBackdrop();
            update();
            return;
        }
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), backdrop);
        p.end();
        ++backdropPaints;
        paintedOverBackdrop = true;
        View::paintEvent(event);
        return;
    }
    // The views under this one have just painted: keep what they painted here.
    dropBackdrop();
    backdropStale = false;
    paintedOverBackdrop = false;
    const QTransform& t = p.deviceTransform();
    const QRectF area = t.mapRect(QRectF(rect()));
    const QRect pixels = area.toAlignedRect();
    const QImage* target = static_cast<const QImage*>(device);
    if (t.type() <= QTransform::TxScale && QRectF(pixels) == area && target->rect().contains(pixels) &&
        visibleRegion().subtracted(event->region()).isEmpty() && !graphicsEffect()) {
        backdrop = target->copy(pixels);
        backdrop.setDevicePixelRatio(devicePixelRatioF());
        backdropDevice = device;
        backdropOrigin = mapTo(window(), QPoint(0, 0));
        backdropSize = size();
        backdropScale = devicePixelRatioF();
        backdropPaints = 0;
        // A repaint of a view under this one makes the backdrop old.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            w->installEventFilter(this);
            watched.append(w);
        }
    }
    p.end();
    View::paintEvent(event);
}

bool AnimationView::eventFilter(QObject* watchedObject, QEvent* event) {
    // A view under this one painting its rect makes the backdrop old. While this one
    // paints opaquely, the others paint around it: what they paint up to its edge likely
    // changed under it as well.
    if (event->type() == QEvent::Paint && !backdropStale && watchedObject->isWidgetType()) {
        auto* under = static_cast<QWidget*>(watchedObject);
        if (!under->isAncestorOf(this)) {
            // Moved elsewhere in the tree since the backdrop was taken.
            backdropStale = true;
            return View::eventFilter(watchedObject, event);
        }
        const QRect mine = QRect(mapTo(under, QPoint(0, 0)), size()).adjusted(-1, -1, 1, 1);
        if (static_cast<QPaintEvent*>(event)->region().intersects(mine)) {
            backdropStale = true;
            // Qt paints an opaque view before the views under it: when they paint after this
            // one painted its frame over the backdrop, paint it all again.
            if (paintedOverBackdrop) {
                paintedOverBackdrop = false;
                update();
            }
        }
    }
    return View::eventFilter(watchedObject, event);
}

bool AnimationView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        dropBackdrop();
        if (ticking) retime();  // perhaps in another window now
    }
    return View::event(event);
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
