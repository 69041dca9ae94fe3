#pragma once

#include "graphics/raster/YBitmap.h"

class YXMLNode;

/// The drawing sources of the build steps' pictures (the built-in style's, the product's images):
/// a picture element with its size, optional frame count ("frames": a strip of frames one below
/// the other), pointer and oversampling, and one child per shape painted in order. Shapes:
///   disc cx cy r colour, ring cx cy r colour, rect x y w h radius colour, line x1 y1 x2 y2 colour,
///   triangle points colour, stroke points width colour (a wide polyline with round ends),
///   text x y size colour text (capitals, digits and a few signs of a block font whose cells are
///   size pixels; the text's left edge at x, its top at y; align="centre" centres it on x),
///   level x y w h colour from ("bottom", "top", "left" or "right"; a bar filled by
///   frame / (frames - 1) of its length from that edge: a meter's strip).
/// Every shape may carry frame="k": it is then painted only into frame k of the strip. Colours
/// are RRGGBBAA. A pointer ("cx cy length width colour") turns by frame / (frames - 1) of a knob's
/// 270 degree travel from the lower left. Oversampling ("oversample", 1 to 8, not with a pointer)
/// draws k times larger and brings every pixel down to the mean of its k x k block. The picture's
/// pixels are straight (not premultiplied) RGBA. Errors throw a `YException` naming the fault.
namespace YPictureDrawing
{

/// The picture drawn from its source element.
YBitmap Draw(YXMLNode& picture);

} // namespace YPictureDrawing
