/*
 * Defines how an exception takes its texts and code and how it is copied.
 */
#include "foundation/core/YException.h"

YException::YException(const YString& context, const YString& message, int32_t code)
    : m_context(context), m_message(message), m_code(code)
{
}

YException::YException(const char* literalMessage, int32_t code) noexcept
    : m_message(YString::FromLiteral(literalMessage)), m_code(code)
{
}

// Defaulted out of line: copying goes member by member.
YException::YException(const YException& other) = default;
YException& YException::operator=(const YException& other) = default;
YException::~YException() = default;
