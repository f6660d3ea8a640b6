#pragma once

#include <QMarginsF>

#include "Platform/UI/View.h"

namespace kestrova {

enum class Axis { Horizontal, Vertical };
enum class StackDistribution { Fill, FillEqually, FillProportionally, EqualSpacing, EqualCentering };
enum class StackAlignment { Fill, Leading, Top = Leading, Center, Trailing, Bottom = Trailing };

// Lays its arranged views in a row (following the layout direction) or a column. Under
// the fill distribution a view keeps its fixed length (anchors width/height) or its
// intrinsic length, and the views with neither share what is left. Hidden views take no
// room.
class StackView : public View {
    Q_OBJECT
public:
    explicit StackView(QWidget* parent = nullptr);
    explicit StackView(const QList<View*>& arranged, QWidget* parent = nullptr);

    void addArrangedSubview(View* view);
    void insertArrangedSubview(View* view, int index);
    // Stops arranging the view; it stays a subview (as on the platform).
    void removeArrangedSubview(View* view);
    QList<View*> arrangedSubviews() const;

    Axis axis() const { return direction; }
    void setAxis(Axis axis);
    StackDistribution distribution() const { return dist; }
    void setDistribution(StackDistribution distribution);
    StackAlignment alignment() const { return align; }
    void setAlignment(StackAlignment alignment);
    qreal spacing() const { return gap; }
    void setSpacing(qreal spacing);
    QMarginsF layoutMargins() const { return margins; }
    void setLayoutMargins(const QMarginsF& margins);
    bool isLayoutMarginsRelativeArrangement() const { return useMargins; }
    void setLayoutMarginsRelativeArrangement(bool on);

    void layoutSubviews() override;
    QSizeF intrinsicContentSize() const override;

private:
    qreal fixedLength(View* view, Axis along) const;  // negative: flexible
    QList<View*> visibleArranged() const;

    QList<QPointer<View>> arranged;
    Axis direction = Axis::Horizontal;
    StackDistribution dist = StackDistribution::Fill;
    StackAlignment align = StackAlignment::Fill;
    qreal gap = 0;
    QMarginsF margins;
    bool useMargins = false;
};

}  // namespace kestrova
