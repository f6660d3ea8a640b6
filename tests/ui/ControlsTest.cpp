// Controls: buttons by state and target-action, the picker's columns, the search field.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include "Platform/UI/Button.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/SearchBar.h"
#include "RenderToPng.h"

using namespace kestrova;

namespace {

TEST(Button, TitlesFallBackToTheNormalStateAndTapsSendTouchUpInside) {
    Button button(ButtonType::System);
    button.setTitle("7:00 AM");
    button.setTitle("Pressed", ControlStateHighlighted);
    button.resize(120, 40);
    button.show();
    EXPECT_EQ(button.titleForState(ControlStateNormal), "7:00 AM");
    EXPECT_EQ(button.titleForState(ControlStateSelected), "7:00 AM");
    EXPECT_EQ(button.titleForState(ControlStateHighlighted), "Pressed");
    EXPECT_EQ(button.titleColorForState(ControlStateNormal), button.tintColor());  // system type: the tint

    int taps = 0;
    QObject context;
    button.addTarget(
        ControlEvent::TouchUpInside, [&] { ++taps; }, &context);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.currentTitle(), "Pressed");
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button.titleLabel()->text(), "7:00 AM");

    // Released far away: no tap. Disabled: no tap.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&button, QPoint(300, 300));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 300));
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
    // An action whose context has gone is not run.
    button.setEnabled(true);
    int late = 0;
    {
        QObject gone;
        button.addTarget(
            ControlEvent::TouchUpInside, [&] { ++late; }, &gone);
    }
    button.sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(taps, 2);
}

struct Clock : PickerViewDataSource, PickerViewDelegate {
    QList<std::pair<int, int>> picked;
    int numberOfComponents(PickerView*) override { return 3; }
    int numberOfRowsInComponent(PickerView*, int c) override { return c == 0 ? 12 : c == 1 ? 12 : 2; }
    QString titleForRow(PickerView*, int row, int c) override {
        return c == 0 ? QString::number(row + 1) : c == 1 ? QString::number(row * 5) : (row ? "PM" : "AM");
    }
    void didSelectRow(PickerView*, int row, int c) override { picked.append({row, c}); }
};

TEST(PickerView, RowsAreClampedAndUserMovesAreReported) {
    Clock clock;
    PickerView picker;
    picker.setDataSource(&clock);
    picker.setDelegate(&clock);
    picker.resize(300, 216);
    picker.show();
    picker.reloadAllComponents();
    picker.selectRow(6, 0);
    picker.selectRow(30, 1);  // beyond the end: the last row
    picker.selectRow(1, 2);
    EXPECT_EQ(picker.selectedRowInComponent(0), 6);
    EXPECT_EQ(picker.selectedRowInComponent(1), 11);
    EXPECT_EQ(picker.selectedRowInComponent(2), 1);
    EXPECT_EQ(picker.selectedRowInComponent(5), -1);
    EXPECT_TRUE(clock.picked.isEmpty());  // selectRow tells nobody

    // A click one row below the band in the first column.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(50, 108 + int(PickerView::rowHeight)));
    EXPECT_EQ(picker.selectedRowInComponent(0), 7);
    // A wheel notch up over the middle column.
    QWheelEvent up(QPointF(150, 108), picker.mapToGlobal(QPointF(150, 108)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&picker, &up);
    EXPECT_EQ(picker.selectedRowInComponent(1), 10);
    EXPECT_EQ(clock.picked, (QList<std::pair<int, int>>{{7, 0}, {10, 1}}));
}

TEST(PickerView, KeysMoveTheFocusedColumnAndGoFromColumnToColumn) {
    Clock clock;
    View parent;
    parent.resize(300, 216);
    auto* picker = new PickerView();
    parent.addSubview(picker);
    picker->setFrame(QRectF(0, 0, 300, 216));
    picker->setDataSource(&clock);
    picker->setDelegate(&clock);
    picker->reloadAllComponents();
    picker->selectRow(5, 0);
    parent.show();
    // Left and Right go to the column on that side: in a mirrored picker the first column
    // stands at the right, so there Left goes on to the second.
    struct Case {
        Qt::LayoutDirection direction;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from, to;
    } cases[] = {
        {Qt::LeftToRight, Qt::Key_Right, Qt::NoModifier, 0, 1},
        {Qt::LeftToRight, Qt::Key_Left, Qt::NoModifier, 1, 0},
        {Qt::LeftToRight, Qt::Key_Left, Qt::NoModifier, 0, 0},
        {Qt::LeftToRight, Qt::Key_Right, Qt::NoModifier, 2, 2},
        {Qt::RightToLeft, Qt::Key_Left, Qt::NoModifier, 0, 1},
        {Qt::RightToLeft, Qt::Key_Right, Qt::NoModifier, 1, 0},
        {Qt::RightToLeft, Qt::Key_Tab, Qt::NoModifier, 0, 1},
        {Qt::LeftToRight, Qt::Key_Tab, Qt::NoModifier, 2, 0},  // round again
        {Qt::LeftToRight, Qt::Key_Tab, Qt::ShiftModifier, 0, 2},
        {Qt::LeftToRight, Qt::Key_Backtab, Qt::NoModifier, 1, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        parent.setLayoutDirection(c.direction);
        picker->setFocusedComponent(c.from);
        QTest::keyClick(picker, c.key, c.modifiers);
        EXPECT_EQ(picker->focusedComponent(), c.to);
    }
    // Up and Down move the focused column a row and tell the delegate, as a turn of the wheel.
    picker->setFocusedComponent(0);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->selectedRowInComponent(0), 6);
    picker->setFocusedComponent(2);
    QTest::keyClick(picker, Qt::Key_Up);  // already at the first row
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->selectedRowInComponent(2), 1);
    EXPECT_EQ(clock.picked, (QList<std::pair<int, int>>{{6, 0}, {7, 0}, {6, 0}, {1, 2}}));
    // Other keys are left to the views around it.
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &pageDown);
    EXPECT_FALSE(pageDown.isAccepted());
}

