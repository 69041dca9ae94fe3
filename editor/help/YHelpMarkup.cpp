/*
 * Turns the help text of controls into HTML by scanning UTF-16 units from left to right. At each
 * '<' the translation first looks for a rule in a fixed table, then for a plain icon or styled tag
 * to copy as it stands, and escapes whatever neither step accepts. Icon removal is a separate pass
 * that edits the text in place and shares the icon prefix and the case-folding comparison with the
 * translation. No state is kept between calls.
 */
#include "editor/help/YHelpMarkup.h"

#include "graphics/stml/YStmlDocument.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace
{

struct TagRule
{
    // Has to be lower case, because only the text is folded in the comparison.
    std::u16string_view markup;
    std::u16string_view html;
};

// Each markup includes its closing '>', so "<shortcut>" cannot match the start of "<shortcutnop>"
// and the order of the entries does not matter. The array size must equal the number of entries: a
// larger one would leave empty rules, which match everywhere and advance by nothing, so the
// translation would never end.
constexpr std::array<TagRule, 38> kRules{{
    {u"<name>", u"<span class=\"name\">"},
    {u"</name>", u"</span>"},
    {u"<shortcut>", u"<span class=\"shortcut\">"},
    {u"</shortcut>", u"</span>"},
    {u"<shortcutnop>", u"<span class=\"shortcutnop\">"},
    {u"</shortcutnop>", u"</span>"},
    {u"<control>", u"<span class=\"control\">"},
    {u"</control>", u"</span>"},
    {u"<value>", u"<span class=\"value\">"},
    {u"</value>", u"</span>"},
    {u"<range>", u"<span class=\"range\">"},
    {u"</range>", u"</span>"},
    {u"<reference>", u"<span class=\"reference\">"},
    {u"</reference>", u"</span>"},
    {u"<symbol>", u"<span class=\"symbol\">"},
    {u"</symbol>", u"</span>"},
    {u"<example>", u"<span class=\"example\">"},
    {u"</example>", u"</span>"},
    {u"<cred>", u"<span class=\"cred\">"},
    {u"</cred>", u"</span>"},
    {u"<cblue>", u"<span class=\"cblue\">"},
    {u"</cblue>", u"</span>"},
    {u"<cgreen>", u"<span class=\"cgreen\">"},
    {u"</cgreen>", u"</span>"},
    {u"<module>", u"<span class=\"module\">"},
    {u"</module>", u"</span>"},
    {u"<p>", u"<br />"},
    {u"</p>", u""},
    {u"<l1>", u"<h3>"},
    {u"</l1>", u"</h3>"},
    {u"<l2>", u"<h2>"},
    {u"</l2>", u"</h2>"},
    {u"<l3>", u"<h2>"},
    {u"</l3>", u"</h2>"},
    {u"<header1>", u"<h3>"},
    {u"</header1>", u"</h3>"},
    {u"<header2>", u"<h2>"},
    {u"</header2>", u"</h2>"},
}};

// A prefix without '>', so that tags with a name or other content after it are found too.
constexpr std::u16string_view kIconTag = u"<img icon";

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

/// Whether text at position begins with the (lower-case) pattern, A-Z folded.
bool StartsWithNoCase(std::u16string_view text, size_t position, std::u16string_view pattern)
{
    // position must not exceed the text's length, or the unsigned subtraction wraps round.
    if (text.size() - position < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (FoldAscii(text[position + i]) != pattern[i])
            return false;
    return true;
}

/// The length of the plain icon tag "<img icon=name>" at position, or 0 when none is there.
size_t PlainIconTagLength(std::u16string_view text, size_t position)
{
    if (!StartsWithNoCase(text, position, kIconTag))
        return 0;
    size_t i = position + kIconTag.size();
    // The '=' is optional and the name may be empty, so "<img icon>" counts as well. For "<img
    // icon=ab>" the name starts at 10, '>' is at 12 and the result is 13.
    if (i < text.size() && text[i] == u'=')
        ++i;
    for (; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c == u'>')
            return i + 1 - position;
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        if (!plain)
            return 0;
    }
    // The text ended before a '>', so the '<' will be escaped as text.
    return 0;
}

/// The length of a plain tag of the styled-text markup at position ("<b>", "</li>", "<hline>": a
/// tag name of the markup with nothing else inside its brackets), or 0 when none is there. Such
/// tags carry no attributes, so they cannot bring scripts or handlers into the page.
size_t PlainStyledTagLength(std::u16string_view text, size_t position)
{
    // Steps over the '<' without testing it; the caller has already found it there.
    size_t i = position + 1;
    if (i < text.size() && text[i] == u'/')
        ++i;
    const size_t start = i;
    while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z') ||
                               (text[i] >= u'0' && text[i] <= u'9')))
        ++i;
    // Turns away "<>", "</>", an unclosed tag and a name followed by a blank or an attribute.
    if (i == start || i >= text.size() || text[i] != u'>')
        return 0;
    return YStmlDocument::IsTagName(YString(text.substr(start, i - start))) ? i + 1 - position : 0;
}

