/*
 * Cuts blanks, single characters, tokens and longer texts out of a current line, which is replaced
 * by the next one whenever it is used up. The public reading methods all advance one shared
 * position and fetch lines through HasChar() or SkipBlanks(), both of which rely on NextLine(). A
 * line end is not a character in the units; it is remembered in a flag that the next SkipBlanks()
 * reports as whitespace and clears. Texts that may span several lines are gathered in one scratch
 * buffer, which each such read empties first. Byte-order mark detection has to come before the
 * first line is read.
 */
#include "runtime/xml/YXMLLineReader.h"

#include "foundation/core/YException.h"
#include "runtime/codecs/YCodecStreamBuffer.h"
#include "runtime/codecs/YTextCodec.h"
#include "runtime/streams/YStream.h"

#include <string_view>

namespace
{

constexpr bool IsBlank(char16_t c) noexcept
{
    return c <= 32;
}

[[noreturn]] void ThrowNoEndingDelimiter()
{
    throw YException("Invalid file contents. No ending delimiter found.", YException::kStreamData);
}

} // namespace

YXMLLineReader::YXMLLineReader(YStream& stream, YTextCodec* codec)
    : m_source(std::make_unique<YCodecStreamBuffer>(stream, kBufferSize)), m_codec(codec)
{
}

// Without a source, the first NextLine() after this text is used up sets the end flag, and no
// codec is ever needed.
YXMLLineReader::YXMLLineReader(const YString& text) : m_line(text)
{
    TakeLine();
    m_started = true;
}

YXMLLineReader::~YXMLLineReader() = default;

// Must follow every change of m_line, because m_units points into that string and would otherwise
// refer to its former content.
void YXMLLineReader::TakeLine() noexcept
{
    // The characters are read as units: a literal line is widened once, an empty one needs none.
    if (m_line.Kind() == YStringKind::Literal && !m_line.IsEmpty())
        m_line.Detach();
    m_units = m_line.Units();
    m_length = m_line.Length();
    m_position = 0;
}

bool YXMLLineReader::DetectByteOrderMark()
{
    // Once a line has been started or bytes are in the buffer, the beginning of the stream can no
    // longer be examined.
    if (m_source == nullptr || m_started || m_source->m_count != 0)
        return false;
    const int64_t got = m_source->m_stream->Read(m_source->m_buffer, m_source->m_size);
    // The bytes read for the test stay in the buffer. Without a mark the position remains 0, so
    // the codec given at construction still sees all of them; with a mark it starts behind the two
    // bytes.
    m_source->m_count = got > 0 ? static_cast<int32_t>(got) : 0;
    m_source->m_position = 0;
    if (m_source->m_count < 2 || m_source->m_buffer[0] != 0xFF || m_source->m_buffer[1] != 0xFE)
        return false;
    m_source->m_position = 2;
    m_codec = YTextCodec::GetCodec(YString::FromLiteral("utf-16"));
    return true;
}

bool YXMLLineReader::NextLine()
{
    if (m_end)
        return false;
    if (m_source == nullptr || !m_codec->ReadLine(*m_source, m_line))
    {
        // The emptied line keeps the position at or beyond the length, so after the end every read
        // comes back here and stops at m_end.
        m_line.Clear();
        TakeLine();
        m_end = true;
        return false;
    }
    TakeLine();
    // The end of a line counts as whitespace between what stood before and after it.
    if (m_started)
        m_lineBreak = true;
    m_started = true;
    return true;
}

bool YXMLLineReader::HasChar()
{
    // A loop, because the lines fetched may be empty.
    while (m_position >= m_length)
        if (!NextLine())
            return false;
    return true;
}

bool YXMLLineReader::SkipBlanks()
{
    bool passed = false;
    for (;;)
    {
        if (m_position >= m_length)
        {
            if (!NextLine())
                break;
            continue;
        }
        if (!IsBlank(m_units[m_position]))
            break;
        ++m_position;
        passed = true;
    }
    // The line end may have been crossed earlier, by a Peek() for instance, so the flag is
    // consulted as well as the blanks passed here. Clearing it makes each line end count once.
    passed = passed || m_lineBreak;
    m_lineBreak = false;
    return passed;
}

// A character of code 0 in the input looks the same as the end; IsEnd() tells them apart.
char16_t YXMLLineReader::Peek()
{
    return HasChar() ? m_units[m_position] : u'\0';
}

char16_t YXMLLineReader::ReadChar()
{
    return HasChar() ? m_units[m_position++] : u'\0';
}

char16_t YXMLLineReader::NextSpecial()
{
    SkipBlanks();
    if (!HasChar())
        return 0;
    const char16_t c = m_units[m_position];
    if (!IsSpecial(c))
        return 0;
    ++m_position;
    return c;
}

