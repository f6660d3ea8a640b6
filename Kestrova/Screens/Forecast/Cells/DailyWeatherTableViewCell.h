#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "Screens/Forecast/DailyWeatherTableViewCellPresentation.h"

namespace kestrova {

// One detail section on a translucent card: a title, a main block (icon, value with its
// unit, a line of more information) and up to four detail items in two rows of two. It
// shows the day sheet's sections and the forecast screen's air-quality row.
class DailyWeatherTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit DailyWeatherTableViewCell(QWidget* parent = nullptr);
    // The cell as its interface file lays it out, every outlet connected (the nib
    // "DailyWeatherTableViewCell"); awakeFromNib is left to the caller.
    static DailyWeatherTableViewCell* fromNib();

    QPointer<View> mainView;
    QPointer<Label> sectionTitleLabel;
    QPointer<ImageView> titleIcon;
    QPointer<Label> titleLabel;
    QPointer<Label> titleUnitLabel;
    QPointer<Label> titleMoreInfoLabel;
    QPointer<ImageView> subtitleIcon1, subtitleIcon2, subtitleIcon3, subtitleIcon4;
    QPointer<Label> subtitleLabelA1, subtitleLabelA2, subtitleLabelA3, subtitleLabelA4;
    QPointer<Label> subtitleLabelB1, subtitleLabelB2, subtitleLabelB3, subtitleLabelB4;
    std::optional<QList<ImageView*>> detailsIconImageViews;
    std::optional<QList<Label*>> detailsTitles;
    std::optional<QList<Label*>> detailsSubTitles;
    std::optional<DailyWeatherTableViewCellPresentation> presenter;

    void awakeFromNib() override;
    // Draws the presenter; every part it reaches is shown or hidden anew.
    void configure();

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

    // Forgets the item measures kept for all cards; the next layout measures again.
    static void forgetItemMetricsForTesting();

private:
    // The container of a detail item (its icon's superview) and the two row views.
    View* itemContainer(int index) const;
    View* rowView(int row) const;
    View* mainContainer() const;
    // The common text sizes of the items and the height of an item row, for a card width.
    struct ItemMetrics {
        qreal valueSize = 15;
        int valueLines = 1;
        qreal valueHeight = 20;
        qreal captionSize = 12;
        int captionLines = 2;
        qreal captionHeight = 0;
        qreal rowHeight = 56;
    };
    ItemMetrics itemMetrics(qreal cardWidth) const;
    static ItemMetrics itemMetricsFor(qreal cardWidth, const QStringList& valueTexts, const QStringList& captionTexts);
    static QHash<QString, ItemMetrics>& keptItemMetrics();
    static ItemMetrics measureItems(qreal cardWidth, const QStringList& valueTexts, const QStringList& captionTexts);
    void layoutItem(int index, qreal width, const ItemMetrics& metrics);
    static qreal valueBlockHeight(const QFont& font, const QString& text, qreal width, const ItemMetrics& metrics);
};

}  // namespace kestrova
