/*
 * Builds and runs the saved-cities strip row. fromPrototype makes the card, title, add button and
 * a horizontal collection view; awakeFromNib must then run to make the cell the strip's data
 * source and delegate and to attach the long-press recognizer. The optional presentation held in
 * shown is the one source of items, and both setPresentation and a deletion reload the strip from
 * it. Taps, the add button and deletions go out through the weak delegate, and a chosen saved city
 * is also written to user defaults. layoutSubviews places every view in code, moving x for
 * right-to-left, and sizeThatFits returns the matching fixed height.
 */
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"

#include <cmath>

#include "Data/SavedCities.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Fonts.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CityCollectionViewCell.h"
#include "Screens/Logging.h"

namespace kestrova {

namespace {

const QString itemIdentifier = QStringLiteral("Cell");
const QString lastCityKey = QStringLiteral("LastChoosenCity");

constexpr qreal cardInsetX = 12;
constexpr qreal cardInsetY = 6;
constexpr qreal padding = 12;
constexpr qreal headingHeight = 32;
constexpr qreal headingGap = 6;
constexpr qreal stripHeight = 120;
// The items' pills are inset in the items, so the strip reaches that much past the padding.
constexpr qreal stripOutset = 4;
// A stored name longer than any place name is cut before it reaches a label.
constexpr qsizetype longestName = 80;

// Moves a frame for a right-to-left interface by measuring its x from the container's right edge:
// a 32-wide rect at x 8 in a 300-wide card lands at x 300 - 40 = 260. Left-to-right frames pass
// through unchanged.
QRectF leading(const QRectF& rect, qreal containerWidth, bool rightToLeft) {
    if (!rightToLeft) return rect;
    return QRectF(containerWidth - rect.right(), rect.y(), rect.width(), rect.height());
}

}  // namespace

// Creates a row with no subviews; fromPrototype adds them and fills the outlets.
CitiesTableViewCell::CitiesTableViewCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent) {}

CitiesTableViewCell* CitiesTableViewCell::fromPrototype() {
    auto* cell = new CitiesTableViewCell;
    cell->setReuseIdentifier(QStringLiteral("CitiesCell"));
    auto* background = new View;
    background->setBackgroundColor(QColor(255, 255, 255, 30));
    background->setBorderWidth(1);
    background->setBorderColor(QColor(255, 255, 255, 46));
    background->setCornerRadius(16);
    cell->contentView()->addSubview(background);
    cell->card = background;

    auto* title = new Label(L("Cities"));
    title->setFont(appFont(16));
    title->setTextColor(Qt::white);
    title->setTextAlignment(TextAlignment::Natural);
    background->addSubview(title);
    cell->titleLabel = title;

    auto* add = new Button(ButtonType::Custom);
    add->setTitle(QStringLiteral("+"));
    add->setTitleColor(Qt::white);
    add->titleLabel()->setFont(appFont(20));
    add->setBorderWidth(1.5);
    add->setBorderColor(Qt::white);
    add->setCornerRadius(headingHeight / 2);
    add->setAccessibilityLabel(L("Add City"));
    background->addSubview(add);
    // The action captures a QPointer instead of the raw cell, so a tap that arrives after the cell
    // is gone does nothing.
    QPointer<CitiesTableViewCell> self(cell);
    add->addTarget(
        ControlEvent::TouchUpInside,
        [self] {
            if (self) self->addCityAction();
        },
        cell);
    cell->addButton = add;

    auto* strip = new CollectionView;
    strip->setBackgroundColor(Qt::transparent);
    strip->collectionViewLayout()->scrollDirection = ScrollDirection::Horizontal;
    strip->collectionViewLayout()->sectionInset = QMarginsF();
    strip->showsHorizontalScrollIndicator = false;
    strip->alwaysBounceHorizontal = true;
    // cellForItemAt dequeues under this identifier and expects a CityCollectionViewCell from this
    // factory.
    strip->registerPrototype(itemIdentifier, [] { return CityCollectionViewCell::fromPrototype(); });
    background->addSubview(strip);
    cell->collectionView = strip;
    return cell;
}

