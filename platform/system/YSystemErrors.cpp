#include "platform/system/YSystemErrors.h"

#include <cerrno>
#include <cstring>

int YSystemErrors::LastErrorCode() noexcept
{
    return errno;
}

void YSystemErrors::SetLastErrorCode(int code) noexcept
{
    errno = code;
}

const char* YSystemErrors::Describe(int code) noexcept
{
    return strerrordesc_np(code);
}

const char* YSystemErrors::RuntimeText(int code) noexcept
{
    // Thread-local, so that texts taken on different threads never overwrite each other.
    thread_local char buffer[256];
    return strerror_r(code, buffer, sizeof buffer);
}
