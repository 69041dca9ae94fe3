#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/text/YString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class YAudioBufferChunks;
class YStream;

/// The framework's multichannel sample container: one array of 32-bit floats per channel, a
/// sample rate and a few facts about the file the samples came from. It either owns its channel
/// storage or is a view onto storage that somebody else owns (a caller's arrays, another buffer).
///
/// Owned channels carry one zero guard sample before sample 0 and three after the last sample, so
/// readers may address indices -1 .. length + 2. Storage is heap memory by default; a reserve makes
/// it page-backed (address space for the reserve's frames, pages committed for the length), and
/// 16-bit storage keeps samples as 16-bit integers (full scale 32768) in the same layout. Not
/// synchronised: one thread uses a buffer at a time; workers may read it while its owner leaves it
/// unchanged.
class YAudioBuffer
{
public:
    /// Frames an embedded custom sample (a single cycle of the signal generator) may hold.
    static constexpr int32_t kMaxEmbeddedSampleFrames = 8192;
    /// The frame limit the generator's settings store passes to `ReadFLAC` for an embedded sample:
    /// one more than it accepts, so that a longer (or hostile) stream stops decoding right there.
    static constexpr int32_t kEmbeddedSampleFrameLimit = kMaxEmbeddedSampleFrames + 1;
    /// The frame limit of FLAC files loaded by `LoadFile` (23 minutes at 48 kHz): a small file can
    /// decode to any length, so decoding stops there and the file is refused.
    static constexpr int32_t kFileFrameLimit = int32_t{1} << 26;

    /// An empty buffer: no channels, length 0, 48000 Hz, 32 source bits, floating-point source.
    YAudioBuffer();
    /// Frees owned storage; never throws.
    ~YAudioBuffer();
    YAudioBuffer(const YAudioBuffer&) = delete;
    YAudioBuffer& operator=(const YAudioBuffer&) = delete;

    /// Gives back owned channel storage (a view frees nothing), empties the channel list, sets the
    /// length to 0, clears the view mark and the user flag and drops the chunk record. Channel
    /// count, rate, source bits and name stay.
    void Free() noexcept;
    /// Sizes the buffer to channels x length frames; the same size keeps the samples, any other
    /// frees and allocates anew (samples undefined, guards zero). Throws "Out of memory." (code 0).
    void Allocate(int32_t channels, int32_t length);
    /// `Allocate` after storing the rate, unless size and rate (within 1e-10) are unchanged; with
    /// clear the samples are then zeroed.
    void Create(int32_t channels, double rate, int32_t length, bool clear);
    /// Makes the buffer a view of the caller's channel arrays from offset on; they are never freed.
    void AttachExternal(float* const* channels, int32_t count, int32_t length, int32_t offset);
    /// Makes the buffer a view of another buffer's channels from offset on, at most maxLength
    /// frames; rate, channel count and name are copied. The caller keeps offset + length within it.
    void SetView(const YAudioBuffer& other, int32_t maxLength, int32_t offset);
    /// Forgets a view without touching any storage; channel count, rate and chunks stay.
    void Detach() noexcept;
    /// Takes over the other buffer's owned storage (which must be owned) with its layout, leaving
    /// it empty; this buffer's old storage is freed first.
    void TakeStorage(YAudioBuffer& other) noexcept;

    /// Chooses the storage of the next `Allocate` or `Create`: reserveFrames > 0 makes it
    /// page-backed with address space for max(reserveFrames, length) frames, sixteenBit makes the
    /// samples 16-bit integers. A change of layout frees owned storage at once. The file readers
    /// and the resampler always write floating-point samples and clear the 16-bit choice.
    void SetStorageLayout(int32_t reserveFrames, bool sixteenBit) noexcept;
    /// Frames of address space of page-backed storage; 0 for heap storage.
    int32_t ReserveFrames() const noexcept { return m_reserve; }
    /// True while samples are stored as 16-bit integers (`Channel16`), not floats (`Channel`).
    bool IsSixteenBit() const noexcept { return (m_flags & kSixteenBit) != 0; }

