// Audio file loading of YAudioBuffer: the reader chosen by the file's extension.
#include "generators/audio/YAudioBuffer.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "generators/audio/YAudioBufferChunks.h"
#include "generators/audio/detail/YAudioFileSupport.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMappedFileStream.h"

#include <cmath>

namespace
{

/// The text after the file name's last '.', the name being the text after the path's last '\\'
/// (or, without one, its last '/'); empty without a '.'.
YString FileExtension(const YString& path)
{
    int32_t nameStart = 0;
    const int32_t backslash = path.FindLastNoCase(YString::FromLiteral("\\"), path.Length());
    if (backslash >= 0)
        nameStart = backslash + 1;
    else
    {
        const int32_t slash = path.FindLastNoCase(YString::FromLiteral("/"), path.Length());
        if (slash >= 0)
            nameStart = slash + 1;
    }
    const int32_t dot = path.FindLastNoCase(YString::FromLiteral("."), path.Length());
    if (dot < nameStart)
        return YString();
    return path.Mid(dot + 1, path.Length());
}

bool IsExtension(const YString& extension, const char* name)
{
    return CompareNoCase(extension, YString::FromLiteral(name)) == 0;
}

/// Opens the file for reading, runs the reader on it and closes it on every way out.
template <typename Reader> void ReadFile(const YString& path, Reader&& reader)
{
    YFileStream file(path, YFileStream::kRead);
    reader(static_cast<YStream&>(file));
}

} // namespace

void YAudioBuffer::LoadFile(const YString& path)
{
    LoadThrough(path, [&](const std::function<void(YStream&)>& reader) { ReadFile(path, reader); });
}

void YAudioBuffer::LoadStream(YStream& stream, const YString& path)
{
    LoadThrough(path, [&](const std::function<void(YStream&)>& reader) {
        stream.Seek(0, YStream::kSeekStart);
        reader(stream);
    });
}

void YAudioBuffer::LoadRegularFile(const YString& path, int64_t maxBytes)
{
    // The mapped stream opens without waiting and maps only a regular file, judged on the
    // descriptor it then reads, so the name cannot be swapped between the check and the read.
    YMappedFileStream file;
    try
    {
        file.Open(path);
    }
    catch (const YException&)
    {
        ThrowInvalidAudioFile("Invalid file contents. The sample file is not a readable regular file.");
    }
    if (file.GetSize() > maxBytes)
        ThrowInvalidAudioFile("Invalid file contents. The sample file is too large.");
    YAudioBuffer loaded;
    loaded.LoadStream(file, path);
    if (!loaded.IsSixteenBit())
    {
        for (int32_t c = 0; c < loaded.ChannelCount(); ++c)
        {
            float* const samples = loaded.Channel(c);
            for (int32_t i = 0; i < loaded.Length(); ++i)
            {
                if (!std::isfinite(samples[i]))
                    samples[i] = 0.0f;
            }
        }
    }
    TakeStorage(loaded);
}

void YAudioBuffer::LoadThrough(const YString& path, const ReadFromStart& read)
{
    const auto wav = [&] { read([this](YStream& stream) { ReadWAVWithChunks(stream); }); };
    const auto aiff = [&] { read([this](YStream& stream) { ReadAIFF(stream); }); };
    const auto yaf = [&] { read([this](YStream& stream) { ReadYAF(stream); }); };
    const auto flac = [&] { read([this](YStream& stream) { ReadFLAC(stream, kFileFrameLimit); }); };
    const auto mp3 = [&] { read([this](YStream& stream) { ReadMP3(stream); }); };
    const YString extension = FileExtension(path);
    if (IsExtension(extension, "wav"))
        return wav();
    if (extension.Length() >= 3 && CompareNoCase(extension.Mid(0, 3), YString::FromLiteral("aif")) == 0)
        return aiff();
    if (IsExtension(extension, "yaf"))
        return yaf();
    if (IsExtension(extension, "flac"))
        return flac();
    if (IsExtension(extension, "mp3"))
        return mp3();

    // Each reader in turn; only a YException moves on to the next.
    bool loaded = false;
    const auto attempt = [&](auto&& load) {
        if (loaded)
            return;
        try
        {
            load();
            loaded = true;
        }
        catch (const YException&)
        {
        }
    };
    attempt(wav);
    attempt(aiff);
    attempt(yaf);
    attempt(flac);
    if (IsExtension(extension, "mpg") || IsExtension(extension, "mpeg"))
        attempt(mp3);
    if (!loaded)
        throw YException(YString(), YFormatter(YString::FromLiteral("Unknown audio format {0}.")).Arg(path), 0);
    if (m_length <= 0)
        throw YException("Empty audio file.", YException::kGeneral);
}

const YString& YAudioBuffer::DefaultSampleFolder()
{
    static const YString folder =
        YFile::JoinPath(YFile::GetParentPath(YFile::GetSystemPath(YFile::kPrograms)), YString::FromLiteral("Samples"));
    return folder;
}

void YAudioBuffer::LoadWAVWithChunks(const YString& path)
{
    ReadFile(path, [this](YStream& stream) { ReadWAVWithChunks(stream); });
}

void YAudioBuffer::ReadWAVWithChunks(YStream& stream)
{
    ReadWAV(stream);
    stream.Seek(0, YStream::kSeekStart);
    YAudioBufferChunks& chunks = EnsureChunks();
    // The samples are loaded; damaged chunks after them only cost the chunks.
    YCatchAll::Run("Load custom chunks", [&] { chunks.Read(stream); });
}

void YAudioBuffer::LoadAIFFFile(const YString& path)
{
    ReadFile(path, [this](YStream& stream) { ReadAIFF(stream); });
}

void YAudioBuffer::LoadYAFFile(const YString& path)
{
    ReadFile(path, [this](YStream& stream) { ReadYAF(stream); });
}

void YAudioBuffer::LoadFLACFile(const YString& path, int32_t maxFrames)
{
    ReadFile(path, [this, maxFrames](YStream& stream) { ReadFLAC(stream, maxFrames); });
}

void YAudioBuffer::LoadMP3File(const YString& path)
{
    ReadFile(path, [this](YStream& stream) { ReadMP3(stream); });
}
