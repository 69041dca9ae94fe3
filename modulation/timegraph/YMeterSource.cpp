/*
 * Measures blocks of samples into per-channel and overall records, plus a ring of one value per
 * pixel, for a display to read. The GUI thread builds a Setting and Publish puts it in m_pending;
 * at the start of a block TakeSetting makes it m_active and pushes the previous one onto
 * m_retired, which the next Publish frees. Samples arrive whole through ProcessBlock or by channel
 * through InputChannel, channel 0 first, and both paths end in ProcessStretches. There StoreValues
 * updates the records before PushHistory reads them. The two classes at the end supply the
 * measuring rule and the stored form.
 */
#include "modulation/timegraph/YMeterSource.h"

#include "foundation/format/YValueTexts.h"
#include "kernels/YKernels.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Enough for values that are read one by one. The hand-over of a Setting and the reset request
// need acquire and release instead, because other data depends on them.
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
// Ballistics before the first set-up: 256 samples of decay, peaks held 256 samples.
const double kInitialDecay = std::exp(-1.0 / 256.0);
constexpr int32_t kInitialHold = 256;
} // namespace

/// What the audio thread uses that a reconfiguration changes. Made and filled on the GUI thread,
/// read and written by the audio thread once handed over, freed on the GUI thread.
struct YMeterSource::Setting
{
    int32_t channels = 0;
    int32_t capacity = 0;
    double decay = kInitialDecay;
    int32_t holdLength = kInitialHold;
    /// channels x capacity samples, channel after channel.
    YAlignedArray<float, 0> staging;
    int32_t historyLength = 0;
    std::unique_ptr<std::atomic<float>[]> history;
    // Next entry to write, kept below historyLength. In a full ring it is also the oldest entry.
    std::atomic<int32_t> position{0};
    /// The pixel being gathered starts again when the audio thread takes this setting.
    bool restartPixel = false;
    /// Link of the list of settings the audio thread gave back.
    Setting* nextRetired = nullptr;
    /// The audio thread's last decay power and its sample count.
    int32_t powerCount = 0;
    // Matches powerCount 0, since any decay to the power 0 is 1, so the pair is valid before
    // DecayOver first fills it.
    double power = 1.0;

    // The cast makes the product size_t, so a large channel offset does not overflow int32_t.
    float* Staging(int32_t channel) noexcept { return staging.Data() + static_cast<size_t>(channel) * capacity; }
    float HistoryAt(int32_t i) const noexcept { return history[i].load(kRelaxed); }
};

YMeterSource::YMeterSource(const char* name, float neutral) : m_neutral(neutral)
{
    m_name = YString(name);
    // The records start at 0, but the maximum has to start at the neutral value, which is 1 for
    // reduction factors.
    m_overall.maximum.store(neutral, kRelaxed);
    for (YMeterRecord& record : m_channels)
        record.maximum.store(neutral, kRelaxed);
}

YMeterSource::~YMeterSource()
{
    // The audio thread must have stopped using this source. m_latest is not deleted, because it
    // points to the active or the pending record, both freed here.
    delete m_active;
    delete m_pending.load();
    for (Setting* s = m_retired.exchange(nullptr); s != nullptr;)
    {
        Setting* next = s->nextRetired;
        delete s;
        s = next;
    }
}

// ---- set-up, GUI thread ----------------------------------------------------------------------

