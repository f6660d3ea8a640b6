#pragma once

#include "Platform/UI/View.h"

namespace kestrova {

// An item of a collection: a content view over the whole cell and a reuse identifier.
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    View* contentView() const { return content; }
    QString reuseIdentifier() const;
    bool isSelected() const { return selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Called by the collection before it hands out a reused cell.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;

private:
    View* content;
    bool selected = false;
    bool highlighted = false;
};

}  // namespace kestrova
