#pragma once

#include <QColor>

// The colours of the bench (RGB values of the entry tab).
namespace BenchColors {
inline QColor white() { return QColor(255, 255, 255); }
inline QColor grey() { return QColor(229, 229, 229); }
inline QColor yellow() { return QColor(255, 255, 0); }
inline QColor paleYellow() { return QColor(236, 234, 168); }
inline QColor red() { return QColor(255, 0, 0); }
inline QColor green() { return QColor(0, 128, 0); }
inline QColor aqua() { return QColor(0, 255, 255); }
inline QColor paleAqua() { return QColor(168, 255, 255); }
inline QColor moneyGreen() { return QColor(192, 220, 192); }
inline QColor black() { return QColor(0, 0, 0); }
} // namespace BenchColors