std::unique_ptr<YMeterSource::Setting> YMeterSource::CopySetting(int32_t channels, int32_t capacity,
                                                                 int32_t historyLength) const
{
    auto setting = std::make_unique<Setting>();
    setting->channels = channels;
    setting->capacity = capacity;
    // The samples themselves are not carried over; staging is filled again by the next block.
    setting->staging.SetCount(channels * capacity);
    setting->historyLength = historyLength;
    if (historyLength > 0)
        setting->history = std::make_unique<std::atomic<float>[]>(static_cast<size_t>(historyLength));
    const Setting* old = m_latest;
    // Entries keep their index, so growing adds neutral ones at the end and shrinking cuts the end
    // off. Callers that need another order overwrite the ring afterwards.
    const int32_t kept = old != nullptr ? std::min(old->historyLength, historyLength) : 0;
    for (int32_t i = 0; i < historyLength; ++i)
        setting->history[i].store(i < kept ? old->HistoryAt(i) : m_neutral, kRelaxed);
    if (old != nullptr)
    {
        setting->decay = old->decay;
        setting->holdLength = old->holdLength;
        const int32_t position = old->position.load(kRelaxed);
        // A position outside the new ring goes to 0: position 4 of 5 entries becomes 0 when 3
        // remain.
        setting->position.store(position < historyLength ? position : 0, kRelaxed);
    }
    return setting;
}

void YMeterSource::Publish(std::unique_ptr<Setting> setting)
{
    // Acquire pairs with the release in TakeSetting, so the audio thread's last use of a record
    // comes before its deletion. m_latest is not in this list: a record is retired when a newer
    // one replaces it.
    for (Setting* s = m_retired.exchange(nullptr, std::memory_order_acquire); s != nullptr;)
    {
        Setting* next = s->nextRetired;
        delete s;
        s = next;
    }
    // From here the atomic slot owns the record. The exchange publishes its finished contents, so
    // nothing may be filled in after this point except by the audio thread.
    Setting* const made = setting.release();
    // A setting still waiting was never seen by the audio thread.
    delete m_pending.exchange(made, std::memory_order_acq_rel);
    // Callers read the old m_latest while building the new record, so it is replaced last.
    m_latest = made;
}

void YMeterSource::Setup(int32_t channels, double sampleRate, int32_t blockCapacity)
{
    channels = std::clamp(channels, 0, kMaxChannels);
    m_sampleRate = sampleRate;
    const Setting* old = m_latest;
    // A history written beyond its first entry no longer matches the new time scale.
    const bool keepHistory = old != nullptr && old->position.load(kRelaxed) == 0;
    // The capacity is at least 1 because StretchGroup divides by it.
    auto setting = CopySetting(channels, std::max(blockCapacity, 1), keepHistory ? old->historyLength : 0);
    // Avoids dividing by a rate of about zero; a decay of 0 then drops the old value at once. At
    // 48000 the factor is exp(-10 / 48000), about 0.99979 per sample, applied to the squared
    // value.
    if (std::fabs(0.1 * sampleRate) >= 1e-10)
        setting->decay = std::exp(-10.0 / sampleRate);
    else
        setting->decay = 0.0;
    // At 48000 this is 96000 samples. The upper bound keeps the conversion within int32_t.
    setting->holdLength = static_cast<int32_t>(std::clamp(2.0 * sampleRate, 0.0, 2147483647.0));
    // Samples gathered so far were counted on the old time scale and must not be joined with new
    // ones.
    setting->restartPixel = true;
    Publish(std::move(setting));
}

void YMeterSource::SetShape(int32_t channels, double sampleRate)
{
    // Stored before Setup publishes, so a block that takes the new record also sees this pixel
    // size. Without an owner the earlier size stays.
    if (m_owner != nullptr)
        m_samplesPerPixel.store(std::max(1, m_owner->GetSamplesPerPixel()), kRelaxed);
    Setup(channels, sampleRate);
}

void YMeterSource::ResetValues() noexcept
{
    // m_overall lies outside the channel array, so the walk visits it first and then jumps to the
    // start of m_channels.
    for (YMeterRecord* record = &m_overall; record != m_channels + kMaxChannels;
         record = record == &m_overall ? m_channels : record + 1)
    {
        record->maximum.store(m_neutral, kRelaxed);
        record->energy.store(0.0, kRelaxed);
        record->peak.store(0.0, kRelaxed);
        // This plain integer belongs to the audio thread, which is why it is cleared here and left
        // out of Reset.
        record->holdCounter = 0;
    }
}

