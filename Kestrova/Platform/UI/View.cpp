/*
 * Implements a view on top of QWidget: frames, anchors, autoresizing, rounded backgrounds and
 * borders, sublayers, opacity, animations and keyboard-modal focus. View::animate sets two
 * file-level globals, a duration and a list of started animations, for the length of its block.
 * setFrame and setAlpha read them and start animations instead of applying values at once, and the
 * completion finishes anything still running. Layout is deferred: setNeedsLayout queues one
 * layoutIfNeeded per view, which applies anchors and then layoutSubviews between the owner's will
 * and did callbacks. A resize runs autoresizing and layout at once. Painting draws the background
 * from cached corner tiles when the geometry allows it, then layers and draw, then the border.
 */
#include "Platform/UI/View.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

namespace {
// Duration of the View::animate block now running, or a negative value outside one.
double g_animationDuration = -1;
// The animations started by the running block, finished before its completion runs.
std::vector<QPointer<QVariantAnimation>>* g_started = nullptr;

// Only animations made inside an animate block are recorded. Outside a block the list is null and
// the animation simply runs.
void track(QVariantAnimation* anim) {
    if (g_started) g_started->push_back(anim);
}

// The origin and size are rounded separately, and a negative size is clamped to zero. For example
// (0.4, 1.6, 10.5, -3) becomes QRect(0, 2, 11, 0).
QRect toRect(const QRectF& r) {
    return QRect(qRound(r.x()), qRound(r.y()), std::max(0, int(std::lround(r.width()))),
                 std::max(0, int(std::lround(r.height()))));
}

// Seconds become whole milliseconds, clamped at zero, and the completion always receives true. A
// null completion schedules nothing.
void runLater(double seconds, std::function<void(bool)> completion) {
    if (!completion) return;
    QTimer::singleShot(std::max(0, int(std::lround(seconds * 1000))), qApp,
                       [completion = std::move(completion)] { completion(true); });
}

// Watches a widget and everything inside it for the next paint event and calls back once
// that paint is over. It listens application-wide: a parent that its children cover is not
// repainted with them.
class PaintProbe : public QObject {
public:
    // The probe is parented to the watched widget, so it is destroyed with that widget and the
    // callback is never called.
    PaintProbe(QWidget* widget, std::function<void()> done)
        : QObject(widget), watched(widget), callback(std::move(done)) {
        qApp->installEventFilter(this);
    }
    ~PaintProbe() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Every path returns false, so the paint event itself always goes on to its widget.
        if (event->type() != QEvent::Paint || fired || !watched) return false;
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || (w != watched && !watched->isAncestorOf(w))) return false;
        // The fired flag and the removal of the filter make the callback run at most once per
        // probe.
        fired = true;
        qApp->removeEventFilter(this);
        // Queued: runs once this paint (and the flush that follows it) is done.
        QPointer<PaintProbe> self(this);
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (!self) return;
                // The callback is moved out before deleteLater so it still runs after the probe is
                // scheduled for deletion.
                const std::function<void()> done = std::move(self->callback);
                self->deleteLater();
                if (done) done();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> watched;
    std::function<void()> callback;
    bool fired = false;
};

// Device pixels per point of what the painter draws now, or 0 when it rotates or shears.
qreal deviceScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    // Anything beyond translation and scaling, or unequal or non-positive axis scales, gives 0. A
    // translated 2x painter gives 2.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || !qFuzzyCompare(t.m11(), t.m22())) return 0;
    return t.m11();
}

bool onDevicePixels(qreal points, qreal scale) {
    // This is true when the points land within a thousandth of a whole device pixel. At scale 2,
    // 7.5 points is 15 pixels (true), and 7.25 points is 14.5 pixels (false).
    const qreal px = points * scale;
    return std::abs(px - std::round(px)) < 1e-3;
}

// The rounded background and border of views, kept as small tiles shared by every view of the
// same radius, colours and scale: a repaint draws the four corners from the tile, stretches
// its straight middle along the edges and fills the inside, instead of filling and stroking
// antialiased curves each time.
struct ChromeKey {
    qreal radius, border, scale;
    QRgb fill, edge;
    friend bool operator==(const ChromeKey&, const ChromeKey&) = default;
};
// All five fields are hashed, matching the defaulted operator== so that equal keys hash equally.
size_t qHash(const ChromeKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.radius, k.border, k.scale, k.fill, k.edge);
}

