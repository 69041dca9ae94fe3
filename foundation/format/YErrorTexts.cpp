#include "foundation/format/YErrorTexts.h"

#include "platform/system/YSystemErrors.h"

YString GetSystemErrorText()
{
    return GetSystemErrorText(YSystemErrors::LastErrorCode());
}

YString GetSystemErrorText(int32_t code)
{
    const char* text = YSystemErrors::Describe(code);
    if (text == nullptr)
        return YString::FromLiteral("No error description available.");
    // The system's descriptions are static constants, so they can be borrowed without copying.
    return YString::FromLiteral(text);
}

YString GetRuntimeErrorText()
{
    return GetRuntimeErrorText(YSystemErrors::LastErrorCode());
}

YString GetRuntimeErrorText(int32_t code)
{
    // The runtime's text lives in a per-thread buffer, so it is copied.
    return YString(YSystemErrors::RuntimeText(code));
}