void YMeterSource::Reset()
{
    // The readers see the reset at once; the audio thread repeats it at its next block, so that
    // a block running now cannot bring the old values back.
    for (YMeterRecord* record = &m_overall; record != m_channels + kMaxChannels;
         record = record == &m_overall ? m_channels : record + 1)
    {
        record->maximum.store(m_neutral, kRelaxed);
        record->energy.store(0.0, kRelaxed);
        record->peak.store(0.0, kRelaxed);
    }
    m_resetRequested.store(true, std::memory_order_release);
}

void YMeterSource::ClearHistory()
{
    if (m_latest == nullptr || m_latest->historyLength == 0)
        return;
    // Works on a new record instead of the live ring, which the audio thread may be writing. The
    // pixel being gathered goes on, as restartPixel stays false.
    auto setting = CopySetting(m_latest->channels, m_latest->capacity, m_latest->historyLength);
    for (int32_t i = 0; i < setting->historyLength; ++i)
        setting->history[i].store(m_neutral, kRelaxed);
    setting->position.store(0, kRelaxed);
    Publish(std::move(setting));
}

void YMeterSource::SetHistoryPosition(int32_t p)
{
    const Setting* old = m_latest;
    if (old == nullptr)
        return;
    const int32_t m = old->historyLength;
    // With p at or past the end the new record has no ring at all; a negative p keeps all entries
    // where they are.
    auto setting = CopySetting(old->channels, old->capacity, p >= 0 && p >= m ? 0 : m);
    setting->restartPixel = true;
    if (p >= 0 && p < m)
    {
        const int32_t position = old->position.load(kRelaxed);
        // With m = 8, position = 6 and p = 2 the shift is 4, so new entry 2 comes from old entry
        // 6. Reading from the old ring avoids overwriting entries still to be moved.
        const int32_t shift = ((m + position - p) % m + m) % m;
        for (int32_t i = 0; i < m; ++i)
            setting->history[i].store(old->HistoryAt((i + shift) % m), kRelaxed);
        setting->position.store(p, kRelaxed);
    }
    Publish(std::move(setting));
}

void YMeterSource::SetHistoryLength(int32_t n)
{
    n = std::max(n, 0);
    const Setting* old = m_latest;
    if (old == nullptr)
    {
        // Before the first set-up: a history without staging room until Setup.
        Publish(CopySetting(0, 1, n));
        return;
    }
    const int32_t m = old->historyLength;
    if (n == m)
        return;
    const bool isStatic = m_owner == nullptr || m_owner->m_timeGraphStatic;
    auto setting = CopySetting(old->channels, old->capacity, n);
    if (!isStatic)
    {
        // Oldest first from the write position; the newest n survive behind neutral padding.
        const int32_t position = old->position.load(kRelaxed);
        const int32_t start = position > 0 && position < m ? position : 0;
        // Growing from 4 to 6 gives padding 2, and entry 2 gets the oldest value. Shrinking from 6
        // to 4 gives ages 2 to 5, dropping the two oldest. With m = 0 every entry is padding, so
        // the modulo by m is not reached.
        const int32_t padding = std::max(n - m, 0);
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t age = i - padding + std::max(m - n, 0); // index in chronological order
            setting->history[i].store(i < padding ? m_neutral : old->HistoryAt((start + age) % m), kRelaxed);
        }
        // The ring now runs from oldest to newest, so the next write at 0 replaces the oldest
        // entry or padding.
        setting->position.store(0, kRelaxed);
    }
    Publish(std::move(setting));
}

// ---- feeding, audio thread -------------------------------------------------------------------

void YMeterSource::TakeSetting() noexcept
{
    // The plain load comes first so that a block with nothing waiting skips the costlier exchange.
    if (Setting* next = m_pending.load(std::memory_order_relaxed) != nullptr
                            ? m_pending.exchange(nullptr, std::memory_order_acq_rel)
                            : nullptr)
    {
        // Clearing the count is enough: at 0 ProcessStretches overwrites m_pixelValues instead of
        // joining with them.
        if (next->restartPixel)
            m_pixelFill = 0;
        if (Setting* old = m_active)
        {
            // A failed exchange reloads nextRetired with the present head, so the empty loop body
            // retries with the right link. After success the GUI thread may free the record, so it
            // must not be touched again.
            old->nextRetired = m_retired.load(kRelaxed);
            while (!m_retired.compare_exchange_weak(old->nextRetired, old, std::memory_order_release, kRelaxed))
            {
            }
        }
        m_active = next;
    }
    if (m_resetRequested.load(kRelaxed) && m_resetRequested.exchange(false, std::memory_order_acquire))
        ResetValues();
}

