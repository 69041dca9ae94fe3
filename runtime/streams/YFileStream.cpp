/*
 * Reads and writes files through C library handles, and lets a newly created file replace the old
 * one only after success. Open stores one handle in both fields, and reads and writes pass through
 * TurnTo, which tracks the direction. With kWrite and kCreate the bytes go to a replacement file
 * that CloseHandles commits or discards. Close and the destructor share CloseHandles, but only
 * Close turns its error into an exception. A failed write or flush is remembered until the next
 * Open and prevents the commit.
 */
#include "runtime/streams/YFileStream.h"

#include "foundation/core/YException.h"
#include "foundation/format/YErrorTexts.h"
#include "foundation/format/YFormatter.h"
#include "platform/files/YNativeFiles.h"

#include <cerrno>
#include <exception>
#include <unistd.h>

namespace
{
constexpr const char* kReadError = "Error reading from file \"{0}\", error \"{1}\".";
constexpr const char* kWriteError = "Error writing to file \"{0}\", error \"{1}\".";
constexpr const char* kSeekError = "Error performing seek \"{0}\", error \"{1}\".";
} // namespace

YFileStream::YFileStream(const YString& name, int flags)
{
    Open(name, flags);
}

YFileStream::YFileStream(std::FILE* readHandle, std::FILE* writeHandle) noexcept
    : m_readHandle(readHandle), m_writeHandle(writeHandle)
{
}

// The count is compared with the one recorded by Open, not with zero, so a stream opened and
// closed during unwinding still saves (1 <= 1). When an exception starts after opening, 1 <= 0 is
// false and the new file is dropped.
YFileStream::~YFileStream()
{
    // Destroyed by an exception on its way out, a new file is incomplete: the old one stays.
    CloseHandles(std::uncaught_exceptions() <= m_exceptionsAtOpen);
}

void YFileStream::ThrowError(const char* format, int error) const
{
    throw YException(YString(),
                     YFormatter(YString::FromLiteral(format)).Arg(m_fileName).Arg(GetRuntimeErrorText(error)),
                     YException::kStreamData);
}

int YFileStream::CloseHandles(bool save) noexcept
{
    int error = 0;
    // fclose writes out what is still buffered, so it has to run before the commit; a failure here
    // means the new file is incomplete and stops the replacement.
    if (m_readHandle != nullptr && fclose(m_readHandle) != 0)
        error = errno;
    // Open puts the same handle in both fields, and closing one FILE twice is undefined. The first
    // error is the one kept.
    if (m_writeHandle != nullptr && m_writeHandle != m_readHandle && fclose(m_writeHandle) != 0 && error == 0)
        error = errno;
    m_readHandle = nullptr;
    m_writeHandle = nullptr;
    if (m_replacement.m_descriptor < 0)
        return 0;

    // EIO fills in when no close failed, so that Close after a failed write still reports an error
    // instead of 0.
    if (!save || m_writeFailed)
        error = error != 0 ? error : EIO;
    else if (error == 0)
        error = YNativeFiles::CommitReplacement(m_replacement, m_fileName.ToStdU16());
    YNativeFiles::DiscardReplacement(m_replacement);
    // Dropping the file on purpose is not a failure.
    return save ? error : 0;
}

void YFileStream::Close()
{
    if (const int error = CloseHandles(true))
        ThrowError(kWriteError, error);
}

int64_t YFileStream::Open(const YString& name, int flags)
{
    // Must come before m_fileName changes, because committing a previous new file uses that name
    // as its destination. If this throws, the old name is still in place.
    Close();
    if (!name.IsEmpty())
        m_fileName = name;
    if (m_fileName.IsEmpty())
        throw YException("Empty filename cannot be created. This is an internal error.", YException::kGeneral);

    m_writeFailed = false;
    m_lastWasWrite = false;
    m_exceptionsAtOpen = std::uncaught_exceptions();
    // kCreate counts only together with kWrite: flags 5 (kRead and kCreate) open for reading, and
    // 4 alone matches no branch and fails with EINVAL.
    const bool create = (flags & kWrite) != 0 && (flags & kCreate) != 0;
    const std::u16string path = m_fileName.ToStdU16();
    int error = EINVAL; // without kRead or kWrite there is no mode to open with
    std::FILE* file = nullptr;
    if (create)
        file = YNativeFiles::CreateReplacement(path, m_replacement, error);
    else if ((flags & kWrite) != 0)
        file = YNativeFiles::OpenFile(path, "r+b", error);
    else if ((flags & kRead) != 0)
        file = YNativeFiles::OpenFile(path, "rb", error);

    if (file == nullptr && error == YNativeFiles::kNotRegularFile)
        ThrowNotRegularFile(m_fileName);
    if (file == nullptr)
    {
        const YString errorText = GetRuntimeErrorText(error);
        const char* format = create ? "File \"{0}\" could not be created. Make sure there is no write-protected file "
                                      "already existing.\nError: \"{1}\"."
                                    : "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".";
        throw YException(YString(), YFormatter(YString::FromLiteral(format)).Arg(m_fileName).Arg(errorText),
                         YException::kStreamOpen);
    }
    m_readHandle = file;
    m_writeHandle = file;
    m_size = GetSize();
    return m_size;
}

