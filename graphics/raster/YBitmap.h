#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YRaster.h"
#include "graphics/raster/YSize.h"

#include <cstdint>

class YStream;

/// A raster of 32-bit pixels, 4 bytes each in the order blue, green, red, alpha, not premultiplied,
/// rows packed; or, in its palette form, 256 palette colours and one index byte a pixel. Decoded
/// images, icons and drawing targets live in it. The pixels are null exactly when the size is 0 x 0.
/// Not synchronised: drawn and read on the GUI thread.
class YBitmap : public YRaster
{
public:
    /// The most pixels an image file may ask for (8192 x 8192): a damaged or hostile header must
    /// fail as a damaged file rather than ask for gigabytes before its data is even read.
    static constexpr int64_t kMaxFilePixels = int64_t{1} << 26;

    /// An empty bitmap: 0 x 0, no memory, 32-bit form, `kScaleWithGui` set, density 1.
    YBitmap() noexcept = default;
    /// The empty bitmap, then `SetSize` (size): every byte 0xFF.
    explicit YBitmap(YSize size);
    /// `Release`, then the raster's own destruction.
    ~YBitmap() override;

    /// Sizes the bitmap in the 32-bit form with every byte 0xFF (opaque white) and the clip
    /// rectangle the whole bitmap, and sets `kChanged`; the same size in the 32-bit form only sets
    /// `kChanged`. A width or height <= 0 leaves the empty bitmap. At most 2^31 - 1 pixels.
    void SetSize(YSize size);
    /// The palette form of `SetSize`: 256 palette entries and width x height index bytes, neither
    /// initialised (the caller fills them).
    void SetSizePalette(YSize size);
    /// Frees the memory; the size becomes 0 x 0 and the clip rectangle empty. Flags and density stay.
    void Release() noexcept;

    /// True in the palette form.
    bool IsPaletteMode() const noexcept { return m_paletteMode; }
    /// The 32-bit pixels, row by row; null when empty or in the palette form.
    YColor* GetPixels() noexcept { return m_paletteMode ? nullptr : reinterpret_cast<YColor*>(m_memory); }
    const YColor* GetPixels() const noexcept { return m_paletteMode ? nullptr : reinterpret_cast<const YColor*>(m_memory); }
    /// The 256 palette colours in the palette form, else null.
    YColor* GetPalette() noexcept { return m_paletteMode ? reinterpret_cast<YColor*>(m_memory) : nullptr; }
    /// The index bytes, row by row, in the palette form, else null.
    uint8_t* GetIndices() noexcept;

    /// Reads a PNG file into the bitmap (see `ReadPNG`); the file is closed in every case. Throws the
    /// file stream's error when it cannot be opened.
    void LoadPNGFile(const YString& path);
    /// Decodes a PNG image from the stream: palette and greyscale images into the palette form,
    /// every other into 32-bit pixels (alpha 255 where the image has none). Throws "Could not
    /// initialize libpng.", "Could not initialize libpng info structure.", "Error loading a PNG
    /// file." or "Error loading PNG palette." (code 0).
    void ReadPNG(YStream& stream);
    /// Writes the bitmap to the stream as a PNG image (compression level 9). Throws "Empty image
    /// cannot be saved to PNG." for an empty bitmap.
    void WritePNG(YStream& stream) const;

    /// Reads one YIMG image from the stream's position. Throws "YIMG file is corrupt." for a bad
    /// header and "Unknown YIMG file type. Please update the software." for a type this reader does
    /// not know (code 0); a short header or pixel data throws the stream read error (code 256).
    void LoadYIMG(YStream& stream);
    /// `LoadYIMG` from bytes in memory, read in place (neither copied nor freed).
    void LoadYIMGData(const void* data, int64_t size);

private:
    bool m_paletteMode = false;
    // The 32-bit pixels, or the palette block: 1024 palette bytes, the index pointer, the indices.
    uint8_t* m_memory = nullptr;
};
