/*
 * Turns bitmaps and alpha masks into OpenGL textures on demand and keeps them cached in the raster
 * until its pixels change. A Get call first has CreateDescriptor find or create the raster's
 * record, then uploads only when that record is new, changed, unfilled or made for another wrap
 * mode. Both upload paths end in FinishUpload, which turns an OpenGL error into an exception, and
 * the Get functions catch it and mark the record unfilled. Parts of a bitmap get records of their
 * own, kept sorted inside the main record. Destroyed records pass their names through a locked
 * queue that FlushDeletions empties.
 */
#include "graphics/opengl/YOpenGLTexture.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "platform/opengl/YOpenGL.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <tuple>

namespace
{
// Non-owning pointers to the existing records, region records included; the constructor adds and
// the destructor removes, without a lock.
std::vector<YOpenGLTexture*> g_live;
std::mutex g_queueLock;
std::vector<uint32_t> g_queue;

// The smallest power of two >= value above 2; 1 and 2 stay as they are.
int32_t PowerOfTwo(int32_t value) noexcept
{
    if (value <= 2)
        return value;
    int32_t p = 4;
    // The bound keeps the shift from passing 2^30, where the next doubling would overflow int32_t.
    // Example: 300 steps through 4, 8 and so on up to 512.
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

// Strict order by left, top, right, bottom. FindRegion and InsertRegion both depend on it, so a
// record's region must not change while it sits in a regions list.
bool Less(const YRect& a, const YRect& b) noexcept
{
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
}

// The raster's texture slot is a cache: a drawer fills it for sources it is given as const.
YRaster& Cache(const YRaster& raster) noexcept
{
    return const_cast<YRaster&>(raster);
}
} // namespace

YOpenGLTexture::YOpenGLTexture()
{
    GL().GenTextures(1, &textureName);
    g_live.push_back(this);
}

YOpenGLTexture::~YOpenGLTexture()
{
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    // The name is only queued, never deleted here, because no context need be current at this
    // point. Without a shared context nothing is queued.
    if (YDrawerOpenGL::HasSharedContext() && textureName != 0)
        QueueDeletion(textureName);
    DropRegions();
}

void YOpenGLTexture::DropRegions() noexcept
{
    // Each region's destructor queues its own name and edits g_live, but not this vector, so the
    // loop's iterators stay valid.
    for (YOpenGLTexture* r : regions)
        delete r;
    regions.clear();
}

bool YOpenGLTexture::CreateDescriptor(const YRaster& raster, YDrawerOpenGL*, YOpenGLTexture*& texture)
{
    // An empty raster leaves the texture argument untouched, which is why callers set it to null
    // first and test it afterwards.
    if (raster.GetWidth() <= 0 || raster.GetHeight() <= 0)
        return false;
    YRaster& owner = Cache(raster);
    // False here means only that the pixels are unchanged. The record may still be unfilled after
    // a refused upload, so callers also test kFilled.
    if ((raster.GetFlags() & YRaster::kChanged) == 0 && raster.GetGpuTexture() != nullptr)
    {
        texture = static_cast<YOpenGLTexture*>(raster.GetGpuTexture());
        return false;
    }
    // Clearing the flag before the record exists loses nothing: if creation fails the slot stays
    // null, and the next call comes through here again.
    owner.SetFlag(YRaster::kChanged, false);
    if (raster.GetGpuTexture() == nullptr)
    {
        const bool made = YCatchAll::Run("YOpenGLTexture::CreateDescriptor", false, [&] {
            owner.SetGpuTexture(std::make_unique<YOpenGLTexture>());
            return true;
        });
        if (!made)
            return false;
    }
    texture = static_cast<YOpenGLTexture*>(raster.GetGpuTexture());
    // Rectangles include their right and bottom edges, so a 640 x 480 raster gives (0, 0, 639,
    // 479).
    texture->region = YRect{0, 0, raster.GetWidth() - 1, raster.GetHeight() - 1};
    texture->flags &= static_cast<uint8_t>(~kFilled);
    // The regions were cut from the old pixels, so they go too; region pointers handed out earlier
    // are invalid from here on.
    texture->DropRegions();
    return true;
}

YOpenGLTexture* YOpenGLTexture::Get(const YBitmap& bitmap, YDrawerOpenGL* drawer, bool tiled)
{
    YOpenGLTexture* texture = nullptr;
    const bool fill = CreateDescriptor(bitmap, drawer, texture);
    if (texture == nullptr)
        return nullptr;
    // The order of the tests matters: ServesWrap may change the texture's wrap mode, so it runs
    // only on a filled record.
    if (!fill && (texture->flags & kFilled) != 0 && texture->ServesWrap(tiled))
        return texture;
    texture->source = &bitmap;
    // A refused fill leaves the record unfilled, so the next draw tries again.
    try
    {
        texture->Upload(bitmap, tiled);
    }
    catch (const YException&)
    {
        texture->flags &= static_cast<uint8_t>(~kFilled);
    }
    catch (...)
    {
        texture->flags &= static_cast<uint8_t>(~kFilled);
        YCatchAll::Report("YOpenGLTexture::Get (create texture)");
    }
    // A non-null result can still be unfilled, when the upload was refused.
    return texture;
}

YOpenGLTexture* YOpenGLTexture::Get(const YBitmap& bitmap, YRect& part, YDrawerOpenGL* drawer, bool tiled)
{
    return YCatchAll::Run("YOpenGLTexture::Get", static_cast<YOpenGLTexture*>(nullptr), [&]() -> YOpenGLTexture* {
        const int32_t width = bitmap.GetWidth(), height = bitmap.GetHeight();
        if (part.left == 0 && part.top == 0 && part.right == width - 1 && part.bottom == height - 1)
            return Get(bitmap, drawer, tiled);
        const int32_t limit = YDrawerOpenGL::MaxTextureSize();
        // Here part stays in bitmap coordinates, since the main texture holds the whole bitmap.
        if (!tiled && width <= limit && height <= limit)
            return Get(bitmap, drawer, false);
        YOpenGLTexture* main = nullptr;
        // The main record serves only as the holder of regions here, so the result is ignored and
        // nothing is uploaded to it. If the bitmap had changed, kFilled is now clear and a later
        // request for the whole bitmap fills it.
        CreateDescriptor(bitmap, drawer, main);
        if (main == nullptr)
            return nullptr;
        const int32_t found = main->FindRegion(part);
        YOpenGLTexture* result = nullptr;
        if (found >= 0)
            result = main->regions[static_cast<size_t>(found)];
        else
        {
            auto* made = new YOpenGLTexture;
            made->source = &bitmap;
            made->region = part;
            // The region is set before this call because it decides the sorted place. From here
            // the main record owns the new one, even if the upload below is refused.
            main->InsertRegion(made);
            // Inclusive edges need the + 1: a part from 100 to 355 is 256 pixels wide. The copy
            // can be a local because glTexImage2D has read the pixels by the time it returns.
            YBitmap copy(YSize{part.right - part.left + 1, part.bottom - part.top + 1});
            YRect all{0, 0, copy.GetWidth() - 1, copy.GetHeight() - 1};
            copy.CopyRect(all, bitmap, YPoint{part.left, part.top});
            try
            {
                made->Upload(copy, tiled);
            }
            catch (const YException&)
            {
                made->flags &= static_cast<uint8_t>(~kFilled);
            }
            result = made;
        }
        // Done last, because the lookup needs the original rectangle. Example: (100, 50, 355, 177)
        // becomes (0, 0, 255, 127).
        if (!tiled)
            part = YRect{0, 0, result->region.right - result->region.left, result->region.bottom - result->region.top};
        return result;
    });
}

YOpenGLTexture* YOpenGLTexture::Get(const YAlphaMask& mask, YDrawerOpenGL* drawer)
{
    YOpenGLTexture* texture = nullptr;
    const bool fill = CreateDescriptor(mask, drawer, texture);
    if (texture == nullptr)
        return nullptr;
    if (!fill && (texture->flags & kFilled) != 0)
        return texture;
    texture->sourceMask = &mask;
    try
    {
        texture->UploadAlphaMask(mask);
    }
    catch (const YException&)
    {
        texture->flags &= static_cast<uint8_t>(~kFilled);
    }
    catch (...)
    {
        texture->flags &= static_cast<uint8_t>(~kFilled);
        YCatchAll::Report("YOpenGLTexture::Get (create texture alphamask)");
    }
    return texture;
}

void YOpenGLTexture::Upload(const YBitmap& bitmap, bool tiled)
{
    const YColor* pixels = bitmap.GetPixels();
    if (pixels == nullptr)
        throw YException("Error loading OpenGL texture: the bitmap has no 32-bit pixels", 0);
    YOpenGL& gl = GL();
    // kFilled is set ahead of the upload, so whoever catches an exception must clear it again. The
    // assignment also drops kTiled, which FinishUpload restores when needed.
    flags = static_cast<uint8_t>(kFilled | (bitmap.GetFlags() & YRaster::kTextureOption));
    gl.BindTexture(GL_TEXTURE_2D, textureName);
    contentSize = textureSize = YSize{bitmap.GetWidth(), bitmap.GetHeight()};
    uMax = vMax = 1.0;
    if (YDrawerOpenGL::AnySizeTextures())
    {
        // Empties errors left by earlier calls, so that the check after TexImage2D reports on that
        // call alone.
        while (gl.GetError() != GL_NO_ERROR)
        {
        }
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, contentSize.width, contentSize.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      pixels);
        if (gl.GetError() == GL_NO_ERROR)
        {
            FinishUpload(tiled);
            return;
        }
    }
    // From now on uploads skip the attempt above and go straight to power-of-two sizes.
    YDrawerOpenGL::SetAnySizeTextures(false);
    textureSize = YSize{PowerOfTwo(contentSize.width), PowerOfTwo(contentSize.height)};
    // Resampled (tiled) into an empty bitmap, as resampling asks, or padded with the edges.
    YBitmap padded;
    // A repeating texture must not contain padding, so the content is stretched over the full size
    // and uMax and vMax stay 1.0.
    if (tiled)
        padded.ResizeInto(bitmap, textureSize, 1);
    else
    {
        padded.SetSize(textureSize);
        YColor* out = padded.GetPixels();
        for (int32_t y = 0; y < textureSize.height; ++y)
        {
            // Rows below the content repeat its last row, and the fill repeats each row's last
            // pixel, so linear filtering at the border blends with the edge colour instead of
            // blank pixels.
            const YColor* row = pixels + static_cast<int64_t>(std::min(y, contentSize.height - 1)) * contentSize.width;
            YColor* target = out + static_cast<int64_t>(y) * textureSize.width;
            std::memcpy(target, row, static_cast<size_t>(contentSize.width) * 4);
            std::fill(target + contentSize.width, target + textureSize.width, row[contentSize.width - 1]);
        }
        // The share of the texture that holds content: 300 x 200 in 512 x 256 gives uMax 0.5859375
        // and vMax 0.78125.
        uMax = static_cast<double>(contentSize.width) / textureSize.width;
        vMax = static_cast<double>(contentSize.height) / textureSize.height;
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureSize.width, textureSize.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                  padded.GetPixels());
    FinishUpload(tiled);
}

