#pragma once

#include "foundation/containers/YSmallArray.h"
#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YPoint.h"

/// The point lists of the drawers' polylines, polygons and graphs: room for 32 points inline,
/// more on the heap.
using YPointArray = YSmallArray<YPoint, 32>;
using YDoublePointArray = YSmallArray<YDoublePoint, 32>;