void YMeterSource::InputChannel(int32_t channel, const float* samples, int32_t count) noexcept
{
    // Record and pixel size change only here, so all channels of a block are staged with the same
    // layout. A block that does not start with channel 0 keeps the previous ones.
    if (channel == 0)
    {
        TakeSetting();
        m_blockPixel = std::max(1, m_samplesPerPixel.load(kRelaxed));
    }
    Setting* const setting = m_active;
    if (setting == nullptr || channel < 0 || channel >= setting->channels)
        return;
    count = std::max(count, 0);
    const bool oversized = count > setting->capacity;
    if (oversized)
        StageStretchValues(setting->Staging(channel), samples, count);
    else if (samples != nullptr)
        YVec::Copy(samples, setting->Staging(channel), count);
    if (channel < setting->channels - 1)
        return;

    // Reached on the last channel, when the others are already staged.
    const int32_t n = setting->channels;
    const float* staged[kMaxChannels];
    for (int32_t i = 0; i < n; ++i)
        staged[i] = setting->Staging(i);
    // Null samples on the last channel make the whole block silence.
    if (samples == nullptr)
        ProcessWhole(nullptr, count, n);
    else if (!oversized)
        ProcessWhole(staged, count, n);
    else
    {
        // Same grouping as in StageStretchValues, since m_pixelFill and m_blockPixel have not
        // changed since staging. It is computed before ProcessStretches moves m_pixelFill on.
        const int32_t group = StretchGroup(count);
        ProcessStretches(count, n, m_blockPixel,
                         [&](int32_t i, int32_t k, int32_t, int32_t) { return staged[i][k / group]; });
    }
}

void YMeterSource::ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) noexcept
{
    // No staging is involved here, so the block may be longer than the capacity. Until a first
    // record has been taken, ProcessStretches drops the block.
    TakeSetting();
    ProcessWhole(channels, count, channelCount);
}

void YMeterSource::Push(float** channels, int32_t frames, int32_t channelCount)
{
    ProcessBlock(channels, frames, channelCount);
}

void YMeterSource::ProcessWhole(const float* const* channels, int32_t count, int32_t channelCount) noexcept
{
    const int32_t n = std::clamp(channelCount, 1, kMaxChannels);
    ProcessStretches(count, n, std::max(1, m_samplesPerPixel.load(kRelaxed)),
                     [&](int32_t i, int32_t, int32_t offset, int32_t length) {
                         const float* samples = channels != nullptr && channels[i] != nullptr ? channels[i] + offset
                                                                                              : nullptr;
                         return BlockValue(samples, length);
                     });
}

// With pixel 100, 30 samples already gathered and a count of 250, the stretches are 70, 100 and 80
// long.
template <typename Stretch>
void YMeterSource::ForEachStretch(int32_t count, int32_t pixel, Stretch&& stretch) const noexcept
{
    const Setting* const setting = m_active;
    // Without a history the block is one stretch; with one, every pixel's part of it is.
    const bool history = setting != nullptr && setting->historyLength > 0;
    // A local copy, so channels can be staged one after another from the same start, and the
    // callback in ProcessStretches may change m_pixelFill during the walk.
    int32_t fill = history ? m_pixelFill : 0;
    if (!history)
        pixel = std::max(count, 1);
    int32_t offset = 0;
    for (int32_t k = 0; count > 0; ++k)
    {
        // After the pixel size shrinks, fill can exceed it: 80 gathered with pixel 50 gives -30.
        // The minimum of 1 keeps the loop advancing, and that single sample completes the pixel.
        const int32_t length = std::max(1, std::min(count, pixel - fill));
        stretch(k, offset, length);
        fill = fill + length >= pixel ? 0 : fill + length;
        offset += length;
        count -= length;
    }
}

