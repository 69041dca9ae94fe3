#include "runtime/streams/YFileStream.h"
#include "tests/graphics/opengl/detail/YOpenGLScene.h"
#include "tests/graphics/opengl/detail/YOpenGLTestSupport.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <filesystem>

// The scene of every drawer call painted by both drawers: written as PNGs for a person to compare
// (test-artefacts/graphics/opengl-scene-software.png, -llvmpipe.png and -difference.png, the
// difference amplified eight times), and compared: smoothed edges differ within a bound, and most
// of the picture is the same.
namespace
{
class YDrawerOpenGLSceneTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        if (!YWgl::LoadLibrary())
            GTEST_SKIP() << "OpenGL tests skipped: no EGL display can be made here (" << YWgl::LastErrorText() << ")";
    }

    void TearDown() override
    {
        m_drawer.reset();
        if (m_window != nullptr)
            YGdi::DestroyWindowSurface(m_window);
        FontTest::TearDown();
    }

    static void Write(const YBitmap& bitmap, const char* name)
    {
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test-artefacts" / "graphics";
        std::filesystem::create_directories(folder);
        YFileStream file(YString((folder / name).string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
        bitmap.WritePNG(file);
        file.Close();
    }

    YGdi::HWND m_window = nullptr;
    std::unique_ptr<YDrawerOpenGL> m_drawer;
};

TEST_F(YDrawerOpenGLSceneTest, TheSceneLooksAlikeInSoftwareAndOnOpenGL)
{
    using namespace YOpenGLScene;
    YFont font;
    font.Set(Description("Roboto", 13));
    ASSERT_NE(font.GetFace(), nullptr);
    const YBitmap picture = Picture();

    YBitmap software(YSize{kWidth, kHeight});
    {
        YDrawerToYBitmap drawer(&software);
        Paint(drawer, &font, picture);
    }
    software.SetAlpha(255);

    m_window = YGdi::CreateWindowSurface(kWidth, kHeight);
    m_drawer = std::make_unique<YDrawerOpenGL>();
    ASSERT_TRUE(m_drawer->CreateWindowContext(m_window));
    YRecordingGLWindow host;
    m_drawer->AttachWindow(&host);
    const double scale[2] = {1.0, 1.0};
    m_drawer->BeginFrame(kWidth, kHeight, scale);
    Paint(*m_drawer, &font, picture);
    m_drawer->EndFrame();
    YBitmap gl;
    m_drawer->GetScreenShot(gl);
    ASSERT_EQ(gl.GetWidth(), kWidth);

    YBitmap difference(YSize{kWidth, kHeight});
    int64_t total = 0, same = 0;
    for (int32_t i = 0; i < kWidth * kHeight; ++i)
    {
        const YColor a = software.GetPixels()[i], b = gl.GetPixels()[i];
        const int d = std::max({std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()),
                                std::abs(a.Blue() - b.Blue())});
        total += d;
        same += d <= 2;
        const auto amplified = static_cast<uint8_t>(std::min(255, d * 8));
        difference.GetPixels()[i] = YColor::FromRGBA(amplified, amplified, amplified, 255);
    }
    Write(software, "opengl-scene-software.png");
    Write(gl, "opengl-scene-llvmpipe.png");
    Write(difference, "opengl-scene-difference.png");

    // Flat areas agree: the panel, a knob's body, the meter's dark frame inside.
    const auto at = [](const YBitmap& b, int x, int y) { return b.GetPixels()[y * kWidth + x]; };
    EXPECT_EQ(at(gl, 120, 140), at(software, 120, 140));
    EXPECT_EQ(at(gl, 65, 85), at(software, 65, 85));
    // The graph's fill blends by a fractional alpha: the software mix truncates, OpenGL rounds.
    EXPECT_NEAR(at(gl, 30, 270).Red(), at(software, 30, 270).Red(), 1);
    // Smoothed edges, turned and stretched pictures differ; the bounds: 90 % of the pixels within
    // 2 of each other, a mean difference below 3 per pixel.
    EXPECT_GE(same * 10, int64_t{kWidth} * kHeight * 9) << same;
    EXPECT_LT(static_cast<double>(total) / (kWidth * kHeight), 3.0);
}
} // namespace
