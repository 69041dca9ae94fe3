#pragma once

#include <cstdint>
#include <memory>
#include <string>

class YFloatWavFile;
class YReplacementFile;

struct sf_private_tag;

/// An audio file written through the system's libsndfile (a WAV file of float samples in the
/// WAVE format's own form for them, `YFloatWavFile`) into a `YReplacementFile` of the target
/// (a new name of its own, created exclusively, never through a link); `Commit` closes it and puts
/// it in the target's place (replacing an older file of that name, whose permissions it keeps), so
/// a failed or interrupted render never leaves a truncated file. Without a commit the temporary
/// file is removed.
class YSoundFileWriter
{
public:
    /// Creates the temporary file for frames of channels at rate. The form follows the target's
    /// extension (".wav", ".aif"/".aiff", ".flac"); the sample encoding is sourceFormat's when the
    /// form can hold it, else 24-bit integers. Throws a YException naming the target on failure.
    YSoundFileWriter(const std::string& target, int32_t channels, int32_t rate, int32_t sourceFormat);
    ~YSoundFileWriter();
    YSoundFileWriter(const YSoundFileWriter&) = delete;
    YSoundFileWriter& operator=(const YSoundFileWriter&) = delete;

    /// Writes frames interleaved frames; integer encodings clip at full scale. Throws on failure.
    void Write(const float* interleaved, int64_t frames);
    /// Closes the file and gives it the target's name. Throws on failure.
    void Commit();
    /// Whether the encoding holds samples beyond full scale (floating point).
    bool HoldsOverFullScale() const noexcept { return m_float; }

    /// The libsndfile form of a file name's extension, or 0 for an unknown one.
    static int32_t FormOfName(const std::string& path);

private:
    std::string m_target;
    std::unique_ptr<YReplacementFile> m_replacement;
    sf_private_tag* m_file = nullptr;
    std::unique_ptr<YFloatWavFile> m_wav;
    bool m_float = false;
};
