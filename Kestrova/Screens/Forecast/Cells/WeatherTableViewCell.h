#pragma once

#include <QPointer>
#include <optional>

#include "Platform/UI/TableViewCell.h"
#include "Platform/Foundation/WeakDelegate.h"
#include "Screens/Forecast/Cells/WeatherTableViewCellDelegate.h"
#include "Screens/Forecast/WeatherCellPresentation.h"

namespace kestrova {

class AnimationView;
class ImageView;
class Label;

// The forecast screen's header row ("WeatherCell"): a dark rounded card with the place
// name, the temperature, the day's minimum and maximum, the condition, the observation
// time, the feels-like line, an animated condition icon and a pill with the next prayer
// that asks the screen to scroll to the prayer strip when tapped.
class WeatherTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit WeatherTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                  const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~WeatherTableViewCell() override;

    // The "WeatherCell" prototype: the card and the seven outlets, laid out (before
    // awakeFromNib, which the table sends).
    static WeatherTableViewCell* fromPrototype();

    // Outlets of the prototype; the card is the content view's first subview.
    QPointer<Label> locationNameLbl;
    QPointer<Label> tempLbl;
    QPointer<Label> tempMaxMinLbl;
    QPointer<Label> descriptionLbl;
    QPointer<ImageView> iconImageView;  // holds the animation; its own image stays unset
    QPointer<Label> dateLbl;
    QPointer<Label> feelsTempLbl;

    // The animation now inside iconImageView; none before the first updateView.
    QPointer<AnimationView> weatherIcon;
    // The next-prayer pill, made by the cell itself and placed by awakeFromNib.
    Label* nextPrayerLabel() const { return pill; }

    // Held weakly.
    WeatherTableViewCellDelegate* delegate() const { return delegateHold.get(); }
    void setDelegate(WeatherTableViewCellDelegate* delegate) { delegateHold.set(delegate); }

    std::optional<WeatherCellPresentation> presenttaion;

    void awakeFromNib() override;
    void applyStyle();
    // Shows presenttaion (every field again, so nothing of an earlier record stays).
    void updateView();
    // Replaces the icon animation with the one named by the record's icon.
    void showWeatherAnimation();
    // The pill's tap.
    void nextPrayerTapped();

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

    // The texts of updateView, for one record (pure; the cell shows exactly these).
    static QString placeText(const std::optional<QString>& locationName);
    static QString temperatureText(std::optional<float> value);
    static QString minMaxText(std::optional<float> minimum, std::optional<float> maximum);
    static QString feelsLikeText(std::optional<float> value);

private:
    Label* pill;
    WeakDelegate<WeatherTableViewCellDelegate> delegateHold;
};

}  // namespace kestrova
