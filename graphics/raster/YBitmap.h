#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YGdiBitmap.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRaster.h"
#include "graphics/raster/YSize.h"

#include <cstdint>
#include <memory>

struct YColorAdjustment;
class YResource;
class YStream;

/// A raster of 32-bit pixels, 4 bytes each in the order blue, green, red, alpha, not premultiplied,
/// rows packed; or, in its palette form, 256 palette colours and one index byte a pixel. Decoded
/// images, icons, cached renderings and drawing targets live in it. The pixels are null exactly
/// when the size is 0 x 0. Every drawing operation is limited to the inclusive clip rectangle.
/// Not synchronised: drawn and read on the GUI thread (or by one worker that owns the bitmap).
class YBitmap : public YRaster
{
public:
    /// The most pixels an image file may ask for (8192 x 8192): a damaged or hostile header must
    /// fail as a damaged file rather than ask for gigabytes before its data is even read.
    static constexpr int64_t kMaxFilePixels = int64_t{1} << 26;

    /// Filters of the resampling operations.
    static constexpr int kFilterNearest = 0;
    static constexpr int kFilterBilinear = 1;
    static constexpr int kFilterBicubic = 2;

    /// An empty bitmap: 0 x 0, no memory, 32-bit form, `kScaleWithGui` set, density 1.
    YBitmap() noexcept = default;
    /// The empty bitmap, then `SetSize` (size): every byte 0xFF.
    explicit YBitmap(YSize size);
    /// The empty bitmap, then a copy of the source's size, form and pixels (`CopyFrom`); the copy
    /// has `kChanged` and `kScaleWithGui` set and density 1, whatever the source's.
    YBitmap(const YBitmap& source);
    /// `Release`, then the raster's own destruction.
    ~YBitmap() override;

    /// `Release`, then `CopyFrom` (source); assigning a bitmap to itself changes nothing.
    YBitmap& Assign(const YBitmap& source);
    YBitmap& operator=(const YBitmap& source) { return Assign(source); }
    /// Copies the source's size, form, palette and pixels into this bitmap (released first when
    /// it is not empty); the clip rectangle becomes the whole bitmap and `kChanged` is set, while
    /// density and the other flags stay this bitmap's.
    virtual void CopyFrom(const YBitmap& source);

    /// Sizes the bitmap in the 32-bit form with every byte 0xFF (opaque white) and the clip
    /// rectangle the whole bitmap, and sets `kChanged`; the same size in the 32-bit form only sets
    /// `kChanged`. A width or height <= 0 leaves the empty bitmap. At most 2^31 - 1 pixels: more
    /// throws std::bad_alloc with the bitmap empty.
    void SetSize(YSize size);
    /// The palette form of `SetSize`: 256 palette entries and width x height index bytes, neither
    /// initialised (the caller fills them).
    void SetSizePalette(YSize size);
    /// Frees the memory; the size becomes 0 x 0 and the clip rectangle empty. Flags and density stay.
    void Release() noexcept;
    /// Turns the palette form into the 32-bit form, each pixel its palette entry (alpha included);
    /// sets `kChanged`. Nothing in the 32-bit form.
    void ExpandPalette();

    /// True in the palette form.
    bool IsPaletteMode() const noexcept { return m_paletteMode; }
    /// The 32-bit pixels, row by row; null when empty or in the palette form.
    YColor* GetPixels() noexcept { return m_paletteMode ? nullptr : reinterpret_cast<YColor*>(m_memory); }
    const YColor* GetPixels() const noexcept { return m_paletteMode ? nullptr : reinterpret_cast<const YColor*>(m_memory); }
    /// The 256 palette colours in the palette form, else null.
    YColor* GetPalette() noexcept { return m_paletteMode ? reinterpret_cast<YColor*>(m_memory) : nullptr; }
    const YColor* GetPalette() const noexcept { return m_paletteMode ? reinterpret_cast<const YColor*>(m_memory) : nullptr; }
    /// The index bytes, row by row, in the palette form, else null.
    uint8_t* GetIndices() noexcept;
    const uint8_t* GetIndices() const noexcept;

    /// Sets the clip rectangle to r limited to the bitmap (it may come out empty); a system bitmap
    /// receives r unchanged as its own clip. Not `kChanged`.
    void SetClip(const YRect& r) noexcept;
    /// Intersects r with the clip rectangle in place (all four sides are written back) and
    /// returns true when nothing is left. Every drawing kernel calls it first; never allocates.
    bool ClipRect(YRect& r) const noexcept;

