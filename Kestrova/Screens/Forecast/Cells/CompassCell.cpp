/*
 * Builds the compass card in the constructor and ties a location manager's heading updates to it.
 * didMoveToWindow is the single switch for heading updates: it runs at construction and on every
 * show and hide event, and it starts updates only while the card is visible and the device reports
 * a heading, otherwise stopping them and writing a status line. A card that requires a location
 * but has no target bearing always stays stopped. Each accepted reading rotates the needle and
 * rewrites the heading label through degreesText.
 */
#include "Screens/Forecast/Cells/CompassCell.h"

#include <QtGlobal>
#include <cmath>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"
#include "Screens/Forecast/Cells/DirectionArrowView.h"

namespace kestrova {

namespace {

// A dial letter: the card's label at 15 points, centred on its place.
Label* dialLetter(const QString& text) {
    Label* label = makeLabel(text, 15);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

// Anchors with centre offsets dx and dy and an optional fixed width and height.
Anchors centredAt(qreal dx, qreal dy, std::optional<qreal> width = std::nullopt,
                  std::optional<qreal> height = std::nullopt) {
    Anchors a;
    a.centerX = dx;
    a.centerY = dy;
    a.width = width;
    a.height = height;
    return a;
}

}  // namespace

CompassCell::CompassCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ForecastSectionCell(Deferred{}, style, reuseIdentifier, parent),
      manager(new CLLocationManager(this)),
      headingLabel(makeLabel(QStringLiteral("—"), 23)),
      needle(new DirectionArrowView),
      statusLabel(makeLabel(QString(), 12)) {
    buildCard();

    stack->addArrangedSubview(makeLabel(L("Compass"), 17));

    dial = new View;
    // Forced left-to-right so E stays on the right and W on the left in every interface direction.
    dial->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    Anchors dialHeight;
    dialHeight.height = 150;
    dial->setAnchors(dialHeight);
    stack->addArrangedSubview(dial);

    struct Point {
        const char* key;
        qreal dx, dy;
    };
    // The letters sit 58 points above and below the centre and 64 to either side.
    for (const Point& p : {Point{"N", 0, -58}, Point{"E", 64, 0}, Point{"S", 0, 58}, Point{"W", -64, 0}}) {
        Label* letter = dialLetter(L(p.key));
        letter->setObjectName(QStringLiteral("dial-") + QString::fromLatin1(p.key));
        dial->addSubview(letter);
        letter->setAnchors(centredAt(p.dx, p.dy));
    }
    // The arrow is 44 by 76; its square view lets it turn to any side uncut.
    needle->arrowSize = QSizeF(44, 76);
    dial->addSubview(needle);
    needle->setAnchors(centredAt(0, 0, 78, 78));

    headingLabel->setTextAlignment(TextAlignment::Center);
    statusLabel->setTextAlignment(TextAlignment::Center);
    statusLabel->setNumberOfLines(2);
    stack->addArrangedSubview(headingLabel);
    stack->addArrangedSubview(statusLabel);

    manager->setDelegate(this);
    // Off screen until it is shown: the status reads so from the start, and the card is
    // measured with its status line.
    didMoveToWindow();
}

// Archive decoding is not supported; this constructor always aborts.
CompassCell::CompassCell(const ArchiveCoder& coder) : ForecastSectionCell(coder) { qFatal("Programmatic view"); }

QString CompassCell::degreesText(double bearing) {
    // NaN and infinities show the dash placeholder.
    if (!std::isfinite(bearing)) return QStringLiteral("—");
    // Rounds, then wraps into 0...359: 359.6 rounds to 360 and wraps to 0. -90.2 rounds to -90 and
    // the sign fix gives 270. -0.4 becomes -0, which is not below 0 and prints as 0.
    const double whole = std::fmod(std::round(bearing), 360.0);
    return QString::number(qint64(whole < 0 ? whole + 360 : whole)) + QStringLiteral("°");
}

void CompassCell::didMoveToWindow() {
    // Checked first, so a card that needs a target bearing never starts headings without one,
    // visible or not.
    if (requiresLocation && !targetBearing) {
        manager->stopUpdatingHeading();
        statusLabel->setText(L("Choose a location to show Qibla"));
    } else if (isVisible() && CLLocationManager::headingAvailable()) {
        statusLabel->setText(QString());
        manager->startUpdatingHeading();
    } else {
        manager->stopUpdatingHeading();
        statusLabel->setText(L("Compass unavailable on this device"));
    }
}

void CompassCell::locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading& reading) {
    // A negative accuracy marks an invalid reading, and the comparison is also false for NaN, so
    // both are dropped.
    if (!(reading.headingAccuracy >= 0)) return;  // negative or not a number
    // A negative true heading falls back to the magnetic heading.
    const double heading = reading.trueHeading >= 0 ? reading.trueHeading : reading.magneticHeading;
    if (!std::isfinite(heading)) return;
    headingLabel->setText(degreesText(targetBearing.value_or(heading)));
    // The needle turns by target minus heading: heading 30 with target 90 turns it 60 degrees.
    // Without a target it turns -30, back to north. The label then shows the bearing, not the
    // heading.
    needle->setTransform(QTransform().rotate(targetBearing.value_or(0) - heading));
}

void CompassCell::showEvent(QShowEvent* event) {
    ForecastSectionCell::showEvent(event);
    didMoveToWindow();
}

void CompassCell::hideEvent(QHideEvent* event) {
    ForecastSectionCell::hideEvent(event);
    didMoveToWindow();
}

}  // namespace kestrova
