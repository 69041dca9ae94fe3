// Documents in every stored form: the choice of form on save, its recognition on load, files and
// the clipboard text.
#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YException.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLNode.h"

#include <atomic>

namespace
{

// Also serves as an identity: IsDocumentTooLarge compares an exception's text with this constant,
// so thrower and test must share it.
constexpr const char* kDocumentTooLargeMessage = "The document unpacks to more than the largest document (64 MB).";
constexpr const char* kDocumentTooManyItemsMessage =
    "The document holds more than the 1048576 elements and attributes of the largest document.";
static_assert(YXMLNode::kMaxDocumentItems == 1048576, "the message names the bound");

constexpr int64_t kFilePiece = 65536;

// One setting for the whole process. Relaxed order is enough because the flag publishes no other
// data.
std::atomic<bool> s_textXMLSetting{false};

// A stream that throws a YException when asked for its position counts as being at 0, so Load then
// seeks back to 0 between attempts.
int64_t PositionOrStart(YStream& stream)
{
    try
    {
        return stream.GetPosition();
    }
    catch (const YException&)
    {
        return 0;
    }
}

} // namespace

void YXMLNode::SetTextXMLSetting(bool on) noexcept
{
    s_textXMLSetting.store(on, std::memory_order_relaxed);
}

bool YXMLNode::GetTextXMLSetting() noexcept
{
    return s_textXMLSetting.load(std::memory_order_relaxed);
}

// The text setting is tested first and overrides the binary form. WriteXML does its own deflating,
// so compress is handed on to it unchanged.
void YXMLNode::Save(YStream& target, bool compress) const
{
    if (GetTextXMLSetting())
    {
        WriteXML(target, compress, false);
        return;
    }
    if (compress)
    {
        YZlibStream deflater;
        deflater.Init(&target, true, 100);
        // Passing false makes the inner call write the plain form into the deflater, so the
        // recursion is one level deep.
        Save(deflater, false);
        deflater.Finish();
        deflater.Terminate();
        return;
    }
    YBXWriter::WriteDocument(*this, target);
}

void YXMLNode::ThrowDocumentTooLarge()
{
    throw YException(kDocumentTooLargeMessage, YException::kStreamData);
}

void YXMLNode::ThrowDocumentTooManyItems()
{
    throw YException(kDocumentTooManyItemsMessage, YException::kStreamData);
}

// The code alone is not enough: malformed text XML also throws kStreamData, and Load has to move
// on to the next form after such a failure.
bool YXMLNode::IsDocumentTooLarge(const YException& failure)
{
    return failure.Code() == YException::kStreamData &&
           (failure.Message() == kDocumentTooLargeMessage || failure.Message() == kDocumentTooManyItemsMessage);
}

void YXMLNode::Load(YStream& source)
{
    // Every attempt reads into a tree of its own; this node takes the result only on success.
    const int64_t position = PositionOrStart(source);
    YXMLNode document;
    try
    {
        document.LoadYBX(source);
        TakeContentsFrom(document);
        return;
    }
    catch (const YException& failure)
    {
        // Exceeding a bound is final. Trying the other forms would replace this message with a
        // misleading one about an unknown form.
        if (IsDocumentTooLarge(failure))
            throw;
    }
    // The failed attempt may have consumed bytes, and the next form must be read from the same
    // starting point.
    source.Seek(position, YStream::kSeekStart);
    try
    {
        document.LoadXML(source);
        TakeContentsFrom(document);
        return;
    }
    catch (const YException& failure)
    {
        if (IsDocumentTooLarge(failure))
            throw;
    }
    source.Seek(position, YStream::kSeekStart);
    uint8_t first = 0;
    if (source.Read(&first, 1) != 1)
        ThrowStreamReadError();
    if (first != '$')
        throw YException("Invalid file contents. The data is in no known document form.", YException::kStreamData);
    const YString text = YStream::ReadTextLine(source);
    YMemoryStream decoded;
    DecodeBufferText(decoded, text, false);
    decoded.Seek(0, YStream::kSeekStart);
    // The decoded bytes go through the full recognition again, so they may hold any form that Load
    // accepts.
    document.Load(decoded);
    TakeContentsFrom(document);
}

void YXMLNode::SaveToFile(const YString& fileName, bool compress) const
{
    if (GetTextXMLSetting())
    {
        SaveXMLToFile(fileName, compress);
        return;
    }
    // The document is completed in memory before the file is opened, so a failing Save never
    // touches an existing file.
    YMemoryStream document;
    Save(document, compress);
    YFileStream file(fileName, YFileStream::kWrite | YFileStream::kCreate);
    document.Seek(0, YStream::kSeekStart);
    YMemoryBlock piece;
    piece.Resize(kFilePiece);
    for (;;)
    {
        const int64_t got = document.Read(piece.Data(), kFilePiece);
        if (got > 0)
            file.Write(piece.Data(), got);
        // A short read marks the end. 70000 bytes arrive as 65536 and 4464; exactly 65536 need a
        // second read, which returns 0 and writes nothing.
        if (got < kFilePiece)
            break;
    }
    file.Close();
}

void YXMLNode::SaveXMLToFile(const YString& fileName, bool compress) const
{
    YFileStream file(fileName, YFileStream::kWrite | YFileStream::kCreate);
    // The false asks for the indented layout, which applies only uncompressed: with compress set,
    // WriteXML switches to the compact one.
    WriteXML(file, compress, false);
    file.Close();
}

void YXMLNode::LoadFromFile(const YString& fileName)
{
    YFileStream file(fileName, YFileStream::kRead);
    Load(file);
    file.Close();
}

YString YXMLNode::ToClipboardText() const
{
    YMemoryStream document;
    // Save still follows the text setting, so the packed bytes hold either text XML or the binary
    // form.
    Save(document, true);
    YString text;
    Base64EncodeStream(document, text, true, true);
    return text;
}