int32_t YMeterSource::StretchGroup(int32_t count) const noexcept
{
    int32_t stretches = 0;
    ForEachStretch(count, m_blockPixel, [&](int32_t, int32_t, int32_t) { ++stretches; });
    const int32_t room = m_active->capacity;
    // Rounds up so that k / group stays below the room: 10 stretches in 4 places make groups of 3.
    return (stretches + room - 1) / room;
}

void YMeterSource::StageStretchValues(float* staging, const float* samples, int32_t count) const noexcept
{
    // The staging room holds the values of the block's stretches instead of its samples; when it
    // has fewer places than the block has pixels, each place joins the values of `group` of them.
    const int32_t group = StretchGroup(count);
    ForEachStretch(count, m_blockPixel, [&](int32_t k, int32_t offset, int32_t length) {
        const float v = BlockValue(samples != nullptr ? samples + offset : nullptr, length);
        float& place = staging[k / group];
        // The first stretch of a group overwrites what an earlier block left in the place.
        place = k % group == 0 ? v : Join(place, v);
    });
}

template <typename ValueOf>
void YMeterSource::ProcessStretches(int32_t count, int32_t n, int32_t pixel, ValueOf&& valueOf) noexcept
{
    Setting* const setting = m_active;
    if (setting == nullptr || count <= 0)
        return;
    // Here the records are updated once per block; with a history they change when a pixel is
    // complete, so a short block may leave them as they are.
    if (setting->historyLength == 0)
    {
        float values[kMaxChannels] = {};
        for (int32_t i = 0; i < n; ++i)
            values[i] = valueOf(i, 0, 0, count);
        StoreValues(values, count, n);
        return;
    }

    // One value per pixel: a pixel's stretches are measured as they come and joined.
    ForEachStretch(count, pixel, [&](int32_t k, int32_t offset, int32_t length) {
        for (int32_t i = 0; i < n; ++i)
        {
            const float v = valueOf(i, k, offset, length);
            m_pixelValues[i] = m_pixelFill == 0 ? v : Join(m_pixelValues[i], v);
        }
        // Advanced after the channel loop, because every channel tests it to decide between
        // starting and joining.
        m_pixelFill += length;
        if (m_pixelFill >= pixel)
        {
            // Must precede PushHistory, which records the overall value stored here. The count is
            // that of the whole pixel, so decay and hold run in samples whatever the block size.
            StoreValues(m_pixelValues, m_pixelFill, n);
            PushHistory();
            m_pixelFill = 0;
        }
    });
}

void YMeterSource::StoreValues(const float* values, int32_t count, int32_t channels) noexcept
{
    // Joining the first value with itself again changes nothing, as Join is a maximum or a
    // minimum.
    float overall = values[0];
    for (int32_t i = 0; i < channels; ++i)
    {
        StoreChannel(m_channels[i], values[i], count);
        overall = Join(overall, values[i]);
    }
    SetOverall(overall);
}

void YMeterSource::PushHistory() noexcept
{
    Setting* const setting = m_active;
    const int32_t position = setting->position.load(kRelaxed);
    setting->history[position].store(static_cast<float>(MapHistoryValue(GetCurrent())), kRelaxed);
    setting->position.store((position + 1) % setting->historyLength, kRelaxed);
}

double YMeterSource::DecayOver(int32_t count) noexcept
{
    Setting* const setting = m_active;
    if (setting == nullptr)
        return std::pow(kInitialDecay, count);
    // Reuses the last power while the count stays the same. The cache lives in the Setting, so a
    // new decay cannot meet an old power.
    if (setting->powerCount != count)
    {
        setting->power = std::pow(setting->decay, count);
        setting->powerCount = count;
    }
    return setting->power;
}