void AppendEscaped(std::u16string& out, char16_t c)
{
    // Works on single units: both halves of a surrogate pair take the default branch and stay
    // together.
    switch (c)
    {
    case u'<': out += u"&lt;"; break;
    case u'>': out += u"&gt;"; break;
    case u'&': out += u"&amp;"; break;
    case u'"': out += u"&quot;"; break;
    default: out += c; break;
    }
}

YString FromUnits(const std::u16string& units)
{
    return YString(std::u16string_view(units));
}

} // namespace

YString YHelpMarkup::TranslateHelpMarkup(const YString& text)
{
    const std::u16string source = text.ToStdU16();
    const std::u16string_view view(source);
    std::u16string out;
    out.reserve(source.size() + source.size() / 4);
    for (size_t i = 0; i < view.size();)
    {
        if (view[i] == u'<')
        {
            const TagRule* found = nullptr;
            // The rules come before the plain tags, so a tag in the table is replaced even if the
            // styled markup knows its name too.
            for (const TagRule& rule : kRules)
                if (StartsWithNoCase(view, i, rule.markup))
                {
                    found = &rule;
                    break;
                }
            if (found != nullptr)
            {
                out += found->html;
                i += found->markup.size();
                continue;
            }
            // At most one of the two lengths is non-zero, since the blank in "<img icon" ends a
            // styled tag name without a '>'.
            const size_t kept = std::max(PlainIconTagLength(view, i), PlainStyledTagLength(view, i));
            if (kept > 0)
            {
                out += view.substr(i, kept);
                i += kept;
                continue;
            }
        }
        // A '<' that begins no accepted tag arrives here as well; only that one unit is consumed,
        // and the scan goes on right behind it.
        AppendEscaped(out, view[i]);
        ++i;
    }
    return FromUnits(out);
}

YString YHelpMarkup::RemoveHelpIcons(const YString& text)
{
    std::u16string s = text.ToStdU16();
    static constexpr std::u16string_view kThis = u"This";
    for (size_t from = 0;;)
    {
        size_t start = std::u16string::npos;
        for (size_t i = from; i < s.size(); ++i)
            if (StartsWithNoCase(s, i, kIconTag))
            {
                start = i;
                break;
            }
        if (start == std::u16string::npos)
            return FromUnits(s);
        const size_t close = s.find(u'>', start + kIconTag.size());
        // A tag without its end takes the rest of the text with it.
        s.erase(start, close == std::u16string::npos ? std::u16string::npos : close + 1 - start);
        // Looks past blanks without removing them: "<img icon=x> opens" becomes "This opens",
        // while "<img icon=x> Opens" becomes " Opens". The end of the text counts as no phrase, so
        // "This" is inserted there too.
        size_t next = start;
        while (next < s.size() && s[next] <= 32)
            ++next;
        const bool startsPhrase = next < s.size() && ((s[next] >= u'A' && s[next] <= u'Z') || (s[next] >= u'0' && s[next] <= u'9'));
        if (!startsPhrase)
        {
            s.insert(start, kThis);
            from = start + kThis.size();
        }
        else
            from = start;
    }
}

YString YHelpMarkup::EscapeHtml(const YString& text)
{
    const std::u16string source = text.ToStdU16();
    std::u16string out;
    out.reserve(source.size());
    // Apply it once only: a second pass would turn "&lt;" into "&amp;lt;".
    for (const char16_t c : source)
        AppendEscaped(out, c);
    return FromUnits(out);
}
