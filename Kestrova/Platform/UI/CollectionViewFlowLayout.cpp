/*
 * Computes item frames line by line for a collection view and stores them, then answers frame,
 * count and hit queries from them. Counts and frames reflect the last prepare call, not the data
 * source's current answers, so data changes need a new relayout.
 */
#include "Platform/UI/CollectionViewFlowLayout.h"

#include "Platform/UI/CollectionView.h"

namespace kestrova {

void CollectionViewFlowLayout::invalidateLayout() {
    valid = false;
    // Only marks the layout stale and asks the owner for a layout pass; the old frames stay until
    // prepare runs.
    if (owner) owner->setNeedsLayout();
}

int CollectionViewFlowLayout::numberOfItemsInSection(int section) const {
    return section >= 0 && section < frames.size() ? int(frames[section].size()) : 0;
}

QRectF CollectionViewFlowLayout::frameForItem(const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= frames.size() || ip.row < 0 || ip.row >= frames[ip.section].size())
        return {};
    return frames[ip.section][ip.row];
}

QList<IndexPath> CollectionViewFlowLayout::indexPathsInRect(const QRectF& rect) const {
    QList<IndexPath> out;
    for (int s = 0; s < frames.size(); ++s)
        for (int i = 0; i < frames[s].size(); ++i)
            if (frames[s][i].intersects(rect)) out.append({s, i});
    return out;
}

void CollectionViewFlowLayout::prepare(CollectionView* cv) {
    frames.clear();
    // The layout counts as valid even without a collection, and then it has no frames.
    valid = true;
    if (!cv) return;
    CollectionViewDataSource* source = cv->dataSource();
    CollectionViewDelegate* delegate = cv->delegate();
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const qreal W = cv->width(), H = cv->height();
    // Negative counts from the data source count as zero, and so do negative item sizes below.
    const int sections = source ? std::max(0, source->numberOfSectionsInCollectionView(cv)) : 0;

    // Positions along the scrolling axis ("main") and across it ("cross").
    qreal mainPos = 0;
    qreal crossExtent = vertical ? W : H;
    qreal widest = 0;
    for (int s = 0; s < sections; ++s) {
        const QMarginsF in =
            delegate ? delegate->insetForSectionAt(cv, s).value_or(sectionInset) : sectionInset;
        const qreal lineGap =
            delegate ? delegate->minimumLineSpacingForSectionAt(cv, s).value_or(minimumLineSpacing)
                     : minimumLineSpacing;
        const qreal itemGap =
            delegate ? delegate->minimumInteritemSpacingForSectionAt(cv, s).value_or(minimumInteritemSpacing)
                     : minimumInteritemSpacing;
        const qreal crossStart = vertical ? in.left() : in.top();
        const qreal crossEnd = crossExtent - (vertical ? in.right() : in.bottom());
        // Each section starts after its leading inset and ends after its trailing one.
        mainPos += vertical ? in.top() : in.left();

        const int n = std::max(0, source->numberOfItemsInSection(cv, s));
        QList<QSizeF> sizes;
        for (int i = 0; i < n; ++i) {
            const QSizeF sz = delegate ? delegate->sizeForItemAt(cv, {s, i}).value_or(itemSize) : itemSize;
            sizes.append(QSizeF(std::max<qreal>(0, sz.width()), std::max<qreal>(0, sz.height())));
        }
        QList<QRectF> sectionFrames(n);
        int lineStart = 0;
        while (lineStart < n) {
            // Fill one line: at least one item, then as many as fit across.
            qreal cross = crossStart;
            qreal lineDepth = 0;
            int end = lineStart;
            while (end < n) {
                const qreal across = vertical ? sizes[end].width() : sizes[end].height();
                // The first item of a line always goes in, even if it is too wide. For example,
                // with 320 across, 100-wide items and a gap of 10, the items end at 100, 210 and
                // 320, which fit within the 0.01 tolerance; a fourth would end at 430, so it
                // starts a new line.
                if (end > lineStart && cross + itemGap + across > crossEnd + 0.01) break;
                if (end > lineStart) cross += itemGap;
                cross += across;
                lineDepth = std::max(lineDepth, vertical ? sizes[end].height() : sizes[end].width());
                ++end;
            }
            qreal at = crossStart;
            for (int i = lineStart; i < end; ++i) {
                const QSizeF sz = sizes[i];
                const qreal depth = vertical ? sz.height() : sz.width();
                // For example, a 40-deep item in a 60-deep line is placed 10 in.
                const qreal centred = mainPos + (lineDepth - depth) / 2;  // items centred in their line
                sectionFrames[i] = vertical ? QRectF(at, centred, sz.width(), sz.height())
                                            : QRectF(centred, at, sz.width(), sz.height());
                at += (vertical ? sz.width() : sz.height()) + itemGap;
                widest = std::max(widest, vertical ? sectionFrames[i].right() : sectionFrames[i].bottom());
            }
            mainPos += lineDepth;
            lineStart = end;
            // Line spacing goes only between lines, never after the last one.
            if (lineStart < n) mainPos += lineGap;
        }
        mainPos += vertical ? in.bottom() : in.right();
        frames.append(sectionFrames);
    }
    // Across the scroll axis, the content is exactly the view's size.
    content = vertical ? QSizeF(W, mainPos) : QSizeF(mainPos, H);
    Q_UNUSED(widest);

    const bool mirror = flipsHorizontallyInOppositeLayoutDirection &&
                        cv->effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    if (mirror) {
        // For example, at width 320 a frame spanning 0–100 becomes 220–320, so the first item sits
        // at the right.
        const qreal span = std::max(content.width(), W);
        for (auto& list : frames)
            for (QRectF& f : list) f.moveLeft(span - f.right());
    }
}

}  // namespace kestrova
