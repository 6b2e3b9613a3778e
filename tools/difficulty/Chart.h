#pragma once
// The difficulty chart as a PNG: levels across, the share of runs completed up, one line per
// profile. Drawn here pixel by pixel (lines, markers and DejaVu text) and written with the
// PNG writer the engine already carries.

#include <string>
#include <vector>

#include "tools/difficulty/Table.h"

namespace difficulty {

inline constexpr int kChartWidth = 960;
inline constexpr int kChartHeight = 600;

/// Draws the rows (profiles and levels in their order) and writes `path`; false when the file
/// cannot be written.
bool WriteChart(const std::vector<Row>& rows, const std::string& title, const std::string& path);

}  // namespace difficulty
