// The window's design (app/WindowDesign.h) in Qt's types.
#pragma once

#include "app/WindowDesign.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

// Each converts a design value field by field into the Qt type; the box's left and top become Qt's
// x and y.
inline QPoint ToQt(DesignPoint point) { return {point.x, point.y}; }
inline QSize ToQt(DesignSize size) { return {size.width, size.height}; }
inline QRect ToQt(DesignBox box) { return {box.left, box.top, box.width, box.height}; }
// Built from three components, the colour is fully opaque.
inline QColor ToQt(DesignColour colour) { return {colour.red, colour.green, colour.blue}; }