const QImage& chromeTile(const ChromeKey& key, qreal corner) {
    static QHash<ChromeKey, QImage> tiles;
    auto it = tiles.find(key);
    if (it != tiles.end()) return *it;
    // Clearing the cache drops every tile. A returned reference is therefore used at once and not
    // kept across calls.
    if (tiles.size() > 256) tiles.clear();  // colours animated through many values
    // The tile holds the four corners plus a straight middle 2 points long. With a corner of 8 at
    // scale 2, the tile is 18 points, which is 36 pixels.
    const qreal side = 2 * corner + 2;
    const int pixels = int(std::lround(side * key.scale));
    QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(key.scale);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, side, side);
    // A visible fill gives a filled tile. Otherwise the border is stroked inset by half its width
    // so it stays inside the tile, with the radius reduced by the same half so the curve stays
    // concentric.
    if (qAlpha(key.fill) > 0) {
        QPainterPath shape;
        shape.addRoundedRect(r, key.radius, key.radius);
        p.fillPath(shape, QColor::fromRgba(key.fill));
    } else {
        const qreal half = key.border / 2;
        const qreal rr = std::max<qreal>(0, key.radius - half);
        QPainterPath edge;
        edge.addRoundedRect(r.adjusted(half, half, -half, -half), rr, rr);
        p.strokePath(edge, QPen(QColor::fromRgba(key.edge), key.border));
    }
    p.end();
    return *tiles.insert(key, tile);
}

// Draws a rounded rectangle over the bounds from its tile: filled (border 0) or only its
// border. False when the tile cannot stand in exactly (rotation, pieces off the pixel grid,
// a rectangle too small); the caller paints the path itself then.
bool drawChrome(QPainter& p, const QSizeF& size, qreal radius, const QColor& fill, qreal border,
                const QColor& edge) {
    const qreal scale = deviceScale(p);
    // The radius is clamped to half the shorter side. A 100 by 30 rectangle with radius 20 uses
    // 15.
    radius = std::min(radius, std::min(size.width(), size.height()) / 2);
    if (scale <= 0 || radius <= 0) return false;
    // c is the corner piece size in whole points, covering both the curve and the border. Radius
    // 7.5 with border 1 gives c 8.
    const qreal c = std::ceil(std::max(radius, border));
    const qreal w = size.width(), h = size.height();
    // Each axis needs at least one point of straight edge between its two corners.
    if (w < 2 * c + 1 || h < 2 * c + 1) return false;
    const QPointF origin = p.deviceTransform().map(QPointF(0, 0));
    // The corner size and the rectangle size must fall on whole device pixels. The origin is
    // already in device coordinates, so it is checked at scale 1.
    if (!onDevicePixels(c, scale) || !onDevicePixels(w, scale) || !onDevicePixels(h, scale) ||
        !onDevicePixels(origin.x(), 1) || !onDevicePixels(origin.y(), 1))
        return false;
    // The unused colour and border are zeroed in the key, so filled tiles of one radius and scale
    // are shared whatever border the view has.
    const ChromeKey key{radius, fill.isValid() ? 0 : border, scale, fill.isValid() ? fill.rgba() : 0u,
                        fill.isValid() ? 0u : edge.rgba()};
    const QImage& tile = chromeTile(key, c);
    const qreal t = 2 * c + 2;  // the tile's side in points
    // Maps a target rectangle in points to the same region of the tile in its pixels.
    const auto piece = [&](const QRectF& to, const QRectF& from) {
        p.drawImage(to, tile, QRectF(from.topLeft() * scale, from.size() * scale));
    };
    // The four corners are copied from the tile's matching corners. The offset t - c picks the far
    // corner on each axis.
    piece({0, 0, c, c}, {0, 0, c, c});
    piece({w - c, 0, c, c}, {t - c, 0, c, c});
    piece({0, h - c, c, c}, {0, t - c, c, c});
    piece({w - c, h - c, c, c}, {t - c, t - c, c, c});
    // The straight parts are plain rectangles: filled, or the border's band along each edge.
    // (Stretching the tile along them would cost more than painting the curves.)
    if (fill.isValid()) {
        // The fill is painted as a central column over the full height plus left and right strips
        // between the corners.
        fillRectInBands(p, QRectF(c, 0, w - 2 * c, h), fill);
        fillRectInBands(p, QRectF(0, c, c, h - 2 * c), fill);
        fillRectInBands(p, QRectF(w - c, c, c, h - 2 * c), fill);
    } else {
        // For a border, bands of the border's width run along the top and bottom between the
        // corners, and along the left and right sides.
        p.fillRect(QRectF(c, 0, w - 2 * c, border), edge);
        p.fillRect(QRectF(c, h - border, w - 2 * c, border), edge);
        fillRectInBands(p, QRectF(0, c, border, h - 2 * c), edge);
        fillRectInBands(p, QRectF(w - border, c, border, h - 2 * c), edge);
    }
    return true;
}

