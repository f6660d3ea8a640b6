/*
 * Builds and lays out alerts and action sheets. Each one is a dimmed root view that holds a
 * rounded box with header labels and a scrolling list of buttons, and a sheet also gets a separate
 * box for its Cancel button. addAction and setPreferredAction rebuild every subview once the view
 * is loaded. rebuild pairs each action with its button in buttons, and viewWillLayoutSubviews uses
 * those pairs to place them. Button taps, Esc, Return and taps outside all end in performAction or
 * a plain dismissal, and the acted flag lets only the first of them through. A sheet with a source
 * view, in a window at least compactWidth wide, becomes a popover with an arrow.
 */
#include "Platform/UI/AlertController.h"

#include <QMouseEvent>

#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

namespace kestrova {

namespace {
const QColor kCard(44, 44, 46, 248);
const QColor kSeparator(84, 84, 88, 255);
const QColor kBlue(10, 132, 255);
const QColor kRed(255, 69, 58);
constexpr qreal kAlertButton = 44;
constexpr qreal kSheetButton = 56;
// Room kept free above a sheet or alert that fills the window (where a phone shows its
// status bar) and at the window's sides.
constexpr qreal kTopMargin = 44;
constexpr qreal kMargin = 8;

// Takes presses, so a tap on the box (outside its buttons) is not a tap outside it.
class AlertBox : public View {
public:
    using View::View;

protected:
    // Accepting both events keeps them from reaching AlertRoot, whose release would count as a tap
    // outside.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// The root of the alert: on a press outside the box it reports a tap outside.
class AlertRoot : public View {
public:
    std::function<void()> outside;

protected:
    // Accepting the press makes Qt send the matching release to this widget as well.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (outside) outside();
    }
};
}  // namespace

AlertAction::AlertAction(const QString& title, AlertActionStyle style, Handler handler, QObject* parent)
    : QObject(parent), text(title), actionStyle(style), run(std::move(handler)) {}

AlertController::AlertController(const QString& title, const QString& message, AlertControllerStyle s,
                                 QObject* parent)
    : ViewController(parent), titleText(title), messageText(message), style(s) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

AlertAction* AlertController::addAction(AlertAction* action) {
    // A null action is ignored and gives null back.
    if (!action) return nullptr;
    // As the QObject parent, the alert deletes the action along with itself.
    action->setParent(this);
    list.append(action);
    // Before loadView, rebuild makes every button in one go; after it, each addition rebuilds them
    // all.
    if (isViewLoaded()) rebuild();
    return action;
}

AlertAction* AlertController::addAction(const QString& title, AlertActionStyle s,
                                        AlertAction::Handler handler) {
    return addAction(new AlertAction(title, s, std::move(handler)));
}

QList<AlertAction*> AlertController::actions() const {
    QList<AlertAction*> out;
    // list holds QPointers, so an action deleted elsewhere reads as null and is left out.
    for (const auto& a : list)
        if (a) out.append(a);
    return out;
}

PopoverPresentationController* AlertController::popoverPresentationController() {
    // Alerts get none; a sheet makes its popover controller on the first call and returns that
    // same one afterwards.
    if (style != AlertControllerStyle::ActionSheet) return nullptr;
    if (!popover) popover.emplace();
    return &*popover;
}

bool AlertController::showsAsPopover() const {
    if (style != AlertControllerStyle::ActionSheet || !popover || !popover->sourceView) return false;
    const Window* w = isViewLoaded() ? Window::windowOf(const_cast<AlertController*>(this)->view()) : nullptr;
    // Example: a 599-wide window shows the sheet from the bottom and a 600-wide one shows it as a
    // popover. With no view loaded there is no window, so the answer is false.
    return w && w->width() >= compactWidth;
}

QPointF AlertController::popoverArrowTip() const { return arrowTip; }

View* AlertController::contentBox() const { return box; }

Button* AlertController::buttonForAction(AlertAction* action) const {
    for (const auto& [a, b] : buttons)
        if (a == action) return b;
    return nullptr;
}

void AlertController::performAction(AlertAction* action) {
    // Refused after the first action, and for a null, disabled or foreign action.
    if (acted || !action || !action->isEnabled() || !list.contains(QPointer<AlertAction>(action))) return;
    acted = true;
    QPointer<AlertAction> a(action);
    // The guarded pointer means nothing runs if the action is deleted before the dismissal
    // completes.
    auto run = [a] {
        if (a && a->handler()) a->handler()(a);
    };
    // Nothing presented the alert, so the handler runs at once and nothing is dismissed.
    if (!presentingViewController()) {
        run();
        return;
    }
    dismissViewController(true, run);
}

void AlertController::tapOutside() {
    // An alert ignores taps outside.
    if (style != AlertControllerStyle::ActionSheet) return;
    // When a Cancel action exists, it decides alone: if it is disabled, performAction refuses it
    // and the sheet stays.
    for (AlertAction* a : actions())
        if (a->style() == AlertActionStyle::Cancel) {
            performAction(a);
            return;
        }
    // A sheet without a cancel action still goes away.
    if (!acted && presentingViewController()) {
        // Setting acted stops any button or key from acting on a sheet that is already leaving.
        acted = true;
        dismissViewController(true);
    }
}

void AlertController::setPreferredAction(AlertAction* action) {
    // An action that was never added is ignored; null clears the preferred action.
    if (action && !list.contains(QPointer<AlertAction>(action))) return;
    preferred = action;
    if (isViewLoaded()) rebuild();
}

AlertAction* AlertController::onlyAction() const {
    const QList<AlertAction*> all = actions();
    // A sheet, several actions or one disabled action all give null.
    if (style != AlertControllerStyle::Alert || all.size() != 1 || !all.first()->isEnabled()) return nullptr;
    return all.first();
}

bool AlertController::escapeKeyPressed() {
    if (acted) return true;  // already on its way out
    for (AlertAction* a : actions())
        if (a->style() == AlertActionStyle::Cancel) {
            performAction(a);
            return true;
        }
    // Without Cancel, an alert takes Esc only when it has a single enabled action. With several it
    // returns false and leaves the key unhandled.
    if (style != AlertControllerStyle::ActionSheet) {
        AlertAction* only = onlyAction();
        if (only) performAction(only);
        return only != nullptr;
    }
    // A sheet without Cancel goes as after a tap outside, and Esc counts as handled.
    tapOutside();
    return true;
}

bool AlertController::returnKeyPressed() {
    if (acted) return true;
    if (style != AlertControllerStyle::Alert) return false;
    // A disabled preferred action falls back to the only action, if there is one.
    AlertAction* chosen = preferred && preferred->isEnabled() ? preferred.data() : onlyAction();
    if (chosen) performAction(chosen);
    return chosen != nullptr;
}

void AlertController::loadView() {
    auto* root = new AlertRoot();
    root->outside = [this] { tapOutside(); };
    // The dim is slightly darker behind a sheet (alpha 110) than behind an alert (90).
    root->setBackgroundColor(QColor(0, 0, 0, style == AlertControllerStyle::Alert ? 90 : 110));
    setView(root);
    rebuild();
}

void AlertController::rebuild() {
    View* root = view();
    // deleteLater waits for the event loop, which matters when the rebuild starts inside an event
    // of a widget it replaces.
    if (box) box->deleteLater();
    if (cancelBox) cancelBox->deleteLater();
    // Refilled below in the order of actions(), which the two-button layout relies on.
    buttons.clear();
    box = new AlertBox(root);
    // The separator colour shows only through the 1-point gaps that layout leaves between the
    // header and the buttons.
    box->setBackgroundColor(kSeparator);
    box->setCornerRadius(14);
    box->setClipsToBounds(true);
    root->addSubview(box);
    const bool sheet = style == AlertControllerStyle::ActionSheet;
    if (sheet) {
        cancelBox = new AlertBox(root);
        cancelBox->setBackgroundColor(kCard);
        cancelBox->setCornerRadius(14);
        cancelBox->setClipsToBounds(true);
        root->addSubview(cancelBox);
    }
    // With both texts empty there is no header, and the buttons start at the top of the box.
    if (!titleText.isEmpty() || !messageText.isEmpty()) {
        auto* header = new View(box);
        header->setObjectName("header");
        header->setBackgroundColor(kCard);
        box->addSubview(header);
        auto* t = new Label(titleText, header);
        t->setObjectName("title");
        t->setFont(sheet ? systemFont(13, QFont::DemiBold) : boldSystemFont(17));
        t->setTextColor(sheet ? QColor(235, 235, 245, 153) : QColor(Qt::white));
        t->setTextAlignment(TextAlignment::Center);
        t->setNumberOfLines(0);
        header->addSubview(t);
        auto* m = new Label(messageText, header);
        m->setObjectName("message");
        m->setFont(systemFont(13));
        m->setTextColor(sheet ? QColor(235, 235, 245, 153) : QColor(Qt::white));
        m->setTextAlignment(TextAlignment::Center);
        m->setNumberOfLines(0);
        header->addSubview(m);
    }
    // The buttons scroll below the header when there are more than the window can hold.
    auto* list = new ScrollView(box);
    list->setObjectName("actions");
    list->setBackgroundColor(Qt::transparent);
    list->bounces = false;
    list->showsHorizontalScrollIndicator = false;
    box->addSubview(list);
    for (AlertAction* a : actions()) {
        const bool cancel = a->style() == AlertActionStyle::Cancel;
        // An alert's preferred action is the bold one instead of its Cancel.
        const bool bold = !sheet && preferred ? a == preferred : cancel;
        auto* b = new Button(ButtonType::Custom);
        b->setTitle(a->title());
        b->setTitleColor(a->style() == AlertActionStyle::Destructive ? kRed : kBlue);
        b->titleLabel()->setFont(bold ? systemFont(sheet ? 20 : 17, QFont::DemiBold)
                                      : systemFont(sheet ? 20 : 17));
        b->setBackgroundColor(kCard);
        // A long title (a method's full name) takes a second line and shrinks a little
        // before it is cut short.
        b->setContentEdgeInsets(QMarginsF(12, 0, 12, 0));
        b->titleLabel()->setNumberOfLines(2);
        b->titleLabel()->setLineBreakMode(LineBreakMode::WordWrap);
        b->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        b->titleLabel()->setMinimumScaleFactor(0.7);
        b->setEnabled(a->isEnabled());
        // A deleted action reaches performAction as null, and performAction refuses it.
        QPointer<AlertAction> pa(a);
        b->addTarget(
            ControlEvent::TouchUpInside, [this, pa] { performAction(pa); }, this);
        // A sheet's Cancel button goes in its own box; every other button goes in the scrolling
        // list.
        if (sheet && cancel)
            cancelBox->addSubview(b);
        else
            list->addSubview(b);
        buttons.append({a, b});
    }
    root->setNeedsLayout();
}

void AlertController::viewWillLayoutSubviews() {
    View* root = view();
    // Nothing to place until rebuild has made the box.
    if (!box) return;
    const qreal W = root->width(), H = root->height();
    const bool sheet = style == AlertControllerStyle::ActionSheet;
    const bool pop = showsAsPopover();
    // A popover sheet is 300 wide. A bottom sheet is the window less 16, up to 420, so a 375
    // window gives 359. An alert is 270.
    const qreal boxW = sheet ? (pop ? 300 : std::min<qreal>(W - 16, 420)) : 270;
    const qreal buttonH = sheet ? kSheetButton : kAlertButton;

    qreal y = 0;
    if (View* header = box->findChild<View*>("header", Qt::FindDirectChildrenOnly)) {
        auto* t = header->findChild<Label*>("title");
        auto* m = header->findChild<Label*>("message");
        // The text keeps 16 points clear on each side of the box.
        const qreal textW = boxW - 32;
        // The height comes from fitting the text to textW with no height limit; an empty text
        // takes none.
        const qreal th = t->text().isEmpty() ? 0 : t->sizeThatFits({textW, 0}).height();
        const qreal mh = m->text().isEmpty() ? 0 : m->sizeThatFits({textW, 0}).height();
        qreal hy = sheet ? 14 : 19;
        t->setFrame(QRectF(16, hy, textW, th));
        // The 4-point gap appears only when both texts show.
        hy += th + (th > 0 && mh > 0 ? 4 : 0);
        m->setFrame(QRectF(16, hy, textW, mh));
        hy += mh + (sheet ? 14 : 19);
        header->setFrame(QRectF(0, 0, boxW, hy));
        y = hy;
    }
    QList<Button*> inBox, inCancel;
    for (const auto& [a, b] : buttons) {
        if (!a || !b) continue;
        const bool cancel = a->style() == AlertActionStyle::Cancel;
        if (sheet && cancel) {
            b->setHidden(pop);  // a popover has no cancel button: a tap outside cancels
            inCancel.append(b);
        } else {
            inBox.append(b);
        }
    }
    // The buttons' frames are in the scrolling list below the header.
    const qreal headerH = y;
    // From here y is in the list's coordinates; the 1 leaves a separator line under a header.
    y = headerH > 0 ? 1 : 0;
    // This applies to exactly two alert buttons. If the second action added is Cancel, the swap
    // puts it first, on the leading side.
    if (!sheet && inBox.size() == 2) {
        // Two alert buttons side by side, cancel at the leading side.
        if (!buttons.isEmpty() && buttons[1].first && buttons[1].first->style() == AlertActionStyle::Cancel)
            std::swap(inBox[0], inBox[1]);
        // Example: a 270-wide box gives two 134.5-wide buttons with a 1-point separator between
        // them.
        const qreal half = (boxW - 1) / 2;
        // In right-to-left layouts the first button goes on the right.
        const bool rtl = root->effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
        inBox[rtl ? 1 : 0]->setFrame(QRectF(0, y, half, buttonH));
        inBox[rtl ? 0 : 1]->setFrame(QRectF(half + 1, y, boxW - half - 1, buttonH));
        y += buttonH;
    } else {
        if (!sheet) {
            // Stacked alert buttons keep cancel last.
            std::stable_partition(inBox.begin(), inBox.end(), [this](Button* b) {
                for (const auto& [a, bb] : buttons)
                    if (bb == b) return a && a->style() != AlertActionStyle::Cancel;
                return true;
            });
        }
        bool first = true;
        for (Button* b : inBox) {
            y += first ? 0 : 1;
            first = false;
            b->setFrame(QRectF(0, y, boxW, buttonH));
            y += buttonH;
        }
    }
    // The whole content height, which may be more than fits.
    const qreal listH = inBox.isEmpty() ? 0 : y;
    const qreal cancelH = sheet && !pop && !inCancel.isEmpty() ? buttonH : 0;
    // What the window leaves for the box; more buttons than that scroll, the first in view.
    qreal room = H - 2 * kTopMargin;
    if (sheet && pop) room = H - 2 * kMargin;
    if (sheet && !pop) room = H - kMargin - cancelH - (cancelH > 0 ? kMargin : 0) - kTopMargin;
    // Example: an alert in a 600-high window has room 512. A 100-point header and ten 44-point
    // buttons (list 450) would need 550, so the box is 512 tall and the list scrolls. The box
    // keeps at least the header and one button.
    const qreal boxH = std::max<qreal>(0, std::min(headerH + listH, std::max(room, headerH + buttonH)));
    if (auto* list = box->findChild<ScrollView*>("actions", Qt::FindDirectChildrenOnly)) {
        // The list fills what is left under the header, and its content size lets the rest scroll.
        list->setFrame(QRectF(0, headerH, boxW, std::max<qreal>(0, boxH - headerH)));
        list->setContentSize(QSizeF(boxW, listH));
        list->setHidden(inBox.isEmpty());
    }
    if (!sheet) {
        // An alert is centred; its top never goes above the window's.
        box->setFrame(QRectF((W - boxW) / 2, std::max<qreal>(0, (H - boxH) / 2), boxW, boxH));
        return;
    }
    if (pop) {
        View* src = popover->sourceView;
        // An empty sourceRect means the whole source view.
        const QRectF local = popover->sourceRect.isEmpty() ? src->bounds() : popover->sourceRect;
        // The source rect passes through global coordinates to reach the root's.
        const QPointF topLeft = root->mapFromGlobal(src->mapToGlobal(local.topLeft().toPoint()));
        const QRectF anchor(topLeft, local.size());
        constexpr qreal arrow = 13;
        // The box goes below the source if it fits there or if it would not fit above either;
        // otherwise it goes above.
        const bool below = anchor.bottom() + arrow + boxH <= H - 8 || anchor.top() - arrow - boxH < 8;
        // Centred on the source and kept 8 points from the sides; in a window too narrow for that,
        // the left edge stays at 8.
        const qreal x = std::clamp(anchor.center().x() - boxW / 2, 8.0, std::max(8.0, W - 8 - boxW));
        // Inside the window even when the source sits too close to an edge for the whole box.
        const qreal top = std::clamp(below ? anchor.bottom() + arrow : anchor.top() - arrow - boxH, kMargin,
                                     std::max(kMargin, H - kMargin - boxH));
        box->setFrame(QRectF(x, top, boxW, boxH));
        const QPointF tip(anchor.center().x(), below ? anchor.bottom() : anchor.top());
        arrowTip = root->mapTo(root->window(), tip.toPoint());
        // A popover has no cancel box; a tap outside cancels instead.
        if (cancelBox) cancelBox->setHidden(true);
        // The arrow: a triangle from the box's edge to the tip.
        auto* arrowView = root->findChild<View*>("arrow", Qt::FindDirectChildrenOnly);
        // Made once and reused by later layouts.
        if (!arrowView) {
            arrowView = new View(root);
            arrowView->setObjectName("arrow");
            arrowView->setAttribute(Qt::WA_TransparentForMouseEvents);
            root->addSubview(arrowView);
        }
        // A 26×13 rect centred on the tip's x, under the tip when the box is below the source and
        // over it otherwise.
        const QRectF ar(tip.x() - arrow, below ? tip.y() : tip.y() - arrow, 2 * arrow, arrow);
        arrowView->setFrame(ar);
        QPainterPath tri;
        // Below the source the triangle points up at the tip, and above it points down.
        tri.moveTo(0, below ? arrow : 0);
        tri.lineTo(arrow, below ? 0 : arrow);
        tri.lineTo(2 * arrow, below ? arrow : 0);
        tri.closeSubpath();
        auto shape = std::make_shared<ShapeLayer>();
        shape->setFrame(QRectF(0, 0, 2 * arrow, arrow));
        shape->setPath(tri);
        shape->setFillColor(kCard);
        // Old layers are removed first so repeated layouts do not stack arrows.
        for (const auto& l : arrowView->sublayers()) arrowView->removeSublayer(l);
        arrowView->addSublayer(shape);
        return;
    }
    // A bottom sheet puts its cancel box 8 points above the window's bottom edge and the main box
    // 8 points above that.
    const qreal bottom = H - kMargin;
    const qreal x = (W - boxW) / 2;
    if (cancelBox) {
        cancelBox->setHidden(inCancel.isEmpty());
        cancelBox->setFrame(QRectF(x, bottom - cancelH, boxW, cancelH));
        for (Button* b : inCancel) b->setFrame(QRectF(0, 0, boxW, cancelH));
    }
    // Example: with H 800, cancelH 56 and boxH 300, the cancel box spans 736 to 792 and the main
    // box 428 to 728.
    box->setFrame(QRectF(x, bottom - cancelH - (cancelH > 0 ? 8 : 0) - boxH, boxW, boxH));
    // A sheet with no header and no list buttons has no box to show.
    box->setHidden(boxH <= 0);
}

}  // namespace kestrova