TEST(PickerView, ColumnsMirrorUnlessForcedLeftToRight) {
    Clock clock;
    View parent;
    parent.setLayoutDirection(Qt::RightToLeft);
    auto* picker = new PickerView();
    parent.addSubview(picker);
    picker->setFrame(QRectF(0, 0, 300, 216));
    picker->setDataSource(&clock);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->rectForComponent(0), QRectF(200, 0, 100, 216));
    picker->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    EXPECT_EQ(picker->rectForComponent(0), QRectF(0, 0, 100, 216));
}

struct Typing : SearchBarDelegate {
    QStringList changes;
    int searches = 0;
    void textDidChange(SearchBar*, const QString& text) override { changes.append(text); }
    void searchButtonClicked(SearchBar*) override { ++searches; }
};

TEST(SearchBar, TakesArabicInputAndReportsOnlyTheUsersEdits) {
    Typing typing;
    SearchBar bar;
    bar.setDelegate(&typing);
    bar.resize(390, 56);
    bar.show();
    bar.setText("set by code");
    EXPECT_TRUE(typing.changes.isEmpty());
    bar.setText(QString());
    const QString riyadh = QString::fromUtf8("\u0627\u0644\u0631\u064a\u0627\u0636");
    // Typed on an Arabic keyboard layout: key presses that carry Arabic letters.
    for (QChar ch : riyadh) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(bar.searchTextField(), &press);
    }
    EXPECT_EQ(bar.text(), riyadh);
    ASSERT_EQ(typing.changes.size(), riyadh.size());
    EXPECT_EQ(typing.changes.back(), riyadh);
    // Committed by an input method in one go.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(" جدة"));
    QCoreApplication::sendEvent(bar.searchTextField(), &commit);
    EXPECT_EQ(typing.changes.back(), riyadh + QString::fromUtf8(" جدة"));
    QTest::keyClick(bar.searchTextField(), Qt::Key_Return);
    EXPECT_EQ(typing.searches, 1);
    bar.setDelegate(nullptr);
}

TEST(SearchBar, TypedTextStartsAtTheReadingSideAndHasRoomForArabicMarks) {
    struct Case {
        Qt::LayoutDirection direction;
        int barHeight;
    };
    const QString text = QString::fromUtf8("القاهرة");
    for (const Case c : {Case{Qt::LeftToRight, 44}, Case{Qt::RightToLeft, 44}, Case{Qt::RightToLeft, 56}}) {
        SCOPED_TRACE(::testing::Message() << int(c.direction) << " " << c.barHeight);
        View parent;
        parent.setLayoutDirection(c.direction);
        parent.resize(390, 100);
        auto* bar = new SearchBar();
        parent.addSubview(bar);
        bar->setFrame(QRectF(0, 0, 390, c.barHeight));
        bar->setText(text);
        parent.show();
        uitest::flushLayout();
        QLineEdit* field = bar->searchTextField();
        // Where the text sits on screen, after Qt's own mirroring.
        const Qt::Alignment shown = QStyle::visualAlignment(field->layoutDirection(), field->alignment());
        EXPECT_TRUE(shown & (c.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        // The whole line (ascent and descent of the Arabic font) fits in the field, inside the bar.
        EXPECT_GE(field->height(), QFontMetrics(field->font()).height());
        EXPECT_GE(field->geometry().top(), 0);
        EXPECT_LE(field->geometry().bottom(), c.barHeight);
    }
}

}  // namespace
