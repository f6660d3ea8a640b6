#pragma once

namespace kestrova {

// The kind of a horizontal strip row.
enum class TimeTableType { prayer, hourly, daily };

}  // namespace kestrova
