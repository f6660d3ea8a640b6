#pragma once

#include <QElapsedTimer>
#include <QMarginsF>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include "Platform/UI/View.h"

namespace kestrova {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewWillBeginDragging(ScrollView* scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) {
        Q_UNUSED(scrollView);
        Q_UNUSED(willDecelerate);
    }
};

// A view whose subviews live in a content area larger than the view, moved by the
// content offset. Scrolls with the mouse wheel and by dragging (with a rubber band past
// the edges when bouncing); a drag or a wheel burst counts as one "drag" for the delegate.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);

    void addSubview(QWidget* view) override;  // into the content
    View* contentView() const { return content; }

    QPointF contentOffset() const { return offset; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QSizeF contentSize() const { return contentSz; }
    void setContentSize(const QSizeF& size);
    QMarginsF contentInset() const { return inset; }
    void setContentInset(const QMarginsF& inset);
    // The offsets a resting scroll view may take.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled; }
    void setScrollEnabled(bool enabled) { scrollEnabled = enabled; }
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool isPagingEnabled = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    // Dragging now, by this view or (forwarded) by an enclosing one.
    bool isDragging() const { return dragging || forwardTo; }

    ScrollViewDelegate* delegate() const { return scrollDelegate; }
    void setScrollDelegate(ScrollViewDelegate* delegate) { scrollDelegate = delegate; }

    // Offset that setContentOffset(animated) is moving to (the current one when idle).
    QPointF targetContentOffset() const { return animTarget; }

    // The keys of a desktop scroll view: Up/Down a line, PageUp/PageDown and Space/Shift+Space
    // a page, Home/End the top/bottom. True when the key is one of them and this view scrolls
    // vertically (at an edge the key is still taken); other keys are left to the enclosing view.
    bool scrollForKey(int key, Qt::KeyboardModifiers modifiers);
    // Whether it scrolls up and down now (scrolling on, content taller than the view).
    bool scrollsVerticallyNow() const { return scrollEnabled && scrollsVertically(); }

    // Seconds of an animated scroll; a wheel burst ends after this much quiet.
    static constexpr double scrollAnimationDuration = 0.3;
    static constexpr int wheelQuietMs = 180;
    // Points an arrow key moves.
    static constexpr qreal keyLineStep = 40;
    // Points a page key moves: the visible height.
    qreal keyPageStep() const;

protected:
    // Hooks for tables and collections.
    virtual void contentOffsetChanged() {}
    virtual void didEndDragging() {}
    // Extra room above the content kept while resting (a refresh control showing).
    virtual qreal extraTopInset() const { return 0; }

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void draw(QPainter& painter, const QRectF& rect) override;
    void settle();  // back inside the resting range (and onto a page)
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

private:
    void applyOffset(const QPointF& offset);
    void fitContentView();
    ScrollView* enclosingScrollView() const;
    QPointF rubberBand(const QPointF& wanted) const;
    void beginDrag();
    void endDrag();

    View* content;
    QPointF offset;
    QSizeF contentSz;
    QMarginsF inset;
    bool scrollEnabled = true;
    bool dragging = false;
    bool wheelDragging = false;
    bool pressed = false;
    QPointF pressPos;
    QPointF pressOffset;
    QTimer wheelQuiet;
    QVariantAnimation animation;
    QPointF animTarget;
    ScrollViewDelegate* scrollDelegate = nullptr;
    QPointer<ScrollView> forwardTo;  // the enclosing view that took over this press's drag
    QElapsedTimer indicatorShown;
};

}  // namespace kestrova
