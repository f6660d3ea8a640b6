/*
 * Turns mouse and key input into highlight state and control events, and delivers each event to
 * the actions registered for it. Every change to enabled, selected or highlighted goes through
 * stateChanged, and state() combines the three into bits.
 */
#include "Platform/UI/Control.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kestrova {

Control::Control(QWidget* parent) : View(parent) { setFocusPolicy(Qt::TabFocus); }

void Control::addTarget(ControlEvent event, Action action, QObject* context) {
    // hasContext separates a context that was given and has since gone from one that was never
    // given.
    targets.push_back({event, std::move(action), context, context != nullptr});
}

void Control::removeAllTargets() { targets.clear(); }

void Control::sendActions(ControlEvent event) {
    // A copy: an action may add targets or delete this control.
    const auto list = targets;
    QPointer<Control> self(this);
    for (const auto& t : list) {
        if (t.event != event || (t.hasContext && !t.context) || !t.action) continue;
        t.action();
        // Stops as soon as an action has deleted this control.
        if (!self) return;
    }
}

void Control::setEnabled(bool on) {
    // An unchanged value makes no stateChanged call.
    if (enabled == on) return;
    enabled = on;
    stateChanged();
}

void Control::setSelected(bool on) {
    if (selected == on) return;
    selected = on;
    stateChanged();
}

void Control::setHighlighted(bool on) {
    if (highlighted == on) return;
    highlighted = on;
    stateChanged();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted) s |= ControlStateHighlighted;
    if (!enabled) s |= ControlStateDisabled;
    if (selected) s |= ControlStateSelected;
    return s;
}

void Control::mousePressEvent(QMouseEvent* event) {
    if (!enabled || event->button() != Qt::LeftButton) {
        // Ignored presses go on to the parent widget.
        event->ignore();
        return;
    }
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    event->accept();
}

void Control::mouseMoveEvent(QMouseEvent* event) {
    if (!enabled) return;
    // A touch that wanders off by more than a finger's width stops highlighting.
    setHighlighted(rect().adjusted(-30, -30, 30, 30).contains(event->position().toPoint()));
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    if (!enabled || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A release counts as inside only if the touch stayed within the 30-pixel slack.
    const bool inside = highlighted;
    setHighlighted(false);
    if (inside) sendActions(ControlEvent::TouchUpInside);
}

void Control::keyPressEvent(QKeyEvent* event) {
    // Space or Return acts as a full tap, without any highlighting.
    if (enabled && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        sendActions(ControlEvent::TouchUpInside);
        return;
    }
    View::keyPressEvent(event);
}

}  // namespace kestrova
