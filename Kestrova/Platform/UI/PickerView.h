#pragma once

#include <QList>

#include "Platform/UI/View.h"

namespace kestrova {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView* pickerView) = 0;
    virtual int numberOfRowsInComponent(PickerView* pickerView, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView* pickerView, int row, int component) = 0;
    // After the user moved a column onto a row (not after selectRow).
    virtual void didSelectRow(PickerView* pickerView, int row, int component) {
        Q_UNUSED(pickerView);
        Q_UNUSED(row);
        Q_UNUSED(component);
    }
};

// Columns ("components") of rows with the selected row in a band across the middle. The
// wheel over a column or a click on a row above or below moves that column; columns
// follow the layout direction. Each column is drawn as a wheel: its rows turn away and fade
// toward the top and bottom and nothing is drawn outside the column. With the focus, Up and
// Down move the focused column by a row, Left and Right go to the column on that side and
// Tab / Shift+Tab to the next / previous one.
class PickerView : public View {
    Q_OBJECT
public:
    static constexpr qreal rowHeight = 34;
    // The rows turn away before the edges: a band this high at the top and at the bottom
    // stays clear (controls laid over a picker's edge stay legible there).
    static constexpr qreal edgeClearance = 40;

    explicit PickerView(QWidget* parent = nullptr);

    void setDataSource(PickerViewDataSource* dataSource) { source = dataSource; }
    void setDelegate(PickerViewDelegate* delegate) { pickerDelegate = delegate; }
    PickerViewDataSource* dataSource() const { return source; }
    PickerViewDelegate* delegate() const { return pickerDelegate; }

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return int(rowCounts.size()); }
    int numberOfRowsInComponent(int component) const;
    // Moves the column to the row (clamped); tells the delegate nothing, as on the platform.
    void selectRow(int row, int component, bool animated = false);
    // -1 when the column has no rows.
    int selectedRowInComponent(int component) const;
    QColor textColor() const { return color; }
    void setTextColor(const QColor& color);

    QSizeF intrinsicContentSize() const override { return {-1, 216}; }
    // The column's area in the view (mirrored in a right-to-left layout).
    QRectF rectForComponent(int component) const;
    // The column the keys move (0 when there is none).
    int focusedComponent() const { return focused; }
    void setFocusedComponent(int component);

protected:
    void draw(QPainter& painter, const QRectF& rect) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int componentAt(const QPointF& point) const;
    void userSelect(int row, int component);
    // The wheel's radius, and the row offset (from the selected row) shown at a height.
    qreal wheelRadius() const;
    qreal rowOffsetAt(qreal y) const;
    void drawComponent(QPainter& painter, int component);

    PickerViewDataSource* source = nullptr;
    PickerViewDelegate* pickerDelegate = nullptr;
    QList<int> rowCounts;
    QList<int> selection;
    QColor color = Qt::white;
    QPointF pressAt;
    qreal wheelRest = 0;
    int focused = 0;
};

}  // namespace kestrova
