#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace kestrova {

// Fonts by size in points (the interface's unit; QFont point size).
QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
QFont boldSystemFont(qreal size);
// The font of that family (or registered substitute name) at the size, or nothing when no
// such font is installed or registered.
std::optional<QFont> fontNamed(const QString& name, qreal size);
// The size of a font in points, whether it was set in points or pixels.
qreal fontPointSize(const QFont& font);

}  // namespace kestrova
