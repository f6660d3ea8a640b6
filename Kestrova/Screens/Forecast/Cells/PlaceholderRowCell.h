#pragma once

#include <QPointer>
#include <QString>

#include "Platform/UI/TableViewCell.h"
#include "Screens/Forecast/PresentationRow.h"

namespace kestrova {

class Label;

// Stands for a forecast row whose own cell is not made yet: a translucent rounded card
// with the row's kind and its main text in white, in the interface font.
class PlaceholderRowCell : public TableViewCell {
    Q_OBJECT
public:
    explicit PlaceholderRowCell(QWidget* parent = nullptr);

    void configure(const QString& identifier, const QString& mainText);
    QString shownIdentifier() const;
    QString shownText() const;

    // The text that stands for a row's record, in lines (the header's place name and
    // temperature, a strip's title and items, the cities' names, ...). The header uses the
    // chosen city's name when one is given.
    static QString mainText(const PresentationRow& row, const QString& selectedCityName = QString());

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

private:
    View* card;
    Label* kindLabel;
    // One label a line of the main text: the first larger, the others as details.
    QList<Label*> lineLabels;
    QString text;
};

}  // namespace kestrova
