#include "gui/controls/YClipboard.h"

#include "foundation/core/YException.h"
#include "foundation/format/YErrorTexts.h"
#include "platform/text/YUtf8.h"
#include "platform/windows/YHeadlessClipboard.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cstring>
#include <string>

using C = YHeadlessClipboard;

namespace
{

[[noreturn]] void Fail(const char* message)
{
    // The system's reason follows the message when there is one; an error code of 0 would only
    // add its text for "no error".
    const auto error = static_cast<int32_t>(C::GetLastError());
    YString text = YString::FromLiteral(message);
    if (error != 0)
        text.Append(GetSystemErrorText(error));
    else
        text.TrimRight();
    throw YException(YString(), text, YException::kGeneral);
}

/// Closes the clipboard on every way out once it was opened.
class OpenClipboard
{
public:
    explicit OpenClipboard(const char* failure)
    {
        if (!C::OpenClipboard(nullptr))
            Fail(failure);
    }
    ~OpenClipboard() { C::CloseClipboard(); }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
};

/// The bytes of the stream from its start.
std::string_view BytesOf(YMemoryStream& stream)
{
    const uint8_t* data = stream.GetData();
    return data != nullptr ? std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(stream.GetSize()))
                           : std::string_view();
}

/// Unpacks one layer of a pasted document into next: the Base64 of a '$' line, or a zlib stream
/// inflated up to the largest settings document. False when the bytes are neither (the plain
/// document the parser reads).
bool Unpack(YMemoryStream& current, YMemoryStream& next, const char* tooLargeMessage)
{
    const std::string_view bytes = BytesOf(current);
    if (!bytes.empty() && bytes[0] == '$')
    {
        // Base64 shrinks: the decoded bytes are bounded by the text, which is bounded already.
        const std::size_t end = std::min(bytes.find('\n'), bytes.find('\r'));
        const std::string line(bytes.substr(0, end));
        const std::u16string units(line.begin(), line.end()); // Base64 is ASCII
        DecodeBufferText(next, YString(std::u16string_view(units)), true);
        return true;
    }
    current.Seek(0, YStream::kSeekStart);
    YZlibStream inflater;
    try
    {
        inflater.Init(&current, false, 100);
        inflater.SetOutputLimit(YClipboard::kMaxSettingsDocumentSize);
        constexpr int64_t kPiece = 65536;
        std::string piece(kPiece, '\0');
        for (;;)
        {
            const int64_t got = inflater.Read(piece.data(), kPiece);
            next.Write(piece.data(), got);
            if (got < kPiece)
                break;
        }
        inflater.Terminate();
    }
    catch (const YException&)
    {
        if (inflater.LimitReached())
            throw YException(tooLargeMessage, YException::kStreamData);
        return false;
    }
    return true;
}

} // namespace

void YClipboard::SetText(int32_t format, YMemoryBlock block)
{
    if (block.Size() < 1)
        return;
    C::HGLOBAL memory = C::GlobalAlloc(C::GMEM_DDESHARE | C::GMEM_MOVEABLE, static_cast<std::size_t>(block.Size()));
    if (memory == nullptr)
        Fail("System memory error occurred. ");
    void* const target = C::GlobalLock(memory);
    if (target == nullptr)
    {
        C::GlobalFree(memory);
        Fail("System memory error occurred. ");
    }
    std::memcpy(target, block.Data(),
                static_cast<std::size_t>(std::min<int64_t>(block.Size(), static_cast<int64_t>(C::GlobalSize(memory)))));
    C::GlobalUnlock(memory);
    if (!C::OpenClipboard(nullptr))
    {
        C::GlobalFree(memory);
        Fail("Error opening system clipboard. ");
    }
    C::EmptyClipboard();
    if (C::SetClipboardData(static_cast<uint32_t>(format), memory) == nullptr)
    {
        // The clipboard did not take the object: it is still ours to free.
        C::GlobalFree(memory);
        C::CloseClipboard();
        Fail("Error accessing system clipboard. ");
    }
    C::CloseClipboard();
}

