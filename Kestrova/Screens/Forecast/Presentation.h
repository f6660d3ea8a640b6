#pragma once

namespace kestrova {

// Marks the records that a row of the forecast table carries to its cell.
struct Presentation {
    // Lets the records compare field by field.
    friend bool operator==(const Presentation&, const Presentation&) = default;
};

}  // namespace kestrova
