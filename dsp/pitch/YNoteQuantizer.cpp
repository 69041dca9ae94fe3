#include "dsp/pitch/YNoteQuantizer.h"

#include <cmath>

YNoteQuantizer::YNoteQuantizer()
{
    SetAllAllowed(true);
}

void YNoteQuantizer::Update()
{
    const double g = 1.0 - m_glideSpeed;
    const double t = 1.0 - m_trackingSpeed;
    m_progressRate = 1.0 / (g * g * g * g * m_sampleRate + 1.0);
    m_trackingTime = t * t * t * t * m_sampleRate;
}

void YNoteQuantizer::SetAllowed(int pitchClass, bool allowed) noexcept
{
    if (pitchClass >= 0 && pitchClass < 12)
        m_allowedNotes[pitchClass] = allowed;
}

void YNoteQuantizer::SetAllAllowed(bool allowed) noexcept
{
    for (bool& note : m_allowedNotes)
        note = allowed;
}

bool YNoteQuantizer::IsAllowed(int pitchClass) const noexcept
{
    return pitchClass >= 0 && pitchClass < 12 && m_allowedNotes[pitchClass];
}

int YNoteQuantizer::Quantize(double x) const noexcept
{
    // Ties to even, as the default rounding mode does.
    const double rounded = std::nearbyint(x);
    if (!(rounded >= 0.0) || rounded > 2147483000.0)
        return -1;
    const int r = static_cast<int>(rounded);
    if (m_allowedNotes[r % 12])
        return r;
    // Outward from r, the side toward x first; a candidate's class is taken as (c + 12) mod 12
    // because it may be -1 when r is 0.
    const int toward = x <= r ? -1 : 1;
    for (int step = 1; step <= 6; ++step)
    {
        const int first = r + toward * step;
        if (m_allowedNotes[(first % 12 + 12) % 12])
            return first;
        if (step == 6)
            break;
        const int second = r - toward * step;
        if (m_allowedNotes[(second % 12 + 12) % 12])
            return second;
    }
    return -1;
}

void YNoteQuantizer::Process(double x, int n) noexcept
{
    m_input = x;
    const int q = Quantize(x);
    if (q < 0)
    {
        m_output = x;
        m_note = -1;
        return;
    }
    if (q != m_note)
    {
        // A new target glides in from the uncorrected pitch.
        m_progress = 0.0;
        m_deviation = 0.0;
    }
    m_note = q;
    const double d = x - q;
    // a = exp(-1 / (trackingTime / n)); an empty block lets no time pass and keeps the deviation.
    double a = 1.0;
    if (n > 0)
    {
        const double samples = m_trackingTime / n;
        a = std::fabs(samples) < 1e-10 ? 0.0 : std::exp(-1.0 / samples);
    }
    m_deviation = d + a * (m_deviation - d);
    m_output = x - m_deviation * m_progress;
    const double progress = m_progress + n * m_progressRate;
    m_progress = progress < 1.0 ? progress : 1.0;
}