int32_t YMeterSource::HoldLength() const noexcept
{
    return m_active != nullptr ? m_active->holdLength : kInitialHold;
}

void YMeterSource::RaiseMaximum(YMeterRecord& record, double v) noexcept
{
    // A NaN fails this comparison and leaves the maximum as it was.
    if (v > record.maximum.load(kRelaxed))
        record.maximum.store(v, kRelaxed);
}

// ---- reading, GUI thread ---------------------------------------------------------------------

int32_t YMeterSource::GetChannels() const noexcept
{
    return m_latest != nullptr ? m_latest->channels : 0;
}

// PushHistory calls this on the audio thread too, so an override must not wait, allocate or read
// GUI-thread state such as m_latest.
double YMeterSource::GetCurrent() const noexcept
{
    return Shown(std::sqrt(m_overall.energy.load(kRelaxed)));
}

double YMeterSource::GetPeak() const noexcept
{
    const int32_t channels = GetChannels();
    if (channels == 0)
        return Shown(0.0);
    double peak = m_channels[0].peak.load(kRelaxed);
    for (int32_t i = 1; i < channels; ++i)
        peak = std::max(peak, m_channels[i].peak.load(kRelaxed));
    // Shown is applied after the maximum because it inverts reduction factors: peaks 2 and 4 give
    // 4, a gain of 0.25. Converting first would pick 0.5, the weaker reduction.
    return Shown(peak);
}

double YMeterSource::GetMaximum() const noexcept
{
    return Shown(m_overall.maximum.load(kRelaxed));
}

double YMeterSource::GetChannelCurrent(int32_t channel) const noexcept
{
    // The bound is the array size, not the configured count. -1 stands apart from real readings,
    // which are not negative.
    if (channel < 0 || channel >= kMaxChannels)
        return -1.0;
    return Shown(std::sqrt(m_channels[channel].energy.load(kRelaxed)));
}

double YMeterSource::GetChannelPeak(int32_t channel) const noexcept
{
    if (channel < 0 || channel >= kMaxChannels)
        return -1.0;
    return Shown(m_channels[channel].peak.load(kRelaxed));
}

double YMeterSource::GetChannelMaximum(int32_t channel) const noexcept
{
    if (channel < 0 || channel >= kMaxChannels)
        return -1.0;
    return Shown(m_channels[channel].maximum.load(kRelaxed));
}

YString YMeterSource::FormatValue(double value, bool silenceStyle)
{
    return silenceStyle ? AmplitudeToDecibelText(value) : AmplitudeToDecibelNumberText(value);
}

int32_t YMeterSource::GetHistoryLength() const noexcept
{
    return m_latest != nullptr ? m_latest->historyLength : 0;
}

void YMeterSource::GetHistory(YAlignedArray<float, 0>& values, int32_t& position) const
{
    const Setting* setting = m_latest;
    const int32_t n = setting != nullptr ? setting->historyLength : 0;
    values.SetCount(n);
    if (n == 0)
        values.SetCapacity(0);
    // The audio thread may write during this copy, so entries and position can stem from slightly
    // different moments.
    for (int32_t i = 0; i < n; ++i)
        values[i] = setting->HistoryAt(i);
    position = setting != nullptr ? setting->position.load(kRelaxed) : 0;
    if (m_owner != nullptr && m_owner->m_timeGraphStatic)
    {
        m_owner->m_staticWritePosition = position;
        position = 0;
    }
}

// ---- the two kinds ---------------------------------------------------------------------------

float YLevelSource::BlockValue(const float* samples, int32_t count) const noexcept
{
    if (samples == nullptr || count <= 0)
        return 0.0f;
    if (count < 8)
    {
        // A NaN sample loses the comparison in std::max and is skipped in this loop.
        float largest = 0.0f;
        for (int32_t i = 0; i < count; ++i)
            largest = std::max(largest, std::fabs(samples[i]));
        return largest;
    }
    return YKernels::MaxAbs(samples, count);
}