// A snapshot laid over a view that fades out: the second half of a cross-dissolve.
class DissolveOverlay : public QWidget {
public:
    // The overlay covers the parent and lets mouse events pass through to the view beneath.
    DissolveOverlay(const QPixmap& snapshot, QWidget* parent) : QWidget(parent), pixmap(snapshot) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }
    // This is the current opacity of the snapshot, where 1 hides the new content completely. The
    // transition animation drives it down to 0.
    qreal level = 1;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(level);
        p.drawPixmap(rect(), pixmap);
    }

private:
    QPixmap pixmap;
};
}  // namespace

View::View(QWidget* parent) : QWidget(parent) {}

View::View(const QRectF& frame, QWidget* parent) : QWidget(parent) { setFrame(frame); }

View::~View() {
    // Before QWidget's destructor: deleting the children moves the focus, and the trap would
    // then be called on a view that is no longer one.
    if (focusTrap) disconnect(focusTrap);
}

QRectF View::frame() const { return QRectF(geometry()); }

void View::setFrame(const QRectF& f) {
    const QRect target = toRect(f);
    // A geometry animation is used only inside a block with a positive duration, on a visible view
    // whose rounded target differs from its current geometry. Hidden views get their frame at
    // once. The animation is tracked so a completion can finish it, and kept in frameAnimation so
    // a direct frame can stop it.
    if (g_animationDuration > 0 && isVisible() && target != geometry()) {
        auto* anim = new QPropertyAnimation(this, "geometry", this);
        anim->setDuration(int(std::lround(g_animationDuration * 1000)));
        anim->setStartValue(geometry());
        anim->setEndValue(target);
        anim->setEasingCurve(QEasingCurve::InOutQuad);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
        track(anim);
        frameAnimation = anim;
        return;
    }
    setFrameWithoutAnimation(f);
}

void View::setFrameWithoutAnimation(const QRectF& f) {
    if (frameAnimation) frameAnimation->stop();  // a direct frame wins over a running move
    const QRect target = toRect(f);
    const QSize old = size();
    setGeometry(target);
    // Qt holds back resize events for widgets that are not shown, so for a hidden view whose size
    // changed, the resize work is done here. Autoresizing is skipped when the old size is invalid.
    if (!testAttribute(Qt::WA_WState_Visible) && old != target.size()) {
        if (old.isValid()) applyAutoresizing(old, target.size());
        updateMask();
        // The pending flag is forced on so layoutIfNeeded lays out now instead of returning early,
        // just as resizeEvent does.
        layoutPending = true;
        layoutIfNeeded();
    }
}

QRectF View::bounds() const { return QRectF(QPointF(0, 0), QSizeF(size())); }

QPointF View::center() const { return frame().center(); }

void View::setCenter(const QPointF& c) {
    QRectF f = frame();
    f.moveCenter(c);
    // This goes through setFrame, so moving the centre animates inside an animate block.
    setFrame(f);
}

