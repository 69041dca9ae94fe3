#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>
#include <string>

class YStream;
class YTextCodec;
struct YCodecStreamBuffer;

/// The input of the text XML parser: text decoded line by line from a stream through a codec, or
/// one whole text. The reading operations cut tokens, words and texts from the current line and
/// fetch the next line when it is used up; nothing but the next character is ever looked at ahead,
/// and a token or word never continues across a line end.
///
/// Characters of code 0 to 32 are blanks; '!', the double quote, '/', '<', '=' and '>' are special;
/// every other character is a name character. A reader belongs to one thread and one parse.
class YXMLLineReader
{
public:
    /// Size of the byte buffer between the stream and the codec.
    static constexpr int64_t kBufferSize = 1024;

    /// A reader whose lines come from stream, decoded by codec. The stream is borrowed.
    YXMLLineReader(YStream& stream, YTextCodec* codec);
    /// A reader over one text, which is then the whole input.
    explicit YXMLLineReader(const YString& text);
    ~YXMLLineReader();
    YXMLLineReader(const YXMLLineReader&) = delete;
    YXMLLineReader& operator=(const YXMLLineReader&) = delete;

    /// True when the lines come from a stream.
    bool HasLineSource() const noexcept { return m_source != nullptr; }
    /// Decodes every line not yet read with codec (an XML declaration names the encoding).
    void SetCodec(YTextCodec* codec) noexcept { m_codec = codec; }
    /// Before anything is read from a stream: when its bytes begin with the UTF-16 byte-order mark
    /// FF FE, consumes the mark and decodes the lines as UTF-16. True when it did.
    bool DetectByteOrderMark();
    /// True once no further line could be had.
    bool IsEnd() const noexcept { return m_end; }

    /// True for a special character.
    static bool IsSpecial(char16_t c) noexcept
    {
        return c == u'!' || c == u'"' || c == u'/' || c == u'<' || c == u'=' || c == u'>';
    }

    /// Passes over blanks and line ends; true when any was passed over. At the end of the input the
    /// end flag is set.
    bool SkipBlanks();
    /// The next character without consuming it, 0 at the end of the input (fetching lines).
    char16_t Peek();
    /// Consumes and returns the next character, 0 at the end of the input.
    char16_t ReadChar();
    /// Passes over blanks; a special character is consumed and returned; a name character is left
    /// unread and 0 returned; at the end 0 with the end flag set.
    char16_t NextSpecial();
    /// Passes over blanks, then gives one special character, or the run of name characters up to
    /// the next blank, special character or line end (an ending blank is consumed with it). Empty at
    /// the end of the input.
    YString ReadToken();
    /// Passes over blanks, then gives the characters up to the next special character or line end,
    /// with the blanks at its end dropped: an attribute name, which may hold blanks ("Low cut").
    /// Empty at the end of the input or when a special character comes first (left unread).
    YString ReadName();
    /// Collects words up to delimiter (consumed), joined by single blanks; a blank stands at either
    /// end where whitespace was passed over. The end of the input ends the text without error.
    YString ReadText(char16_t delimiter);
    /// With normalise as ReadText(), without it the characters as they are with the lines joined
    /// directly; the delimiter is consumed. The end of the input before the delimiter fails with
    /// "Invalid file contents. No ending delimiter found." (code 256), unless the input was used up
    /// before the read began (then the empty text).
    YString ReadUntilChar(char16_t delimiter, bool normalise);
    /// Collects words (runs of characters above code 32) up to the first word that holds terminator
    /// (found ignoring 'A'-'Z' case); the reading goes on behind it and the part of that word before
    /// it is the last word collected. The end of the input fails as in ReadUntilChar().
    YString ReadUntilText(const YString& terminator);

private:
    bool NextLine();
    bool HasChar();
    void TakeLine() noexcept;
    YString CollectText(char16_t delimiter, bool& found);
    YString Scratch() const { return YString(std::u16string_view(m_scratch)); }

    std::unique_ptr<YCodecStreamBuffer> m_source;
    YTextCodec* m_codec = nullptr;
    YString m_line;
    const char16_t* m_units = nullptr;
    int32_t m_length = 0;
    int32_t m_position = 0;
    bool m_end = false;
    bool m_started = false;
    bool m_lineBreak = false;
    std::u16string m_scratch;
};
