#include "bench/support/YBenchSkip.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/opengl/YOpenGLTexture.h"
#include "platform/gdi/YGdi.h"
#include "platform/opengl/YOpenGL.h"
#include "platform/opengl/YWgl.h"
#include "tests/graphics/opengl/detail/YOpenGLScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// One frame of the comparison scene (without its two captions) by the software drawer and by the
// OpenGL drawer on llvmpipe, one rendering thread (LP_NUM_THREADS=1, set before the driver loads
// unless the caller set it), the frame read back into the window as every swap does; and the
// upload of a changed 512 x 512 bitmap.
namespace
{
const bool g_oneThread = [] { return setenv("LP_NUM_THREADS", "1", 0) == 0; }();

struct GLWindow
{
    GLWindow(int32_t width, int32_t height)
    {
        window = YGdi::CreateWindowSurface(width, height);
        ok = YWgl::LoadLibrary() && drawer.CreateWindowContext(window);
        if (ok)
            drawer.AttachWindow(nullptr);
    }
    ~GLWindow()
    {
        drawer.ReleaseWindowContext();
        YGdi::DestroyWindowSurface(window);
    }
    YGdi::HWND window = nullptr;
    YDrawerOpenGL drawer;
    bool ok = false;
};

void BM_SceneSoftware(benchmark::State& state)
{
    const YBitmap picture = YOpenGLScene::Picture();
    YBitmap target(YSize{YOpenGLScene::kWidth, YOpenGLScene::kHeight});
    for (auto _ : state)
    {
        YDrawerToYBitmap drawer(&target);
        YOpenGLScene::Paint(drawer, nullptr, picture);
        benchmark::DoNotOptimize(target.GetPixels());
    }
}
BENCHMARK(BM_SceneSoftware)->Unit(benchmark::kMillisecond);

void BM_SceneOpenGL(benchmark::State& state)
{
    GLWindow gl(YOpenGLScene::kWidth, YOpenGLScene::kHeight);
    if (!gl.ok)
    {
        SkipOnThisMachine(state, "no EGL display");
        return;
    }
    const YBitmap picture = YOpenGLScene::Picture();
    const double scale[2] = {1.0, 1.0};
    for (auto _ : state)
    {
        gl.drawer.BeginFrame(YOpenGLScene::kWidth, YOpenGLScene::kHeight, scale);
        YOpenGLScene::Paint(gl.drawer, nullptr, picture);
        gl.drawer.EndFrame(); // finishes the frame and reads it back into the window
    }
    state.SetLabel(YWgl::RendererName());
}
BENCHMARK(BM_SceneOpenGL)->Unit(benchmark::kMillisecond);

void BM_Upload512(benchmark::State& state)
{
    GLWindow gl(16, 16);
    if (!gl.ok)
    {
        SkipOnThisMachine(state, "no EGL display");
        return;
    }
    YBitmap bitmap(YSize{512, 512});
    for (int32_t i = 0; i < 512 * 512; ++i)
        bitmap.GetPixels()[i] = YColor(static_cast<uint32_t>(i) * 2654435761u);
    const double scale[2] = {1.0, 1.0};
    gl.drawer.BeginFrame(16, 16, scale);
    for (auto _ : state)
    {
        bitmap.SetFlag(YRaster::kChanged, true);
        benchmark::DoNotOptimize(YOpenGLTexture::Get(bitmap, &gl.drawer, false));
        GL().Finish();
    }
    gl.drawer.EndFrame();
    state.SetBytesProcessed(state.iterations() * 512 * 512 * 4);
}
BENCHMARK(BM_Upload512)->Unit(benchmark::kMillisecond);
} // namespace
