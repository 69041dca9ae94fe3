#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"

#include <cstddef>
#include <fstream>
#include <string>

/// What the build steps that draw and pack pictures share: their failures, their texts as plain
/// bytes and the files they write.
namespace YBuildStep
{

/// A failure of the build step, told on the error output.
inline YException Failure(const std::string& text)
{
    return YException(YString(), YString(text.c_str()), YException::kGeneral);
}

/// The text's characters below 128 as they are, every other one as '?'.
inline std::string Narrow(const YString& text)
{
    std::string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return result;
}

/// Writes size bytes to path, replacing the file; throws a `Failure` when that fails.
inline void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!output)
        throw Failure("cannot write " + path);
}

} // namespace YBuildStep