void YClipboard::GetText(int32_t format, YMemoryBlock& block)
{
    OpenClipboard open("Error accessing system clipboard. ");
    auto* const memory = static_cast<C::HGLOBAL>(C::GetClipboardData(static_cast<uint32_t>(format)));
    if (memory == nullptr)
        Fail("No data present in clipboard. ");
    const void* const source = C::GlobalLock(memory);
    if (source == nullptr)
        Fail("System memory error occurred. ");
    // The size is taken as the system gives it, a signed 32-bit count.
    const auto size = static_cast<int32_t>(C::GlobalSize(memory));
    try
    {
        block.Resize(std::max(size, 0));
    }
    catch (...)
    {
        C::GlobalUnlock(memory);
        throw;
    }
    std::memcpy(block.Data(), source, static_cast<std::size_t>(std::max(size, 0)));
    C::GlobalUnlock(memory);
}

void YClipboard::PutString(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    YMemoryBlock block;
    block.Resize(static_cast<int64_t>((units.size() + 1) * sizeof(char16_t)));
    std::memcpy(block.Data(), units.c_str(), (units.size() + 1) * sizeof(char16_t));
    SetText(kUnicodeText, std::move(block));
}

YString YClipboard::GetString()
{
    std::u16string units;
    try
    {
        YMemoryBlock block;
        GetText(kUnicodeText, block);
        const auto* const wide = reinterpret_cast<const char16_t*>(block.Data());
        const int64_t count = block.Size() / 2;
        int64_t n = 0;
        while (n < count && wide[n] != 0)
            ++n;
        units.assign(wide, static_cast<std::size_t>(n));
    }
    catch (const YException&)
    {
        YMemoryBlock block;
        GetText(kText, block);
        const uint8_t* const bytes = block.Data();
        int64_t n = 0;
        while (n < block.Size() && bytes[n] != 0)
            ++n;
        units.assign(bytes, bytes + n);
    }
    std::u16string clean;
    clean.reserve(units.size());
    for (char16_t c : units)
    {
        if (c == 13)
            c = 10;
        if (c >= 1 && c <= 31 && c != 9 && c != 10)
            continue;
        clean.push_back(c);
    }
    return YString(std::u16string_view(clean));
}

void YClipboard::CopySettings(const YXMLNode& node, bool compact)
{
    YMemoryStream stream;
    YString text;
    if (compact)
    {
        node.Save(stream, true);
        Base64EncodeStream(stream, text, true, true);
    }
    else
    {
        node.WriteXML(stream, false, false);
        const std::u16string units = YUtf8::Decode(BytesOf(stream));
        text = YString(std::u16string_view(units));
    }
    PutString(text);
}

void YClipboard::PasteSettings(YXMLNode& node)
{
    const YString text = GetString();
    if (text.IsEmpty())
    {
        node.Clear();
        return;
    }
    if (text.Length() > kMaxSettingsTextLength)
        throw YException("The clipboard text is too long for settings.", YException::kStreamData);
    const YMemoryBlock utf8 = text.ToUTF8(false);
    LoadSettingsDocument(utf8.Data(), utf8.Size(), node,
                         "The settings on the clipboard unpack to more than the largest settings document.");
}

void YClipboard::LoadSettingsDocument(const void* data, int64_t size, YXMLNode& node, const char* tooLargeMessage)
{
    YMemoryStream current;
    current.Write(data, size);
    // A document of any form may be packed in layers ('$' and Base64, zlib); each is unpacked
    // aside with its size bounded, so the parser only ever reads a document of bounded size.
    for (int32_t layer = 0; layer < 8; ++layer)
    {
        YMemoryStream next;
        if (!Unpack(current, next, tooLargeMessage))
            break;
        current.Close();
        current.Write(next.GetData(), next.GetSize());
    }
    current.Seek(0, YStream::kSeekStart);
    node.Load(current);
}
