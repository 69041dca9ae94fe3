#pragma once

#include <cstdint>
#include <string>

struct sf_private_tag;

/// An audio file read through the system's libsndfile (WAV, AIFF, FLAC and the other forms it
/// knows), as interleaved 32-bit float frames at the file's own rate.
class YSoundFileReader
{
public:
    /// Opens the file; a missing, unreadable or unknown file throws a YException naming it.
    explicit YSoundFileReader(const std::string& path);
    ~YSoundFileReader();
    YSoundFileReader(const YSoundFileReader&) = delete;
    YSoundFileReader& operator=(const YSoundFileReader&) = delete;

    int32_t Channels() const noexcept { return m_channels; }
    int32_t SampleRate() const noexcept { return m_rate; }
    int64_t Frames() const noexcept { return m_frames; }
    /// The frames the file's header promises: more than `Frames` when the file was cut short
    /// (libsndfile then reads what it holds).
    int64_t PromisedFrames() const noexcept { return m_promisedFrames; }
    /// The file's libsndfile format (major form and sample encoding).
    int32_t Format() const noexcept { return m_format; }

    /// Reads up to frames frames into interleaved (channels x frames floats); the count read,
    /// 0 at the end. A read error throws.
    int64_t Read(float* interleaved, int64_t frames);

private:
    std::string m_path;
    sf_private_tag* m_file = nullptr;
    int32_t m_channels = 0;
    int32_t m_rate = 0;
    int64_t m_frames = 0;
    int64_t m_promisedFrames = 0;
    int32_t m_format = 0;
};