    /// Every pixel becomes c (the palette entries in the palette form), clip rectangle ignored.
    /// Sets `kChanged`.
    void Fill(YColor c) noexcept;
    /// The alpha of every pixel (of every palette entry in the palette form) becomes a. Sets `kChanged`.
    void SetAlpha(uint8_t a) noexcept;
    /// Clips r (`ClipRect`, in place) and sets its pixels to c, unblended; sets `kChanged` when a
    /// pixel was written. 32-bit form only.
    void FillRect(YRect& r, YColor c) noexcept;
    /// Writes the one-pixel outline of the rectangle from (x0, y0) to (x1, y1) inside the clip
    /// rectangle, unblended, in c with its alpha A made ((A + 1) x 255) >> 8; the side columns run
    /// between the top and bottom rows so that no corner is written twice (rows given bottom to
    /// top reach one pixel beyond each). Returns the colour written; leaves `kChanged` to the
    /// caller, as outlines do. 32-bit form only.
    YColor FrameRectCopy(int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor c) noexcept;
    /// Copies the source pixels from sourceOrigin into dest, clipped as `ClipBltRects` (dest is
    /// updated in place), all four bytes; sets `kChanged` when a pixel was written. 32-bit forms only.
    void CopyRect(YRect& dest, const YBitmap& source, YPoint sourceOrigin) noexcept;
    /// Paints column x from y0 to y1 (either order, clipped) with c over the pixels: a transparent
    /// pixel takes c with its alpha, others mix by c's alpha and add it to their own. Leaves
    /// `kChanged` to the caller.
    void VLine(int32_t x, int32_t y0, int32_t y1, YColor c) noexcept;
    /// Swaps the rows top to bottom (the index rows in the palette form). Sets `kChanged`.
    void FlipVertical() noexcept;
    /// Turns the bitmap a quarter clockwise: height x width, the old top-left pixel at the new
    /// top-right. A palette bitmap is expanded first. Sets `kChanged`.
    void Rotate90();

    /// The bilinear value at (x, y) with 8-bit weights, all four bytes mixed alike; integer
    /// positions give the pixel itself. For 0 <= x <= width - 1, 0 <= y <= height - 1 on a 32-bit
    /// bitmap of at least 1 x 1; positions beyond are held to the edge rows and columns.
    /// Never allocates.
    YColor SampleBilinear(float x, float y) const noexcept;
    /// The Catmull-Rom cubic value at (x, y); taps outside the bitmap repeat its edge pixels, so
    /// any position is allowed. For a 32-bit bitmap of at least 1 x 1. Never allocates.
    YColor SampleBicubic(float x, float y) const noexcept;
    /// Fills dest (clipped, updated in place to what was written) with the source rectangle from
    /// (sx0, sy0) to (sx1, sy1), both inclusive, scaled to it by the filter (`kFilterNearest`,
    /// `kFilterBilinear`, `kFilterBicubic`; nearest whenever the source is narrower or lower than
    /// 2 pixels; any other number writes nothing). Pixels are written unblended, their alpha
    /// scaled by colour's alpha ((a + 1) x colour alpha) >> 8. 32-bit forms only.
    void StretchCopy(YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1, float sy1, YColor colour,
                     int filter) noexcept;
    /// Fills dest (clipped) with the source rectangle turned by angle (radians) about its centre,
    /// sampled bilinearly, alpha scaled as in `StretchCopy`; destination pixels whose source
    /// position falls outside the source rectangle stay. 32-bit forms only.
    void RotatedCopy(YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1, float sy1, float angle,
                     YColor colour) noexcept;
    /// This bitmap becomes the source at half its width and height (an odd last row or column is
    /// dropped): 2 x 2 blocks averaged by alpha weight, or in the palette form their top-left index.
    void Halve(const YBitmap& source);
    /// This bitmap becomes the source resampled to size: a copy for this bitmap's own size, `Halve`
    /// for the source's half, otherwise a stretch by filter (an enlarged width never filters with
    /// less than bilinear). Sets `kChanged`.
    void ResizeInto(const YBitmap& source, YSize size, int filter);
    /// Resamples the bitmap in place (`ResizeInto`); nothing for the current size.
    void Resize(YSize size, int filter);
    /// Gives the fully transparent pixels of a decoded image the colours of their nearest opaque
    /// neighbours, so that filtering does not darken edges; alpha values stay, `kChanged` is not
    /// set. 32-bit form only.
    void BleedColors();