void View::setHidden(bool hidden) {
    // It returns early only when the view is already explicitly in the requested state. A view
    // that was never shown or hidden explicitly always goes through setVisible.
    if (isHidden() == hidden && testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    setVisible(!hidden);
    // Stack views and anchored layouts skip hidden views.
    if (View* s = superview()) s->setNeedsLayout();
}

void View::setAnchors(const Anchors& a) {
    anchorSet = a;
    translatesAutoresizingMaskIntoConstraints = a.isEmpty();
    // The superview's applyAnchors places this view, so the superview is the one that lays out
    // again.
    if (View* s = superview()) s->setNeedsLayout();
}

void View::pinToSuperview(qreal leading, qreal top, qreal trailing, qreal bottom) {
    // Width, height and centre anchors already set are kept; only the four edges are replaced.
    Anchors a = anchorSet;
    a.leading = leading;
    a.top = top;
    a.trailing = trailing;
    a.bottom = bottom;
    setAnchors(a);
}

// Returns the tallest top + height + bottom among visible child Views pinned at both top and
// bottom, or -1 when there is none. With top 8, bottom 8 and a child fitting 20, the result is 36.
qreal View::fittingHeight(qreal width) const {
    qreal best = -1;
    for (QWidget* w : subviews()) {
        auto* v = qobject_cast<View*>(w);
        if (!v || v->isHidden() || !v->anchorSet.top || !v->anchorSet.bottom) continue;
        const Anchors& a = v->anchorSet;
        // The child's width is the width anchor, else the given width minus both edge insets, else
        // its current width. For 320 with insets of 16, it is 288.
        const qreal childWidth = a.width                     ? *a.width
                                 : (a.leading && a.trailing) ? width - *a.leading - *a.trailing
                                                             : v->width();
        qreal h = -1;
        if (a.height) {
            h = *a.height;
        } else {
            const QSizeF fit = v->sizeThatFits(QSizeF(childWidth, 0));
            // The measured height is used when the child has a natural height or measures
            // positive. Otherwise the child's own pinned subviews decide its height.
            h = (v->intrinsicContentSize().height() >= 0 || fit.height() > 0) ? fit.height()
                                                                              : v->fittingHeight(childWidth);
        }
        if (h >= 0) best = std::max(best, *a.top + h + *a.bottom);
    }
    return best;
}

void View::applyAnchors() {
    const qreal W = width(), H = height();
    // In right-to-left layout leading maps to the right edge, so left and right swap below.
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    for (QWidget* w : subviews()) {
        auto* v = qobject_cast<View*>(w);
        if (!v || v->anchorSet.isEmpty()) continue;
        const Anchors& a = v->anchorSet;
        const QSizeF natural = v->intrinsicContentSize();
        const QRectF f = v->frame();
        const std::optional<qreal> left = rtl ? a.trailing : a.leading;
        const std::optional<qreal> right = rtl ? a.leading : a.trailing;
        // The order is the explicit size, then both opposite edges, then the intrinsic size, then
        // the current frame. Height follows the same order.
        qreal width = a.width                ? *a.width
                      : (left && right)      ? W - *left - *right
                      : natural.width() >= 0 ? natural.width()
                                             : f.width();
        qreal height = a.height                ? *a.height
                       : (a.top && a.bottom)   ? H - *a.top - *a.bottom
                       : natural.height() >= 0 ? natural.height()
                                               : f.height();
        // Edges closer than the parent's size give a negative size, which is clamped. A width of
        // 20 with insets of 16 on both sides gives 0, not -12.
        width = std::max<qreal>(0, width);
        height = std::max<qreal>(0, height);
        qreal x = f.x(), y = f.y();
        // The left edge wins, then the right edge, then the centre offset, which is mirrored in
        // right-to-left layout. With W 320, right 16 and width 100, x is 204.
        if (left)
            x = *left;
        else if (right)
            x = W - *right - width;
        else if (a.centerX)
            x = W / 2 + (rtl ? -*a.centerX : *a.centerX) - width / 2;
        if (a.top)
            y = *a.top;
        else if (a.bottom)
            y = H - *a.bottom - height;
        else if (a.centerY)
            y = H / 2 + *a.centerY - height / 2;
        // Anchored frames are always applied at once, even inside an animate block.
        v->setFrameWithoutAnimation(QRectF(x, y, width, height));
    }
}

void View::addSubview(QWidget* view) {
    if (!view || view == this) return;
    // The flag is read before reparenting, because setParent hides the widget. A view hidden on
    // purpose stays hidden.
    const bool explicitlyHidden =
        view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->testAttribute(Qt::WA_WState_Hidden);
    if (view->parentWidget() != this) view->setParent(this);
    view->raise();
    if (!explicitlyHidden) view->show();
    if (auto* v = qobject_cast<View*>(view)) v->setNeedsLayout();
}

void View::insertSubview(QWidget* view, int index) {
    addSubview(view);
    const QList<QWidget*> list = subviews();
    // After addSubview the view is topmost. Stacking it under the view at index moves it to that
    // position, and an index out of range leaves it on top.
    if (index >= 0 && index < list.size() - 1 && list[index] != view) view->stackUnder(list[index]);
}

void View::removeFromSuperview() {
    if (!parentWidget()) return;
    // Clearing the parent also hides the widget. The queued deletion below therefore happens only
    // if nothing parents and shows it again first.
    setParent(nullptr);
    // Gone unless it is added somewhere again before the event loop comes back.
    QPointer<View> self(this);
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (self && !self->parentWidget() && !self->isVisible()) delete self.data();
        },
        Qt::QueuedConnection);
}

