#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

namespace kestrova {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// A recognizer of mouse (and single-touch) gestures on a view. Presses on subviews that do
// not take them themselves reach the recognizer too. Actions run on the main thread.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(GestureRecognizer*)>;
    explicit GestureRecognizer(Action action = {}, QObject* parent = nullptr);

    void addTarget(Action action) { actions.push_back(std::move(action)); }
    GestureState state() const { return current; }
    View* view() const { return attached; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    // Where the gesture is, in the coordinates of the given view (the recognizer's own when
    // nullptr).
    QPointF locationInView(const View* view) const;

    // Off (the default): the recognizer takes the presses it sees. On: the view gets them
    // too, as the platform's recognizers share touches with their view, so it still
    // scrolls and tells taps; such a view asks tookOverPress() before it takes a release
    // as a tap (the platform cancels a view's touches once a recognizer has recognized).
    bool sharesTouchesWithView = false;
    // Whether the press ending now (or the last one) was recognized as this gesture.
    bool tookOverPress() const { return pressRecognized; }

    // Called by View::addGestureRecognizer / removeGestureRecognizer.
    void attachTo(View* view);
    void detach();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void pressed(QPointF at) = 0;
    virtual void moved(QPointF at) = 0;
    virtual void released(QPointF at) = 0;
    void setState(GestureState state);  // sends the actions for Began/Changed/Ended
    void reset() { current = GestureState::Possible; }
    QPointF location;  // in the attached view's coordinates

private:
    std::vector<Action> actions;
    QPointer<View> attached;
    GestureState current = GestureState::Possible;
    bool enabled = true;
    bool pressRecognized = false;
};

// A single tap: press and release close together on the view.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;

protected:
    void pressed(QPointF at) override;
    void moved(QPointF at) override;
    void released(QPointF at) override;

private:
    QPointF start;
    int taps = 0;
    QElapsedTimer sinceLast;
};

// A press held for minimumPressDuration seconds without moving further than
// allowableMovement: Began once when the duration has passed, Changed on moves, Ended on
// release. A shorter press fails without any action.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action = {}, QObject* parent = nullptr);
    double minimumPressDuration = 0.5;
    qreal allowableMovement = 10;

protected:
    void pressed(QPointF at) override;
    void moved(QPointF at) override;
    void released(QPointF at) override;

private:
    QTimer hold;
    QPointF start;
};

}  // namespace kestrova
