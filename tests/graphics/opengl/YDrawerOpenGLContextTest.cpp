/*
 * Each test opens a window through the shared fixture, paints a frame with a lambda and checks the
 * bitmap that comes back, either pixel by pixel or against the same lambda painted by the software
 * drawer. Driver weaknesses are imitated by failing a chosen creation step or by setting faults
 * that the drawer meets while opening or uploading. Process-wide state outlives a single window:
 * the process context, the one kept window context and the any-size texture setting. Tests that
 * depend on it therefore set it, or shut OpenGL down, before they open their window.
 */
#include "graphics/opengl/YOpenGLTexture.h"
#include "tests/graphics/opengl/detail/YOpenGLScene.h"
#include "tests/graphics/opengl/detail/YOpenGLTestSupport.h"

#include "platform/text/YUtf8.h"

#include <cmath>
#include <limits>
#include <string>

// The window's context and frame on the real driver: context creation and its failures, the kept
// frame, the fallbacks of weaker drivers (no frame buffer, small textures, power-of-two textures),
// clipping, the screenshot and the texture cache.
namespace
{
// The casts keep the low eight bits, so callers must stay within 0 to 255; a computed channel such
// as y * 100 fits for y up to 2.
YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

std::string Text(const YString& s)
{
    return YUtf8::Encode(s.ToStdU16());
}

// Rows lie one after another without padding, top row first: (8, 8) in a 16 pixel wide bitmap is
// index 8 * 16 + 8 = 136. There is no range check, so x and y must lie inside the bitmap.
YColor At(const YBitmap& b, int x, int y)
{
    return b.GetPixels()[y * b.GetWidth() + x];
}

using YDrawerOpenGLContextTest = YOpenGLTest;

TEST_F(YDrawerOpenGLContextTest, EachFailedCreationStepLeavesTheWindowWithoutContextAndItsMessage)
{
    struct Case
    {
        YWgl::Step step;
        // How many calls of the step succeed before one fails; every row here fails the first
        // call.
        int32_t skip;
        bool processContext; // the failing step belongs to the process context's creation
        const char* message;
    };
    // A step can appear twice because the process context and the window's own context both go
    // through it. The flag picks which of the two is being made when the failure strikes, and so
    // which message is due.
    const Case cases[] = {
        {YWgl::kLoadLibrary, 0, false, "Error opening OpenGL library. "},
        {YWgl::kGetDC, 0, true, "Error creating global device context. "},
        {YWgl::kChoosePixelFormat, 0, true, "Error retrieving OpenGL pixel format. "},
        {YWgl::kSetPixelFormat, 0, true, "Error initializing global device context. "},
        {YWgl::kCreateContext, 0, true, "Error creating global OpenGL context. "},
        {YWgl::kGetDC, 0, false, "Error initializing OpenGL pixel format. "},
        {YWgl::kSetPixelFormat, 0, false, "Error initializing OpenGL pixel format. "},
        {YWgl::kCreateContext, 0, false, "Error creating OpenGL context. "},
        {YWgl::kShareLists, 0, false, "Error joining OpenGL context to global. "},
    };
    for (const Case& c : cases)
    {
        // The previous round ends with an open window, which must go before the contexts are
        // arranged for this case.
        Close();
        // While another window holds the context kept from a closed one, this window makes its own.
        YGdi::HWND otherWindow = nullptr;
        std::unique_ptr<YDrawerOpenGL> other;
        // Shutting OpenGL down makes the next Open build the process context again, so the armed
        // failure hits that part first.
        if (c.processContext)
            YDrawerOpenGL::ShutdownOpenGL();
        else
        {
            ASSERT_TRUE(Open(16, 16)); // the process context exists
            Close();
            // Closing the window above left its context to be reused. This second window takes it,
            // otherwise the Open under test would reuse it and never reach the failing step.
            otherWindow = YGdi::CreateWindowSurface(16, 16);
            other = std::make_unique<YDrawerOpenGL>();
            ASSERT_TRUE(other->CreateWindowContext(otherWindow));
        }
        YWgl::FailNext(c.step, c.skip);
        EXPECT_FALSE(Open(16, 16)) << c.message;
        EXPECT_FALSE(m_drawer->HasContext()) << c.message;
        // rfind with position 0 matches only at the start, so the check allows further text after
        // the fixed message.
        EXPECT_EQ(Text(m_drawer->LastError()).rfind(c.message, 0), 0u) << Text(m_drawer->LastError());
        // A failure in the process context's own creation must leave none behind, while a failure
        // in the window's part must not take down the process context that already existed.
        EXPECT_EQ(YDrawerOpenGL::HasSharedContext(), !c.processContext) << c.message;
        // The window layer paints such a window by software; a later window tries again.
        YWgl::ClearFailures();
        ASSERT_TRUE(Open(16, 16)) << Text(m_drawer->LastError());
        const YBitmap shot = Frame([](YDrawer& d) {
            // Right and bottom are inclusive, so 0 to 15 covers all 16 pixels.
            YRect all{0, 0, 15, 15};
            d.FillRectangle(all, Rgba(10, 200, 30, 255), 12);
        });
        EXPECT_EQ(At(shot, 8, 8), Rgba(10, 200, 30, 255)) << c.message;
        // The drawer goes before the window surface it was created on.
        other.reset();
        if (otherWindow != nullptr)
            YGdi::DestroyWindowSurface(otherWindow);
    }
}

TEST_F(YDrawerOpenGLContextTest, AWindowAfterOneThatWentTakesItsContextAndDrawsAsInANewOne)
{
    using namespace YOpenGLScene;
    const YBitmap picture = Picture();
    // Without this the first window could receive a context kept from an earlier test, and the
    // reference picture would not come from a new one.
    YDrawerOpenGL::ShutdownOpenGL();
    ASSERT_TRUE(Open(kWidth, kHeight));
    const YBitmap fresh = Frame([&](YDrawer& d) { Paint(d, nullptr, picture); });
    // The window's last frame leaves its context in other states: blend modes, a wide line, a
    // shape with a colour array, a stretched blit.
    Frame([&](YDrawer& d) {
        Paint(d, nullptr, picture);
        YRect all{0, 0, kWidth - 1, kHeight - 1};
        d.FillRectangle(all, Rgba(200, 40, 40, 120), 15);
        d.FillRectangle(all, Rgba(40, 200, 40, 255), 3);
        d.Line(YPoint{5, 5}, YPoint{300, 200}, YPen{Rgba(255, 255, 0, 255), 7, 1});
        d.FillRoundRectangle(all, 30, Rgba(10, 10, 200, 90), 16);
    });
    Close();

    // The next window makes no context of its own: a refused creation does not reach it.
    YWgl::FailNext(YWgl::kCreateContext);
    ASSERT_TRUE(Open(kWidth, kHeight)) << Text(m_drawer->LastError());
    YWgl::ClearFailures();
    const YBitmap again = Frame([&](YDrawer& d) { Paint(d, nullptr, picture); });
    // No tolerance is given: both frames come from the same driver and the same calls, so any
    // difference means that state left by the earlier window leaked into this one.
    EXPECT_EQ(MaxChannelDifference(fresh, again), 0);

    // One context is kept: a window opened beside this one makes its own.
    YGdi::HWND besideWindow = YGdi::CreateWindowSurface(16, 16);
    auto beside = std::make_unique<YDrawerOpenGL>();
    YWgl::FailNext(YWgl::kCreateContext);
    // The armed failure can only strike if a creation is attempted, so the refusal itself proves
    // that no second context was in store.
    EXPECT_FALSE(beside->CreateWindowContext(besideWindow));
    EXPECT_EQ(Text(beside->LastError()).rfind("Error creating OpenGL context. ", 0), 0u) << Text(beside->LastError());
    YWgl::ClearFailures();
    beside.reset();
    YGdi::DestroyWindowSurface(besideWindow);

    // The kept context goes with the process's OpenGL: the next window makes one again.
    Close();
    YDrawerOpenGL::ShutdownOpenGL();
    // The first creation, for the process, passes and the second, for the window, fails; hence the
    // message below is the window's and not the one about the global context.
    YWgl::FailNext(YWgl::kCreateContext, 1); // the process context is made first
    EXPECT_FALSE(Open(16, 16));
    EXPECT_EQ(Text(m_drawer->LastError()).rfind("Error creating OpenGL context. ", 0), 0u) << Text(m_drawer->LastError());
}

TEST_F(YDrawerOpenGLContextTest, TheScreenshotAndTheWindowSurfaceShowTheFrameTopRowFirst)
{
    ASSERT_TRUE(Open(40, 30));
    const YBitmap shot = Frame([](YDrawer& d) {
        YRect all{0, 0, 39, 29};
        d.FillRectangle(all, Rgba(0, 0, 255, 255), 12);
        YRect top{0, 0, 39, 0};
        d.FillRectangle(top, Rgba(255, 0, 0, 255), 12);
        YRect corner{39, 29, 39, 29};
        // A single half-transparent pixel in the last column and row. It is expected back as pure
        // green with alpha 255; a mix with the blue below would leave about half of each.
        d.FillRectangle(corner, Rgba(0, 255, 0, 128), 12);
    });
    ASSERT_EQ(shot.GetWidth(), 40);
    ASSERT_EQ(shot.GetHeight(), 30);
    EXPECT_EQ(At(shot, 5, 0), Rgba(255, 0, 0, 255));
    EXPECT_EQ(At(shot, 5, 1), Rgba(0, 0, 255, 255));
    EXPECT_EQ(At(shot, 39, 29), Rgba(0, 255, 0, 255)); // every alpha 255
    // The surface is compared as 40 * 30 = 1200 packed 32-bit values in the screenshot's order, so
    // a flipped or shifted copy fails at the first wrong index.
    const uint32_t* surface = YGdi::WindowPixels(m_window);
    for (int i = 0; i < 40 * 30; ++i)
        ASSERT_EQ(surface[i], shot.GetPixels()[i].Value()) << i;
}

TEST_F(YDrawerOpenGLContextTest, AKeptFrameRepaintsOnlyWhatChangesAndAResizeRepaintsAll)
{
    ASSERT_TRUE(Open(50, 40));
    ASSERT_TRUE(m_drawer->HasFrameBuffer());
    Frame([](YDrawer& d) {
        YRect all{0, 0, 49, 39};
        d.FillRectangle(all, Rgba(200, 0, 0, 255), 12);
    });
    EXPECT_TRUE(m_drawer->FullRepaint());
    // Only a 10 x 10 corner is painted, so the red at (30, 30) can come from nowhere but the first
    // frame.
    const YBitmap second = Frame([](YDrawer& d) {
        YRect part{0, 0, 9, 9};
        d.FillRectangle(part, Rgba(0, 0, 200, 255), 12);
    });
    EXPECT_FALSE(m_drawer->FullRepaint());
    EXPECT_FALSE(m_host.fullRepaint);
    EXPECT_EQ(At(second, 5, 5), Rgba(0, 0, 200, 255));
    EXPECT_EQ(At(second, 30, 30), Rgba(200, 0, 0, 255));
    // The window grows: the frame's texture is made again and everything repainted.
    ASSERT_TRUE(YGdi::ResizeWindowSurface(m_window, 70, 40));
    // The surface was resized directly, so the fixture's own width has to be brought into step by
    // hand before the next frame.
    m_width = 70;
    const YBitmap third = Frame([](YDrawer& d) {
        YRect all{0, 0, 69, 39};
        d.FillRectangle(all, Rgba(0, 90, 0, 255), 12);
    });
    EXPECT_TRUE(m_drawer->FullRepaint());
    EXPECT_EQ(third.GetWidth(), 70);
    // x = 65 lies beyond the old width of 50, so this pixel needs the larger texture.
    EXPECT_EQ(At(third, 65, 35), Rgba(0, 90, 0, 255));
}

TEST_F(YDrawerOpenGLContextTest, PowerOfTwoFrameTexturesAndTheGpuSettingWithoutAFrameBuffer)
{
    // The setting is shared by all drawers and is made before Open, so that the frame texture is
    // sized by it.
    YDrawerOpenGL::SetAnySizeTextures(false);
    ASSERT_TRUE(Open(100, 60));
    Frame([](YDrawer&) {});
    // Each side is rounded up by itself: 100 to 128 and 60 to 64. Below, 50 x 40 gives 64 x 64.
    EXPECT_EQ(m_drawer->FrameTextureSize(), (YSize{128, 64}));
    ASSERT_TRUE(Open(50, 40));
    Frame([](YDrawer&) {});
    EXPECT_EQ(m_drawer->FrameTextureSize(), (YSize{64, 64}));

    // The host's setting has to be in place before Open; the check after it shows that this value
    // yields a context without a frame buffer.
    m_host.enable = 2;
    ASSERT_TRUE(Open(20, 20));
    EXPECT_FALSE(m_drawer->HasFrameBuffer());
    Frame([](YDrawer& d) {
        YRect all{0, 0, 19, 19};
        d.FillRectangle(all, Rgba(200, 0, 0, 255), 12);
    });
    EXPECT_TRUE(m_drawer->FullRepaint());
    // The window's pbuffer keeps the frame without a frame buffer too: the next frame paints
    // only what changed over it.
    const YBitmap kept = Frame([](YDrawer& d) {
        YRect part{0, 0, 4, 4};
        d.FillRectangle(part, Rgba(0, 0, 200, 255), 12);
    });
    EXPECT_FALSE(m_drawer->FullRepaint());
    EXPECT_EQ(At(kept, 2, 2), Rgba(0, 0, 200, 255));
    // Outside the 5 x 5 part of the second frame, so the red was kept from the first.
    EXPECT_EQ(At(kept, 10, 10), Rgba(200, 0, 0, 255));
}

// Both limits rule out the frame buffer, but only the lower one also rules out textures of any
// size.
TEST_F(YDrawerOpenGLContextTest, SmallTextureLimitsGiveNoFrameBufferAndPowerOfTwoTextures)
{
    struct Case
    {
        int32_t limit;
        bool anySize;
    };
    for (const Case c : {Case{4096, true}, Case{2048, false}})
    {
        // The drawer may have switched this off in an earlier case or test, so each case starts
        // from the permissive state.
        YDrawerOpenGL::SetAnySizeTextures(true);
        YOpenGL::faults.maxTextureSize = c.limit;
        ASSERT_TRUE(Open(40, 30));
        EXPECT_FALSE(m_drawer->HasFrameBuffer()) << c.limit;
        EXPECT_EQ(YDrawerOpenGL::AnySizeTextures(), c.anySize) << c.limit;
        YBitmap picture(YSize{100, 3});
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 3; ++y)
                picture.GetPixels()[y * 100 + x] = Rgba(x * 2, y * 100, 255 - x * 2, 255);
        // Source columns 30 to 69 land on 0 to 39 unscaled: window pixel (5, 11) reads picture
        // pixel (35, 1), which is red 70, green 100, blue 185.
        const auto paint = [&](YDrawer& d) { d.BitBlt(YRect{0, 10, 39, 12}, picture, YPoint{30, 0}, 255, 12); };
        const YBitmap shot = Frame(paint);
        // Without a kept frame every frame starts black, as the software reference does.
        EXPECT_EQ(MaxChannelDifference(shot, Software(paint)), 0) << c.limit;
        const auto* texture = static_cast<const YOpenGLTexture*>(picture.GetGpuTexture());
        ASSERT_NE(texture, nullptr);
        // With padding, 100 becomes 128 and 3 becomes 4; otherwise the texture has the bitmap's
        // exact size.
        EXPECT_EQ(texture->textureSize, c.anySize ? (YSize{100, 3}) : (YSize{128, 4}));
    }
}

