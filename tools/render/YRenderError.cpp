/*
 * Converts messages from UTF-8 into the exception's text, and back into UTF-8 for printing.
 */
#include "tools/render/YRenderError.h"

#include "platform/text/YUtf8.h"

void ThrowRenderError(const std::string& message)
{
    throw YException(YString(), YString(YUtf8::Decode(message)), YException::kInvalidArgument);
}

std::string RenderErrorText(const YException& error)
{
    return YUtf8::Encode(error.Message().ToStdU16());
}
