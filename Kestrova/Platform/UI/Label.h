#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Platform/UI/View.h"

namespace kestrova {

// Natural follows the interface direction (leading edge); left and right are absolute.
enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// A text: font, colour, alignment, number of lines (0: as many as fit), and shrinking the
// font down to a minimum scale when the text does not fit. The text is centred vertically.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    QString text() const { return content; }
    void setText(const QString& text);
    QFont font() const { return textFont; }
    void setFont(const QFont& font);
    QColor textColor() const { return color; }
    void setTextColor(const QColor& color);
    TextAlignment textAlignment() const { return alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return breakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return shrink; }
    void setAdjustsFontSizeToFitWidth(bool adjust);
    qreal minimumScaleFactor() const { return minimumScale; }
    void setMinimumScaleFactor(qreal factor);
    bool adjustsFontForContentSizeCategory = false;  // kept for callers; sizes are fixed here

    // The font the text is drawn with at the current bounds: the label's font, or a smaller
    // one (not below minimumScaleFactor of it) when shrinking is on and the text is too big.
    QFont displayedFont() const;
    // The absolute alignment used now (natural resolved by the layout direction).
    Qt::Alignment resolvedHorizontalAlignment() const;

    QSizeF intrinsicContentSize() const override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

    // How a label of `lines` lines (0: any number) and this break mode lays out the text at
    // the width: the size it takes, and in `truncated` whether any of it would be cut. For
    // layouts that size their boxes to what their labels will really show.
    static QSizeF measure(const QString& text, const QFont& font, qreal width, int lines,
                          LineBreakMode mode, bool* truncated = nullptr);

protected:
    void draw(QPainter& painter, const QRectF& rect) override;

private:
    QSizeF textSize(const QFont& font, qreal width) const;
    bool fits(const QFont& font, const QSizeF& box) const;
    std::optional<QStringList> measuredSingleLine(const QFont& font, qreal width) const;
    QFont searchDisplayedFont(const QSizeF& box) const;
    int wrapLines() const { return lines; }
    // Forgets every cached layout; the next measure or paint lays the text out again.
    void invalidateLayout();
    void changed();

    // Text layout is the dear part of a label: it is done once per text, font and width, and
    // a repaint or a measure that changes none of them lays out nothing.
    struct SizeEntry {
        QFont font;
        qreal width = 0;
        QSizeF size;
        qreal natural = -1;  // a one-line label's whole advance in this font
    };
    struct DrawEntry {
        QFont font;
        qreal width = -1;
        QStringList lines;
    };
    mutable QList<SizeEntry> sizeCache;  // a few recent (font, width) measures
    mutable DrawEntry drawCache;
    mutable std::optional<QSizeF> shrinkBox;  // the bounds the cached displayed font is for
    mutable QFont shrinkFont;

    QString content;
    QFont textFont;
    QColor color = Qt::black;
    TextAlignment alignment = TextAlignment::Natural;
    int lines = 1;
    LineBreakMode breakMode = LineBreakMode::TruncateTail;
    bool shrink = false;
    qreal minimumScale = 0;
};

}  // namespace kestrova