    /// Applies a colour adjustment: when it has an effect (`YColorAdjustment::HasEffect`), every
    /// colour is colourised towards the record's colour (by its two flags and algorithm, mixed
    /// with the colour's alpha), then `AdjustContrastBrightness` and `AdjustHSV` (hue, saturation,
    /// 0) run. Without an effect nothing changes, `kChanged` neither. Like every colour operation
    /// here it acts on all pixels (the 256 palette entries in the palette form), keeps alpha,
    /// ignores the clip rectangle and sets `kChanged`.
    void ApplyColorAdjustment(const YColorAdjustment& settings);
    /// Each of red, green and blue becomes clamp(C x (v - 127) / 255 + B + 127, 0, 255) with
    /// C = round(contrast x 255) and B = round(brightness x 255), the division truncating.
    void AdjustContrastBrightness(double contrast, double brightness);
    /// Shifts the 8-bit hue by round(hue x 255) (mod 256), scales the saturation by
    /// (round(saturation x 255) + 256) / 256 and adds round(value x 255) to the value, clamped.
    void AdjustHSV(double hue, double saturation, double value);
    /// The 8-bit saturation s becomes clamp(offset + truncate(s x factor), 0, 255).
    void AdjustSaturation(int32_t offset, float factor);
    /// With m the largest of red, green and blue, each becomes v x (255 - m) / m (black becomes
    /// white): the brightness turns over while the hue stays.
    void InvertBrightness();
    /// Each of red, green and blue becomes 255 - v.
    void Invert();

    /// Reads a PNG file into the bitmap (see `ReadPNG`); the file is closed in every case. Throws the
    /// file stream's error when it cannot be opened.
    void LoadPNGFile(const YString& path);
    /// Decodes a PNG image of any colour type, bit depth and interlacing from the stream: palette
    /// and opaque greyscale images into the palette form (greyscale with the grey ramp), every
    /// other into 32-bit pixels (alpha 255 where the image has none, a transparent colour as
    /// alpha 0); 16-bit samples are scaled to 8 bits. Throws "Could not initialize libpng.",
    /// "Could not initialize libpng info structure.", "Error loading a PNG file." (also for more
    /// than `kMaxFilePixels` pixels) or "Error loading PNG palette." (code 0); libpng prints nothing.
    void ReadPNG(YStream& stream);
    /// Writes the bitmap to the stream as a non-interlaced 8-bit PNG image (palette or RGBA,
    /// compression level 9). Throws "Empty image cannot be saved to PNG." for an empty bitmap; a
    /// failing stream's own exception passes on, any other library error is "Error writing a PNG
    /// file." (code 0).
    void WritePNG(YStream& stream) const;
    /// Creates or replaces the file and `WritePNG`s into it; the old file stays when writing fails.
    void SavePNG(const YString& path) const;

    /// Decodes one JPEG stream from the stream's position into 32-bit pixels with alpha 255: colour,
    /// greyscale and CMYK streams alike. Throws "Error loading JPEG file - {0}" (code 0) with the
    /// library's message ("Empty input file" for an empty stream); a stream that ends after its
    /// data began decodes as far as it goes. The stream's own exceptions pass on unchanged.
    void LoadJPEG(YStream& stream);

    /// Decodes a TGA image (colour-mapped with 24- or 32-bit entries into the palette form;
    /// 8-bit grey, 16-, 24- and 32-bit direct pixels into the 32-bit form; plain or run-length
    /// encoded, either row order). Throws "Invalid file contents. No TGA header present." or
    /// "Invalid file contents. Invalid TGA header." (code 256) for a header that is short or not
    /// of a TGA image, "TGA image file is corrupt." (code 0) for a short block of pixel data, and
    /// the stream read error for a short single value. Width or height 0 gives the empty bitmap.
    void LoadTGA(YStream& stream);
    /// `LoadTGA` from a resource's byte stream.
    void LoadTGAResource(YResource& resource);
    /// Loads an image file by its extension ("png", "yimg", "jpg", "jpeg", any letter case);
    /// another extension, or a failure of the chosen reader, tries the file as TGA. Throws "Could
    /// not load image \"{0}\"." with the path (code 0) when that fails too.
    void LoadImageFile(const YString& path);

