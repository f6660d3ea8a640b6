#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

namespace kestrova {

enum class TableViewCellStyle { Default, Subtitle };
enum class TableViewCellSelectionStyle { None, Default };

// A row of a table: a content view over the whole cell (put subviews there), a reuse
// identifier, and the text labels of the default styles, made when first asked for.
class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    View* contentView() const { return content; }
    QString reuseIdentifier() const { return identifier; }
    void setReuseIdentifier(const QString& id) { identifier = id; }
    Label* textLabel();
    Label* detailTextLabel();

    TableViewCellSelectionStyle selectionStyle() const { return selection; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called by the table before it hands out a reused cell.
    virtual void prepareForReuse() {}

    // Set by the table: the hairline under the cell (an invalid colour draws none).
    void setSeparatorColor(const QColor& color);
    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter, const QRectF& rect) override;

private:
    TableViewCellStyle cellStyle;
    QString identifier;
    View* content;
    Label* text = nullptr;
    Label* detail = nullptr;
    TableViewCellSelectionStyle selection = TableViewCellSelectionStyle::Default;
    bool selected = false;
    bool highlighted = false;
    QColor separator;
};

}  // namespace kestrova
