/*
 * Shows the top weather card: the place name, temperature, minimum and maximum, description, date,
 * a feels-like line, a looping icon animation and a tappable pill naming the next prayer. The
 * constructor creates the pill with no parent; awakeFromNib styles it, adds it to the content view
 * hidden and wires its tap to the delegate. updateView fills every label from presenttaion, shows
 * the pill only when the record has a next prayer, replaces the animation and requests layout.
 * sizeThatFits then picks the row height from whether the pill is hidden, and layoutSubviews keeps
 * the animation sized to its holder.
 */
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

#include <QTextBoundaryFinder>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/AnimationView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Forecast/Cells/CellText.h"

namespace kestrova {

namespace {

// The two heights differ by 38, which is the pill's 28 plus its 10-point bottom margin.
constexpr qreal pillHeight = 28;
constexpr qreal pillBottom = 10;
// Row heights: the card with the pill under the feels-like line, and without it.
constexpr qreal heightWithPill = 290;
constexpr qreal heightWithoutPill = 252;

// "JannaLT-Bold" at the size, or the label's own font when the interface font is missing.
void setInterfaceFont(Label* label, qreal size) {
    // A null outlet is skipped.
    if (!label) return;
    label->setFont(fontNamed(QString::fromLatin1(kAppFontName), size).value_or(label->font()));
}

// User-perceived characters, so that one letter with its marks counts once.
qsizetype graphemeCount(const QString& text) {
    // Each step moves to the next grapheme boundary and gives -1 past the end, so the count is the
    // number of visible characters, e.g. "e" followed by a combining accent counts as 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

// A missing value gives the degree sign alone.
QString degrees(std::optional<float> value) {
    return (value ? roundedText(*value) : QString()) + QStringLiteral("°");
}

}  // namespace

// The pill has no parent until awakeFromNib places it, so the destructor must free it if that
// never happens.
WeatherTableViewCell::WeatherTableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                           QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent), pill(new Label) {}

WeatherTableViewCell::~WeatherTableViewCell() {
    // The pill belongs to the content view once placed; before that it is ours.
    if (!pill->parent()) delete pill;
}

// applyStyle runs after applyAppFont, so its per-label sizes are the ones left in place.
void WeatherTableViewCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    setProperty("isAccessibilityElement", false);
    if (locationNameLbl) locationNameLbl->setProperty("accessibilityTraits", QStringLiteral("header"));

    applyAppFont(contentView());
    applyStyle();

    pill->translatesAutoresizingMaskIntoConstraints = false;
    // Without the interface font, the pill falls back to a 13-point system font rather than its
    // own.
    pill->setFont(fontNamed(QString::fromLatin1(kAppFontName), 14).value_or(systemFont(13)));
    pill->adjustsFontForContentSizeCategory = true;
    pill->setTextColor(Qt::white);
    pill->setTextAlignment(TextAlignment::Center);
    pill->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.14f));
    pill->setCornerRadius(12);
    pill->setClipsToBounds(true);
    pill->setUserInteractionEnabled(true);
    pill->setProperty("accessibilityTraits", QStringLiteral("button"));
    // A long line shrinks a little before it is cut short.
    pill->setAdjustsFontSizeToFitWidth(true);
    pill->setMinimumScaleFactor(0.8);
    // Taps on the pill reach the delegate through nextPrayerTapped.
    pill->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer*) { nextPrayerTapped(); }));
    contentView()->addSubview(pill);
    // The pill spans the card less 24 on each side, sits 10 above the bottom and is 28 high; its
    // top is left free.
    pill->setAnchors(makeAnchors(24, 24, std::nullopt, pillBottom, std::nullopt, pillHeight));
    // Hidden until a record with a next prayer comes.
    pill->setHidden(true);
}

// The content view's first subview is taken as the card; with no subviews, no label is styled
// either. Each label may shrink to its factor, e.g. the 20-point place name down to 15.
void WeatherTableViewCell::applyStyle() {
    const QList<QWidget*> subviews = contentView()->subviews();
    if (subviews.isEmpty()) return;
    if (auto* card = qobject_cast<View*>(subviews.first())) {
        card->setBackgroundColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f));
        card->setCornerRadius(18);
        card->setBorderWidth(1);
        card->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.16f));
    }
    setInterfaceFont(locationNameLbl, 20);
    if (locationNameLbl) {
        locationNameLbl->setTextAlignment(TextAlignment::Center);
        locationNameLbl->setAdjustsFontSizeToFitWidth(true);
        locationNameLbl->setMinimumScaleFactor(0.75);
    }
    setInterfaceFont(tempLbl, 42);
    setInterfaceFont(descriptionLbl, 18);
    if (descriptionLbl) descriptionLbl->setTextAlignment(TextAlignment::Natural);
    setInterfaceFont(feelsTempLbl, 14);
    if (feelsTempLbl) {
        feelsTempLbl->setNumberOfLines(1);
        feelsTempLbl->setAdjustsFontSizeToFitWidth(true);
        feelsTempLbl->setMinimumScaleFactor(0.7);
    }
    setInterfaceFont(dateLbl, 13);
    if (dateLbl) {
        dateLbl->setNumberOfLines(1);
        dateLbl->setAdjustsFontSizeToFitWidth(true);
        dateLbl->setMinimumScaleFactor(0.65);
    }
}