// Nothing is deleted here. A view that was showing loses its explicit show/hide flag, so
// addSubview shows it again when it is next added.
void View::detachFromSuperview() {
    if (!parentWidget()) return;
    const bool wasHidden = isHidden();
    setParent(nullptr);
    if (!wasHidden) setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

bool View::isHidden() const {
    // Only an explicit hide counts. A widget that has merely never been shown reads as not hidden.
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
}

QList<QWidget*> View::subviews() const {
    QList<QWidget*> out;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out.append(w);
    return out;
}

View* View::superview() const { return qobject_cast<View*>(parentWidget()); }

void View::bringSubviewToFront(QWidget* view) {
    if (view && view->parentWidget() == this) view->raise();
}

void View::setBackgroundColor(const QColor& c) {
    background = c;
    update();
}

void View::setCornerRadius(qreal r) {
    // Negative radii become 0. The mask is recomputed because a clipping view is masked to its
    // rounded path.
    radius = std::max<qreal>(0, r);
    updateMask();
    update();
}

void View::setBorderWidth(qreal w) {
    border = std::max<qreal>(0, w);
    update();
}

void View::setBorderColor(const QColor& c) {
    borderCol = c;
    update();
}

void View::setClipsToBounds(bool clip) {
    clips = clip;
    updateMask();
    update();
}

void View::setAlpha(qreal a) {
    a = std::clamp<qreal>(a, 0, 1);
    const qreal old = opacity;
    opacity = a;
    // Nearly transparent views, or views with interaction turned off, stop receiving mouse events.
    // This is done even while a fade is still running.
    setAttribute(Qt::WA_TransparentForMouseEvents, a < 0.01 || !interaction);
    // The stored opacity is already the target. When the fade finishes, updateOpacityEffect lands
    // exactly on it.
    if (g_animationDuration > 0 && old != a) {
        fadeAlpha(old, a, g_animationDuration);
        return;
    }
    updateOpacityEffect();
}

void View::fadeAlpha(qreal from, qreal to, double duration) {
    auto* anim = new QVariantAnimation(this);
    anim->setDuration(int(std::lround(duration * 1000)));
    anim->setStartValue(from);
    anim->setEndValue(to);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The effect is made on the first animated value if the view has none.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(v.toReal());
    });
    connect(anim, &QVariantAnimation::finished, this, [this] { updateOpacityEffect(); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    track(anim);
}

void View::updateOpacityEffect() {
    // At full opacity an opacity effect is removed instead of being kept at 1. Any other graphics
    // effect is left in place.
    if (opacity >= 1) {
        if (qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

View* View::viewWithTag(int t) {
    // The search is depth-first, with this view first, and returns the first match in subview
    // order.
    if (viewTag == t) return this;
    for (QWidget* w : subviews())
        if (auto* v = qobject_cast<View*>(w))
            if (View* found = v->viewWithTag(t)) return found;
    return nullptr;
}

void View::setUserInteractionEnabled(bool enabled) {
    interaction = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled || opacity < 0.01);
}

QColor View::tintColor() const {
    // The tint is inherited up the superview chain, falling back to a fixed default colour at the
    // top.
    if (tint.isValid()) return tint;
    if (View* s = superview()) return s->tintColor();
    return QColor(0, 122, 255);
}

void View::setTintColor(const QColor& c) {
    tint = c;
    update();
}

void View::setMaskPath(const QPainterPath& path) {
    // Layouts set the same mask again and again; a new widget mask repaints the whole view.
    if (path == mask) return;
    mask = path;
    updateMask();
    update();
}

// The path is computed from the current bounds, so it does not follow later resizes unless called
// again.
void View::roundCorners(unsigned corners, qreal r) { setMaskPath(roundedRectPath(bounds(), corners, r)); }

void View::updateMask() {
    // Subviews are clipped through the widget mask (whole pixels); the view's own painting
    // is clipped to the exact path so its edge stays smooth.
    if (!mask.isEmpty()) {
        // An explicit mask path takes precedence over clipping to the rounded background.
        setMask(QRegion(mask.toFillPolygon().toPolygon()));
    } else if (clips && radius > 0 && !size().isEmpty()) {
        setMask(QRegion(backgroundPath().toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

void View::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), int(layers.size())); }

void View::insertSublayer(std::shared_ptr<Layer> layer, int index) {
    if (!layer) return;
    // Removing the layer first turns inserting one already present into a move, so the layer is
    // never listed twice.
    layers.removeAll(layer);
    QPointer<View> self(this);
    // The callback holds only a weak pointer, so a layer that outlives the view does not repaint a
    // deleted view.
    layer->setOnChange([self] {
        if (self) self->update();
    });
    // The index is clamped, so a negative or too-large index puts the layer at the front or the
    // end.
    layers.insert(std::clamp<int>(index, 0, int(layers.size())), std::move(layer));
    update();
}

void View::removeSublayer(const std::shared_ptr<Layer>& layer) {
    if (layers.removeAll(layer) > 0) {
        // The change callback is cleared only when the layer was actually one of this view's
        // layers.
        layer->setOnChange({});
        update();
    }
}

void View::setTransform(const QTransform& t) {
    // The transform is applied only while painting, around the view's centre; geometry and hit
    // areas stay the same.
    xform = t;
    update();
}

void View::setSemanticContentAttribute(SemanticContentAttribute a) {
    semantic = a;
    switch (a) {
        case SemanticContentAttribute::ForceLeftToRight:
            setLayoutDirection(Qt::LeftToRight);
            break;
        case SemanticContentAttribute::ForceRightToLeft:
            setLayoutDirection(Qt::RightToLeft);
            break;
        case SemanticContentAttribute::Unspecified:
            // Unspecified lets the view inherit its parent's direction again.
            unsetLayoutDirection();
            break;
    }
    setNeedsLayout();
}

LayoutDirection View::effectiveUserInterfaceLayoutDirection() const {
    return layoutDirection() == Qt::RightToLeft ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight;
}

void View::setNeedsLayout() {
    // Many calls before the event loop comes back produce one queued layout. The weak pointer
    // skips views deleted meanwhile.
    if (layoutPending) return;
    layoutPending = true;
    QPointer<View> self(this);
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (self) self->layoutIfNeeded();
        },
        Qt::QueuedConnection);
}

void View::layoutIfNeeded() {
    if (!layoutPending) return;
    // The flag is cleared before the callbacks, so a setNeedsLayout during layout schedules
    // another pass instead of being lost.
    layoutPending = false;
    if (owner) owner->viewWillLayoutSubviews();
    applyAnchors();
    layoutSubviews();
    if (owner) owner->viewDidLayoutSubviews();
}

QSizeF View::sizeThatFits(const QSizeF& size) const {
    const QSizeF natural = intrinsicContentSize();
    // A negative component of the intrinsic size means the view has no natural size on that axis,
    // so the proposed size is kept.
    return QSizeF(natural.width() >= 0 ? natural.width() : size.width(),
                  natural.height() >= 0 ? natural.height() : size.height());
}

void View::sizeToFit() {
    // The current size is proposed. By default this gives the intrinsic size where one exists and
    // keeps the rest.
    const QSizeF s = sizeThatFits(bounds().size());
    setFrame(QRectF(frame().topLeft(), s));
}

void View::addGestureRecognizer(GestureRecognizer* recognizer) {
    if (!recognizer) return;
    // The recognizer becomes a child of the view, so it is deleted with it.
    recognizer->setParent(this);
    recognizer->attachTo(this);
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    // Only a recognizer attached to this view is detached, and it is deleted later rather than at
    // once.
    if (!recognizer || recognizer->view() != this) return;
    recognizer->detach();
    recognizer->deleteLater();
}

QList<GestureRecognizer*> View::gestureRecognizers() const {
    QList<GestureRecognizer*> out;
    for (QObject* o : children())
        if (auto* g = qobject_cast<GestureRecognizer*>(o); g && g->view() == this) out.append(g);
    return out;
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    // The outer globals are saved and restored, so nested blocks each use their own duration and
    // list of animations.
    const double saved = g_animationDuration;
    auto* savedList = g_started;
    auto started = std::make_shared<std::vector<QPointer<QVariantAnimation>>>();
    g_animationDuration = duration;
    g_started = started.get();
    if (animations) animations();
    g_animationDuration = saved;
    g_started = savedList;
    if (!completion) return;
    // The completion sees the final values: whatever is still moving jumps to its end.
    runLater(std::max(0.0, duration), [started, completion = std::move(completion)](bool done) {
        for (auto& a : *started)
            if (a && a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
        completion(done);
    });
}

void View::animate(double duration, double delay, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    // With a positive delay, the animations closure is copied and runs only when the timer fires.
    if (delay <= 0) {
        animate(duration, animations, std::move(completion));
        return;
    }
    QTimer::singleShot(int(std::lround(delay * 1000)), qApp,
                       [duration, animations, completion = std::move(completion)]() mutable {
                           animate(duration, animations, std::move(completion));
                       });
}

void View::transition(View* view, double duration, TransitionOption option,
                      const std::function<void()>& animations, std::function<void(bool)> completion) {
    // Other options, a zero duration or a hidden view apply the changes at once. The completion
    // still waits for the duration.
    if (!view || option != TransitionOption::CrossDissolve || duration <= 0 || !view->isVisible()) {
        if (animations) animations();
        runLater(std::max(0.0, duration), std::move(completion));
        return;
    }
    // The snapshot is taken before the changes, so the overlay shows the old state and fades from
    // 1 to 0 to reveal the new one.
    auto* overlay = new DissolveOverlay(view->grab(), view);
    if (animations) animations();
    // The geometry is set again because the changes may have resized the view.
    overlay->setGeometry(view->rect());
    overlay->show();
    overlay->raise();
    // The animation is parented to the overlay, so deleting the overlay at the end also removes
    // it.
    auto* anim = new QVariantAnimation(overlay);
    anim->setDuration(int(std::lround(duration * 1000)));
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    QObject::connect(anim, &QVariantAnimation::valueChanged, overlay, [overlay](const QVariant& v) {
        overlay->level = v.toReal();
        overlay->update();
    });
    QObject::connect(anim, &QVariantAnimation::finished, overlay, [overlay] { overlay->deleteLater(); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    runLater(duration, std::move(completion));
}

// The value is negative outside an animate block.
double View::currentAnimationDuration() { return g_animationDuration; }

View* View::enclosingView(QWidget* widget) {
    // The search starts with the widget itself and then walks up through its parents.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* v = qobject_cast<View*>(w)) return v;
    return nullptr;
}

void View::afterNextPaint(QWidget* widget, std::function<void()> done) {
    if (!widget || !done) return;
    // The probe owns itself. It deletes itself after calling back, or goes away with the widget if
    // no paint comes.
    new PaintProbe(widget, std::move(done));
}

QPainterPath View::backgroundPath() const {
    QPainterPath p;
    if (radius > 0)
        p.addRoundedRect(bounds(), radius, radius);
    else
        p.addRect(bounds());
    return p;
}

// The paint order is: clip to the mask, apply the transform about the centre, fill the background,
// then draw layers and draw(), then the border on top.
void View::paintEvent(QPaintEvent*) {
    const bool hasBackground = background.isValid() && background.alpha() > 0;
    const bool hasBorder = border > 0 && borderCol.isValid() && borderCol.alpha() > 0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!mask.isEmpty()) p.setClipPath(mask);
    if (!xform.isIdentity()) {
        const QPointF c = bounds().center();
        p.translate(c);
        p.setTransform(xform, true);
        p.translate(-c);
    }
    const QPainterPath shape = backgroundPath();
    // The plain path fill is the fallback whenever the tile cannot be used.
    if (hasBackground && !drawChrome(p, bounds().size(), radius, background, 0, QColor()))
        p.fillPath(shape, background);
    p.save();
    // The clip to the rounded shape covers only layers and draw(). It is restored before the
    // border, so the stroke is not cut.
    if (clips) p.setClipPath(shape, Qt::IntersectClip);
    for (const auto& layer : layers) layer->render(p);
    draw(p, bounds());
    p.restore();
    if (hasBorder && !drawChrome(p, bounds().size(), radius, QColor(), border, borderCol)) {
        const qreal half = border / 2;
        QPainterPath edge;
        // The stroke is inset by half its width so the whole border lies inside the bounds.
        const QRectF r = bounds().adjusted(half, half, -half, -half);
        const qreal rr = std::max<qreal>(0, radius - half);
        if (rr > 0)
            edge.addRoundedRect(r, rr, rr);
        else
            edge.addRect(r);
        p.strokePath(edge, QPen(borderCol, border));
    }
}

void View::draw(QPainter&, const QRectF&) {}

void View::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // There is no valid old size on the first resize, so autoresizing is skipped then.
    if (event->oldSize().isValid()) applyAutoresizing(event->oldSize(), event->size());
    updateMask();
    // Layout is forced to run now, within the resize, rather than queued.
    layoutPending = true;
    layoutIfNeeded();
}

void View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setNeedsLayout();
    // A modal view takes the keys each time it is shown and gives them back when hidden.
    if (keyboardModal) holdKeys();
}

void View::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (keyboardModal) letKeysGo();
}

void View::setKeyboardModal(bool modal) {
    if (keyboardModal == modal) return;
    keyboardModal = modal;
    // While the view is hidden the setting is only stored; showEvent and hideEvent apply it.
    if (!isVisible()) return;
    if (modal)
        holdKeys();
    else
        letKeysGo();
}

void View::holdKeys() {
    QWidget* top = window();
    if (!top || top == this) return;
    QWidget* current = top->focusWidget();
    // Only focus outside this view is remembered for letKeysGo to restore.
    if (current && current != this && !isAncestorOf(current)) focusBeforeModal = current;
    // At most one application-wide focus connection exists at a time.
    if (!focusTrap)
        focusTrap = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { keepFocusInside(now); });
    if (current == this || (current && isAncestorOf(current))) return;
    // The first of its views that Tab would reach, else the overlay itself.
    QWidget* target = this;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            target = w;
            break;
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void View::letKeysGo() {
    // The connection is dropped before the focus is moved back, so the restore does not trigger
    // the trap.
    disconnect(focusTrap);
    focusTrap = {};
    QWidget* top = window();
    QWidget* current = top ? top->focusWidget() : nullptr;
    QPointer<QWidget> before = focusBeforeModal;
    focusBeforeModal = nullptr;
    // Back where it was, unless the focus has gone on somewhere else meanwhile (a screen
    // presented over this one).
    if (before && before->isVisible() && before->isEnabled() &&
        (!current || current == this || isAncestorOf(current)))
        before->setFocus(Qt::OtherFocusReason);
}

void View::keepFocusInside(QWidget* now) {
    if (!now || now == this || isAncestorOf(now) || !isVisible()) return;
    // Only the screen this overlay lies on is behind it; a screen presented over it (an
    // alert) takes the focus as it should.
    QWidget* screen = this;
    while (screen->parentWidget() && !screen->parentWidget()->isWindow()) screen = screen->parentWidget();
    if (screen == this || !screen->isAncestorOf(now)) return;
    // Focus taken by other parts of that screen is recorded as the place to return to, if nothing
    // was recorded yet.
    if (!focusBeforeModal) focusBeforeModal = now;
    QPointer<View> self(this);
    // After the focus change in progress has ended.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible() && self->keyboardModal) self->holdKeys();
        },
        Qt::QueuedConnection);
}

