/*
 * Opens font files through FreeType, gives them styles and a size, and renders and keeps their
 * glyphs. A face is built in a fixed order: its bytes go into memory, FreeType opens them, name
 * and styles are read from the file, lacking styles are synthesised, and the size is set. Shared
 * faces pass through a reference-counted cache, private ones bypass it, and both kinds are listed
 * as open until their FreeType face closes. One process-wide lock guards these lists and one lock
 * per face guards its glyphs; where both are held, the process-wide one is taken first.
 */
#include "graphics/text/YFontFace.h"

#include "foundation/containers/YPointerArray.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/text/YFont.h"
#include "runtime/streams/YFileStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// The cache of shared faces, and every face (shared or private) that holds a FreeType face, so
// that the library's last stop can close them all. Both under the one face-cache lock.
struct FaceTables
{
    // Has to be re-entrant: Acquire and CloseAll hold it while OpenMemoryFace and CloseHandle take
    // it again on the same thread.
    YCriticalSection lock;
    // Plain pointers that count as no reference, so a face must leave this list before it is
    // deleted.
    YPointerArray<YFontFace> cached;
    // A face enters once FreeType has opened it and leaves in CloseHandle.
    YPointerArray<YFontFace> open;
};

FaceTables& Tables()
{
    static FaceTables* s_tables = new FaceTables; // outlives every static destructor that might release a face
    return *s_tables;
}

// Compares addresses and removes the first match; an array without the face stays as it is.
void RemoveFrom(YPointerArray<YFontFace>& array, const YFontFace* face) noexcept
{
    for (int32_t i = 0; i < array.Count(); ++i)
        if (array[i] == face)
        {
            array.RemoveAt(i);
            return;
        }
}

// 26.6 sizes of FreeType, held to its int range.
FT_F26Dot6 ToFixed(double value) noexcept
{
    // A size of 12.5 becomes 800, that is 12 * 64 + 32.
    const double scaled = value * 64.0;
    // The negated comparison also catches NaN, which becomes 0; other values here lie at or below
    // the int range and are held to its minimum.
    if (!(scaled > -2147483648.0))
        return scaled != scaled ? 0 : INT32_MIN;
    return scaled >= 2147483647.0 ? INT32_MAX : static_cast<FT_F26Dot6>(static_cast<int32_t>(scaled));
}

// Drops the fraction, so 16.9 gives 16. Negative values and NaN give 0, which FreeType takes as
// "same as the other dimension".
FT_UInt ToPixels(double value) noexcept
{
    if (!(value > 0.0))
        return 0;
    return value >= 65535.0 ? 65535u : static_cast<FT_UInt>(value);
}

// Absolute tolerance: 12 and 12.00005 are one size, 12 and 12.0002 are two.
bool SameSize(double a, double b) noexcept
{
    return std::fabs(a - b) < 0.0001;
}
} // namespace

YFontFace::~YFontFace()
{
    // FreeType reads from m_fileData for as long as its face is open, so the face closes before
    // the bytes go.
    CloseHandle();
    m_glyphMap.Clear();
    m_fileData.Close();
}

void YFontFace::CloseHandle() noexcept
{
    // Lets the destructor run after CloseAll has closed the handle, and covers faces whose file
    // never opened.
    if (m_face == nullptr)
        return;
    FT_Done_Face(m_face);
    m_face = nullptr;
    YScopedLock guard(Tables().lock);
    RemoveFrom(Tables().open, this);
}

YFontFace* YFontFace::Acquire(const YFontFileInfo& info, double height, double width)
{
    FaceTables& tables = Tables();
    // Held through the whole load, so two threads asking for the same new face cannot both add it;
    // a second caller waits and then finds it.
    YScopedLock guard(tables.lock);
    for (YFontFace* face : tables.cached)
        if (face->italic == info.italic && face->bold == info.bold && SameSize(face->m_height, height) &&
            SameSize(face->m_width, width) && face->faceName.CompareNoCase(0, info.faceName, 0, 0x7FFFFFFF) == 0)
        {
            face->m_refCount.fetch_add(1, std::memory_order_acq_rel);
            return face;
        }
    // Owns the face until the end: if a step below throws, the destructor closes the FreeType face
    // and takes it off the open list.
    std::unique_ptr<YFontFace> face(new YFontFace);
    face->LoadFile(info.path);
    face->ApplyStyles(info.bold, info.italic);
    face->SetSize(height, width);
    tables.cached.Add(face.get());
    face->m_refCount.store(1, std::memory_order_release);
    face->m_shared = true;
    face->m_cached = true;
    return face.release();
}

