/*
 * Writes float frames to a WAV, AIFF or FLAC file that takes the target's name at Commit. The
 * constructor picks the form and encoding, then one of two paths: m_wav for floating-point WAV,
 * m_file through libsndfile for the rest. Write and Commit branch on m_wav, and both paths fill
 * the same m_replacement. The order is constructor, Writes, then one Commit.
 */
#include "tools/render/YSoundFileWriter.h"

#include "tools/render/YFloatWavFile.h"
#include "tools/render/YRenderError.h"
#include "tools/render/YReplacementFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace
{

std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name: "out.d/mix" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

int32_t YSoundFileWriter::FormOfName(const std::string& path)
{
    const std::string extension = LowerExtension(path);
    if (extension == "wav")
        return SF_FORMAT_WAV;
    if (extension == "aif" || extension == "aiff")
        return SF_FORMAT_AIFF;
    if (extension == "flac")
        return SF_FORMAT_FLAC;
    return 0;
}

YSoundFileWriter::YSoundFileWriter(const std::string& target, int32_t channels, int32_t rate, int32_t sourceFormat)
    : m_target(target)
{
    const int32_t form = FormOfName(target);
    if (form == 0)
        ThrowRenderError("cannot write \"" + target + "\": the name must end in .wav, .aif, .aiff or .flac");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    // The target's form joined to the source's encoding: 16-bit WAV into .aiff stays 16-bit, while
    // float into .flac fails the check, as FLAC holds no float samples, and becomes 24-bit.
    info.format = form | (sourceFormat & SF_FORMAT_SUBMASK);
    if (!sf_format_check(&info))
        info.format = form | SF_FORMAT_PCM_24;
    // Read back from info.format, since the fallback may have replaced the source's encoding.
    const int32_t encoding = info.format & SF_FORMAT_SUBMASK;
    m_float = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;

    m_replacement = std::make_unique<YReplacementFile>(target);
    if (form == SF_FORMAT_WAV && m_float)
    {
        // libsndfile gives float samples the 16-byte `fmt ` chunk of the integer form.
        m_wav = std::make_unique<YFloatWavFile>(m_replacement->File(), channels, rate, encoding == SF_FORMAT_DOUBLE);
        return;
    }
    // SF_TRUE gives the descriptor to libsndfile, so sf_close also closes it, which TakeDescriptor
    // requires before the replacement's Commit.
    m_file = sf_open_fd(m_replacement->TakeDescriptor(), SFM_WRITE, &info, SF_TRUE);
    if (!m_file)
        ThrowRenderError("cannot write \"" + target + "\": " + sf_strerror(nullptr));
    // Integer encodings clip at full scale instead of wrapping round.
    sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

YSoundFileWriter::~YSoundFileWriter()
{
    // The replacement removes the temporary file unless it was committed.
    if (m_file)
        sf_close(m_file);
}

void YSoundFileWriter::Write(const float* interleaved, int64_t frames)
{
    if (m_wav)
    {
        // Asked before writing, so a block that would pass the limit is refused whole.
        if (!m_wav->Fits(frames))
            ThrowRenderError("cannot write \"" + m_target + "\": the audio passes the 4 GiB a WAV file can hold");
        if (!m_wav->Write(interleaved, frames))
            ThrowRenderError("cannot write \"" + m_target + "\": " + std::strerror(errno));
        return;
    }
    if (sf_writef_float(m_file, interleaved, frames) != frames)
        ThrowRenderError("cannot write \"" + m_target + "\": " + sf_strerror(m_file));
}

void YSoundFileWriter::Commit()
{
    if (m_wav)
    {
        if (!m_wav->Finish())
            ThrowRenderError("cannot write \"" + m_target + "\": " + std::strerror(errno));
    }
    else
    {
        SNDFILE* file = m_file;
        // Cleared before the close, so that the destructor does not close the handle a second time
        // when the throw below is taken.
        m_file = nullptr;
        if (sf_close(file) != 0)
            ThrowRenderError("cannot write \"" + m_target + "\": closing the file failed");
    }
    // Comes last because it puts the file in the target's place: a failure above leaves the
    // replacement uncommitted and an older target untouched.
    m_replacement->Commit();
}
