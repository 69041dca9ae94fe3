/*
 * Maps a whole file read-only and serves reads and seeks from memory by moving a position. Open
 * goes through opening, size query, check and mapping in that order, each later step using the
 * descriptor or size stored before it, and throws at the first failure. Close releases whatever
 * part was reached, with a null view and descriptor -1 marking what is not held.
 */
#include "runtime/streams/YMappedFileStream.h"

#include "foundation/core/YException.h"
#include "foundation/format/YErrorTexts.h"
#include "foundation/format/YFormatter.h"
#include "platform/files/YNativeFiles.h"
#include "runtime/streams/YFileStream.h"

#include <algorithm>
#include <cstring>

YMappedFileStream::~YMappedFileStream()
{
    Close();
}

void YMappedFileStream::ThrowOpenError(const char* format, int error) const
{
    throw YException(YString(),
                     YFormatter(YString::FromLiteral(format)).Arg(m_fileName).Arg(GetSystemErrorText(error)),
                     YException::kGeneral);
}

void YMappedFileStream::Open(const YString& name)
{
    Close();
    // Stored before the first step that can fail, because ThrowOpenError takes the name from the
    // member.
    m_fileName = name;
    const std::u16string path = name.ToStdU16();
    if (const int error = YNativeFiles::OpenForMapping(path, m_descriptor))
    {
        // Nothing was opened, so the mark is restored and a later Close leaves the descriptor
        // alone.
        m_descriptor = -1;
        if (error == YNativeFiles::kNotRegularFile)
            YFileStream::ThrowNotRegularFile(name);
        ThrowOpenError("Could not open file {0} for mapping. Error: {1}", error);
    }
    if (const int error = YNativeFiles::GetDescriptorSize(m_descriptor, m_size))
        ThrowOpenError("Could not retrieve size of file {0} for mapping. Error: {1}", error);
    if (const int error = YNativeFiles::CheckMappable(m_descriptor, m_size))
        ThrowOpenError("Could not create file mapping for {0}. Error: {1}", error);
    if (const int error = YNativeFiles::MapReadOnly(m_descriptor, m_size, m_view))
        ThrowOpenError("Could not map file {0} to memory. Error: {1}", error);
}

void YMappedFileStream::Close() noexcept
{
    if (m_view != nullptr)
        YNativeFiles::Unmap(m_view, m_size);
    // Descriptor 0 is a valid one, hence the test against -1 and not against zero.
    if (m_descriptor >= 0)
        YNativeFiles::CloseDescriptor(m_descriptor);
    m_view = nullptr;
    m_descriptor = -1;
    m_fileName.Clear();
}

int64_t YMappedFileStream::Read(void* buffer, int64_t maximum)
{
    if (maximum < 0)
        throw YException("Trying to read a block of negative size.", YException::kGeneral);
    const int64_t count = std::min(maximum, m_size - m_position);
    // Close and Open leave the position as it was, so it can lie beyond the size of a smaller file
    // opened later; count is then negative and the read returns 0. The view test covers a closed
    // stream, whose size is also kept.
    if (count <= 0 || m_view == nullptr)
        return 0;
    std::memcpy(buffer, GetView() + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int64_t YMappedFileStream::Seek(int64_t offset, int origin)
{
    m_position = ClampedSeekTarget(offset, origin, m_position, m_size);
    return m_position;
}

int64_t YMappedFileStream::GetPosition()
{
    return m_position;
}

bool YMappedFileStream::IsEnd()
{
    return m_position >= m_size;
}

int64_t YMappedFileStream::GetSize()
{
    return m_size;
}

bool YMappedFileStream::IsOpen()
{
    return m_view != nullptr;
}
