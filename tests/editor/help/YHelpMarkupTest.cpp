#include "editor/help/YHelpMarkup.h"

#include "platform/text/YUtf8.h"

#include <gtest/gtest.h>

#include <string>

// Help texts as HTML: the fixed list of help tags becomes spans, line breaks and headings, icon
// tags are removed with "This" where an icon began a phrase, and every other character is text.

namespace
{

YString Y(const std::string& utf8)
{
    const std::u16string units = YUtf8::Decode(utf8);
    return YString(std::u16string_view(units));
}

std::string S(const YString& text)
{
    return YUtf8::Encode(text.ToStdU16());
}

struct Case
{
    const char* markup;
    const char* html;
};

TEST(HelpMarkupTest, TranslatesTheListedTagsKeepsPlainMarkupTagsAndEscapesEverythingElse)
{
    const Case cases[] = {
        {"", ""},
        {"plain words", "plain words"},
        {"<name>Gain</name> sets it", "<span class=\"name\">Gain</span> sets it"},
        {"<NAME>Gain</Name>", "<span class=\"name\">Gain</span>"},
        {"<p>One</p><p>Two</p>", "<br />One<br />Two"},
        {"<l1>A</l1><l2>B</l2><l3>C</l3><header1>D</header1><header2>E</header2>",
         "<h3>A</h3><h2>B</h2><h2>C</h2><h3>D</h3><h2>E</h2>"},
        {"<shortcut>Ctrl</shortcut><value>1</value><range>0..1</range><module>M</module>",
         "<span class=\"shortcut\">Ctrl</span><span class=\"value\">1</span><span class=\"range\">0..1</span>"
         "<span class=\"module\">M</span>"},
        // The markup's own tags in their plain form stay; with anything inside their brackets, and
        // any tag that is not the markup's (HTML's own), they are text.
        {"<b>bold</b> <I>it</I><li>item</li><center>c</center><hline>", "<b>bold</b> <I>it</I><li>item</li><center>c</center><hline>"},
        {"<b class=x>bold</b >", "&lt;b class=x&gt;bold&lt;/b &gt;"},
        {"<li onclick=x>a</li>", "&lt;li onclick=x&gt;a</li>"},
        {"<ul><a>x</a></ul><br>", "&lt;ul&gt;&lt;a&gt;x&lt;/a&gt;&lt;/ul&gt;&lt;br&gt;"},
        {"<b", "&lt;b"},
        {"<name x>Gain</name >", "&lt;name x&gt;Gain&lt;/name &gt;"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b \"c\" > d", "a &amp; b &quot;c&quot; &gt; d"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        // Plain icon tags are kept for the writer; any other form is text.
        {"<img icon=save> Save", "<img icon=save> Save"},
        {"<img icon=\"x\" onload=y>", "&lt;img icon=&quot;x&quot; onload=y&gt;"},
        {"<img icon=save", "&lt;img icon=save"},
        {"\xC3\xBC <cred>r</cred>", "\xC3\xBC <span class=\"cred\">r</span>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(YHelpMarkup::TranslateHelpMarkup(Y(c.markup))), c.html) << c.markup;
}

TEST(HelpMarkupTest, RemovesIconsAndStartsPhrasesWithThis)
{
    const Case cases[] = {
        {"", ""},
        {"no icons", "no icons"},
        {"<img icon=save> Save it", " Save it"},
        {"<img icon=save>  7 items", "  7 items"},
        {"<img icon=save> saves it", "This saves it"},
        {"<img icon=save>, then", "This, then"},
        {"end <img icon=save>", "end This"},
        {"<IMG ICON=a><img icon=b> Word", "This Word"},
        {"<name><img icon=save> Save</name> button", "<name> Save</name> button"},
        // An icon tag without its end takes the rest of the text.
        {"text <img icon=save and more", "text This"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(YHelpMarkup::RemoveHelpIcons(Y(c.markup))), c.html) << c.markup;
}

TEST(HelpMarkupTest, EscapesPlainText)
{
    EXPECT_EQ(S(YHelpMarkup::EscapeHtml(Y("<a href=\"x\">&</a>"))), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    EXPECT_EQ(S(YHelpMarkup::EscapeHtml(Y("Gain 2"))), "Gain 2");
}

} // namespace
