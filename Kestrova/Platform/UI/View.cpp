#include "Platform/UI/View.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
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

void track(QVariantAnimation* anim) {
    if (g_started) g_started->push_back(anim);
}

QRect toRect(const QRectF& r) {
    return QRect(qRound(r.x()), qRound(r.y()), std::max(0, int(std::lround(r.width()))),
                 std::max(0, int(std::lround(r.height()))));
}

void runLater(double seconds, std::function<void(bool)> completion) {
    if (!completion) return;
    QTimer::singleShot(std::max(0, int(std::lround(seconds * 1000))), qApp,
                       [completion = std::move(completion)] { completion(true); });
}

// A snapshot laid over a view that fades out: the second half of a cross-dissolve.
class DissolveOverlay : public QWidget {
public:
    DissolveOverlay(const QPixmap& snapshot, QWidget* parent) : QWidget(parent), pixmap(snapshot) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }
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

View::~View() = default;

QRectF View::frame() const { return QRectF(geometry()); }

void View::setFrame(const QRectF& f) {
    const QRect target = toRect(f);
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
    if (!testAttribute(Qt::WA_WState_Visible) && old != target.size()) {
        if (old.isValid()) applyAutoresizing(old, target.size());
        updateMask();
        layoutPending = true;
        layoutIfNeeded();
    }
}

QRectF View::bounds() const { return QRectF(QPointF(0, 0), QSizeF(size())); }

QPointF View::center() const { return frame().center(); }

void View::setCenter(const QPointF& c) {
    QRectF f = frame();
    f.moveCenter(c);
    setFrame(f);
}

