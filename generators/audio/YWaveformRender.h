#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/YWaveformPicture.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/events/YEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YWaveformRenderer;

/// What one waveform picture shows: the picture's size and every argument of `DrawWaveform`
/// (one channel of the buffer, or all with channel -1), and the owner's count of changes to the
/// buffer's contents, so that two renders of the same settings show the same picture.
struct YWaveformRenderSettings
{
    const YAudioBuffer* buffer = nullptr;
    int32_t channel = -1;
    int32_t width = 0;
    int32_t height = 0;
    bool vertical = false;
    int32_t startFrame = 0;
    int32_t endFrame = -1;
    double valueMin = -1.0;
    double valueMax = 1.0;
    YColor evenColour;
    YColor oddColour;
    int32_t scale = kWaveformRaw;
    uint32_t generation = 0;

    bool operator==(const YWaveformRenderSettings&) const = default;
};

/// A waveform picture drawn on the framework's thread pool while the GUI goes on: `Start` shares
/// the picture's time pixels out among its render jobs (one per hardware thread but one, at least
/// one, made by the first start and kept), which reduce their pixels' frames at once; the job that
/// ends last draws the picture from them and posts the finished event to the GUI queue, after
/// which `TakePicture` makes it the picture shown. Two pictures take turns: the one shown stays
/// while the next is drawn. A picture of fewer frames than pixels (lines through the samples) is
/// drawn by one job.
///
/// The jobs never read the caller's buffer: `Start` copies the channels shown into a buffer of the
/// render's own when the buffer, its generation or the channel differ from the last copy's, so
/// the caller may change or free its buffer at any time, and views of the same buffer (zooms)
/// copy nothing. GUI thread, apart from the jobs.
class YWaveformRender
{
public:
    YWaveformRender();
    /// `CancelAndWait`, then the jobs are released.
    ~YWaveformRender();
    YWaveformRender(const YWaveformRender&) = delete;
    YWaveformRender& operator=(const YWaveformRender&) = delete;

    /// Starts a picture of the settings; false (nothing started) while a render is in flight, or
    /// when there is nothing to draw (no buffer, no frames, no pixels, no such channel).
    bool Start(const YWaveformRenderSettings& settings);
    /// Whether a render is in flight (its finished event not posted yet).
    bool IsBusy() const noexcept { return m_pending.load(std::memory_order_acquire) > 0; }
    /// Asks the render in flight to stop soon: its jobs skip the rest of their frames, and its
    /// finished event comes with nothing to take.
    void Cancel() noexcept { m_cancel.store(true, std::memory_order_release); }
    /// `Cancel`, then returns once no job of the render runs or waits. The wait is short: a
    /// running job looks at the request every few thousand frames.
    void CancelAndWait() noexcept;
    /// After the finished event: when the last render completed (not cancelled, not failed) its
    /// picture becomes the one shown, and the result is true; once.
    bool TakePicture();
    /// The picture shown (empty before the first completed render and after `ReleasePicture`).
    const YBitmap& GetPicture() const noexcept { return m_pictures[m_shown]; }
    /// The settings of the picture shown.
    const YWaveformRenderSettings& GetPictureSettings() const noexcept { return m_shownSettings; }
    /// Empties the picture shown.
    void ReleasePicture() noexcept;
    /// Posted to the global GUI queue when a render ends, completed or not.
    YEvent<YEventArgs>& FinishedEvent() noexcept { return m_finished; }
    /// The failure of the last render, empty when it had none.
    const YString& GetFailure() const noexcept { return m_failure; }
    /// Number of jobs made so far.
    int32_t GetJobCount() const noexcept { return static_cast<int32_t>(m_jobs.size()); }

private:
    friend class YWaveformRenderer;

    /// A job's share: time pixels [firstPixel, endPixel), or the whole picture of lines. Worker.
    void RunShare(int32_t firstPixel, int32_t endPixel);
    /// A job ended; the last one draws the picture and posts the finished event. Worker.
    void JobDone() noexcept;
    /// The picture being drawn: the one not shown.
    YBitmap& Drawn() noexcept { return m_pictures[1 - m_shown]; }
    bool IsCancelled() const noexcept { return m_cancel.load(std::memory_order_acquire); }
    void Fail(const YString& message) noexcept;

    YWaveformRenderSettings m_settings;
    /// Makes the copy the jobs read, unless it holds what the settings show already.
    void CopySource(const YWaveformRenderSettings& settings);

    /// The copy of the channels shown that the jobs read, and what it was copied from.
    YAudioBuffer m_copy;
    const YAudioBuffer* m_copiedBuffer = nullptr;
    uint32_t m_copiedGeneration = 0;
    int32_t m_copiedChannel = -2;
    bool m_spans = false;
    YBitmap m_pictures[2];
    int32_t m_shown = 0;
    YWaveformRenderSettings m_shownSettings;
    std::vector<float> m_low;
    std::vector<float> m_high;
    std::vector<std::unique_ptr<YWaveformRenderer>> m_jobs;
    std::atomic<int32_t> m_pending{0};
    std::atomic<int32_t> m_jobsLeft{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_failed{false};
    bool m_complete = false;
    YString m_failure;
    YEvent<YEventArgs> m_finished;
};
