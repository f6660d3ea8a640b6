#pragma once

#include <QPointer>
#include <optional>

#include "Platform/UI/TableViewCell.h"
#include "Screens/Forecast/TimeCollectionCellPresentation.h"

namespace kestrova {

class ImageView;
class Label;

// A row for one forecast day ("DailyCell"): the day, the condition image and text, and the
// maximum before the minimum.
class DailyTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit DailyTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // The "DailyCell" prototype: a card with the four outlets, laid out.
    static DailyTableViewCell* fromPrototype();

    QPointer<Label> dayLbl;
    QPointer<Label> weatherMaxMinTempLbl;
    QPointer<Label> weatherTextLbl;
    QPointer<ImageView> weatherImageView;

    std::optional<TimeCollectionCellPresentation> presentation;

    void awakeFromNib() override;
    // Shows presentation; every outlet is set again.
    void configure();

    QSizeF sizeThatFits(const QSizeF& size) const override;

    // "31°/18°": the maximum first.
    static QString maxMinText(std::optional<float> maximum, std::optional<float> minimum);
};

}  // namespace kestrova