TEST_F(YDrawerOpenGLContextTest, ADriverRefusingOtherSizesGetsPaddedPowerOfTwoTextures)
{
    ASSERT_TRUE(Open(40, 30));
    // Set after Open, so the refusal is met at the first upload; the drawer must then turn to
    // power-of-two sizes within that same frame.
    YOpenGL::faults.refuseNonPowerOfTwo = true;
    YBitmap picture(YSize{100, 3});
    for (int i = 0; i < 300; ++i)
        picture.GetPixels()[i] = Rgba(i % 100 * 2, i / 100 * 100, 30, 255);
    // A second bitmap with its own texture is needed, because a tiled texture is filled
    // differently from a copied one, as the checks on uMax show.
    const YBitmap pattern(picture);
    const auto paint = [&](YDrawer& d) {
        YRect all{0, 0, 39, 29};
        d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
        // Source columns 60 to 99 reach the picture's last column, next to the padding, where a
        // wrong texture coordinate would show first.
        d.BitBlt(YRect{0, 10, 39, 12}, picture, YPoint{60, 0}, 255, 12);
        d.PatBlt(YRect{0, 20, 39, 25}, pattern, YRect{0, 0, 99, 2}, 255, 12);
    };
    const YBitmap shot = Frame(paint);
    EXPECT_FALSE(YDrawerOpenGL::AnySizeTextures());
    const auto* texture = static_cast<const YOpenGLTexture*>(picture.GetGpuTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->textureSize, (YSize{128, 4}));
    // The used share of the padded texture: 100 / 128 = 0.78125 across and 3 / 4 = 0.75 down.
    EXPECT_DOUBLE_EQ(texture->uMax, 0.78125);
    EXPECT_DOUBLE_EQ(texture->vMax, 0.75);
    const auto* tiled = static_cast<const YOpenGLTexture*>(pattern.GetGpuTexture());
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->textureSize, (YSize{128, 4}));
    // A repeating texture wraps at 1.0, so the pattern has to fill it completely; padding would
    // appear as gaps between the tiles.
    EXPECT_DOUBLE_EQ(tiled->uMax, 1.0);
    // The 1:1 copy is exact; the tiled pattern is the picture resampled to 128 x 4 and repeated.
    const YBitmap reference = Software(paint);
    for (int x = 0; x < 40; ++x)
        for (int y = 10; y <= 12; ++y)
            ASSERT_EQ(At(shot, x, y), At(reference, x, y)) << x << "," << y;
    EXPECT_NE(At(shot, 5, 22), Rgba(0, 0, 0, 255));
}

