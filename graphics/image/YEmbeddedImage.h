#pragma once

#include <cstdint>

/// An image compiled into the program by the image build step (tools/imagepack): its name and its
/// YIMG block.
struct YEmbeddedImage
{
    const char* name;
    const uint8_t* data;
    int32_t size;
};
