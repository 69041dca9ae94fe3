/*
 * Turns blocks of samples into one value per display pixel and stores them in rings that a display
 * can read. Push does the work: the detector trace reduces a block to its largest magnitude and
 * smooths it, while the other two traces keep the highest sample of each pixel. AddAudio and
 * PushConstant both end in Push, and WritePixel publishes each finished pixel. A pixel may span
 * several blocks, so its fill and maximum are kept between calls.
 */
#include "modulation/modulators/YLFOLevelSource.h"

#include "modulation/timegraph/YTimeGraph.h"

#include <algorithm>
#include <cmath>

YLFOLevelSource::YLFOLevelSource(Kind kind, const char* name)
    : m_kind(kind), m_values(kHistoryLength), m_levels(kind == kDetectorTrace ? kHistoryLength : 0)
{
    m_name = YString::FromLiteral(name);
}

void YLFOLevelSource::SetShape(int32_t, double)
{
    // At least 1, since a width of 0 would make the detector loop in Push advance by 0 samples and
    // never end.
    m_samplesPerPixel = m_owner != nullptr ? std::max(m_owner->GetSamplesPerPixel(), 1) : 1;
    // A fill kept from a wider pixel could exceed the new width and give a negative piece length
    // in Push.
    m_pixelFill = 0;
}

void YLFOLevelSource::Reset()
{
    for (std::atomic<float>& v : m_values)
        v.store(0.0f, std::memory_order_relaxed);
    for (std::atomic<float>& v : m_levels)
        v.store(0.0f, std::memory_order_relaxed);
    m_valuePosition.store(0, std::memory_order_release);
    m_levelPosition.store(0, std::memory_order_release);
    m_pixelFill = 0;
    m_pixelMaximum = -4.0f;
    for (PeakRecord& record : m_peaks)
    {
        // Decay and hold length stay, as they come from SetTimeConstant and are not signal state.
        record.square = record.hold = record.maximum = 0.0;
        record.holdCounter = 0;
    }
    m_lowSquared = m_highSquared = 0.0;
    m_smoothed = 0.0;
}

double YLFOLevelSource::LevelPosition(double x) noexcept
{
    // The factor is 1 / (4 ln 10), so ten times the amplitude moves the position by 0.25; 0.5
    // lands at about 0.925. The floor keeps the logarithm finite for 0.
    return std::log(std::max(x, 1e-20)) * 0.10857362047581297 + 1.0;
}

void YLFOLevelSource::SetTimeConstant(double x) noexcept
{
    // The test avoids a division by 0; b = 0 then makes the smoothed value equal the level at
    // once. For x = 2560, b is about 0.9961 and the hold length 5120.
    const double b = std::fabs(0.1 * x) >= 1e-10 ? std::exp(-10.0 / x) : 0.0;
    m_coefficients[0] = 1.0 - b;
    m_coefficients[1] = b;
    m_holdLength = static_cast<int32_t>(2.0 * x);
    for (PeakRecord& record : m_peaks)
    {
        record.decay = b;
        record.holdLength = m_holdLength;
    }
}

void YLFOLevelSource::SetPosition(std::vector<float>& ring, int32_t& position, int32_t n)
{
    if (n < 0)
        return;
    const int32_t length = static_cast<int32_t>(ring.size());
    if (n >= length)
    {
        ring.clear();
        ring.shrink_to_fit();
    }
    else if (length > 0)
    {
        // With length 8, position 3 and n = 5, c is 6: rotating left by 6 takes the oldest value
        // from index 3 to index 5, the new write position.
        const int32_t c = (length + position - n) % length;
        if (c > 0)
            std::rotate(ring.begin(), ring.begin() + c, ring.end());
    }
    position = n;
}

void YLFOLevelSource::SetMinMax(double a, double b) noexcept
{
    // A block that crosses zero has 0 as its smallest magnitude: a = -0.5 and b = 0.3 give low 0
    // and high 0.5, while a = -0.6 and b = -0.2 give 0.2 and 0.6.
    const double low = b >= 0.0 ? std::max(a, 0.0) : -b;
    const double high = b >= 0.0 && b > -a ? b : -a;
    m_lowSquared = low * low;
    m_highSquared = high * high;
}

double YLFOLevelSource::GetLevel() const noexcept
{
    return std::sqrt(m_highSquared);
}

