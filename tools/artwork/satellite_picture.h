#pragma once
// The photograph-like picture of the satellite that fills the main window at start.

#include <QImage>

namespace artwork {

// 436 x 405 pixels: the cubesat with its panels and antennas over the Earth.
QImage satellite_picture();

}  // namespace artwork
