#include "gui/windows/YWin32WindowSystem.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWindows.h"
#include "platform/opengl/YWgl.h"
#include "platform/system/YSystemMessageBox.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessWindows.h"
#include "runtime/files/YFile.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Windows painted through the OpenGL drawer where the GPU setting allows it, and by software
// where it does not or where the window's context cannot be made. The pictures of the GPU window,
// its software twin and their difference amplified eight times are written as PNGs
// (window-opengl-*.png in the test artefacts folder).
using W = YHeadlessWindows;

namespace
{

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

/// A control of the tree: a plain fill, or the shapes whose GPU form the drawer tests bound.
class ShapeControl : public YControl
{
public:
    enum Kind
    {
        kRoot,
        kDisc,
        kGradient,
        kPicture
    };
    ShapeControl(YControl* parent, Kind kind) : YControl(parent, YString("shape")), kind(kind)
    {
        SetFlag(YControlFlag::AutoSize, false);
        SetFlag(YControlFlag::AskResizeMode, false);
        SetFlag(YControlFlag::MoveToScreenCenter, false);
        picture.SetSize(YSize{24, 16});
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x)
                picture.GetPixels()[y * 24 + x] = YColor::FromRGBA(uint8_t(x * 10), uint8_t(y * 15), 200, 255);
    }
    bool PaintBackground(YDrawer&) override { return true; }
    void Paint(YDrawer& drawer) override
    {
        ++paints;
        YRect all{0, 0, GetWidth() - 1, GetHeight() - 1};
        switch (kind)
        {
        case kRoot:
            drawer.FillRectangle(all, colour, 12);
            break;
        case kDisc:
            drawer.FillRectangle(all, colour, 12);
            drawer.FillCircle({GetWidth() / 2, GetHeight() / 2}, 20, YColor(0xC0FFE000), 1);
            break;
        case kGradient:
            drawer.FillRectangleGradient(all, colour, YColor(0xFF00A060), 1, 12);
            break;
        case kPicture:
            drawer.FillRectangle(all, colour, 12);
            drawer.BitBlt({4, 4, 27, 19}, picture, {0, 0}, 255, 12);
            drawer.BitBlt({8, 12, 31, 27}, picture, {0, 0}, 128, 1);
            break;
        }
    }

    Kind kind;
    YColor colour = YColor(0xFF2040C0);
    YBitmap picture;
    int32_t paints = 0;
};

/// Places a control at (x, y) of its parent, as arranging does.
void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control.SetFlag(YControlFlag::AutoSize, false);
    control.SetPosition(x, y);
    control.SetSize(width, height);
    const YControl* parent = control.GetParent();
    control.SetWindowPosition(parent != nullptr ? parent->GetWindowX() + x : 0,
                              parent != nullptr ? parent->GetWindowY() + y : 0);
    control.SetVisibleRect({0, 0, width - 1, height - 1});
}

/// A window's small control tree: the root and three children.
struct Tree
{
    Tree()
    {
        root.SetSize(kWidth, kHeight);
        Place(*disc, 8, 8, 64, 64);
        Place(*gradient, 80, 8, 72, 40);
        Place(*picture, 80, 60, 64, 48);
        disc->colour = YColor(0xFF303030);
        picture->colour = YColor(0xFFE0E0E0);
    }
    ShapeControl root{nullptr, ShapeControl::kRoot};
    ShapeControl* disc = new ShapeControl(&root, ShapeControl::kDisc);
    ShapeControl* gradient = new ShapeControl(&root, ShapeControl::kGradient);
    ShapeControl* picture = new ShapeControl(&root, ShapeControl::kPicture);
};

std::vector<std::u16string> g_boxes;
void ReceiveBox(std::u16string_view text)
{
    g_boxes.emplace_back(text);
}

YString PictureFolder()
{
    const char* const name = std::getenv("BRV_TEST_ARTEFACTS");
    const YString folder(name != nullptr ? name : "/tmp/brv-test-artefacts");
    YFile::CreatePath(folder);
    return folder;
}

void Save(const YBitmap& bitmap, const std::string& name)
{
    bitmap.SavePNG(YFile::JoinPath(PictureFolder(), YString(name.c_str())));
}

struct Difference
{
    int32_t max = 0;
    double mean = 0.0;
};

/// The largest and the mean channel difference of two pictures; the difference amplified eight
/// times is written next to them.
Difference Compare(const YBitmap& software, const YBitmap& gpu, const std::string& name)
{
    Save(software, name + "-software.png");
    Save(gpu, name + "-llvmpipe.png");
    YBitmap amplified(YSize{software.GetWidth(), software.GetHeight()});
    Difference d;
    int64_t total = 0;
    const int32_t n = software.GetWidth() * software.GetHeight();
    for (int32_t i = 0; i < n; ++i)
    {
        const YColor a = software.GetPixels()[i], b = gpu.GetPixels()[i];
        const int32_t dr = std::abs(a.Red() - b.Red()), dg = std::abs(a.Green() - b.Green()),
                      db = std::abs(a.Blue() - b.Blue());
        d.max = std::max({d.max, dr, dg, db});
        total += dr + dg + db;
        amplified.GetPixels()[i] = YColor::FromRGBA(uint8_t(std::min(255, dr * 8)), uint8_t(std::min(255, dg * 8)),
                                                    uint8_t(std::min(255, db * 8)), 255);
    }
    d.mean = double(total) / (3.0 * n);
    Save(amplified, name + "-difference.png");
    return d;
}

class YWindowOpenGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        W::Reset();
        YMillisecondClock::SetTestTime(1000000);
        m_enable = YGPUSettings::Get().enable;
        windows = std::make_unique<YWindows>();
        ws = new YWin32WindowSystem;
        windows->SetWindowSystem(ws);
        YWindows::SetInstance(windows.get());
        YSystemMessageBox::SetReceiver(&ReceiveBox);
        g_boxes.clear();
    }
    void TearDown() override
    {
        YWgl::ClearFailures();
        YSystemMessageBox::SetReceiver(nullptr);
        YWindows::SetInstance(nullptr);
        windows.reset();
        W::Reset();
        YMillisecondClock::UseSystemClock();
        YGPUSettings::Get().enable = m_enable;
    }
    /// Opens the tree's window with the GPU setting enable and paints it.
    void Open(Tree& tree, int32_t enable)
    {
        YGPUSettings::Get().enable = enable;
        ws->CreateSystemWindow(&tree.root, YString("Editor"), false, YPoint{0, 0}, YSize{kWidth, kHeight}, false);
        ws->ShowSystemWindow(&tree.root);
        YHeadlessDesktop::Pump();
    }
    YBitmap Shot(Tree& tree)
    {
        YBitmap shot;
        EXPECT_TRUE(ws->GetScreenShot(&tree.root, shot));
        return shot;
    }
    static YDrawerOpenGL& Gl(Tree& tree) { return YWin32WindowSystem::FindWindowData(&tree.root)->gl; }

    std::unique_ptr<YWindows> windows;
    YWin32WindowSystem* ws = nullptr;
    int32_t m_enable = 0;
};

} // namespace

TEST_F(YWindowOpenGLTest, AGpuWindowPaintsItsTreeAsSoftwareDoesAndKeepsItsFrameBetweenPaints)
{
    if (!YWgl::LoadLibrary())
        GTEST_SKIP() << "OpenGL window tests skipped: no EGL display can be made here (" << YWgl::LastErrorText() << ")";
    Tree software;
    Open(software, 0);
    ASSERT_FALSE(Gl(software).HasContext());
    const YBitmap reference = Shot(software);
    software.disc->colour = YColor(0xFF804020);
    software.disc->Invalidate();
    const YBitmap changedReference = Shot(software);

    // Enable 1 keeps the frame in a frame-buffer object, 2 in the window's pbuffer.
    for (const int32_t enable : {1, 2})
    {
        SCOPED_TRACE(enable);
        Tree gpu;
        Open(gpu, enable);
        ASSERT_TRUE(Gl(gpu).HasContext());
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_EQ(ws->GetWindowDrawer(gpu.root), &Gl(gpu));
        EXPECT_EQ(Gl(gpu).HasFrameBuffer(), enable == 1);
        const YBitmap shot = Shot(gpu);
        ASSERT_EQ(shot.GetWidth(), kWidth);
        ASSERT_EQ(shot.GetHeight(), kHeight);
        // The disc's smoothed edge and the half-alpha blit differ a little; the fills are exact.
        const Difference d = Compare(reference, shot, "window-opengl-" + std::to_string(enable));
        EXPECT_LE(d.max, 40);
        EXPECT_LT(d.mean, 0.3);
        EXPECT_EQ(shot.GetPixels()[0].Value(), 0xFF2040C0u);
        EXPECT_EQ(shot.GetPixels()[10 * kWidth + 10].Value(), 0xFF303030u);
        // The swap read the frame into the window's surface as well.
        const uint32_t* surface = YGdi::WindowPixels(ws->GetSystemHandle(&gpu.root));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface[10 * kWidth + 10] & 0xFFFFFF, 0x303030u);

        // One child changes: with a kept frame only its rectangle is painted again, and the
        // picture is the software one's after the same change.
        const int32_t gradientPaints = gpu.gradient->paints;
        gpu.disc->colour = YColor(0xFF804020);
        gpu.disc->Invalidate();
        gpu.root.UpdateWindow();
        YHeadlessDesktop::Pump();
        EXPECT_EQ(gpu.gradient->paints, gradientPaints);
        EXPECT_FALSE(Gl(gpu).FullRepaint());
        const YBitmap changed = Shot(gpu);
        const Difference c = Compare(changedReference, changed, "window-opengl-" + std::to_string(enable) + "-changed");
        EXPECT_LE(c.max, 40);
        EXPECT_LT(c.mean, 0.3);
        EXPECT_EQ(changed.GetPixels()[10 * kWidth + 10].Value(), 0xFF804020u);
        ws->DestroySystemWindow(&gpu.root);
    }
    EXPECT_TRUE(YDrawerOpenGL::HasSharedContext());
    // The GUI object takes the process's OpenGL state with it.
    ws->DestroySystemWindow(&software.root);
    YWindows::SetInstance(nullptr);
    windows.reset();
    EXPECT_FALSE(YDrawerOpenGL::HasSharedContext());
}

