#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <functional>

#include "Platform/UI/ViewController.h"

namespace kestrova {

class AlertController;
class Button;
class View;

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

// One button of an alert or action sheet. Its handler runs after the alert has gone.
class AlertAction : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(AlertAction*)>;
    AlertAction(const QString& title, AlertActionStyle style, Handler handler = {},
                QObject* parent = nullptr);

    QString title() const { return text; }
    AlertActionStyle style() const { return actionStyle; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    const Handler& handler() const { return run; }

private:
    QString text;
    AlertActionStyle actionStyle;
    Handler run;
    bool enabled = true;
};

// Where an action sheet points when it shows as a popover (in a wide window).
struct PopoverPresentationController {
    QPointer<View> sourceView;
    QRectF sourceRect;  // in the source view's coordinates; empty: its bounds
};

// An alert (centred box) or action sheet (from the bottom; a popover by its source view in
// a window wider than compactWidth) shown over the window. A tap on an action dismisses the
// alert and then runs that action's handler; a tap outside an action sheet counts as its
// cancel action (an alert ignores it).
class AlertController : public ViewController {
    Q_OBJECT
public:
    static constexpr int compactWidth = 600;

    AlertController(const QString& title, const QString& message, AlertControllerStyle style,
                    QObject* parent = nullptr);
    static AlertController* alertController(const QString& title, const QString& message,
                                            AlertControllerStyle style) {
        return new AlertController(title, message, style);
    }

    QString alertTitle() const { return titleText; }
    QString message() const { return messageText; }
    AlertControllerStyle preferredStyle() const { return style; }

    // The alert owns its actions.
    AlertAction* addAction(AlertAction* action);
    AlertAction* addAction(const QString& title, AlertActionStyle style, AlertAction::Handler handler = {});
    QList<AlertAction*> actions() const;

    // Action sheets only (nullptr for alerts).
    PopoverPresentationController* popoverPresentationController();
    // Whether the sheet shows now as a popover pointing to its source.
    bool showsAsPopover() const;
    // The arrow's tip while shown as a popover, in the window's coordinates.
    QPointF popoverArrowTip() const;

    // The action that Return takes in an alert, shown in bold (one of its actions, or none).
    AlertAction* preferredAction() const { return preferred; }
    void setPreferredAction(AlertAction* action);

    // A tap on the action: dismisses, then runs the handler (once per alert).
    void performAction(AlertAction* action);
    Button* buttonForAction(AlertAction* action) const;
    // The box holding the texts and buttons (window geometry for tests and placement).
    View* contentBox() const;

    void loadView() override;
    void viewWillLayoutSubviews() override;
    // Esc is a tap on the Cancel action; an action sheet without one goes as after a tap
    // outside it; an alert without one takes its only action, as a desktop message box does,
    // and with several waits for a choice.
    bool escapeKeyPressed() override;
    // Return in an alert is a tap on its preferred action, else on its only one.
    bool returnKeyPressed() override;

private:
    void rebuild();
    void tapOutside();
    // The alert's one action when it has only one that can be chosen (nullptr otherwise).
    AlertAction* onlyAction() const;

    QString titleText;
    QString messageText;
    AlertControllerStyle style;
    QList<QPointer<AlertAction>> list;
    QPointer<AlertAction> preferred;
    std::optional<PopoverPresentationController> popover;
    QPointer<View> box;
    QPointer<View> cancelBox;
    QList<QPair<QPointer<AlertAction>, QPointer<Button>>> buttons;
    QPointF arrowTip;
    bool acted = false;
};

}  // namespace kestrova