bool YOpenGLTexture::ServesWrap(bool tiled) noexcept
{
    if (((flags & kTiled) != 0) == tiled)
        return true;
    // A padded texture repeats its padding, a resampled one is not the content 1:1: fill again.
    if (textureSize != contentSize)
        return false;
    // With equal sizes only the wrap parameters differ, so the pixels need not be sent again.
    const GLint wrap = tiled ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    GL().BindTexture(GL_TEXTURE_2D, textureName);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GL().BindTexture(GL_TEXTURE_2D, 0);
    flags = static_cast<uint8_t>(tiled ? flags | kTiled : flags & ~kTiled);
    return true;
}

void YOpenGLTexture::UploadAlphaMask(const YAlphaMask& mask)
{
    YOpenGL& gl = GL();
    flags = static_cast<uint8_t>(kFilled | (mask.GetFlags() & YRaster::kTextureOption));
    gl.BindTexture(GL_TEXTURE_2D, textureName);
    contentSize = YSize{mask.GetWidth(), mask.GetHeight()};
    // Example: a 100 x 30 mask takes a 128 x 32 texture, a buffer of 4096 bytes, uMax 0.78125 and
    // vMax 0.9375.
    textureSize = YSize{PowerOfTwo(contentSize.width), PowerOfTwo(contentSize.height)};
    uMax = static_cast<double>(contentSize.width) / textureSize.width;
    vMax = static_cast<double>(contentSize.height) / textureSize.height;
    std::vector<uint8_t> buffer(static_cast<size_t>(textureSize.width) * static_cast<size_t>(textureSize.height));
    const uint8_t* bytes = mask.GetMask();
    for (int32_t y = 0; y < textureSize.height; ++y)
    {
        const uint8_t* row = bytes + static_cast<int64_t>(std::min(y, contentSize.height - 1)) * contentSize.width;
        uint8_t* target = buffer.data() + static_cast<int64_t>(y) * textureSize.width;
        std::memcpy(target, row, static_cast<size_t>(contentSize.width));
        std::fill(target + contentSize.width, target + textureSize.width, row[contentSize.width - 1]);
    }
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    // Rows are packed one byte per pixel, so a texture 1 or 2 wide has rows that are no multiple
    // of four; an alignment of 4 would make OpenGL read past them.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, textureSize.width, textureSize.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                  buffer.data());
    FinishUpload(false);
}

