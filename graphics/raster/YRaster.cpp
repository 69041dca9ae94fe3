#include "graphics/raster/YRaster.h"

YRaster::~YRaster() = default;
