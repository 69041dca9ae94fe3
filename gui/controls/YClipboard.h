#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/text/YString.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>


/// The system clipboard: raw data of a clipboard format, Unicode text, and a whole settings tree
/// copied and pasted as text. Free functions without state; GUI thread. The clipboard is held
/// open only within one call.
///
/// Every failure throws `YException` (category 0) with one of the messages "System memory error
/// occurred. ", "Error opening system clipboard. ", "Error accessing system clipboard. " or "No
/// data present in clipboard. ", followed by the system's text for the error; the clipboard is
/// closed again and memory not handed to it is freed.
class YClipboard
{
public:
    /// Clipboard formats: 8-bit text and UTF-16 text (both ending in a zero).
    static constexpr int32_t kText = 1, kUnicodeText = 13;
    /// The longest clipboard text taken as settings, in characters, and the largest document
    /// it may unpack to, in bytes. Settings of this plug-in are a small fraction of both; the
    /// clipboard comes from any program, so a text past these is refused before it is parsed.
    static constexpr int32_t kMaxSettingsTextLength = 16 * 1024 * 1024;
    static constexpr int64_t kMaxSettingsDocumentSize = YXMLNode::kMaxDocumentSize;

    YClipboard() = delete;

    /// Replaces the clipboard's content by a copy of block's bytes under format; an empty block
    /// does nothing. The block is taken over and freed when the call ends, also on failure.
    static void SetText(int32_t format, YMemoryBlock block);
    /// block becomes the bytes under format.
    static void GetText(int32_t format, YMemoryBlock& block);
    /// Places the text as UTF-16 with a terminating zero unit.
    static void PutString(const YString& text);
    /// The clipboard text: the UTF-16 text up to its first zero, else the 8-bit text (each byte one
    /// character); carriage returns become line feeds, and the other characters below 32 except
    /// tab and line feed are removed.
    static YString GetString();
    /// Places the settings tree as text: with compact, "$" and the Base64 of its compressed stored
    /// form (one line); otherwise the text XML document.
    static void CopySettings(const YXMLNode& node, bool compact);
    /// Replaces the node's content by the settings on the clipboard, in any document form; an
    /// empty clipboard text clears it. Throws "The clipboard text is too long for settings." and
    /// "The settings on the clipboard unpack to more than the largest settings document." (code
    /// 256) past the limits above; the node is left as it was on every failure.
    static void PasteSettings(YXMLNode& node);
    /// Replaces the node's content by the settings document in the bytes (any document form, also
    /// packed in layers of '$' and Base64 or zlib), each layer unpacked aside and refused with
    /// tooLargeMessage (code 256) past kMaxSettingsDocumentSize; the node is left as it was on
    /// every failure. Settings files load through it too.
    static void LoadSettingsDocument(const void* data, int64_t size, YXMLNode& node, const char* tooLargeMessage);
};
