#pragma once

#include <QString>

#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"

namespace kestrova {

// Texts with numbers and signs ("-3°", "12°/26°", "5:12 AM") keep their left-to-right order
// inside a right-to-left line: in an Arabic interface the run goes into a left-to-right
// isolate; in a left-to-right interface it stays as it is.
QString leftToRightRun(const QString& run);

// A run of Arabic names and numbers (the Hijri date "الثلاثاء,05,ذوالحجة,1445") as one
// right-to-left isolate, so it reads in order inside an English line too.
QString rightToLeftRun(const QString& run);

// The absolute alignment of the trailing edge in the interface direction (right in English,
// left in Arabic), for numbers that close a line.
TextAlignment trailingTextAlignment();

// The picture of the asset name, read once and shared: a reload configures every item of
// the strips and rows again, and reading an SVG costs more than the rest of an item.
Image sharedNamedImage(const QString& name);

// The text without the bidi isolates and embeddings above (what a reader sees, in order).
QString withoutDirectionMarks(QString text);

}  // namespace kestrova
