/*
 * Provides the white label factory shared by the cards and the base card cell. The public
 * constructor builds the card at once. A subclass uses the Deferred constructor, which only
 * creates the card and stack views, and then calls buildCard itself once its own fields exist.
 * buildCard makes the row transparent, styles the card, and nests the stack inside it.
 */
#include "Screens/Forecast/Cells/ForecastSectionCell.h"

#include <QHash>
#include <QtGlobal>

#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"

namespace kestrova {

// The cache keeps only fonts that were found. When the app font is missing, each call looks it up
// again and falls back to the system font.
Label* makeLabel(const QString& text, qreal size) {
    auto* label = new Label(text);
    label->setTextColor(Qt::white);
    // Looking a family up asks the font configuration each time, which costs more than the
    // rest of a card's row; a font found once stays found. Main thread only, as labels are.
    static QHash<qreal, QFont> found;
    auto it = found.constFind(size);
    if (it == found.constEnd()) {
        if (std::optional<QFont> font = fontNamed(QString::fromLatin1(kAppFontName), size)) {
            font->setBold(true);
            it = found.insert(size, *font);
        }
    }
    // The iterator is at the end only when the lookup just failed.
    label->setFont(it != found.constEnd() ? *it : systemFont(size));
    label->setAdjustsFontSizeToFitWidth(true);
    // A 16-point label may shrink to 12 points before its text is cut.
    label->setMinimumScaleFactor(0.75);
    return label;
}

ForecastSectionCell::ForecastSectionCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                         QWidget* parent)
    : ForecastSectionCell(Deferred{}, style, reuseIdentifier, parent) {
    buildCard();
}

ForecastSectionCell::ForecastSectionCell(const ArchiveCoder&) : TableViewCell() {
    qFatal("Programmatic cell");
}

// The card and stack exist but are not attached or styled until buildCard runs.
ForecastSectionCell::ForecastSectionCell(Deferred, TableViewCellStyle style, const QString& reuseIdentifier,
                                         QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent), card(new View), stack(new StackView) {}

void ForecastSectionCell::buildCard() {
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setSeparatorColor(QColor());

    card->setBackgroundColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f));
    card->setCornerRadius(18);
    card->setBorderWidth(1);
    card->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.16f));
    // The card goes into the content view, not the cell itself, so it lays out with the row's
    // content.
    contentView()->addSubview(card);

    stack->setAxis(Axis::Vertical);
    stack->setSpacing(10);
    card->addSubview(stack);

    // Both views are added before pinning, since each pins to its own superview.
    card->pinToSuperview(10, 5, 10, 5);
    stack->pinToSuperview(16, 14, 16, 14);
}

}  // namespace kestrova