TEST_F(YDrawerOpenGLContextTest, ARefusedUploadIsTriedAgainAtTheNextFrame)
{
    ASSERT_TRUE(Open(20, 20));
    YBitmap picture(YSize{16, 16});
    picture.Fill(Rgba(250, 20, 20, 255));
    const auto paint = [&](YDrawer& d) {
        YRect all{0, 0, 19, 19};
        d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
        d.BitBlt(YRect{0, 0, 15, 15}, picture, YPoint{}, 255, 12);
    };
    YOpenGL::faults.maxTextureSize = 8; // the driver refuses every size the drawer tries
    Frame(paint);
    const auto* texture = static_cast<const YOpenGLTexture*>(picture.GetGpuTexture());
    ASSERT_NE(texture, nullptr);
    // The record exists after the failed upload but is not marked filled, which is what makes the
    // next frame try again.
    EXPECT_EQ(texture->flags & YOpenGLTexture::kFilled, 0);
    // Zero lifts the limit again.
    YOpenGL::faults.maxTextureSize = 0;
    const YBitmap shot = Frame(paint);
    EXPECT_NE(texture->flags & YOpenGLTexture::kFilled, 0);
    EXPECT_EQ(At(shot, 8, 8), Rgba(250, 20, 20, 255));
}

TEST_F(YDrawerOpenGLContextTest, TexturesAreUploadedOnceAndAgainAfterAChange)
{
    ASSERT_TRUE(Open(20, 20));
    YBitmap picture(YSize{4, 4});
    picture.Fill(Rgba(0, 250, 0, 255));
    const auto paint = [&](YDrawer& d) { d.BitBlt(YRect{0, 0, 3, 3}, picture, YPoint{}, 255, 12); };
    Frame(paint);
    const YRasterTexture* first = picture.GetGpuTexture();
    ASSERT_NE(first, nullptr);
    // The driver's name is noted to tell a refill of the same texture from a replacement by a new
    // one.
    const uint32_t name = static_cast<const YOpenGLTexture*>(first)->textureName;
    // The upload clears the mark; while it stays clear, the texture counts as up to date.
    EXPECT_EQ(picture.GetFlags() & YRaster::kChanged, 0);
    Frame(paint);
    EXPECT_EQ(picture.GetGpuTexture(), first);
    picture.Fill(Rgba(0, 0, 250, 255)); // marks the bitmap changed
    const YBitmap shot = Frame(paint);
    EXPECT_EQ(picture.GetGpuTexture(), first);
    // The new pixels went into the existing texture: same record, same name, different content.
    EXPECT_EQ(static_cast<const YOpenGLTexture*>(first)->textureName, name);
    EXPECT_EQ(At(shot, 2, 2), Rgba(0, 0, 250, 255));
    // A new size releases the record; its name waits for a current context.
    picture.SetSize(YSize{5, 5});
    EXPECT_EQ(picture.GetGpuTexture(), nullptr);
    // The count is shared by all textures, so others may be waiting too; hence at least one, not
    // exactly one.
    EXPECT_GE(YOpenGLTexture::QueuedDeletions(), 1);
    // Even a frame that paints nothing empties the queue, since a context is current during it.
    Frame([](YDrawer&) {});
    EXPECT_EQ(YOpenGLTexture::QueuedDeletions(), 0);
    // An empty bitmap has no texture.
    YBitmap empty;
    EXPECT_EQ(YOpenGLTexture::Get(empty, m_drawer.get(), false), nullptr);
}

