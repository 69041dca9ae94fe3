/*
 * Defines the virtual destructor shared by the GDI handle wrappers.
 */
#include "graphics/raster/YGdiObject.h"

YGdiObject::~YGdiObject() = default;
