#pragma once

#include <QIcon>

// Pictures of the preview's zoom buttons for desktops whose icon theme has none: a magnifier
// with a plus or a minus, a page with an arrow across it, a whole page in a frame.
namespace zoomicons {

enum class Kind { ZoomIn, ZoomOut, PageWidth, WholePage };

// Drawn in `colour` (the tool bar's text colour), at 16, 24 and 32 pixels.
QIcon icon(Kind kind, const QColor &colour);

} // namespace zoomicons
