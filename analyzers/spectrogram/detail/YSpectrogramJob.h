#pragma once

#include "analyzers/spectrum/YFrequencyBinMap.h"
#include "kernels/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/text/YString.h"
#include "runtime/threads/YThreadTask.h"

#include <cstdint>

class YAudioBuffer;
class YBitmap;
class YSpectrogramRenderer;

/// One share of a spectrogram's columns, run on a pool worker with its own transform, window,
/// bin map and scratch, which it keeps for later pictures.
class YSpectrogramJob : public YThreadTask
{
public:
    explicit YSpectrogramJob(const YSpectrogramRenderer& renderer) noexcept : m_renderer(renderer) {}

    /// Sets the picture and the columns [firstColumn, endColumn) of the next run; clears the
    /// failure of the last one.
    void Prepare(const YAudioBuffer& buffer, YBitmap& bitmap, int32_t firstColumn, int32_t endColumn) noexcept;
    /// Renders the job's columns.
    void Run();
    /// Runs the job on a worker, keeping any failure for `Failure`.
    void Execute(YThreadPool* pool, YThreadPoolWorker* worker) override;
    /// The message of the last run's failure, empty when it succeeded.
    const YString& Failure() const noexcept { return m_failure; }

private:
    /// The FFT size of a rate: the power of two nearest to 0.0853 s of samples.
    static int32_t TransformSize(double rate) noexcept;

    const YSpectrogramRenderer& m_renderer;
    const YAudioBuffer* m_buffer = nullptr;
    YBitmap* m_bitmap = nullptr;
    int32_t m_firstColumn = 0;
    int32_t m_endColumn = 0;
    YFFT m_fft;
    YSignalWindow m_window{YSignalWindow::kHann};
    YFrequencyBinMap m_binMap;
    YAlignedBuffer<float> m_scratch;
    YString m_failure;
};