YString YXMLLineReader::ReadToken()
{
    SkipBlanks();
    if (!HasChar())
        return YString();
    const int32_t start = m_position;
    if (IsSpecial(m_units[start]))
    {
        ++m_position;
        return YString(std::u16string_view(m_units + start, 1));
    }
    while (m_position < m_length && !IsBlank(m_units[m_position]) && !IsSpecial(m_units[m_position]))
        ++m_position;
    YString token(std::u16string_view(m_units + start, static_cast<size_t>(m_position - start)));
    // Just one blank goes with the token, so a following SkipBlanks() does not report it. A line
    // end is left to be noticed later.
    if (m_position < m_length && IsBlank(m_units[m_position]))
        ++m_position;
    return token;
}

YString YXMLLineReader::ReadName()
{
    SkipBlanks();
    if (!HasChar())
        return YString();
    const int32_t start = m_position;
    while (m_position < m_length && !IsSpecial(m_units[m_position]))
        ++m_position;
    // In 'Low cut ="x"' the scan stops at '=', and the end then moves back over the blank, giving
    // "Low cut" with '=' still unread.
    int32_t end = m_position;
    while (end > start && IsBlank(m_units[end - 1]))
        --end;
    return YString(std::u16string_view(m_units + start, static_cast<size_t>(end - start)));
}

// Shared by the reads that collapse whitespace; found tells whether the delimiter or the end of
// the input stopped it. With the delimiter '<', the input "  a   b <" gives " a b ": each run of
// blanks becomes one blank, including those at both ends. Whitespace before the end of the input
// is dropped instead.
YString YXMLLineReader::CollectText(char16_t delimiter, bool& found)
{
    found = false;
    m_scratch.clear();
    for (;;)
    {
        const bool passed = SkipBlanks();
        if (!HasChar())
            return Scratch();
        if (m_units[m_position] == delimiter)
        {
            ++m_position;
            if (passed)
                m_scratch.push_back(u' ');
            found = true;
            return Scratch();
        }
        if (passed || !m_scratch.empty())
            m_scratch.push_back(u' ');
        const int32_t start = m_position;
        while (m_position < m_length && !IsBlank(m_units[m_position]) && m_units[m_position] != delimiter)
            ++m_position;
        m_scratch.append(m_units + start, static_cast<size_t>(m_position - start));
        if (m_position < m_length && m_units[m_position] == delimiter)
        {
            ++m_position;
            found = true;
            return Scratch();
        }
    }
}

YString YXMLLineReader::ReadText(char16_t delimiter)
{
    bool found = false;
    return CollectText(delimiter, found);
}

YString YXMLLineReader::ReadUntilChar(char16_t delimiter, bool normalise)
{
    // This test comes before the collecting starts, so input that is already used up gives an
    // empty text, while input that runs out later fails.
    if (!HasChar())
        return YString();
    if (normalise)
    {
        bool found = false;
        YString text = CollectText(delimiter, found);
        if (!found)
            ThrowNoEndingDelimiter();
        return text;
    }
    m_scratch.clear();
    for (;;)
    {
        if (!HasChar())
            ThrowNoEndingDelimiter();
        const int32_t start = m_position;
        while (m_position < m_length && m_units[m_position] != delimiter)
            ++m_position;
        m_scratch.append(m_units + start, static_cast<size_t>(m_position - start));
        if (m_position < m_length)
        {
            ++m_position;
            // Line ends inside the text belong to it and must not be reported as whitespace behind
            // the delimiter.
            m_lineBreak = false;
            return Scratch();
        }
    }
}

YString YXMLLineReader::ReadUntilText(const YString& terminator)
{
    m_scratch.clear();
    for (;;)
    {
        SkipBlanks();
        if (!HasChar())
            ThrowNoEndingDelimiter();
        const int32_t start = m_position;
        while (m_position < m_length && !IsBlank(m_units[m_position]))
            ++m_position;
        // The search covers one word at a time, so a terminator that itself contains a blank is
        // never found.
        const YString word(std::u16string_view(m_units + start, static_cast<size_t>(m_position - start)));
        const int32_t found = word.FindNoCase(terminator, 0);
        if (found < 0)
        {
            if (!m_scratch.empty())
                m_scratch.push_back(u' ');
            m_scratch.append(m_units + start, static_cast<size_t>(m_position - start));
            continue;
        }
        // The match is relative to the word. For "x-->y" and the terminator "-->", found is 1, "x"
        // is kept and reading goes on at 'y', start + 4.
        m_position = start + found + terminator.Length();
        if (found > 0)
        {
            if (!m_scratch.empty())
                m_scratch.push_back(u' ');
            m_scratch.append(m_units + start, static_cast<size_t>(found));
        }
        return Scratch();
    }
}
