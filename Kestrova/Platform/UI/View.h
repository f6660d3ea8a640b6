#pragma once

#include <QAbstractAnimation>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/Layer.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

class GestureRecognizer;
class ViewController;

// How a view's frame follows its superview's size (set bits add up).
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class SemanticContentAttribute { Unspecified, ForceLeftToRight, ForceRightToLeft };
enum class LayoutDirection { LeftToRight, RightToLeft };

// How image-like content (images, animations) fits the bounds.
enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

enum RectCorner : unsigned {
    RectCornerTopLeft = 1 << 0,
    RectCornerTopRight = 1 << 1,
    RectCornerBottomLeft = 1 << 2,
    RectCornerBottomRight = 1 << 3,
    RectCornerAll = 15,
};

enum class TransitionOption { None, CrossDissolve };

// Simple constraints of a view against its superview, applied in each layout pass of the
// superview before its layoutSubviews: edge distances (leading and trailing follow the
// layout direction), centre offsets (centerX positive towards the trailing side) and fixed
// sizes. A size that neither both edges nor a constant fix is the intrinsic size, else the
// current one. Stack views read width/height as the fixed length of an arranged view.
struct Anchors {
    std::optional<qreal> leading, trailing, top, bottom;
    std::optional<qreal> centerX, centerY;
    std::optional<qreal> width, height;
    bool isEmpty() const {
        return !leading && !trailing && !top && !bottom && !centerX && !centerY && !width && !height;
    }
};

