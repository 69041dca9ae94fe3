/*
 * Renders waveform pictures in the background from a private copy of the audio. Start prepares the
 * copy, the bitmap and the pixel shares, then queues jobs; each job reduces its share, and the
 * last to finish draws the spans and publishes the result. Sparse ranges are drawn whole by a
 * single job. The finished picture becomes the shown one only when TakePicture is called. Atomic
 * counters and flags order the hand-over between threads, so the sequence of stores matters.
 */
#include "generators/audio/YWaveformRender.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalLock.h"
#include "generators/audio/YWaveformRenderer.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/threads/YThreadPool.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <thread>

namespace
{

/// About this many frames are reduced between two looks at a cancel request.
constexpr int64_t kFramesPerLook = 16384;

/// The framework's pool, started again when it stopped with the last module; none while no
/// module has set the framework up: its tasks rely on the library-wide lock, which is on only
/// then.
YThreadPool* RunningPool()
{
    if (!IsGlobalLockActive())
        return nullptr;
    YThreadPool& pool = YGUIResources::Get().GetThreadPool();
    if (pool.GetThreadCount() == 0)
        pool.SetThreadCount(-1);
    return &pool;
}

} // namespace

void YWaveformRenderer::Execute(YThreadPool*, YThreadPoolWorker*)
{
    // RunShare catches what is thrown inside it, so JobDone follows on success, failure and
    // cancellation alike and the count of open jobs reaches zero.
    m_render.RunShare(m_firstPixel, m_endPixel);
    m_render.JobDone();
}

YWaveformRender::YWaveformRender() = default;

YWaveformRender::~YWaveformRender()
{
    // The jobs hold a reference to this object and must have ended before its members go.
    CancelAndWait();
}

bool YWaveformRender::Start(const YWaveformRenderSettings& settings)
{
    if (IsBusy())
        return false;
    // The last job may still be returning from its run: a moment, not a render.
    for (const auto& job : m_jobs)
        job->Wait(true);
    const YAudioBuffer* const buffer = settings.buffer;
    if (buffer == nullptr || settings.width <= 0 || settings.height <= 0 || buffer->Length() <= 0 ||
        buffer->ChannelCount() <= 0 || settings.channel >= buffer->ChannelCount() ||
        settings.endFrame < settings.startFrame || settings.valueMax == settings.valueMin)
        return false;
    // Stored only after the checks, so refused settings leave the previous ones in place.
    m_settings = settings;
    m_cancel.store(false, std::memory_order_relaxed);
    m_failed.store(false, std::memory_order_relaxed);
    m_complete = false;
    m_failure = YString();
    try
    {
        CopySource(settings);
    }
    catch (const std::bad_alloc&)
    {
        m_failure = YString::FromLiteral("Not enough memory for the waveform picture.");
        return false;
    }
    Drawn().SetSize(YSize{settings.width, settings.height});
    Drawn().Fill(YColor(0x00FFFFFFu));
    const int32_t timePixels = settings.vertical ? settings.height : settings.width;
    m_spans = WaveformUsesSpans(settings.startFrame, settings.endFrame, timePixels);
    if (m_spans)
    {
        const std::size_t size = static_cast<std::size_t>(m_copy.ChannelCount()) * static_cast<std::size_t>(timePixels);
        // Sized before any job runs: the jobs write to separate elements and must not find the
        // vectors being reallocated.
        m_low.assign(size, 0.0f);
        m_high.assign(size, 0.0f);
    }

    YThreadPool* const pool = RunningPool();
    if (m_jobs.empty())
    {
        const auto threads = static_cast<int32_t>(std::thread::hardware_concurrency());
        // One fewer than the hardware threads, but at least 1, which also covers a reported count
        // of 0. The jobs are kept for later renders.
        const int32_t count = std::max(threads - 1, 1);
        for (int32_t k = 0; k < count; ++k)
            m_jobs.push_back(std::make_unique<YWaveformRenderer>(*this));
    }
    // Lines are drawn straight into the one bitmap, so they are not shared out. Spans use no more
    // jobs than pixels, which keeps each share non-empty.
    const int32_t used = m_spans ? std::min(static_cast<int32_t>(m_jobs.size()), timePixels) : 1;
    // Neighbouring shares meet exactly: 800 pixels for 3 jobs become 0-265, 266-532 and 533-799.
    for (int32_t k = 0; k < used; ++k)
        m_jobs[static_cast<std::size_t>(k)]->Prepare(static_cast<int32_t>(int64_t{k} * timePixels / used),
                                                     static_cast<int32_t>((int64_t{k} + 1) * timePixels / used));
    // The full count must stand before the first job is queued; a quick job could otherwise bring
    // it to zero while others are still to come.
    m_jobsLeft.store(used, std::memory_order_relaxed);
    m_pending.store(1, std::memory_order_release);
    // Without the pool the shares are reduced here, one after the other.
    for (int32_t k = 0; k < used; ++k)
        if (pool != nullptr)
            pool->AddTask(m_jobs[static_cast<std::size_t>(k)].get(), 2, false);
        else
            m_jobs[static_cast<std::size_t>(k)]->Execute(nullptr, nullptr);
    // True says that the render was started, not that it succeeded. Without a pool it has already
    // ended here, JobDone included.
    return true;
}