TEST_F(YDrawerOpenGLContextTest, AnEmptyClipDrawsNothingAndTheClipIsKeptUntilItChanges)
{
    ASSERT_TRUE(Open(30, 30));
    const YBitmap shot = Frame([](YDrawer& d) {
        YRect all{0, 0, 29, 29};
        d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
        d.SetClipRect(YRect{10, 10, 19, 19});
        // Each fill gets a fresh copy, so a call that altered its rectangle could not affect the
        // next fill.
        YRect fill = all;
        d.FillRectangle(fill, Rgba(255, 0, 0, 255), 12);
        d.SetClipRect(YRect{20, 20, 5, 5}); // empty: the scissor box must not stay at the last one
        fill = all;
        d.FillRectangle(fill, Rgba(0, 255, 0, 255), 12);
        YRect out;
        d.GetClipRect(out);
        // The clip is handed back as it was set, with left still greater than right, not put in
        // order or replaced by some other empty rectangle.
        EXPECT_EQ(out, (YRect{20, 20, 5, 5}));
    });
    // Green here would mean that the old scissor box of 10 to 19 was still in force, or that the
    // reversed clip had been turned round to 5 to 20; the latter would also colour (5, 5).
    EXPECT_EQ(At(shot, 15, 15), Rgba(255, 0, 0, 255));
    EXPECT_EQ(At(shot, 5, 5), Rgba(0, 0, 0, 255));
    EXPECT_EQ(At(shot, 25, 25), Rgba(0, 0, 0, 255));
}