// The background and selection style are always set. Without a strip outlet the row stays inert:
// it gets no data source, no delegate and no long press.
void CitiesTableViewCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The prototype's labels are made in the interface font already (appFont).
    if (!collectionView) return;
    collectionView->setDataSource(this);
    collectionView->setDelegate(this);
    auto* recognizer = new LongPressGestureRecognizer(
        [this](GestureRecognizer* g) { handleLongPressWithGestureRecognizer(g); }, this);
    recognizer->minimumPressDuration = minimumPressDuration;
    // The strip keeps scrolling and telling taps; a recognized press is no tap.
    recognizer->sharesTouchesWithView = true;
    collectionView->addGestureRecognizer(recognizer);
    longPressRecognizer = recognizer;
}

void CitiesTableViewCell::setPresentation(
    const std::optional<CitiesTableViewCellPresentation>& presentation) {
    shown = presentation;
    reloadStrip();
}

void CitiesTableViewCell::reloadStrip() {
    if (collectionView) collectionView->reloadData();
}

void CitiesTableViewCell::addCityAction() {
    if (CitiesCellDelegate* d = delegate()) d->citiesCellDidTapAdd(this);
}

void CitiesTableViewCell::handleLongPressWithGestureRecognizer(GestureRecognizer* recognizer) {
    // One deletion per press, however long it is held.
    if (!recognizer || recognizer->state() != GestureState::Began || !collectionView) return;
    // The touch location plus the strip's content offset is the point handed to the item lookup,
    // so a scrolled strip still resolves the item under the finger.
    const QPointF point = recognizer->locationInView(collectionView) + collectionView->contentOffset();
    const std::optional<IndexPath> indexPath = collectionView->indexPathForItemAtPoint(point);
    if (!indexPath) return;
    const int row = indexPath->row;
    qCDebug(lcScreens).noquote().nospace() << "Long press at item: " << row;
    // The current place cannot be deleted.
    if (row == 0) return;
    // Does nothing when no list is shown or the row lies past the end of the shown list.
    if (!shown || !shown->cities || row >= shown->cities->size()) return;
    // The stored list may have changed since the strip was filled (a city chosen in the
    // search): the pressed city leaves the list as stored now, the others all stay.
    QList<QVariantMap> remaining = loadSavedCities();
    const qsizetype stored = indexOfSavedCity(remaining, shown->cities->at(row), row);
    // A result of 0 or less removes nothing. This means index 0, the current place entry, is never
    // removed here.
    if (stored > 0) remaining.removeAt(stored);
    // The shown list becomes the stored list minus the pressed city, so the strip also picks up
    // changes made elsewhere.
    shown->cities = remaining;
    reloadStrip();
    // The QPointer guards the second reload in case the delegate call deletes this cell.
    QPointer<CitiesTableViewCell> self(this);
    if (CitiesCellDelegate* d = delegate()) d->citiesCellDidChangeCities(this, remaining);
    if (self) reloadStrip();
}

int CitiesTableViewCell::numberOfItemsInSection(CollectionView* strip, int section) {
    Q_UNUSED(strip);
    Q_UNUSED(section);
    // Counts the current place entry at row 0 with the cities. With no presentation or no list the
    // count is 0.
    return shown && shown->cities ? int(shown->cities->size()) : 0;
}

CollectionViewCell* CitiesTableViewCell::cellForItemAt(CollectionView* strip, const IndexPath& indexPath) {
    CollectionViewCell* dequeued = strip->dequeueReusableCell(itemIdentifier, indexPath);
    auto* item = qobject_cast<CityCollectionViewCell*>(dequeued);
    // A dequeued item of another class is hidden and scheduled for deletion, and a plain empty
    // item is returned so the strip still gets a cell for the index.
    if (!item) {
        if (dequeued) {
            dequeued->hide();
            dequeued->deleteLater();
        }
        return new CollectionViewCell;
    }
    QString name;
    if (shown && shown->cities && indexPath.row >= 0 && indexPath.row < shown->cities->size()) {
        const QVariant value = shown->cities->at(indexPath.row).value(QStringLiteral("name"));
        // A missing name or a name that is not a string leaves the label empty. Longer names are
        // cut to 80 characters.
        if (value.typeId() == QMetaType::QString) name = value.toString().left(longestName);
    }
    if (item->cityName) item->cityName->setText(name);
    return item;
}