void YFontFace::CreatePrivate(YStream& stream, bool bold, bool italic, double height, double width, YFontFace*& face)
{
    // Handed to the caller before anything can fail, so that an exception still leaves it with a
    // face to hold and release.
    face = new YFontFace;
    face->m_refCount.store(1, std::memory_order_release);
    try
    {
        CopyStream(stream, face->m_fileData, INT64_MAX);
        face->OpenMemoryFace();
    }
    catch (...)
    {
        face->m_fileData.Close();
        throw;
    }
    face->ApplyStyles(bold, italic);
    face->SetSize(height, width);
}

void YFontFace::Release() noexcept
{
    // A private face has one owner, so its count is not consulted.
    if (!m_shared)
    {
        delete this;
        return;
    }
    {
        // The count drops under the lock that Acquire searches under; otherwise Acquire could hand
        // out a face whose last reference has just gone.
        YScopedLock guard(Tables().lock);
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // CloseAll has already taken the face out of the cache when this is false.
        if (m_cached)
            RemoveFrom(Tables().cached, this);
        m_cached = false;
    }
    delete this;
}

int32_t YFontFace::GetCachedFaceCount() noexcept
{
    YScopedLock guard(Tables().lock);
    return Tables().cached.Count();
}

void YFontFace::CloseAll() noexcept
{
    FaceTables& tables = Tables();
    YScopedLock guard(tables.lock);
    // Tells the later Release of each face that there is no cache entry left to remove.
    for (YFontFace* face : tables.cached)
        face->m_cached = false;
    tables.cached.Clear(true, true);
    while (tables.open.Count() > 0)
    {
        // CloseHandle removes the face from the open list, so the loop takes the last entry until
        // none is left.
        YFontFace* face = tables.open[tables.open.Count() - 1];
        // Waits for a glyph being rendered on another thread, which still uses the FreeType face.
        YScopedLock glyphs(face->m_glyphLock);
        face->CloseHandle();
    }
}

void YFontFace::LoadFile(const YString& path)
{
    try
    {
        YFileStream file(path, YFileStream::kRead);
        CopyStream(file, m_fileData, INT64_MAX);
        file.Close();
        OpenMemoryFace();
    }
    catch (...)
    {
        m_fileData.Close();
        throw;
    }
    // Set only after success, so a face that failed to load has no path.
    this->path = path;
}

void YFontFace::OpenMemoryFace()
{
    FT_Library library = YFont::GetLibrary();
    if (library == nullptr)
        throw YException("Could not initialize the font library.", YException::kGeneral);
    FT_Face face = nullptr;
    // FreeType does not copy the buffer: m_fileData must stay unchanged until FT_Done_Face. Index
    // 0 opens the first face of the file.
    const FT_Error error = FT_New_Memory_Face(library, m_fileData.GetData(), static_cast<FT_Long>(m_fileData.GetSize()), 0, &face);
    if (error != 0)
        throw YException(error == FT_Err_Unknown_File_Format ? "Invalid file contents. Unknown font file format."
                                                             : "Invalid file contents. Invalid font file format.",
                         YException::kStreamData);
    try
    {
        // Fills in the file's own name and styles, which ApplyStyles later compares with those
        // asked for.
        SetFromFace(face);
    }
    catch (...)
    {
        FT_Done_Face(face);
        throw;
    }
    m_face = face;
    ascent = 0;
    lineHeight = 0;
    YScopedLock guard(Tables().lock);
    Tables().open.Add(this);
}

// Only adds styles: one that the file has but the caller did not ask for stays. The flags are
// raised to match what is drawn, which lets Acquire find the face again by the styles asked.
void YFontFace::ApplyStyles(bool askBold, bool askItalic)
{
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    bool transform = false;
    if (askItalic && !italic)
    {
        italic = true;
        // The matrix is 16.16 fixed point, so 0x4000 is 16384 / 65536. A point 8 pixels above the
        // baseline moves 2 pixels to the right.
        matrix.xy = 0x4000; // a shear of 0.25
        if (askBold && !bold)
        {
            bold = true;
            matrix.xx = 0x14000; // a stretch of 1.25
        }
        transform = true;
    }
    else if (askBold && !bold)
    {
        bold = true;
        matrix.xx = 0x14000;
        transform = true;
    }
    if (transform && m_face != nullptr)
        FT_Set_Transform(m_face, &matrix, nullptr);
}

