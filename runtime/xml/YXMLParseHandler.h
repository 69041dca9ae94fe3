#pragma once

#include "foundation/text/YString.h"

class YXMLAttributeList;

/// What the text XML parser (`YXMLNode::ParseXML`) reports to: elements and texts in document
/// order. An answer of true stops the parse at once.
class YXMLParseHandler
{
public:
    virtual ~YXMLParseHandler() = default;

    /// A start tag, or the start of an empty-element tag, is complete (end false; attributes holds
    /// its attributes, which the handler may take over), or an end tag or the end of an
    /// empty-element tag was read (end true).
    virtual bool Element(const YString& name, YXMLAttributeList& attributes, bool end) = 0;
    /// A non-empty piece of text between tags, entities decoded, whitespace runs collapsed to one
    /// blank; or the content of a CDATA section, taken as it is (the answer is then not looked at).
    virtual bool Text(const YString& text) = 0;
};
