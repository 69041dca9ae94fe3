#pragma once

#include "graphics/raster/YAlphaMask.h"

#include <atomic>
#include <cstdint>
#include <memory>

/// One character of a face's glyph cache: its FreeType glyph, advances, the mask's offset from the
/// pen position and the rendered 8-bit coverage. An entry never moves or changes once loaded, so a
/// pointer to it stays valid for the face's life and is read without a lock.
struct YGlyph
{
    /// The character was looked up (also when the face has no glyph for it): set, with release, once
    /// the fields below are written, so that a reader who sees it set reads them without the lock.
    std::atomic<bool> loaded{false};
    /// FreeType's glyph index; 0 when the face has no glyph for the character.
    uint32_t glyphIndex = 0;
    /// Horizontal advance in 1/64 pixel (26.6).
    int32_t advanceX = 0;
    /// Vertical advance in pixels.
    int32_t advanceY = 0;
    /// The mask's left column is pen x + bitmapLeft; its top row lies bitmapTop pixels above the baseline.
    int32_t bitmapLeft = 0;
    int32_t bitmapTop = 0;
    /// The coverage, or null for a glyph without pixels (a space, a missing glyph).
    std::unique_ptr<YAlphaMask> mask;
};
