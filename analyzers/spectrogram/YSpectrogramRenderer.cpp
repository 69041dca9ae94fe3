/*
 * Splits a picture's time axis into consecutive column ranges and has pool jobs paint them into
 * one bitmap. The setters only store values, which the jobs read through their reference to this
 * renderer while they run. A render checks its input, makes the jobs if there are none, prepares
 * and queues them, and waits for all of them before it reports a failure.
 */
#include "analyzers/spectrogram/YSpectrogramRenderer.h"

#include "analyzers/spectrogram/detail/YSpectrogramJob.h"
#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/threads/YThreadPool.h"

#include <algorithm>
#include <thread>

YSpectrogramRenderer::YSpectrogramRenderer()
    : m_stops{YColor(0x00000000u), YColor(0xFF143C78u), YColor(0xFFBE6E00u), YColor(0xFFFFBE00u), YColor(0xFFFFFFFFu)}
{
}

YSpectrogramRenderer::~YSpectrogramRenderer() = default;

void YSpectrogramRenderer::SetFrameRange(int32_t startFrame, int32_t endFrame) noexcept
{
    m_startFrame = startFrame;
    m_endFrame = endFrame;
}

void YSpectrogramRenderer::SetDisplayRange(double start, double end) noexcept
{
    m_rangeStart = start;
    m_rangeEnd = end;
}

void YSpectrogramRenderer::SetLevels(double floorLevel, double topLevel) noexcept
{
    m_floorLevel = floorLevel;
    m_topLevel = topLevel;
}

void YSpectrogramRenderer::SetColourStop(int32_t index, YColor colour) noexcept
{
    if (index >= 0 && index < kStopCount)
        m_stops[index] = colour;
}

void YSpectrogramRenderer::Render(const YAudioBuffer& buffer, YBitmap& bitmap)
{
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || bitmap.GetPixels() == nullptr)
        throw YException("Bitmap is not initialized.", YException::kGeneral);
    if (buffer.Length() <= 0 || buffer.ChannelCount() <= 0)
    {
        bitmap.Fill(YColor(0));
        return;
    }
    const int32_t columns = m_frequencyAxisFirst ? bitmap.GetHeight() : bitmap.GetWidth();
    YThreadPool& pool = YGUIResources::Get().GetThreadPool();
    // The pool stops with the last module; a picture drawn after that starts it again.
    if (pool.GetThreadCount() == 0)
        pool.SetThreadCount(-1);
    if (m_jobs.empty())
    {
        // The count is 0 when the platform cannot tell; that gives one job, as do 1 or 2 threads,
        // while 8 threads give 7.
        const auto threads = static_cast<int32_t>(std::thread::hardware_concurrency());
        const int32_t count = threads < 3 ? 1 : threads - 1;
        for (int32_t k = 0; k < count; ++k)
            m_jobs.push_back(std::make_unique<YSpectrogramJob>(*this));
    }
    const int32_t used = std::min(static_cast<int32_t>(m_jobs.size()), columns);
    for (int32_t k = 0; k < used; ++k)
    {
        // Each share ends where the next begins: 1000 columns over 7 jobs give 0 to 142, 142 to
        // 285 and finally 857 to 1000, ends excluded.
        const auto first = static_cast<int32_t>(int64_t{k} * columns / used);
        const auto end = static_cast<int32_t>((int64_t{k} + 1) * columns / used);
        m_jobs[static_cast<size_t>(k)]->Prepare(buffer, bitmap, first, end);
    }
    for (int32_t k = 0; k < used; ++k)
        pool.AddTask(m_jobs[static_cast<size_t>(k)].get(), 2, false);
    YString failure;
    for (int32_t k = 0; k < used; ++k)
    {
        YSpectrogramJob& job = *m_jobs[static_cast<size_t>(k)];
        // Waits even after a failure, because the remaining jobs still use the buffer and the
        // bitmap. The first failure in job order is kept.
        job.Wait(true);
        if (failure.IsEmpty())
            failure = job.Failure();
    }
    // Set before the throw, since a failed render may have painted some columns.
    bitmap.SetFlag(YRaster::kChanged, true);
    if (!failure.IsEmpty())
        throw YException(YString(), failure, YException::kGeneral);
}