    /// Reads one YIMG image from the stream's position. Throws "YIMG file is corrupt." for a bad
    /// header (also for more than `kMaxFilePixels` pixels, or a colour part whose size differs
    /// from the header's) and "Unknown YIMG file type. Please update the software." for a type
    /// other than 0, 1 and 2 (code 0); a short header, pixel data or alpha plane throws the stream
    /// read error (code 256), a damaged colour part the JPEG reader's error.
    void LoadYIMG(YStream& stream);
    /// `LoadYIMG` from bytes in memory, read in place (neither copied nor freed).
    void LoadYIMGData(const void* data, int64_t size);
    /// Reads and checks only a YIMG header and takes its width and height as the size, without
    /// memory: the size of an image that is decoded later (`Release` it, then `LoadYIMG`).
    /// Throws as `LoadYIMG`'s header check and changes nothing then.
    void ReadYIMGSize(YStream& stream);
    /// Decodes a filmstrip stored as frame differences in place: each byte of every pixel after the
    /// first frame (frameRows rows) is (value - value one frame above + 128) mod 256. A palette
    /// bitmap is expanded first; frameRows <= 0 or covering the bitmap changes nothing.
    void UndoFrameDelta(int32_t frameRows);
    /// Reads width x height alpha bytes from the stream into the pixels' alpha and undoes their
    /// difference to the first frame (frameRows rows), as YIMG type 2 stores its alpha plane. A
    /// palette bitmap is expanded first; a short stream throws the stream read error.
    void LoadFrameDeltaAlpha(int32_t frameRows, YStream& stream);

    /// The forms whose memory is a GDI bitmap (`YGdiBitmap`, on the in-memory GDI of platform/).
    ///
    /// A 32-bit bitmap whose pixels are the memory of a top-down 32-bit system bitmap (a window's
    /// back buffer): the pixels start at 0, the clip is the whole bitmap, `kChanged` is not set.
    /// Nothing for the current size in the 32-bit form; a width or height <= 0 leaves the empty
    /// bitmap. Throws "Could not create system bitmap with direct access." when the system gives
    /// no memory.
    void SetSizeSystem(YSize size);
    /// The palette form whose index bytes (packed, width a row) lie in the memory of an 8-bit
    /// system bitmap with the palette as its colour table; the bitmap's own palette is the 1024
    /// palette bytes. Only `kChanged` for the current size in the palette form. Throws as
    /// `SetSizeSystem`. The system's rows are padded to 4 bytes, so the system bitmap of this form
    /// holds the indices as memory only; `CreateSystemBitmap` makes the copy that the system shows.
    void SetSizePaletteSystem(YSize size, const uint8_t* palette);
    /// Makes the system bitmap a new system bitmap holding a copy of the pixels (the indices, row by
    /// row, under the palette in the palette form); a failing creation leaves a system bitmap
    /// without handle. Memory that belonged to the old system bitmap becomes the bitmap's own first.
    virtual void CreateSystemBitmap();
    /// Makes the alpha system bitmap a 32-bit system bitmap holding a premultiplied copy (each of
    /// blue, green and red becomes channel x alpha >> 8; the palette form is expanded for it).
    /// Throws "Could not create system bitmap with alpha." when the system gives none.
    virtual void CreateAlphaSystemBitmap();
    /// Deletes the alpha system bitmap, if any.
    virtual void ReleaseAlphaSystemBitmap() noexcept;
    /// The system bitmap (null when there is none) and the premultiplied one.
    YGdiBitmap* GetSystemBitmap() const noexcept { return m_systemBitmap.get(); }
    YGdiBitmap* GetAlphaSystemBitmap() const noexcept { return m_alphaSystemBitmap.get(); }

    /// The current point of the drawers' line strips (`LineTo`): kept in the bitmap, so every
    /// drawer on it shares it; no meaning until a strip's first point sets it.
    YPoint GetCurrentPoint() const noexcept { return m_currentPoint; }
    void SetCurrentPoint(YPoint point) noexcept { m_currentPoint = point; }
    /// The current point of the fractional strips (`LineToF`, `PolyLineF`), shared the same way.
    YDoublePoint GetCurrentPointF() const noexcept { return m_currentPointF; }
    void SetCurrentPointF(YDoublePoint point) noexcept { m_currentPointF = point; }

private:
    // Replaces every colour (the palette entries in the palette form) by operation(colour) and
    // sets `kChanged`.
    template <typename Operation> void ForEachColour(Operation&& operation);
    // Takes over other's memory, form and size; other is left empty. This bitmap must be empty.
    void TakeMemory(YBitmap& other) noexcept;

    bool m_paletteMode = false;
    // The 32-bit pixels, or the palette block: 1024 palette bytes, the index pointer, the indices.
    uint8_t* m_memory = nullptr;
    YPoint m_currentPoint;
    YDoublePoint m_currentPointF;
    // False while the 32-bit pixels are the memory of m_systemBitmap.
    bool m_ownsMemory = true;
    std::unique_ptr<YGdiBitmap> m_systemBitmap;
    std::unique_ptr<YGdiBitmap> m_alphaSystemBitmap;
};
