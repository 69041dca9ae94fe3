/*
 * Opens a sound file through libsndfile and hands out its frames as floats. The constructor
 * settles the channels, rate, format and both frame counts, so the accessors just return stored
 * values. Read then moves forward through the one open handle, each call going on where the last
 * one stopped.
 */
#include "tools/render/YSoundFileReader.h"

#include "tools/render/YRenderError.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

/// The frames a cut file's header promised: libsndfile notes a data chunk ("data" in WAV, "SSND" in
/// AIFF) longer than the file holds as "<chunk> : <declared> (should be <held>)" in its log and
/// reads the frames held; the promise is those frames scaled by declared over held bytes.
int64_t HeaderFrames(SNDFILE* file, int64_t frames)
{
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    const std::string text(log);
    for (const char* chunk : {"\ndata : ", "\nSSND : "})
    {
        const std::size_t at = text.find(chunk);
        if (at == std::string::npos)
            continue;
        const std::size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        const std::size_t should = line.find("(should be ");
        if (should == std::string::npos)
            continue;
        // The offset skips the chunk label without its leading newline, 7 characters for "data :
        // "; the 11 below is the length of "(should be ". With 250 frames and "data : 4000 (should
        // be 1000)" the result is 250 * 4000 / 1000 = 1000.
        const double declared = std::strtod(line.c_str() + std::strlen(chunk) - 1, nullptr);
        const double held = std::strtod(line.c_str() + should + 11, nullptr);
        if (held > 0.0 && declared > held)
            return static_cast<int64_t>(std::llround(static_cast<double>(frames) * declared / held));
    }
    return frames;
}

} // namespace

YSoundFileReader::YSoundFileReader(const std::string& path) : m_path(path)
{
    struct stat status
    {
    };
    // Asking the system first gives its own reason for a missing file and lets a folder be named
    // as such.
    if (stat(path.c_str(), &status) != 0)
        ThrowRenderError("cannot read \"" + path + "\": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        ThrowRenderError("cannot read \"" + path + "\": it is a folder");
    SF_INFO info{};
    m_file = sf_open(path.c_str(), SFM_READ, &info);
    if (!m_file)
        ThrowRenderError("cannot read \"" + path + "\": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
    {
        // A constructor that throws gets no destructor call, so the handle must be closed here.
        sf_close(m_file);
        m_file = nullptr;
        ThrowRenderError("\"" + path + "\" holds no audio channels");
    }
    m_channels = info.channels;
    m_rate = info.samplerate;
    m_frames = info.frames;
    m_promisedFrames = HeaderFrames(m_file, m_frames);
    m_format = info.format;
}

YSoundFileReader::~YSoundFileReader()
{
    if (m_file)
        sf_close(m_file);
}

int64_t YSoundFileReader::Read(float* interleaved, int64_t frames)
{
    const sf_count_t got = sf_readf_float(m_file, interleaved, frames);
    // The end of the file also gives a short count; sf_error tells it from a failed read.
    if (got < 0 || (got < frames && sf_error(m_file) != SF_ERR_NO_ERROR))
        ThrowRenderError("cannot read \"" + m_path + "\": " + sf_strerror(m_file));
    return got;
}