// An empty or one-character name (counted in graphemes) is replaced by the localized "Current
// Place".
QString WeatherTableViewCell::placeText(const std::optional<QString>& locationName) {
    if (!locationName || graphemeCount(*locationName) < 2) return L("Current Place");
    return *locationName;
}

QString WeatherTableViewCell::temperatureText(std::optional<float> value) { return degrees(value); }

// Each side stands alone: an unknown maximum still gives the minimum's text followed by "°/°".
QString WeatherTableViewCell::minMaxText(std::optional<float> minimum, std::optional<float> maximum) {
    return (minimum ? roundedText(*minimum) : QString()) + QStringLiteral("°/") +
           (maximum ? roundedText(*maximum) : QString()) + QStringLiteral("°");
}

// The degrees are kept as a left-to-right run so that the sign stays after the number in a
// right-to-left sentence.
QString WeatherTableViewCell::feelsLikeText(std::optional<float> value) {
    return L("Feels Like:") + QLatin1Char(' ') + leftToRightRun(degrees(value));
}

// With no presentation, an empty record is shown and the pill stays hidden.
void WeatherTableViewCell::updateView() {
    const WeatherCellPresentation record = presenttaion.value_or(WeatherCellPresentation{});
    if (locationNameLbl) locationNameLbl->setText(placeText(record.locationName));
    if (tempLbl) tempLbl->setText(leftToRightRun(temperatureText(record.temp)));
    if (tempMaxMinLbl) tempMaxMinLbl->setText(leftToRightRun(minMaxText(record.tempMin, record.tempMax)));
    if (descriptionLbl) descriptionLbl->setText(record.description.value_or(QString()));
    if (dateLbl) dateLbl->setText(record.date.value_or(QString()));
    if (feelsTempLbl) feelsTempLbl->setText(feelsLikeText(record.feelsTemp));
    pill->setText(record.nextPrayer.value_or(QString()));
    // The pill's visibility changes the row's height through sizeThatFits.
    pill->setHidden(!presenttaion || !record.nextPrayer);
    showWeatherAnimation();
    // The row is shorter without the pill.
    setNeedsLayout();
}

// The previous animation view is taken out of its holder before a new one is made for the record's
// icon name, which is empty when there is no icon.
void WeatherTableViewCell::showWeatherAnimation() {
    if (weatherIcon) weatherIcon->removeFromSuperview();
    weatherIcon.clear();
    const QString name = presenttaion ? presenttaion->icon.value_or(QString()) : QString();
    auto* animation = new AnimationView(name);
    weatherIcon = animation;
    if (!iconImageView) {
        // Nowhere to show it: the view goes with the cell.
        animation->setParent(this);
        animation->hide();
        return;
    }
    animation->setFrame(iconImageView->bounds());
    // The holder may not be laid out yet at the first configuration: follow its size.
    animation->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    animation->setContentMode(ContentMode::ScaleAspectFit);
    animation->setLoopMode(LottieLoopMode::Loop);
    // Plays at 0.6 of its normal speed, looping for as long as it is shown.
    animation->setAnimationSpeed(0.6);
    iconImageView->addSubview(animation);
    animation->play();
}

// With no delegate, or once it is gone, the tap does nothing.
void WeatherTableViewCell::nextPrayerTapped() {
    if (WeatherTableViewCellDelegate* target = delegate()) target->weatherCellDidTapNextPrayer(this);
}

// Only an animation placed in the holder is resized; the hidden fallback one is left alone.
void WeatherTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The holder's size is fixed by its anchors; the animation fills it.
    if (weatherIcon && iconImageView && weatherIcon->parentWidget() == iconImageView)
        weatherIcon->setFrame(iconImageView->bounds());
}

// 252 while the pill is hidden, 290 once it shows.
QSizeF WeatherTableViewCell::sizeThatFits(const QSizeF& size) const {
    return QSizeF(size.width(), pill->isHidden() ? heightWithoutPill : heightWithPill);
}

}  // namespace kestrova