std::optional<QSizeF> CitiesTableViewCell::sizeForItemAt(CollectionView* strip, const IndexPath& indexPath) {
    Q_UNUSED(indexPath);
    const QRectF frame = strip->frame();
    // Every item is half the strip in both directions: a strip 335 by 120 gives items 167.5 by 60,
    // packed with the zero spacings below.
    return QSizeF(frame.width() / 2, frame.height() / 2);
}

std::optional<qreal> CitiesTableViewCell::minimumLineSpacingForSectionAt(CollectionView* strip, int section) {
    Q_UNUSED(strip);
    Q_UNUSED(section);
    return 0;
}

std::optional<qreal> CitiesTableViewCell::minimumInteritemSpacingForSectionAt(CollectionView* strip,
                                                                              int section) {
    Q_UNUSED(strip);
    Q_UNUSED(section);
    return 0;
}

void CitiesTableViewCell::didSelectItemAt(CollectionView* strip, const IndexPath& indexPath) {
    Q_UNUSED(strip);
    const int row = indexPath.row;
    // Row 0 always means the current place and is never stored as the last city.
    if (row == 0) {
        if (CitiesCellDelegate* d = delegate()) d->citiesCellDidSelectCurrentPlace(this);
        return;
    }
    if (row < 0 || !shown || !shown->cities || row >= shown->cities->size()) return;
    const QVariantMap city = shown->cities->at(row);
    if (CitiesCellDelegate* d = delegate()) d->citiesCellDidSelectCity(this, city);
    // Remembered also without a delegate.
    UserDefaults& defaults = UserDefaults::standard();
    // The last chosen city is stored under lastCityKey whether or not a delegate exists.
    defaults.setObject(city, lastCityKey);
    defaults.synchronize();
}

void CitiesTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!card) return;
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    // The card is inset 12 across and 6 down: a 375-wide row gives a 351-wide card. The add button
    // then sits at x 351 - 12 - 32 = 307, or at x 12 in right-to-left. The title is 351 - 24 - 32
    // - 8 = 287 wide.
    const QRectF cardFrame = bounds().adjusted(cardInsetX, cardInsetY, -cardInsetX, -cardInsetY);
    card->setFrame(cardFrame);
    const qreal width = cardFrame.width();
    if (addButton)
        addButton->setFrame(leading(
            QRectF(width - padding - headingHeight, padding, headingHeight, headingHeight), width, rtl));
    if (titleLabel)
        titleLabel->setFrame(leading(
            QRectF(padding, padding, width - 2 * padding - headingHeight - 8, headingHeight), width, rtl));
    if (collectionView) {
        // The strip starts at y 12 + 32 + 6 = 50 and reaches 4 points into the side padding on
        // both sides: at x 8 with width 335 in a 351-wide card.
        const QRectF strip(padding - stripOutset, padding + headingHeight + headingGap,
                           width - 2 * (padding - stripOutset), stripHeight);
        // The layout is invalidated only when the frame really changes, because sizeForItemAt
        // derives item sizes from the strip's frame.
        if (collectionView->frame() != strip) {
            collectionView->setFrame(strip);
            // Items follow the strip's size.
            collectionView->invalidateLayout();
        }
    }
}

QSizeF CitiesTableViewCell::sizeThatFits(const QSizeF& size) const {
    // 12 + 12 + 32 + 6 + 120 + 12 - 4 = 190 points. The card ends 8 points below the strip,
    // matching the strip's outset into the padding.
    return QSizeF(size.width(), std::ceil(2 * cardInsetY + padding + headingHeight + headingGap +
                                          stripHeight + padding - stripOutset));
}

}  // namespace kestrova
