#include "tools/render/YSoundFileReader.h"

#include "tools/render/YRenderError.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

YSoundFileReader::YSoundFileReader(const std::string& path) : m_path(path)
{
    struct stat status
    {
    };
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
        sf_close(m_file);
        m_file = nullptr;
        ThrowRenderError("\"" + path + "\" holds no audio channels");
    }
    m_channels = info.channels;
    m_rate = info.samplerate;
    m_frames = info.frames;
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
    if (got < 0 || (got < frames && sf_error(m_file) != SF_ERR_NO_ERROR))
        ThrowRenderError("cannot read \"" + m_path + "\": " + sf_strerror(m_file));
    return got;
}