void YFontFace::SetSize(double height, double width)
{
    for (;;)
    {
        bool accepted = false;
        if (m_face != nullptr)
        {
            // Resolution 0 means 72 dots per inch, so points equal pixels. If either value is
            // negative, both are negated for the pixel call: height -16 with width 0 asks for 16
            // pixels both ways.
            const FT_Error error = height >= 0 && width >= 0
                                       ? FT_Set_Char_Size(m_face, ToFixed(width), ToFixed(height), 0, 0)
                                       : FT_Set_Pixel_Sizes(m_face, ToPixels(-width), ToPixels(-height));
            if (error == 0)
            {
                const FT_Size_Metrics& metrics = m_face->size->metrics;
                ascent = static_cast<int32_t>(metrics.ascender / 64);
                descent = static_cast<int32_t>(-(metrics.descender / 64));
                // A font may state a line height smaller than its extents: with ascent 12, descent
                // 3 and a stated 13, the result is 15, so lines do not overlap.
                lineHeight = std::max(static_cast<int32_t>(metrics.height / 64), ascent + descent);
                accepted = lineHeight > 0;
            }
        }
        else
            accepted = true; // a face without a file has nothing to size
        if (accepted)
        {
            m_height = height;
            m_width = width;
            return;
        }
        // A refused size is tried again smaller; 0.9 is the single-precision constant.
        height *= static_cast<double>(0.9f);
        // Only the height shrinks, as in 12, 10.8, 9.72. A refused negative height fails this test
        // at once, without a second try.
        if (!(height > 1.0))
            throw YException("Unable to accept required font size.", YException::kGeneral);
    }
}

const YGlyph* YFontFace::GetGlyph(char32_t c)
{
    // A text measures and draws mostly Latin-1 characters already looked up: those are read
    // without the lock, which would cost more than the look-up itself.
    if (c < 256 && m_glyphTable[c].loaded.load(std::memory_order_acquire))
        return &m_glyphTable[c];
    YScopedLock guard(m_glyphLock);
    if (c < 256)
    {
        YGlyph& entry = m_glyphTable[c];
        // Checked again because another thread may have rendered the glyph while this one waited;
        // the lock already orders the reads, so relaxed is enough.
        if (!entry.loaded.load(std::memory_order_relaxed))
            LoadGlyph(c, entry);
        return &entry;
    }
    if (YGlyph* found = m_glyphMap.Find(c))
        return found;
    auto entry = std::make_unique<YGlyph>();
    LoadGlyph(c, *entry);
    return m_glyphMap.Insert(c, std::move(entry));
}

void YFontFace::LoadGlyph(char32_t c, YGlyph& entry)
{
    ReadGlyph(c, entry);
    // Also reached when ReadGlyph gave up early, so a missing glyph is remembered as empty and not
    // looked up again.
    entry.loaded.store(true, std::memory_order_release);
}

void YFontFace::ReadGlyph(char32_t c, YGlyph& entry)
{
    if (m_face == nullptr)
        return;
    entry.glyphIndex = FT_Get_Char_Index(m_face, c);
    if (entry.glyphIndex == 0 || FT_Load_Glyph(m_face, entry.glyphIndex, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return;
    // The slot belongs to the face and is overwritten by the next load, so everything needed is
    // copied out under the glyph lock.
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
    {
        auto mask = std::make_unique<YAlphaMask>();
        mask->Create(YSize{static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows)});
        // Copied row by row because FreeType's pitch can differ from the width, while the mask's
        // rows follow each other without gaps.
        for (uint32_t row = 0; row < bitmap.rows; ++row)
            std::memcpy(mask->GetMask() + static_cast<size_t>(row) * bitmap.width,
                        bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
        entry.mask = std::move(mask);
    }
    else
        entry.mask.reset();
    // The auto-hinter fits small glyphs' advances to their stems and can round them below the
    // design advance: at a 6.5-pixel size "I" (1.75 pixels) advances 1 and "N" (4.6) 4, so the
    // letters of a word touch. The advance is never less than the design advance (16.16 pixels)
    // rounded to whole pixels.
    const FT_Pos designAdvance = ((slot->linearHoriAdvance + 0x8000) >> 16) << 6;
    // For the "N" above, 4.6 pixels round to 5, or 320 in 1/64 pixel, which wins over the hinted
    // 256. The horizontal advance keeps its 1/64 units; the vertical one below is cut to whole
    // pixels.
    entry.advanceX = static_cast<int32_t>(std::max<FT_Pos>(slot->advance.x, designAdvance));
    entry.advanceY = static_cast<int32_t>(slot->advance.y / 64);
    entry.bitmapLeft = slot->bitmap_left;
    entry.bitmapTop = slot->bitmap_top;
}