TEST_F(YWindowOpenGLTest, AKeptFrameShowsOnlyTheChangedPartInTheWindow)
{
    if (!YWgl::LoadLibrary())
        GTEST_SKIP() << "OpenGL window tests skipped: no EGL display can be made here (" << YWgl::LastErrorText() << ")";
    // With either kept frame the window's surface takes only the disc's rectangle anew; the first
    // change after the window's first frame shows as well.
    constexpr uint32_t kGuard = 0x00123456;
    for (const int32_t enable : {1, 2})
    {
        SCOPED_TRACE(enable);
        Tree gpu;
        Open(gpu, enable);
        ASSERT_TRUE(Gl(gpu).HasContext());
        uint32_t* surface = YGdi::WindowPixels(ws->GetSystemHandle(&gpu.root));
        ASSERT_NE(surface, nullptr);
        // The first change after the first frame: the marks of the window's first frames were not
        // kept per control, so this frame paints and shows everything.
        gpu.disc->colour = YColor(0xFF208040);
        gpu.disc->Invalidate();
        gpu.root.UpdateWindow();
        YHeadlessDesktop::Pump();
        EXPECT_EQ(surface[10 * kWidth + 10] & 0xFFFFFF, 0x208040u);
        // From then on only what changed.
        std::fill(surface, surface + kWidth * kHeight, kGuard);
        gpu.disc->colour = YColor(0xFF804020);
        gpu.disc->Invalidate();
        gpu.root.UpdateWindow();
        YHeadlessDesktop::Pump();
        int32_t shownAnew = 0, wrong = 0;
        for (int32_t y = 0; y < kHeight; ++y)
        {
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint32_t p = surface[y * kWidth + x];
                const bool inDisc = x >= 8 && x <= 71 && y >= 8 && y <= 71;
                shownAnew += p != kGuard;
                wrong += inDisc ? p == kGuard : p != kGuard;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(shownAnew, 64 * 64);
        EXPECT_EQ(surface[10 * kWidth + 10] & 0xFFFFFF, 0x804020u);
        EXPECT_EQ(surface[0], kGuard);
        ws->DestroySystemWindow(&gpu.root);
    }
}

TEST_F(YWindowOpenGLTest, AFailedContextPaintsBySoftwareAndTellsTheUser)
{
    if (!YWgl::LoadLibrary())
        GTEST_SKIP() << "OpenGL window tests skipped: no EGL display can be made here (" << YWgl::LastErrorText() << ")";
    Tree software;
    Open(software, 0);
    const YBitmap reference = Shot(software);
    ws->DestroySystemWindow(&software.root);

    // The first context made is the process's, then the window's.
    YWgl::FailNext(YWgl::kCreateContext, YDrawerOpenGL::HasSharedContext() ? 0 : 1);
    Tree failed;
    Open(failed, 1);
    EXPECT_FALSE(Gl(failed).HasContext());
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::u16string expected =
        u"Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please consider "
        u"buying a modern graphics card. If this occurs commonly, use software settings to disable GPU acceleration "
        u"permanently.\n\nInformation: Error creating OpenGL context. ";
    EXPECT_EQ(g_boxes[0].substr(0, expected.size()), expected);
    EXPECT_EQ(YGPUSettings::Get().enable, 0) << "software for the rest of the process";
    EXPECT_EQ(ws->GetWindowDrawer(failed.root), &YWin32WindowSystem::FindWindowData(&failed.root)->drawer);
    const YBitmap shot = Shot(failed);
    EXPECT_EQ(Compare(reference, shot, "window-opengl-failed").max, 0);

    // A later window does not try again, and no one is told twice.
    Tree later;
    ws->CreateSystemWindow(&later.root, YString("Later"), false, YPoint{0, 0}, YSize{kWidth, kHeight}, false);
    EXPECT_FALSE(Gl(later).HasContext());
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(YWindowOpenGLTest, GpuOffPaintsBySoftwareWithoutAContext)
{
    // No EGL is needed: the setting 0 never asks for a context.
    Tree tree;
    YWgl::FailNext(YWgl::kLoadLibrary);
    Open(tree, 0);
    EXPECT_FALSE(Gl(tree).HasContext());
    EXPECT_TRUE(g_boxes.empty());
    const YBitmap shot = Shot(tree);
    ASSERT_EQ(shot.GetWidth(), kWidth);
    EXPECT_EQ(shot.GetPixels()[0].Value(), 0xFF2040C0u);
    EXPECT_EQ(shot.GetPixels()[10 * kWidth + 10].Value(), 0xFF303030u);
}
