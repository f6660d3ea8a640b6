#pragma once

#include <optional>

#include "Platform/UI/View.h"

namespace kestrova {

// Anchors of a view against its superview, with the members left out unset.
inline Anchors makeAnchors(std::optional<qreal> leading, std::optional<qreal> trailing,
                           std::optional<qreal> top, std::optional<qreal> bottom,
                           std::optional<qreal> width = std::nullopt,
                           std::optional<qreal> height = std::nullopt) {
    Anchors anchors;
    anchors.leading = leading;
    anchors.trailing = trailing;
    anchors.top = top;
    anchors.bottom = bottom;
    anchors.width = width;
    anchors.height = height;
    return anchors;
}

}  // namespace kestrova
