#pragma once
// The icons installed for the desktop: one per window program and one for the
// capture file type, drawn once as vectors and written as PNG and SVG.

#include <QString>
#include <vector>

namespace artwork {

// Writes into `folder`, for each icon NAME (decoder, station, capture), the
// files NAME-SIZE.png for every size in pixels and NAME.svg.
bool write_icons(const QString& folder, const std::vector<int>& sizes);

}  // namespace artwork
