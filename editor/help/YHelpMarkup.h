#pragma once

#include "foundation/text/YString.h"

/// The help texts of controls, written in the styled-text markup with the semantic help tags, as
/// HTML for the manual. Only a fixed list of tags reaches the HTML: the semantic tags become span
/// classes, paragraph and level tags become line breaks and headings, and icon tags of the plain
/// form "<img icon=name>" (a name of letters, digits, '_', '-' and '.') are kept for the manual
/// writer, which replaces or removes them; the markup's other own tags in their plain form, with
/// nothing inside their brackets but the name ("<b>", "</li>", "<center>"), stay as they are.
/// Every other character is written as text: '<', '>', '&' and '"' as their character
/// references, so no text of a control can add scripts or attributes to a page.
namespace YHelpMarkup
{
/// The text with the tags of the list replaced (found without regard to the case of A-Z; a tag
/// with anything more inside its brackets is text), plain icon and markup tags kept, and
/// everything else escaped.
YString TranslateHelpMarkup(const YString& text);

/// The text without "<img icon" tags (found without regard to the case of A-Z, each deleted
/// through its first '>', or through the end of the text when it has none), with "This" inserted
/// where a removed icon began a phrase: when what follows it, after characters of code 32 or
/// less, is neither an upper-case letter A-Z nor a digit.
YString RemoveHelpIcons(const YString& text);

/// Plain text (a title, an id, a file name) for HTML text or a quoted attribute value.
YString EscapeHtml(const YString& text);
} // namespace YHelpMarkup