void YLFOLevelSource::Track(PeakRecord& record, double x, int32_t n) noexcept
{
    record.maximum = std::max(record.maximum, x);
    record.square = std::max(x * x, record.square * std::pow(record.decay, n));
    record.holdCounter += n;
    // A larger value replaces the held one at once; otherwise the current value takes over when
    // the hold runs out, even if it is lower. A hold length of 0 makes the hold follow every call.
    if (x > record.hold || record.holdCounter >= record.holdLength)
    {
        record.hold = x;
        record.holdCounter = 0;
    }
}

void YLFOLevelSource::WritePixel(float value, float level) noexcept
{
    // The entry first, then the position that makes it the newest (a release).
    const auto write = [](std::vector<std::atomic<float>>& ring, std::atomic<int32_t>& position, float v) {
        if (ring.empty())
            return;
        const int32_t length = static_cast<int32_t>(ring.size());
        const int32_t p = position.load(std::memory_order_relaxed) % length;
        ring[static_cast<size_t>(p)].store(v, std::memory_order_relaxed);
        // Pairs with the acquire load in the position getters: a reader that sees the new position
        // also sees the entry before it.
        position.store((p + 1) % length, std::memory_order_release);
    };
    write(m_values, m_valuePosition, value);
    write(m_levels, m_levelPosition, level);
}

void YLFOLevelSource::Push(float** channels, int32_t frames, int32_t channelCount)
{
    if (channels == nullptr || frames <= 0 || channelCount <= 0)
        return;
    // m_peaks has one record per channel up to this limit, so channels beyond it are ignored.
    const int32_t count = std::min(channelCount, kMaxChannels);
    if (m_kind == kDetectorTrace)
    {
        float low = 0.0f;
        float high = 0.0f;
        // Marks the first usable channel, whose extremes replace the zeros; otherwise a block from
        // 0.2 to 0.6 would report a low of 0.
        bool any = false;
        for (int32_t c = 0; c < count; ++c)
        {
            if (channels[c] == nullptr)
                continue;
            const auto [lo, hi] = std::minmax_element(channels[c], channels[c] + frames);
            low = any ? std::min(low, *lo) : *lo;
            high = any ? std::max(high, *hi) : *hi;
            any = true;
        }
        SetMinMax(low, high);
        const double level = GetLevel();
        for (int32_t done = 0; done < frames;)
        {
            // Each piece ends at a pixel or block boundary, with one smoothing step per piece. At
            // 100 samples per pixel and a fill of 70, 250 frames split into 30, 100, 100 and 20,
            // writing three pixels and leaving a fill of 20.
            const int32_t n = std::min(frames - done, m_samplesPerPixel - m_pixelFill);
            m_smoothed = m_coefficients[0] * level + m_coefficients[1] * m_smoothed;
            m_pixelFill += n;
            done += n;
            if (m_pixelFill >= m_samplesPerPixel)
            {
                m_pixelFill = 0;
                WritePixel(static_cast<float>(m_smoothed), static_cast<float>(level));
            }
        }
        return;
    }
    for (int32_t i = 0; i < frames; ++i)
    {
        float pixel = m_pixelMaximum;
        for (int32_t c = 0; c < count; ++c)
        {
            if (channels[c] == nullptr)
                continue;
            const double x = m_kind == kLevelTrace ? LevelPosition(std::fabs(channels[c][i])) : channels[c][i];
            Track(m_peaks[c], x, 1);
            pixel = std::max(pixel, static_cast<float>(x));
        }
        m_pixelMaximum = pixel;
        if (++m_pixelFill >= m_samplesPerPixel)
        {
            m_pixelFill = 0;
            WritePixel(m_pixelMaximum, 0.0f);
            // Restarts at the position of silence, so the next pixel does not inherit this one's
            // peak.
            m_pixelMaximum = -4.0f;
        }
    }
}

void YLFOLevelSource::PushConstant(float value, int32_t count) noexcept
{
    float buffer[64];
    std::fill(buffer, buffer + 64, value);
    float* channels[1] = {buffer};
    while (count > 0)
    {
        // A count of 150 goes out as 64, 64 and 22; zero or less pushes nothing.
        const int32_t n = std::min(count, 64);
        Push(channels, n, 1);
        count -= n;
    }
}

bool YLFOLevelSource::IsRecorded() const noexcept
{
    return m_owner != nullptr && (m_owner->IsSourceActive(*this) || m_owner->IsSourceActiveStatic(*this));
}

void YLFOLevelSource::AddAudio(float** channels, int32_t frames, int32_t channelCount)
{
    // Stricter than IsRecorded: live recording alone is not enough here.
    if (!m_active || m_owner == nullptr || !m_owner->IsSourceActiveStatic(*this))
        return;
    Push(channels, frames, std::min(channelCount, m_owner->GetShownChannels()));
}
