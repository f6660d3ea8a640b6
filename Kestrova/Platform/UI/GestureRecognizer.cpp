/*
 * Installs itself as an event filter on one attached view and turns that view's left-button press,
 * move and release into pressed, moved and released calls on the subclass, with the location taken
 * from the global position in the attached view's coordinates. Subclasses move the state through
 * setState, which runs the actions for Began, Changed and Ended. The tap recognizer counts
 * releases inside the view that come within 350 ms of each other and fails on a move beyond 10
 * points. The long press starts a single-shot timer and begins when it fires while the press is
 * still Possible.
 */
#include "Platform/UI/GestureRecognizer.h"

#include <QLineF>
#include <QMouseEvent>
#include <cmath>

#include "Platform/UI/View.h"

namespace kestrova {

GestureRecognizer::GestureRecognizer(Action action, QObject* parent) : QObject(parent) {
    if (action) actions.push_back(std::move(action));
}

QPointF GestureRecognizer::locationInView(const View* v) const {
    // With no attached view, or for the attached view itself, the kept location comes back as it
    // is; any other view gets it mapped from the attached view, rounded to whole points.
    if (!attached || !v || v == attached) return location;
    return QPointF(v->mapFrom(attached.data(), location.toPoint()));
}

void GestureRecognizer::attachTo(View* v) {
    // Detaching first keeps the recognizer filtering a single view and puts the state back to
    // Possible.
    detach();
    attached = v;
    if (v) v->installEventFilter(this);
}

void GestureRecognizer::detach() {
    if (attached) attached->removeEventFilter(this);
    attached = nullptr;
    current = GestureState::Possible;
}

void GestureRecognizer::setState(GestureState s) {
    current = s;
    // Only Began and Ended mark the press as taken; the flag is cleared at each press, so
    // tookOverPress speaks of the current press.
    if (s == GestureState::Began || s == GestureState::Ended) pressRecognized = true;
    if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended) {
        // A copy: an action may add targets or delete the view.
        const auto list = actions;
        QPointer<GestureRecognizer> self(this);
        for (const auto& a : list) {
            // An action that deletes the recognizer nulls the guard, and the loop stops before it
            // touches this object again.
            if (!self) return;
            if (a) a(this);
        }
    }
}

bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    // Events of other objects, and every event while disabled, pass on untouched.
    if (watched != attached || !enabled) return false;
    const auto pointOf = [this](QMouseEvent* me) {
        // Events that came up from a subview carry that subview's coordinates.
        return QPointF(attached->mapFromGlobal(me->globalPosition().toPoint()));
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return false;
            location = pointOf(me);
            pressRecognized = false;
            pressed(location);
            // When sharing, the press is also handed on to the view.
            if (sharesTouchesWithView) return false;
            me->accept();
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (!(me->buttons() & Qt::LeftButton)) return false;
            location = pointOf(me);
            moved(location);
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return false;
            location = pointOf(me);
            released(location);
            return !sharesTouchesWithView;
        }
        default:
            return false;
    }
}

void TapGestureRecognizer::pressed(QPointF at) {
    reset();
    start = at;
    // The count starts over when more than 350 ms have passed since the last counted tap: a second
    // press 400 ms after the first tap begins again from zero.
    if (!sinceLast.isValid() || sinceLast.elapsed() > 350) taps = 0;
}

void TapGestureRecognizer::moved(QPointF at) {
    if (QLineF(start, at).length() > 10) setState(GestureState::Failed);
}

void TapGestureRecognizer::released(QPointF at) {
    // A failed press, or a release outside the view's bounds, drops the taps counted so far.
    if (state() == GestureState::Failed || !view() || !view()->rect().contains(at.toPoint())) {
        taps = 0;
        reset();
        return;
    }
    ++taps;
    sinceLast.restart();
    // A required count below 1 is taken as 1.
    if (taps >= std::max(1, numberOfTapsRequired)) {
        taps = 0;
        setState(GestureState::Ended);
    }
    reset();
}

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action, QObject* parent)
    : GestureRecognizer(std::move(action), parent) {
    hold.setSingleShot(true);
    connect(&hold, &QTimer::timeout, this, [this] {
        // A press that has failed or been released in the meantime does not begin.
        if (state() == GestureState::Possible) setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::pressed(QPointF at) {
    reset();
    start = at;
    // Seconds to milliseconds, rounded: 0.5 gives 500; a negative duration fires at once.
    hold.start(std::max(0, int(std::lround(minimumPressDuration * 1000))));
}

void LongPressGestureRecognizer::moved(QPointF at) {
    if (state() == GestureState::Possible) {
        if (QLineF(start, at).length() > allowableMovement) {
            hold.stop();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        // After Began, every move reports Changed, however far it goes.
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::released(QPointF) {
    hold.stop();
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    reset();
}

}  // namespace kestrova