void YLevelSource::StoreChannel(YMeterRecord& record, float value, int32_t count) noexcept
{
    const double v = value;
    // No decay is applied, so the current level follows each measured value up and down at once.
    record.energy.store(v * v, kRelaxed);
    // The peak is held for the hold length unless a larger value comes first.
    record.holdCounter += count;
    // With a hold of 96000 and values of 512 samples, the 188th value without a larger one
    // replaces the peak, even by a lower value. An equal value does not restart the hold.
    if (v > record.peak.load(kRelaxed) || record.holdCounter >= HoldLength())
    {
        record.peak.store(v, kRelaxed);
        record.holdCounter = 0;
    }
    RaiseMaximum(record, v);
}

void YLevelSource::SetOverall(float value) noexcept
{
    const double v = value;
    // The overall peak is not stored here; GetPeak derives it from the channels.
    m_overall.energy.store(v * v, kRelaxed);
    RaiseMaximum(m_overall, v);
}

double YReductionSource::GainOf(double stored) noexcept
{
    // The lower bound turns the 0 of a reset record into gain 1, no reduction. A stored 4 reads as
    // 0.25.
    return 1.0 / std::min(std::max(stored, 1.0), 1e10);
}

double YReductionSource::MapBarValue(double value) const noexcept
{
    // Gain 1 maps to 1 and 0.1 to 0; smaller gains go negative. The floor keeps the logarithm
    // finite.
    return std::log10(std::max(value, 1e-20)) + 1.0;
}

double YReductionSource::MapHistoryValue(double value) const noexcept
{
    // A range of 0 would divide by zero, so it also falls back to -40. Gain 0.1 then gives 1 - 20
    // / 40 = 0.5. Entries are stored mapped, so a later range does not rescale them.
    const int32_t range = m_owner != nullptr && m_owner->m_historyRange != 0 ? m_owner->m_historyRange : -40;
    return 1.0 - 20.0 * std::log10(std::max(value, 1e-20)) / static_cast<double>(range);
}

float YReductionSource::BlockValue(const float* samples, int32_t count) const noexcept
{
    if (samples == nullptr || count <= 0)
        return 1.0f;
    if (count < 8)
    {
        float smallest = FLT_MAX;
        for (int32_t i = 0; i < count; ++i)
            smallest = std::min(smallest, samples[i]);
        return smallest;
    }
    return YKernels::Min(samples, count);
}

void YReductionSource::StoreChannel(YMeterRecord& record, float value, int32_t count) noexcept
{
    // Gains this close to 1 become exactly 1, so they store the factor 1. The lower clamp keeps
    // the factor at 1e5 or less.
    double gain = value > 0.99999f ? 1.0 : value;
    gain = std::clamp(gain, 1e-5, 1.0);
    // NaN is the one value unequal to itself; it counts as no reduction.
    if (!(gain == gain))
        gain = 1.0;
    const double r = 1.0 / gain;
    // The limit applies to the current value alone; peak and maximum keep the full factor.
    const double shown = std::min(r, 100.0);
    const double decayed = DecayOver(count) * record.energy.load(kRelaxed);
    // With energy 16, a decay power of 0.9 and a new factor of 2, the larger of 4 and 14.4 is
    // kept, so the gain shown is about 0.26 and not yet 0.5.
    record.energy.store(std::max(shown * shown, decayed), kRelaxed);
    record.holdCounter += count;
    if (r > record.peak.load(kRelaxed) || record.holdCounter >= HoldLength())
    {
        record.peak.store(r, kRelaxed);
        record.holdCounter = 0;
    }
    RaiseMaximum(record, r);
}

void YReductionSource::SetOverall(float value) noexcept
{
    double gain = std::clamp(static_cast<double>(value), 1e-5, 1.0);
    if (!(gain == gain))
        gain = 1.0;
    const double r = 1.0 / gain;
    // Neither decay nor the limit of 100 applies to the overall record, so GetCurrent and the
    // history follow each value directly, unlike the channel readings.
    m_overall.energy.store(r * r, kRelaxed);
    RaiseMaximum(m_overall, r);
}