    /// Samples of a channel (0 <= channel < ChannelCount(), only while Length() > 0).
    float* Channel(int32_t channel) noexcept { return m_channels[channel]; }
    const float* Channel(int32_t channel) const noexcept { return m_channels[channel]; }
    /// Samples of a channel of 16-bit storage (same conditions as `Channel`).
    int16_t* Channel16(int32_t channel) noexcept { return reinterpret_cast<int16_t*>(m_channels[channel]); }
    const int16_t* Channel16(int32_t channel) const noexcept
    {
        return reinterpret_cast<const int16_t*>(m_channels[channel]);
    }
    /// Sample i of a channel as a float whatever the storage (16-bit samples divided by 32768).
    float Sample(int32_t channel, int32_t i) const noexcept
    {
        return IsSixteenBit() ? static_cast<float>(Channel16(channel)[i]) * (1.0f / 32768.0f) : m_channels[channel][i];
    }
    /// Copies count samples of a channel from frame first into out as floats.
    void CopySamples(int32_t channel, int32_t first, int32_t count, float* out) const noexcept;
    /// Frames in use.
    int32_t Length() const noexcept { return m_length; }
    /// Frames the owned storage was made for.
    int32_t AllocatedLength() const noexcept { return m_allocatedLength; }
    int32_t ChannelCount() const noexcept { return m_channelCount; }
    double SampleRate() const noexcept { return m_sampleRate; }
    void SetSampleRate(double rate) noexcept { m_sampleRate = rate; }
    /// Gain factor a "yaf" header carried; 0 for every other source.
    float SourceScale() const noexcept { return m_sourceScale; }
    /// Bits per sample of the file the data came from.
    int32_t SourceBits() const noexcept { return m_sourceBits; }
    void SetSourceBits(int32_t bits) noexcept { m_sourceBits = bits; }
    /// Whether the source file held floating-point samples.
    bool IsFloatSource() const noexcept { return (m_flags & kFloatSource) != 0; }
    void SetFloatSource(bool isFloat) noexcept;
    /// True while the buffer views storage that it does not own.
    bool IsView() const noexcept { return (m_flags & kView) != 0; }
    /// A mark kept for the buffer's users; cleared by construction and `Free`.
    bool UserFlag() const noexcept { return m_userFlag; }
    void SetUserFlag(bool flag) noexcept { m_userFlag = flag; }
    const YString& Name() const noexcept { return m_name; }
    void SetName(const YString& name) { m_name = name; }
    /// True once construction has completed.
    bool IsReady() const noexcept { return m_ready.load(std::memory_order_seq_cst) == 1; }

    /// RIFF chunks kept from the last WAV file, or null.
    const YAudioBufferChunks* Chunks() const noexcept { return m_chunks.get(); }
    /// Replaces the chunk record (null drops it).
    void SetChunks(std::unique_ptr<YAudioBufferChunks> chunks) noexcept;
    /// The chunk record, created empty when there is none.
    YAudioBufferChunks& EnsureChunks();

    /// Loads a WAV, AIFF, yaf, FLAC or MP3 file chosen by the name's extension, trying each reader
    /// in turn for another extension. Throws "Unknown audio format {0}." or "Empty audio file."
    /// (code 0), or the reader's error.
    void LoadFile(const YString& path);
    /// As `LoadFile`, reading the file from an open, seekable stream (an opened file that has been
    /// checked), the reader chosen by path's extension.
    void LoadStream(YStream& stream, const YString& path);
    /// Loads a file a user or a stored setting names, which may be a device, a pipe or a huge
    /// file: only a regular file of at most maxBytes, opened without waiting and checked on the
    /// descriptor that is then read; samples that are not finite become 0. Any failure throws a
    /// `YException` and leaves the buffer as it was.
    void LoadRegularFile(const YString& path, int64_t maxBytes = kMaxRegularFileBytes);
    /// The largest file a user's choice or a stored path loads (1 GiB).
    static constexpr int64_t kMaxRegularFileBytes = int64_t{1} << 30;
    /// The default folder of audio samples (the default of the GUI setting "SampleRoot"): the
    /// parent of the installed-programs folder joined with "Samples", computed once.
    static const YString& DefaultSampleFolder();
    /// Reads a WAV file and keeps its further RIFF chunks (loops, instrument data) in the record.
    void LoadWAVWithChunks(const YString& path);
    void LoadAIFFFile(const YString& path);
    void LoadYAFFile(const YString& path);
    void LoadFLACFile(const YString& path, int32_t maxFrames);
    void LoadMP3File(const YString& path);

