#pragma once

#include "runtime/threads/YThreadTask.h"

#include <cstdint>

class YWaveformRender;

/// One render job of a waveform picture: its share of the picture's time pixels, run on a worker
/// of the thread pool. Its render owns it and releases it once it is idle; a job that never ran
/// holds nothing of its own to free.
class YWaveformRenderer : public YThreadTask
{
public:
    explicit YWaveformRenderer(YWaveformRender& render) noexcept : m_render(render) {}

    /// The share of the next run: time pixels [firstPixel, endPixel).
    void Prepare(int32_t firstPixel, int32_t endPixel) noexcept
    {
        m_firstPixel = firstPixel;
        m_endPixel = endPixel;
    }
    /// Runs the share (unless the render was cancelled), then tells the render it ended.
    void Execute(YThreadPool* pool, YThreadPoolWorker* worker) override;

private:
    YWaveformRender& m_render;
    int32_t m_firstPixel = 0;
    int32_t m_endPixel = 0;
};
