#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YFormatter;

/// The framework's one exception type: where it happened, what happened, and a category code.
///
/// Thrown by value, caught by reference. It derives from no other exception type, so a handler
/// for it catches nothing else. No caller branches on the code; it travels with the exception.
class YException
{
public:
    /// General failure (most throws), for instance "Index out of range.".
    static constexpr int32_t kGeneral = 0;
    /// The object does not implement the service asked of it.
    static constexpr int32_t kNotImplemented = 1;
    /// An argument is not valid, for instance "Invalid seek origin.".
    static constexpr int32_t kInvalidArgument = 2;
    /// A read, write or seek of a stream failed, or its data is not valid.
    static constexpr int32_t kStreamData = 256;
    /// A file, stream or compressor could not be opened, created or set up.
    static constexpr int32_t kStreamOpen = 257;
    /// A stream was used before it was initialised.
    static constexpr int32_t kStreamNotInitialized = 258;
    /// The socket layer failed.
    static constexpr int32_t kSockets = 512;
    /// A GDI operation failed.
    static constexpr int32_t kGDI = 768;

    /// Builds an exception from its context (empty for every throw of this system), its message
    /// and its category code.
    YException(const YString& context, const YString& message, int32_t code);
    /// Builds an exception whose message is the formatter's result text, so that a message can
    /// carry its arguments: YException(YString(), YFormatter(format).Arg(name), 257).
    YException(const YString& context, const YFormatter& formatter, int32_t code);
    /// Builds an exception whose message wraps a constant text without copying it (the text must
    /// be a string literal or otherwise outlive the exception); the context is empty.
    explicit YException(const char* literalMessage, int32_t code = kGeneral) noexcept;
    /// Copies both texts and the code.
    YException(const YException& other);
    YException& operator=(const YException& other);
    /// Releases both texts; never throws.
    virtual ~YException();

    /// Where the failure happened; empty for every throw of this system.
    const YString& Context() const noexcept { return m_context; }
    /// The text shown to users and recorded by callers.
    const YString& Message() const noexcept { return m_message; }
    /// Error category, one of the k constants.
    int32_t Code() const noexcept { return m_code; }

private:
    YString m_context;
    YString m_message;
    int32_t m_code;
};
