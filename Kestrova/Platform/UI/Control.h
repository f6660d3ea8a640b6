#pragma once

#include <functional>
#include <vector>

#include "Platform/UI/View.h"

namespace kestrova {

enum class ControlEvent { TouchDown, TouchUpInside, ValueChanged, EditingChanged };

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// A view that sends actions for control events (target-action as std::function).
class Control : public View {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    explicit Control(QWidget* parent = nullptr);

    // The action runs for each event of the kind, in the order added. The context, when
    // given, ends the action's life with its own (a weak hold of the target).
    void addTarget(ControlEvent event, Action action, QObject* context = nullptr);
    void removeAllTargets();
    // Runs the actions of the event now.
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted; }
    void setHighlighted(bool highlighted);
    unsigned state() const;
    // A Cancel that Esc presses: the window sends its touch-up-inside actions when Esc comes
    // while the control shows on the screen on top (an overlay's Cancel, a picker's).
    bool isEscapeKeyEquivalent() const { return escapeKey; }
    void setEscapeKeyEquivalent(bool on) { escapeKey = on; }
    // The same for Return: an overlay's default button (a picker's Select).
    bool isReturnKeyEquivalent() const { return returnKey; }
    void setReturnKeyEquivalent(bool on) { returnKey = on; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void stateChanged() { update(); }

private:
    struct Target {
        ControlEvent event;
        Action action;
        QPointer<QObject> context;
        bool hasContext;
    };
    std::vector<Target> targets;
    bool enabled = true;
    bool selected = false;
    bool highlighted = false;
    bool escapeKey = false;
    bool returnKey = false;
};

}  // namespace kestrova