bool View::event(QEvent* event) {
    // A direction change moves anchored leading and trailing positions, so the view lays out
    // again.
    if (event->type() == QEvent::LayoutDirectionChange) setNeedsLayout();
    return QWidget::event(event);
}

void View::applyAutoresizing(const QSize& oldSize, const QSize& newSize) {
    // The size change on one axis is shared among the flexible parts (start margin, size, end
    // margin) in proportion to their current sizes. Going from 300 to 400 with x 50 and width 100,
    // both flexible, gives x 83.3 and width 166.7.
    const auto resizeAxis = [](qreal start, qreal length, qreal oldTotal, qreal newTotal, bool flexStart,
                               bool flexLength, bool flexEnd) {
        const qreal delta = newTotal - oldTotal;
        const qreal end = oldTotal - start - length;
        const qreal sum = (flexStart ? start : 0) + (flexLength ? length : 0) + (flexEnd ? end : 0);
        const int count = int(flexStart) + int(flexLength) + int(flexEnd);
        // With no flexible part, the frame keeps its position and size.
        if (count == 0) return std::pair{start, length};
        // Shares follow the sizes of the flexible parts, evenly when they are all zero.
        const auto share = [&](bool flex, qreal part) {
            if (!flex) return qreal(0);
            // When all flexible parts are zero, the change is split evenly among them.
            return sum > 0 ? delta * part / sum : delta / count;
        };
        return std::pair{start + share(flexStart, start),
                         std::max<qreal>(0, length + share(flexLength, length))};
    };
    for (QWidget* w : subviews()) {
        auto* v = qobject_cast<View*>(w);
        if (!v || v->autoresizing == AutoresizingNone) continue;
        const unsigned m = v->autoresizing;
        const QRectF f = v->frame();
        const auto [x, width] =
            resizeAxis(f.x(), f.width(), oldSize.width(), newSize.width(), m & AutoresizingFlexibleLeftMargin,
                       m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin);
        const auto [y, height] = resizeAxis(f.y(), f.height(), oldSize.height(), newSize.height(),
                                            m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
                                            m & AutoresizingFlexibleBottomMargin);
        // Autoresized frames jump at once, even inside an animate block.
        v->setFrameWithoutAnimation(QRectF(x, y, width, height));
    }
}

}  // namespace kestrova