TEST_F(YDrawerOpenGLContextTest, NonFinitePointsAreRefused)
{
    ASSERT_TRUE(Open(30, 30));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const YBitmap shot = Frame([&](YDrawer& d) {
        YRect all{0, 0, 29, 29};
        d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
        const YPen pen{Rgba(255, 255, 255, 255), 4, 12};
        YDoublePointArray points;
        points.Add(YDoublePoint{2, 2});
        // The bad point sits between two finite ones, so a drawer that merely skipped it would
        // still draw a visible white line from (2, 2) to (28, 28).
        points.Add(YDoublePoint{nan, 20});
        points.Add(YDoublePoint{28, 28});
        d.PolyLineF(points, pen, YPoint{});
        d.PaintHorizontalPolyLine(points, pen, YPoint{});
        d.FillPolygon(points, pen.colour, 12, YPoint{});
        d.Line(YDoublePoint{1, 1}, YDoublePoint{inf, 28}, pen);
        d.LineToF(YDoublePoint{nan, 3}, pen);
        // Ends the strip even though its point was refused, so nothing of it is carried further.
        d.EndLineToF();
        d.StretchBlt(YDoubleRect{0, 0, inf, 10}, YBitmap(YSize{2, 2}), YRect{0, 0, 1, 1}, 255, 12);
    });
    for (int i = 0; i < 30 * 30; ++i)
        ASSERT_EQ(shot.GetPixels()[i], Rgba(0, 0, 0, 255)) << i;
}

TEST_F(YDrawerOpenGLContextTest, TheOverlayDimsTheWholeFrame)
{
    ASSERT_TRUE(Open(20, 20));
    // The overlay is the host's, not part of the painting, so it is set before the frame and has
    // to cover what the lambda drew.
    m_host.overlay = true;
    m_host.overlayColour = Rgba(0, 0, 0, 128);
    const YBitmap shot = Frame([](YDrawer& d) {
        YRect all{0, 0, 19, 19};
        d.FillRectangle(all, Rgba(200, 200, 200, 255), 12);
    });
    // Black at alpha 128 leaves 200 * (1 - 128 / 255), about 99.6; the tolerance of 1 allows for
    // rounding either way.
    EXPECT_NEAR(At(shot, 10, 10).Red(), 100, 1);
}
} // namespace