void YFileStream::ThrowNotRegularFile(const YString& name)
{
    throw YException(YString(),
                     YFormatter(YString::FromLiteral(
                                    "File \"{0}\" could not be opened: it is a folder, a device or a pipe, not a file."))
                         .Arg(name),
                     YException::kStreamOpen);
}

void YFileStream::CheckOpen() const
{
    if (m_readHandle == nullptr && m_writeHandle == nullptr)
        throw YException("File stream is not initialized.", YException::kStreamNotInitialized);
}

void YFileStream::TurnTo(bool writing)
{
    // A stream open for update must seek (or flush) between writing and reading.
    if (m_readHandle == m_writeHandle && writing != m_lastWasWrite)
        fseeko(m_readHandle, 0, SEEK_CUR);
    // Recorded even when no seek was needed, so a run of calls in one direction seeks at most
    // once.
    m_lastWasWrite = writing;
}

void YFileStream::Write(const void* data, int64_t count)
{
    CheckOpen();
    if (count <= 0)
        return;
    TurnTo(true);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // fwrite may take only part of the bytes, so the rest is offered again; taking none counts as
    // failure.
    while (count > 0)
    {
        const size_t written = fwrite(bytes, 1, static_cast<size_t>(count), m_writeHandle);
        if (written == 0)
        {
            // Set before throwing, so that a caller who catches the exception and then closes the
            // stream cannot put a damaged file in place of the old one.
            m_writeFailed = true;
            ThrowError(kWriteError, errno);
        }
        bytes += written;
        count -= static_cast<int64_t>(written);
    }
}

int64_t YFileStream::Read(void* buffer, int64_t maximum)
{
    CheckOpen();
    if (maximum <= 0)
        return 0;
    TurnTo(false);
    const size_t got = fread(buffer, 1, static_cast<size_t>(maximum), m_readHandle);
    if (static_cast<int64_t>(got) < maximum && !feof(m_readHandle) && ferror(m_readHandle))
        ThrowError(kReadError, errno);
    return static_cast<int64_t>(got);
}

int64_t YFileStream::Seek(int64_t offset, int origin)
{
    CheckOpen();
    // Moving the read handle moves the write position too, since Open shares one handle between
    // them.
    if (fseeko(m_readHandle, offset, origin) != 0)
        ThrowError(kSeekError, errno);
    return 0;
}

int64_t YFileStream::GetPosition()
{
    CheckOpen();
    return ftello(m_readHandle);
}

void YFileStream::Flush()
{
    CheckOpen();
    if (fflush(m_writeHandle) != 0)
    {
        m_writeFailed = true;
        ThrowError(kWriteError, errno);
    }
}

bool YFileStream::IsEnd()
{
    CheckOpen();
    // m_size is taken once in Open, so bytes added later do not move this end; GetSize measures
    // afresh.
    return GetPosition() >= m_size;
}

void YFileStream::Truncate()
{
    CheckOpen();
    // ftruncate acts on the descriptor beneath the buffer, so pending bytes are pushed out first;
    // otherwise they could reach the file after the cut.
    fflush(m_writeHandle);
    const int64_t position = ftello(m_writeHandle);
    if (ftruncate(fileno(m_writeHandle), position) != 0)
        ThrowError(kWriteError, errno);
}

int64_t YFileStream::GetSize()
{
    CheckOpen();
    const int64_t position = ftello(m_readHandle);
    // Seeking writes out buffered bytes, so the size measured at the end includes them.
    fseeko(m_readHandle, 0, SEEK_END);
    const int64_t size = ftello(m_readHandle);
    fseeko(m_readHandle, position, SEEK_SET);
    return size;
}

bool YFileStream::IsOpen()
{
    return m_readHandle != nullptr || m_writeHandle != nullptr;
}