// The base view: a QWidget with the styling of a layer (background, rounded corners,
// border, clipping, alpha, a mask path, sublayers for gradients and shapes) and a
// layoutSubviews pass that runs on every size change and after setNeedsLayout.
// Frames are in the superview's coordinates, never mirrored; only stack views, flow
// layouts and natural alignment follow the layout direction.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    explicit View(const QRectF& frame, QWidget* parent = nullptr);
    ~View() override;

    // Geometry.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    // The frame now, also inside an animation block; a view that is not shown is laid out
    // at once (Qt holds back its resize events until it shows).
    void setFrameWithoutAnimation(const QRectF& frame);
    QRectF bounds() const;  // origin zero, the frame's size
    QPointF center() const;
    void setCenter(const QPointF& center);
    unsigned autoresizingMask() const { return autoresizing; }
    void setAutoresizingMask(unsigned mask) { autoresizing = mask; }
    // Kept for code written against constraint-based layouts; frames are always used here.
    bool translatesAutoresizingMaskIntoConstraints = true;

    Anchors anchors() const { return anchorSet; }
    void setAnchors(const Anchors& anchors);
    // Pins all four edges to the superview with the insets.
    void pinToSuperview(qreal leading = 0, qreal top = 0, qreal trailing = 0, qreal bottom = 0);

    // Tree. Scroll views put added subviews into their content.
    virtual void addSubview(QWidget* view);
    void insertSubview(QWidget* view, int index);
    // Detaches the view; it is deleted when the event loop comes back unless it was added
    // to another view by then (as a removed view goes unless someone keeps it). Follow a
    // view that may be removed with a QPointer.
    void removeFromSuperview();
    // Detaches the view without deleting it: the caller owns it now (to add it elsewhere).
    void detachFromSuperview();
    QList<QWidget*> subviews() const;  // QWidget children in z-order, bottom first
    View* superview() const;
    void bringSubviewToFront(QWidget* view);

    // Styling of the view's own layer.
    QColor backgroundColor() const { return background; }
    void setBackgroundColor(const QColor& color);
    qreal cornerRadius() const { return radius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return border; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return borderCol; }
    void setBorderColor(const QColor& color);
    bool clipsToBounds() const { return clips; }
    void setClipsToBounds(bool clip);
    // Alpha 0...1; changes inside View::animate fade over the animation's duration.
    qreal alpha() const { return opacity; }
    void setAlpha(qreal alpha);
    // Hidden by setHidden(true) (not merely not shown yet).
    bool isHidden() const;
    void setHidden(bool hidden);
    int tag() const { return viewTag; }
    void setTag(int tag) { viewTag = tag; }
    View* viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return interaction; }
    void setUserInteractionEnabled(bool enabled);
    QColor tintColor() const;
    void setTintColor(const QColor& color);
    // An overlay that keeps the keys while it shows: the focus moves into it and is not let
    // go to the screen behind it, keys left unused in it go no further (Window), and when it
    // goes the focus returns to where it was.
    bool isKeyboardModal() const { return keyboardModal; }
    void setKeyboardModal(bool modal);

    // The mask: only the inside of the path (in the view's coordinates) shows. An empty
    // path removes the mask.
    QPainterPath maskPath() const { return mask; }
    void setMaskPath(const QPainterPath& path);
    // Masks the view to a rounded rectangle over its current bounds on the chosen corners.
    void roundCorners(unsigned corners, qreal radius);

    // Sublayers, painted in order above the background, below the subviews.
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, int index);
    void removeSublayer(const std::shared_ptr<Layer>& layer);
    QList<std::shared_ptr<Layer>> sublayers() const { return layers; }

    // A transform of the view's own painting (background, layers, custom paint) about its
    // centre; subviews are not transformed.
    QTransform transform() const { return xform; }
    void setTransform(const QTransform& transform);

    // Direction.
    SemanticContentAttribute semanticContentAttribute() const { return semantic; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute);
    LayoutDirection effectiveUserInterfaceLayoutDirection() const;

    // Called once on a view made from a nib or a prototype (Nib, tables, collections).
    virtual void awakeFromNib() {}

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    void setNeedsDisplay() { update(); }
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    // The natural size; a negative part means "none".
    virtual QSizeF intrinsicContentSize() const { return {-1, -1}; }
    // The height the anchored subviews need at the width: the tallest chain of a subview
    // pinned both top and bottom (its fixed, fitting or own anchored height between the
    // two distances); negative when no subview is pinned so. Self-sizing cells use it.
    qreal fittingHeight(qreal width) const;

    // Gestures.
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    QList<GestureRecognizer*> gestureRecognizers() const;

    // The controller whose view this is, if any.
    ViewController* viewController() const { return owner; }

    // Animations: runs the block now; alpha and frame changes made inside it move from the
    // old to the new value over the duration. The completion runs once, afterwards, from
    // the event loop (with true).
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, double delay, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    // A transition of the whole view: cross-dissolve fades from a snapshot of the view as it
    // was before the block to its new content.
    static void transition(View* view, double duration, TransitionOption option,
                           const std::function<void()>& animations,
                           std::function<void(bool)> completion = {});
    // Whether a View::animate block is running now (and its duration).
    static double currentAnimationDuration();

    // Finds the enclosing View of a widget (the widget itself when it is one).
    static View* enclosingView(QWidget* widget);
    // Calls done once, from the event loop, after the widget's next paint has finished.
    static void afterNextPaint(QWidget* widget, std::function<void()> done);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    // Custom content, painted after the layers, in the view's coordinates (transform applied).
    virtual void draw(QPainter& painter, const QRectF& rect);
    // The shape of the background and the clip (the rounded bounds).
    QPainterPath backgroundPath() const;

private:
    friend class ViewController;
    void applyAutoresizing(const QSize& oldSize, const QSize& newSize);
    void applyAnchors();
    void updateMask();
    void updateOpacityEffect();
    void fadeAlpha(qreal from, qreal to, double duration);
    void holdKeys();
    void letKeysGo();
    void keepFocusInside(QWidget* now);

    unsigned autoresizing = AutoresizingNone;
    QColor background;
    qreal radius = 0;
    qreal border = 0;
    QColor borderCol = Qt::black;
    bool clips = false;
    qreal opacity = 1;
    int viewTag = 0;
    bool interaction = true;
    QColor tint;
    QPainterPath mask;
    QList<std::shared_ptr<Layer>> layers;
    QTransform xform;
    SemanticContentAttribute semantic = SemanticContentAttribute::Unspecified;
    bool layoutPending = false;
    QPointer<ViewController> owner;
    Anchors anchorSet;
    QPointer<QAbstractAnimation> frameAnimation;
    bool keyboardModal = false;
    QPointer<QWidget> focusBeforeModal;
    QMetaObject::Connection focusTrap;
};

}  // namespace kestrova
