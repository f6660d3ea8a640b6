#pragma once

#include <QPointer>
#include <functional>
#include <optional>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/CollectionViewCell.h"
#include "Screens/Forecast/TimeCollectionCellPresentation.h"

namespace kestrova {

class ImageView;
class Label;

// One item of a strip ("Cell"): an hour (time, icon, temperature or a weather text, and
// the minimum and maximum when both are known) or a prayer (time, icon, name), the
// prayer's colours telling passed from upcoming.
class TimeCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit TimeCollectionViewCell(QWidget* parent = nullptr);

    // The item prototype "Cell" of the strip: the five outlets stacked and centred.
    static TimeCollectionViewCell* fromPrototype();

    QPointer<Label> timeLbl;
    QPointer<Label> textLbl;
    QPointer<ImageView> imageView;
    QPointer<Label> additionalText;
    QPointer<Label> weatherTextLbl;

    std::optional<TimeCollectionCellPresentation> presentation;

    void awakeFromNib() override;
    // Fills the item from presentation: colours, visibility and texts all set again.
    void configure();

    // Whether the item shows its time as passed at the moment: a prayer item (also an hour
    // without a temperature) whose time has passed in its zone. What configure() colours by,
    // at Clock::now().
    static bool showsPassed(const TimeCollectionCellPresentation& record, Date now);
};

}  // namespace kestrova