    /// Reads a RIFF/WAVE stream of 8, 16, 24, 32 or 64-bit integer or floating-point samples.
    void ReadWAV(YStream& stream);
    /// Reads an AIFF or AIFC stream.
    void ReadAIFF(YStream& stream);
    /// Reads a "yaf" stream (magic "YAF1").
    void ReadYAF(YStream& stream);
    /// Decodes a FLAC stream; more than maxFrames - 1 frames fail with "Could not load FLAC file.",
    /// unless tooLong is given: a stream that is sound up to the limit then sets it true and leaves
    /// the buffer as it was (it is set false otherwise). A failed read leaves the buffer's previous content.
    void ReadFLAC(YStream& stream, int32_t maxFrames, bool* tooLong = nullptr);
    /// Decodes an MPEG audio stream; undecodable frames are skipped.
    void ReadMP3(YStream& stream);

    /// Stretches or squeezes every channel to newLength frames (windowed-sinc interpolation when
    /// highQuality, its pass band ending at 0.83 of the lower Nyquist frequency of the two lengths
    /// so that squeezing filters out what would fold back; else linear), keeping channels and
    /// rate; with scaleByRatio the samples are
    /// multiplied by old length / new length. The name and the chunk record are dropped.
    void Resample(int32_t newLength, bool highQuality, bool scaleByRatio);

    /// Encodes the buffer as 16-bit (source bits below 24) or 24-bit FLAC into the stream, in the
    /// streamable form (rates up to 65535 Hz, or multiples of 10 Hz up to 655350 Hz). Samples
    /// are limited to [-1, 1]. Throws "Error allocating FLAC encoder.", "Error initializing FLAC
    /// encoder.", "Error encoding FLAC stream." or "Error finishing FLAC stream." (code 0).
    void SaveFLAC(YStream& stream) const;

private:
    static constexpr uint8_t kView = 1;
    static constexpr uint8_t kFloatSource = 2;
    static constexpr uint8_t kSixteenBit = 4;

    void AllocateChannel(int32_t channel, int32_t length);
    /// Runs a reader on the file's bytes from its start.
    using ReadFromStart = std::function<void(const std::function<void(YStream&)>&)>;
    /// `LoadFile`'s choice of reader by path's extension, each reader run through read.
    void LoadThrough(const YString& path, const ReadFromStart& read);
    /// Reads a WAV stream and keeps its further RIFF chunks in the record.
    void ReadWAVWithChunks(YStream& stream);
    void SetSourceScale(float scale) noexcept { m_sourceScale = scale; }
    /// Frees and allocates anew unless channels, length and rate (within 1e-10) already match.
    void Prepare(int32_t channels, int32_t length, double rate);

    std::atomic<int32_t> m_ready{0};
    YSmallArray<float*, 2> m_channels;
    YSmallArray<float*, 2> m_storage;
    int32_t m_length = 0;
    double m_sampleRate = 48000.0;
    int32_t m_channelCount = 0;
    float m_sourceScale = 0.0f;
    int32_t m_allocatedLength = 0;
    int32_t m_reserve = 0;
    std::unique_ptr<YAudioBufferChunks> m_chunks;
    int32_t m_sourceBits = 32;
    bool m_userFlag = false;
    uint8_t m_flags = kFloatSource;
    YString m_name;
};
