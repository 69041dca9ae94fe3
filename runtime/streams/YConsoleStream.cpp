/*
 * Passes bytes and text through the process's standard input and output with direct C library
 * calls. It uses the two handle fields of the base class, but its own reads and writes bypass the
 * direction switching done there.
 */
#include "runtime/streams/YConsoleStream.h"

#include "platform/text/YUtf8.h"

#include <cstring>

YConsoleStream::YConsoleStream() noexcept : YFileStream(stdin, stdout) {}

YConsoleStream::~YConsoleStream()
{
    // The base destructor closes handles that are not null, so both are cleared first; otherwise
    // stdin and stdout would be closed for the whole process.
    m_readHandle = nullptr;
    m_writeHandle = nullptr;
}

void YConsoleStream::Write(const void* data, int64_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int64_t i = 0; i < count; ++i)
        std::fputc(bytes[i], m_writeHandle);
}

int64_t YConsoleStream::Read(void* buffer, int64_t maximum)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    int64_t count = 0;
    for (; count < maximum; ++count)
    {
        const int c = std::fgetc(m_readHandle);
        if (c == EOF)
            break;
        bytes[count] = static_cast<unsigned char>(c);
    }
    return count;
}

int YConsoleStream::ReadLine(char* buffer, int64_t size)
{
    CheckOpen();
    const int limit = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
    if (limit <= 0 || std::fgets(buffer, limit, m_readHandle) == nullptr)
        return kLineNone;
    // For "ab\r\n" the CR's NUL already ends the string, so the LF search finds nothing; for
    // "ab\n" only the second step cuts.
    if (char* cr = std::strrchr(buffer, '\r'))
        *cr = '\0';
    if (char* lf = std::strrchr(buffer, '\n'))
        *lf = '\0';
    return kLineComplete;
}

void YConsoleStream::WriteString(const YString& text)
{
    const std::string bytes = YUtf8::Encode(text.ToStdU16());
    std::fwrite(bytes.data(), 1, bytes.size(), m_writeHandle);
}

void YConsoleStream::WriteLine(const YString& text)
{
    WriteString(text);
    std::fputc('\n', m_writeHandle);
}
