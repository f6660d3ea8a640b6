#pragma once

#include <QLineEdit>

#include "Platform/UI/View.h"

namespace kestrova {

class SearchBar;
class Button;

// Minimal draws no bar behind the field (the bar tint is then unused); prominent fills
// the bar with the bar tint.
enum class SearchBarStyle { Minimal, Prominent };

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    // Only for the user's own edits (typing, pasting, input methods), not for setText.
    virtual void textDidChange(SearchBar* searchBar, const QString& text) {
        Q_UNUSED(searchBar);
        Q_UNUSED(text);
    }
    virtual void searchButtonClicked(SearchBar* searchBar) { Q_UNUSED(searchBar); }
    virtual void cancelButtonClicked(SearchBar* searchBar) { Q_UNUSED(searchBar); }
    virtual void textDidBeginEditing(SearchBar* searchBar) { Q_UNUSED(searchBar); }
};

// A search field (takes any script, Arabic included, with input methods) in a bar, with an
// optional cancel button. Return is the search button.
class SearchBar : public View {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    void setDelegate(SearchBarDelegate* delegate) { barDelegate = delegate; }
    SearchBarDelegate* delegate() const { return barDelegate; }
    QLineEdit* searchTextField() const { return field; }

    QString text() const { return field->text(); }
    void setText(const QString& text) { field->setText(text); }
    QString placeholder() const { return field->placeholderText(); }
    void setPlaceholder(const QString& text) { field->setPlaceholderText(text); }
    void setTextColor(const QColor& color);
    void setPlaceholderColor(const QColor& color);
    QColor barTintColor() const { return barTint; }
    void setBarTintColor(const QColor& color);
    SearchBarStyle searchBarStyle() const { return barStyle; }
    void setSearchBarStyle(SearchBarStyle style) {
        barStyle = style;
        update();
    }
    bool showsCancelButton() const { return showCancel; }
    void setShowsCancelButton(bool show);

    void becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const { return field->hasFocus(); }

    QSizeF intrinsicContentSize() const override { return {-1, 56}; }
    void layoutSubviews() override;

protected:
    void draw(QPainter& painter, const QRectF& rect) override;

private:
    void restyle();

    QLineEdit* field;
    Button* cancel;
    SearchBarDelegate* barDelegate = nullptr;
    QColor barTint;
    QColor textCol = Qt::white;
    QColor placeholderCol{235, 235, 245, 150};
    bool showCancel = false;
    SearchBarStyle barStyle = SearchBarStyle::Minimal;
};

}  // namespace kestrova
