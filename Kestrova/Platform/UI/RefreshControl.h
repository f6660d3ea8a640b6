#pragma once

#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"

namespace kestrova {

class TableView;

// Pull-to-refresh for a table: a pull of the content past the top by triggerDistance
// starts refreshing and sends the value-changed actions, once per pull; the control stays
// shown above the rows until endRefreshing().
class RefreshControl : public Control {
    Q_OBJECT
public:
    static constexpr qreal triggerDistance = 64;
    static constexpr qreal shownHeight = 60;

    explicit RefreshControl(QWidget* parent = nullptr);

    bool isRefreshing() const { return refreshing; }
    // Shows the control as refreshing without sending actions (as on the platform).
    void beginRefreshing();
    void endRefreshing();
    QString attributedTitle() const { return title->text(); }
    void setAttributedTitle(const QString& text);
    void setTintColor(const QColor& color);

    // Called by the table while the content is pulled.
    void pulledBy(qreal distance, bool dragging);
    void attach(TableView* table) { owner = table; }
    void layoutSubviews() override;

private:
    ActivityIndicator* spinner;
    Label* title;
    QPointer<TableView> owner;
    bool refreshing = false;
    bool armed = true;
};

}  // namespace kestrova