void View::setHidden(bool hidden) {
    if (isHidden() == hidden && testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    setVisible(!hidden);
    // Stack views and anchored layouts skip hidden views.
    if (View* s = superview()) s->setNeedsLayout();
}

void View::setAnchors(const Anchors& a) {
    anchorSet = a;
    translatesAutoresizingMaskIntoConstraints = a.isEmpty();
    if (View* s = superview()) s->setNeedsLayout();
}

void View::pinToSuperview(qreal leading, qreal top, qreal trailing, qreal bottom) {
    Anchors a = anchorSet;
    a.leading = leading;
    a.top = top;
    a.trailing = trailing;
    a.bottom = bottom;
    setAnchors(a);
}

qreal View::fittingHeight(qreal width) const {
    qreal best = -1;
    for (QWidget* w : subviews()) {
        auto* v = qobject_cast<View*>(w);
        if (!v || v->isHidden() || !v->anchorSet.top || !v->anchorSet.bottom) continue;
        const Anchors& a = v->anchorSet;
        const qreal childWidth = a.width                     ? *a.width
                                 : (a.leading && a.trailing) ? width - *a.leading - *a.trailing
                                                             : v->width();
        qreal h = -1;
        if (a.height) {
            h = *a.height;
        } else {
            const QSizeF fit = v->sizeThatFits(QSizeF(childWidth, 0));
            h = (v->intrinsicContentSize().height() >= 0 || fit.height() > 0) ? fit.height()
                                                                              : v->fittingHeight(childWidth);
        }
        if (h >= 0) best = std::max(best, *a.top + h + *a.bottom);
    }
    return best;
}

void View::applyAnchors() {
    const qreal W = width(), H = height();
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    for (QWidget* w : subviews()) {
        auto* v = qobject_cast<View*>(w);
        if (!v || v->anchorSet.isEmpty()) continue;
        const Anchors& a = v->anchorSet;
        const QSizeF natural = v->intrinsicContentSize();
        const QRectF f = v->frame();
        const std::optional<qreal> left = rtl ? a.trailing : a.leading;
        const std::optional<qreal> right = rtl ? a.leading : a.trailing;
        qreal width = a.width                ? *a.width
                      : (left && right)      ? W - *left - *right
                      : natural.width() >= 0 ? natural.width()
                                             : f.width();
        qreal height = a.height                ? *a.height
                       : (a.top && a.bottom)   ? H - *a.top - *a.bottom
                       : natural.height() >= 0 ? natural.height()
                                               : f.height();
        width = std::max<qreal>(0, width);
        height = std::max<qreal>(0, height);
        qreal x = f.x(), y = f.y();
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
        v->setFrameWithoutAnimation(QRectF(x, y, width, height));
    }
}

void View::addSubview(QWidget* view) {
    if (!view || view == this) return;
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
    if (index >= 0 && index < list.size() - 1 && list[index] != view) view->stackUnder(list[index]);
}

void View::removeFromSuperview() {
    if (!parentWidget()) return;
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

void View::detachFromSuperview() {
    if (!parentWidget()) return;
    const bool wasHidden = isHidden();
    setParent(nullptr);
    if (!wasHidden) setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

bool View::isHidden() const {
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
    setAttribute(Qt::WA_TransparentForMouseEvents, a < 0.01 || !interaction);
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
    if (tint.isValid()) return tint;
    if (View* s = superview()) return s->tintColor();
    return QColor(0, 122, 255);
}

void View::setTintColor(const QColor& c) {
    tint = c;
    update();
}

void View::setMaskPath(const QPainterPath& path) {
    mask = path;
    updateMask();
    update();
}

void View::roundCorners(unsigned corners, qreal r) { setMaskPath(roundedRectPath(bounds(), corners, r)); }

void View::updateMask() {
    // Subviews are clipped through the widget mask (whole pixels); the view's own painting
    // is clipped to the exact path so its edge stays smooth.
    if (!mask.isEmpty()) {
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
    layers.removeAll(layer);
    QPointer<View> self(this);
    layer->setOnChange([self] {
        if (self) self->update();
    });
    layers.insert(std::clamp<int>(index, 0, int(layers.size())), std::move(layer));
    update();
}

void View::removeSublayer(const std::shared_ptr<Layer>& layer) {
    if (layers.removeAll(layer) > 0) {
        layer->setOnChange({});
        update();
    }
}

void View::setTransform(const QTransform& t) {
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
            unsetLayoutDirection();
            break;
    }
    setNeedsLayout();
}

LayoutDirection View::effectiveUserInterfaceLayoutDirection() const {
    return layoutDirection() == Qt::RightToLeft ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight;
}

void View::setNeedsLayout() {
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
    layoutPending = false;
    if (owner) owner->viewWillLayoutSubviews();
    applyAnchors();
    layoutSubviews();
    if (owner) owner->viewDidLayoutSubviews();
}

QSizeF View::sizeThatFits(const QSizeF& size) const {
    const QSizeF natural = intrinsicContentSize();
    return QSizeF(natural.width() >= 0 ? natural.width() : size.width(),
                  natural.height() >= 0 ? natural.height() : size.height());
}

void View::sizeToFit() {
    const QSizeF s = sizeThatFits(bounds().size());
    setFrame(QRectF(frame().topLeft(), s));
}

void View::addGestureRecognizer(GestureRecognizer* recognizer) {
    if (!recognizer) return;
    recognizer->setParent(this);
    recognizer->attachTo(this);
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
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
    if (!view || option != TransitionOption::CrossDissolve || duration <= 0 || !view->isVisible()) {
        if (animations) animations();
        runLater(std::max(0.0, duration), std::move(completion));
        return;
    }
    auto* overlay = new DissolveOverlay(view->grab(), view);
    if (animations) animations();
    overlay->setGeometry(view->rect());
    overlay->show();
    overlay->raise();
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

double View::currentAnimationDuration() { return g_animationDuration; }

View* View::enclosingView(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* v = qobject_cast<View*>(w)) return v;
    return nullptr;
}

QPainterPath View::backgroundPath() const {
    QPainterPath p;
    if (radius > 0)
        p.addRoundedRect(bounds(), radius, radius);
    else
        p.addRect(bounds());
    return p;
}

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
    if (hasBackground) p.fillPath(shape, background);
    p.save();
    if (clips) p.setClipPath(shape, Qt::IntersectClip);
    for (const auto& layer : layers) layer->render(p);
    draw(p, bounds());
    p.restore();
    if (hasBorder) {
        const qreal half = border / 2;
        QPainterPath edge;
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
    if (event->oldSize().isValid()) applyAutoresizing(event->oldSize(), event->size());
    updateMask();
    layoutPending = true;
    layoutIfNeeded();
}

void View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setNeedsLayout();
}

bool View::event(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) setNeedsLayout();
    return QWidget::event(event);
}

void View::applyAutoresizing(const QSize& oldSize, const QSize& newSize) {
    const auto resizeAxis = [](qreal start, qreal length, qreal oldTotal, qreal newTotal, bool flexStart,
                               bool flexLength, bool flexEnd) {
        const qreal delta = newTotal - oldTotal;
        const qreal end = oldTotal - start - length;
        const qreal sum = (flexStart ? start : 0) + (flexLength ? length : 0) + (flexEnd ? end : 0);
        const int count = int(flexStart) + int(flexLength) + int(flexEnd);
        if (count == 0) return std::pair{start, length};
        // Shares follow the sizes of the flexible parts, evenly when they are all zero.
        const auto share = [&](bool flex, qreal part) {
            if (!flex) return qreal(0);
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
        v->setFrameWithoutAnimation(QRectF(x, y, width, height));
    }
}

}  // namespace kestrova