// Expects the texture still bound from the upload, since the parameters apply to the bound
// texture.
void YOpenGLTexture::FinishUpload(bool tiled)
{
    YOpenGL& gl = GL();
    const GLenum error = gl.GetError();
    if (error != GL_NO_ERROR)
    {
        YString message("Error loading OpenGL texture: ");
        message.Append(YString(YOpenGL::ErrorText(error)).Ref());
        throw YException(YString(), message, 0);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded, and OpenGL's default minifying filter needs mipmaps, so without
    // this line the texture would be incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const GLint wrap = tiled ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    flags = static_cast<uint8_t>(tiled ? flags | kTiled : flags & ~kTiled);
}

int32_t YOpenGLTexture::FindRegion(const YRect& rect) const noexcept
{
    // Binary search over the half-open range from low to high; when neither rectangle is less than
    // the other, all four edges are equal.
    size_t low = 0, high = regions.size();
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        const YRect& r = regions[middle]->region;
        if (Less(r, rect))
            low = middle + 1;
        else if (Less(rect, r))
            high = middle;
        else
            return static_cast<int32_t>(middle);
    }
    return -1;
}

int32_t YOpenGLTexture::InsertRegion(YOpenGLTexture* regionTexture)
{
    const auto place = std::lower_bound(regions.begin(), regions.end(), regionTexture,
                                        [](const YOpenGLTexture* a, const YOpenGLTexture* b) { return Less(a->region, b->region); });
    // Taken before the insert, which may reallocate the vector and invalidate place.
    const auto index = place - regions.begin();
    regions.insert(place, regionTexture);
    return static_cast<int32_t>(index);
}

int32_t YOpenGLTexture::LiveCount() noexcept
{
    return static_cast<int32_t>(g_live.size());
}

YOpenGLTexture* YOpenGLTexture::LastLive() noexcept
{
    return g_live.empty() ? nullptr : g_live.back();
}

void YOpenGLTexture::QueueDeletion(uint32_t name)
{
    // Makes no OpenGL call, so it needs no current context.
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.push_back(name);
}

void YOpenGLTexture::FlushDeletions() noexcept
{
    // Held through the deletion and the clear, so a name queued meanwhile waits for the next flush
    // instead of being cleared undeleted.
    std::lock_guard<std::mutex> lock(g_queueLock);
    if (!g_queue.empty())
    {
        GL().DeleteTextures(static_cast<GLsizei>(g_queue.size()), g_queue.data());
        g_queue.clear();
    }
}

int32_t YOpenGLTexture::QueuedDeletions() noexcept
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    return static_cast<int32_t>(g_queue.size());
}
