#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YRect.h"
#include "platform/opengl/YOpenGL.h"

#include <cstdint>
#include <utility>
#include <vector>

// The small helpers the OpenGL drawer's operations share: colours as OpenGL takes them and the
// work buffers that only grow.
namespace YOpenGLDrawing
{
/// The current colour (`glColor4ub` of red, green, blue, alpha).
inline void SetColor(const YColor& c)
{
    GL().Color4ub(c.Red(), c.Green(), c.Blue(), c.Alpha());
}

/// A colour as the colour array holds it: bytes red, green, blue, alpha.
inline uint32_t Packed(const YColor& c) noexcept
{
    return uint32_t{c.Red()} | uint32_t{c.Green()} << 8 | uint32_t{c.Blue()} << 16 | uint32_t{c.Alpha()} << 24;
}

/// The buffer with room for count entries, grown to the next power of two when it has less.
template <typename T> T* Grown(std::vector<T>& buffer, size_t count)
{
    if (buffer.size() < count)
    {
        size_t capacity = 1;
        while (capacity < count)
            capacity <<= 1;
        buffer.resize(capacity);
    }
    return buffer.data();
}

/// Puts a rectangle in order (left <= right, top <= bottom).
inline void Order(YRect& r) noexcept
{
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
}
} // namespace YOpenGLDrawing
