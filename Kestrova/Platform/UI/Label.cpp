#include "Platform/UI/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "Platform/UI/Font.h"

namespace kestrova {

namespace {
struct Lines {
    QStringList texts;
    bool truncated = false;
    qreal widest = 0;
};

// No line of any window holds more characters than this, and no label without a line limit
// shows more than kMaxShownChars: a longer text is cut before it is measured or laid out, so
// a text of megabytes costs no more than one that fills the label.
constexpr qsizetype kMaxLineChars = 1024;
constexpr qsizetype kMaxShownChars = 16 * 1024;

// Moves a cut position off the middle of a surrogate pair.
qsizetype safeCut(const QString& text, qsizetype at) {
    if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate()) --at;
    return at;
}

// The part of the text a label of maxLines lines can show: its start, or for a one-line
// label cut at the head (middle) its end (start and end). `cut` tells whether anything was left out.
QString shownPart(const QString& text, int maxLines, LineBreakMode mode, bool& cut) {
    const qsizetype limit = maxLines > 0 ? qsizetype(maxLines) * kMaxLineChars : kMaxShownChars;
    cut = text.size() > limit;
    if (!cut) return text;
    if (maxLines == 1 && mode == LineBreakMode::TruncateHead) {
        const qsizetype from = text.size() - limit;
        return text.mid(from < text.size() && text.at(from).isLowSurrogate() ? from + 1 : from);
    }
    if (maxLines == 1 && mode == LineBreakMode::TruncateMiddle) {
        const qsizetype head = safeCut(text, limit / 2);
        qsizetype tail = text.size() - limit / 2;
        if (text.at(tail).isLowSurrogate()) ++tail;
        return text.left(head) + text.mid(tail);
    }
    return text.left(safeCut(text, limit));
}

// Breaks the text into at most maxLines lines (0: any number) of the width; a text cut
// short ends its last line with an ellipsis.
Lines breakLines(const QString& whole, const QFont& font, qreal width, int maxLines, LineBreakMode mode) {
    Lines out;
    const QFontMetricsF fm(font);
    bool cut = false;
    const QString text = shownPart(whole, maxLines, mode, cut);
    const bool single = maxLines == 1 || mode == LineBreakMode::Clip || mode == LineBreakMode::TruncateHead ||
                        mode == LineBreakMode::TruncateMiddle;
    if (single && maxLines == 1) {
        const qreal w = fm.horizontalAdvance(text);
        out.widest = w;
        if (mode == LineBreakMode::Clip || (!cut && w <= width + 0.5)) {
            out.texts << text;
            out.truncated = cut;
        } else {
            const Qt::TextElideMode em = mode == LineBreakMode::TruncateHead     ? Qt::ElideLeft
                                         : mode == LineBreakMode::TruncateMiddle ? Qt::ElideMiddle
                                                                                 : Qt::ElideRight;
            out.texts << fm.elidedText(text, em, width);
            out.truncated = true;
        }
        return out;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> ranges;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max<qreal>(1, width));
        ranges.append({line.textStart(), line.textLength()});
        out.widest = std::max(out.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    const int count = int(ranges.size());
    const int keep = maxLines > 0 ? std::min(count, maxLines) : count;
    for (int i = 0; i < keep; ++i) {
        if (i == keep - 1 && (keep < count || cut)) {
            QString rest = text.mid(ranges[i].first).simplified();
            if (keep == count) rest += QChar(0x2026);  // all that was laid out fits, yet more follows
            out.texts << fm.elidedText(rest, Qt::ElideRight, width);
            out.truncated = true;
        } else {
            out.texts << text.mid(ranges[i].first, ranges[i].second).trimmed();
        }
    }
    return out;
}
}  // namespace

Label::Label(QWidget* parent) : View(parent), textFont(systemFont(17)) {}

Label::Label(const QString& text, QWidget* parent) : Label(parent) { content = text; }

void Label::invalidateLayout() {
    sizeCache.clear();
    drawCache = DrawEntry();
    shrinkBox.reset();
}

void Label::changed() {
    invalidateLayout();
    update();
}

void Label::setText(const QString& t) {
    if (t == content) return;
    content = t;
    changed();
}

void Label::setFont(const QFont& f) {
    if (f == textFont && f.families() == textFont.families()) return;
    textFont = f;
    changed();
}

void Label::setTextColor(const QColor& c) {
    if (c == color) return;
    color = c;
    update();
}

void Label::setTextAlignment(TextAlignment a) {
    if (a == alignment) return;
    alignment = a;
    update();
}

void Label::setNumberOfLines(int n) {
    n = std::max(0, n);
    if (n == lines) return;
    lines = n;
    changed();
}

void Label::setLineBreakMode(LineBreakMode m) {
    if (m == breakMode) return;
    breakMode = m;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjust) {
    if (adjust == shrink) return;
    shrink = adjust;
    changed();
}

void Label::setMinimumScaleFactor(qreal f) {
    f = std::clamp<qreal>(f, 0, 1);
    if (f == minimumScale) return;
    minimumScale = f;
    changed();
}

Qt::Alignment Label::resolvedHorizontalAlignment() const {
    switch (alignment) {
        case TextAlignment::Left:
            return Qt::AlignLeft;
        case TextAlignment::Right:
            return Qt::AlignRight;
        case TextAlignment::Center:
            return Qt::AlignHCenter;
        case TextAlignment::Justified:
        case TextAlignment::Natural:
            break;
    }
    return effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft ? Qt::AlignRight
                                                                                   : Qt::AlignLeft;
}

QSizeF Label::measure(const QString& text, const QFont& font, qreal width, int lines, LineBreakMode mode,
                      bool* truncated) {
    if (truncated) *truncated = false;
    if (text.isEmpty()) return {0, 0};
    const Lines l = breakLines(text, font, width, lines, mode);
    if (truncated) *truncated = l.truncated;
    return QSizeF(std::ceil(std::min(l.widest, width)),
                  std::ceil(QFontMetricsF(font).lineSpacing() * l.texts.size()));
}

QSizeF Label::textSize(const QFont& f, qreal width) const {
    if (content.isEmpty()) return {0, 0};
    for (const SizeEntry& e : sizeCache)
        if (e.width == width && e.font == f && e.font.families() == f.families()) return e.size;
    const QFontMetricsF fm(f);
    const Lines l = breakLines(content, f, width, lines, breakMode);
    const QSizeF size(std::ceil(std::min(l.widest, width)), std::ceil(fm.lineSpacing() * l.texts.size()));
    // Layouts measure at a handful of widths (natural, fitting, the frame's): keep the last few.
    if (sizeCache.size() >= 4) sizeCache.removeFirst();
    sizeCache.append({f, width, size, lines == 1 ? l.widest : -1});
    return size;
}

std::optional<QStringList> Label::measuredSingleLine(const QFont& f, qreal width) const {
    // A one-line label measured in this font shows its text whole when the advance fits (or
    // when it clips): drawing it then needs no second shaping to find that out.
    if (lines != 1) return std::nullopt;
    for (const SizeEntry& e : sizeCache) {
        if (e.natural < 0 || e.font != f || e.font.families() != f.families()) continue;
        bool cut = false;
        QString shown = shownPart(content, 1, breakMode, cut);
        if (breakMode == LineBreakMode::Clip || (!cut && e.natural <= width + 0.5))
            return QStringList{std::move(shown)};
        return std::nullopt;
    }
    return std::nullopt;
}

bool Label::fits(const QFont& f, const QSizeF& box) const {
    const QFontMetricsF fm(f);
    if (lines == 1) {
        bool cut = false;
        const QString shown = shownPart(content, 1, breakMode, cut);
        return !cut && fm.horizontalAdvance(shown) <= box.width() + 0.5;
    }
    const Lines l = breakLines(content, f, box.width(), lines, breakMode);
    return !l.truncated && fm.lineSpacing() * l.texts.size() <= box.height() + 0.5;
}

QFont Label::displayedFont() const {
    if (!shrink || minimumScale <= 0 || minimumScale >= 1 || content.isEmpty() || width() <= 0)
        return textFont;
    const QSizeF box = bounds().size();
    if (shrinkBox && *shrinkBox == box) return shrinkFont;
    shrinkFont = searchDisplayedFont(box);
    shrinkBox = box;
    return shrinkFont;
}

QFont Label::searchDisplayedFont(const QSizeF& box) const {
    if (fits(textFont, box)) return textFont;
    const qreal full = fontPointSize(textFont);
    const auto sized = [this](qreal points) {
        QFont f = textFont;
        f.setPointSizeF(points);
        return f;
    };
    qreal lo = full * minimumScale;
    qreal hi = full;
    bool lowestFits = false;
    // Every size tried costs the font system a new face at that size. A one-line text grows
    // about in proportion to the font, so try just under the size the width allows first.
    bool cut = false;
    const QString shown = lines == 1 ? shownPart(content, 1, breakMode, cut) : QString();
    if (lines == 1 && !cut) {
        const qreal natural = QFontMetricsF(textFont).horizontalAdvance(shown);
        if (natural > 0) {
            const qreal guess = std::clamp(full * (box.width() + 0.5) / natural, lo, hi);
            const qreal under = std::max(lo, std::floor(guess * 20) / 20 - 0.05);
            if (fits(sized(under), box)) {
                lo = under;
                lowestFits = true;
                hi = std::min(hi, std::ceil(guess * 20) / 20 + 0.05);
            } else {
                hi = under;
            }
        }
    }
    if (!lowestFits && !fits(sized(lo), box)) return sized(lo);
    // The largest size that fits, to a twentieth of a point.
    while (hi - lo > 0.05 + 1e-9) {
        const qreal mid = std::round((lo + hi) * 10) / 20;
        if (mid <= lo || mid >= hi) break;
        if (fits(sized(mid), box))
            lo = mid;
        else
            hi = mid;
    }
    return sized(lo);
}

QSizeF Label::intrinsicContentSize() const { return textSize(textFont, 1e6); }

QSizeF Label::sizeThatFits(const QSizeF& size) const {
    const qreal w = size.width() > 0 ? size.width() : 1e6;
    return textSize(textFont, lines == 1 ? 1e6 : w);
}

void Label::draw(QPainter& p, const QRectF& rect) {
    if (content.isEmpty() || !color.isValid()) return;
    const QFont f = displayedFont();
    if (drawCache.width != rect.width() || drawCache.font != f || drawCache.font.families() != f.families()) {
        std::optional<QStringList> whole = measuredSingleLine(f, rect.width());
        drawCache = {f, rect.width(),
                     whole ? *whole : breakLines(content, f, rect.width(), lines, breakMode).texts};
    }
    const QStringList& texts = drawCache.lines;
    const QFontMetricsF fm(f);
    const qreal lineHeight = fm.lineSpacing();
    qreal y = rect.top() + (rect.height() - lineHeight * texts.size()) / 2;
    p.setFont(f);
    p.setPen(color);
    p.setLayoutDirection(layoutDirection());
    const Qt::Alignment h = resolvedHorizontalAlignment() | Qt::AlignAbsolute;
    for (const QString& line : texts) {
        p.drawText(QRectF(rect.left(), y, rect.width(), lineHeight), int(h | Qt::AlignVCenter), line);
        y += lineHeight;
    }
}

}  // namespace kestrova
