/*
 * Passes text through the UTF-8 codec into a buffer over the borrowed stream.
 */
#include "runtime/xml/YXMLTextWriter.h"

#include "runtime/codecs/YTextCodec.h"

YXMLTextWriter::YXMLTextWriter(YStream& target)
    : m_buffer(target, kBufferSize), m_codec(YTextCodec::GetCodec(YString::FromLiteral("utf-8")))
{
}

void YXMLTextWriter::WriteHeader()
{
    // This bypasses the buffer, so it belongs before the first Write(), whose text could otherwise
    // end up behind it.
    m_codec->WriteHeader(*m_buffer.m_stream);
}

void YXMLTextWriter::Write(const YString& text)
{
    m_codec->Write(m_buffer, text);
}

void YXMLTextWriter::WriteLine(const YString& text)
{
    m_codec->WriteLine(m_buffer, text);
}

void YXMLTextWriter::Flush()
{
    m_buffer.Flush();
}