void YWaveformRender::CopySource(const YWaveformRenderSettings& settings)
{
    const YAudioBuffer& buffer = *settings.buffer;
    // The copy is reused while buffer, generation, channel and length match. Samples changed in
    // place are noticed only if the caller also passes a different generation.
    if (settings.buffer == m_copiedBuffer && settings.generation == m_copiedGeneration &&
        settings.channel == m_copiedChannel && m_copy.Length() == buffer.Length())
        return;
    // A negative channel copies them all. A single chosen channel becomes channel 0 of the copy
    // and therefore takes the even colour.
    const int32_t channels = settings.channel >= 0 ? 1 : buffer.ChannelCount();
    // Cleared until the copy is complete, so an exception midway cannot leave a half-filled copy
    // that looks reusable.
    m_copiedBuffer = nullptr;
    m_copy.Create(channels, buffer.SampleRate(), buffer.Length(), false);
    for (int32_t c = 0; c < channels; ++c)
        buffer.CopySamples(settings.channel >= 0 ? settings.channel : c, 0, buffer.Length(), m_copy.Channel(c));
    m_copiedBuffer = settings.buffer;
    m_copiedGeneration = settings.generation;
    m_copiedChannel = settings.channel;
}

void YWaveformRender::CancelAndWait() noexcept
{
    // Requested before waiting, so running shares stop at their next look instead of finishing.
    Cancel();
    if (m_jobs.empty())
        return;
    // A queued job must get its turn to end; the pool may have stopped since it was queued.
    YCatchAll::Run("YWaveformRender::CancelAndWait", [] { RunningPool(); });
    for (const auto& job : m_jobs)
        job->Wait(true);
}

bool YWaveformRender::TakePicture()
{
    // m_complete is an ordinary member that the last job writes, so it is read only once the
    // render is no longer busy.
    if (IsBusy() || !m_complete)
        return false;
    // Each finished picture can be taken once; a second call returns false until another render
    // completes.
    m_complete = false;
    m_shown = 1 - m_shown;
    m_shownSettings = m_settings;
    return true;
}

void YWaveformRender::ReleasePicture() noexcept
{
    m_pictures[m_shown].Release();
    m_shownSettings = YWaveformRenderSettings{};
}

void YWaveformRender::RunShare(int32_t firstPixel, int32_t endPixel)
{
    try
    {
        if (!m_spans)
        {
            // The only look at a cancel request for lines; once begun, the drawing runs to its
            // end.
            if (!IsCancelled())
                DrawWaveform(m_copy, Drawn(), m_settings.vertical, m_settings.startFrame, m_settings.endFrame,
                             m_settings.valueMin, m_settings.valueMax, &m_settings.evenColour, &m_settings.oddColour,
                             m_settings.scale);
            return;
        }
        const int32_t timePixels = m_settings.vertical ? m_settings.height : m_settings.width;
        const int64_t frames = int64_t{m_settings.endFrame} - m_settings.startFrame + 1;
        // Pixels per look: 800 pixels over 1,600,000 frames give 16384 * 800 / 1600000 = 8. The
        // minimum of 1 keeps the loop moving when a single pixel covers more frames than that.
        const auto step = static_cast<int32_t>(std::max<int64_t>(1, kFramesPerLook * timePixels / frames));
        for (int32_t c = 0; c < m_copy.ChannelCount(); ++c)
        {
            const std::size_t at = static_cast<std::size_t>(c) * static_cast<std::size_t>(timePixels);
            for (int32_t t = firstPixel; t < endPixel; t += step)
            {
                if (IsCancelled())
                    return;
                // Writes only the elements of this share's pixels, so the jobs need no lock.
                ReduceWaveformSpans(m_copy, c, m_settings.startFrame, m_settings.endFrame, timePixels, t,
                                    std::min(t + step, endPixel), &m_low[at], &m_high[at]);
            }
        }
    }
    catch (const YException& e)
    {
        Fail(e.Message());
    }
    catch (...)
    {
        Fail(YString::FromLiteral("The waveform picture could not be drawn."));
    }
}

void YWaveformRender::JobDone() noexcept
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last job. The
    // acquire-release order lets it see the minima and maxima the other jobs wrote.
    if (m_jobsLeft.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The last job: every share is reduced.
    if (m_spans && !IsCancelled() && !m_failed.load(std::memory_order_acquire))
    {
        try
        {
            DrawWaveformSpans(m_copy.ChannelCount(), m_low.data(), m_high.data(), Drawn(), m_settings.vertical,
                              m_settings.valueMin, m_settings.valueMax, &m_settings.evenColour,
                              &m_settings.oddColour, m_settings.scale);
        }
        catch (const YException& e)
        {
            Fail(e.Message());
        }
    }
    // Looks at the cancel request again, as one may have arrived during the drawing.
    m_complete = !IsCancelled() && !m_failed.load(std::memory_order_acquire);
    if (m_complete)
        Drawn().SetFlag(YRaster::kChanged, true);
    // Must follow the writes to m_complete, m_failure and the bitmap: the release store publishes
    // them, and afterwards TakePicture may swap the pictures.
    m_pending.store(0, std::memory_order_release);
    // Posted after cancelled and failed renders too, so a handler has to check the outcome. It
    // comes after the store above, so the render is no longer pending when the handler runs.
    YCatchAll::Run("YWaveformRender::JobDone", [&] { m_finished.PostEvent(YEventArgs{}); });
}

void YWaveformRender::Fail(const YString& message) noexcept
{
    // Several jobs may fail at once; the exchange lets only the first write its message.
    if (!m_failed.exchange(true, std::memory_order_acq_rel))
        m_failure = message;
}
