/*
 * Shows a spinner and an optional title above a table's rows and tracks two flags: refreshing, and
 * armed, which allows one trigger per pull. beginRefreshing and endRefreshing change the state
 * directly and send no actions. pulledBy, called by the table during a pull, can start a refresh
 * itself and then sends ValueChanged. Every change of refreshing is reported to the attached table
 * through refreshStateChanged, so the table can keep room above its rows.
 */
#include "Platform/UI/RefreshControl.h"

#include "Platform/UI/Font.h"
#include "Platform/UI/TableView.h"

namespace kestrova {

RefreshControl::RefreshControl(QWidget* parent)
    : Control(parent),
      spinner(new ActivityIndicator(ActivityIndicatorStyle::White, this)),
      title(new Label(this)) {
    // The spinner stays visible when stopped, so it already shows while the content is being
    // pulled down.
    spinner->setHidesWhenStopped(false);
    spinner->setHidden(false);
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(QColor(255, 255, 255, 200));
    title->setFont(systemFont(12));
    // Starts at shownHeight (60) tall; layoutSubviews places the spinner and title within whatever
    // size it has.
    resize(320, int(shownHeight));
}

void RefreshControl::setAttributedTitle(const QString& text) {
    title->setText(text);
    setNeedsLayout();
}

void RefreshControl::setTintColor(const QColor& c) {
    View::setTintColor(c);
    spinner->setColor(c);
    title->setTextColor(c);
}

void RefreshControl::beginRefreshing() {
    if (refreshing) return;
    refreshing = true;
    // Disarmed so that a drag still past triggerDistance cannot fire again after endRefreshing; it
    // re-arms only once the content comes back to rest.
    armed = false;
    spinner->startAnimating();
    if (owner) owner->refreshStateChanged();
}

void RefreshControl::endRefreshing() {
    if (!refreshing) return;
    refreshing = false;
    spinner->stopAnimating();
    // Kept shown after stopping, matching the constructor's setup.
    spinner->setHidden(false);
    if (owner) owner->refreshStateChanged();
}

void RefreshControl::pulledBy(qreal distance, bool dragging) {
    // A new pull needs the content back at rest with nothing in progress.
    if (distance <= 0.5 && !dragging && !refreshing) armed = true;
    // For example, a drag at distance 70 (or exactly 64) while armed starts a refresh; at 63
    // nothing happens.
    if (armed && !refreshing && dragging && distance >= triggerDistance) {
        armed = false;
        refreshing = true;
        spinner->startAnimating();
        if (owner) owner->refreshStateChanged();
        sendActions(ControlEvent::ValueChanged);
    }
}

void RefreshControl::layoutSubviews() {
    const bool hasTitle = !title->text().isEmpty();
    const qreal side = 20;
    // With a title, the 20-point spinner sits 8 from the top and the title fills 32 to 52; without
    // one, the spinner is centred vertically.
    spinner->setFrame(QRectF((width() - side) / 2, hasTitle ? 8 : (height() - side) / 2, side, side));
    title->setFrame(hasTitle ? QRectF(0, 32, width(), 20) : QRectF());
}

}  // namespace kestrova
