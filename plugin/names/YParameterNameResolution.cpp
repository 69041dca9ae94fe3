#include "plugin/YAudioPluginBase.h"

#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "foundation/text/YTextSearch.h"
#include "plugin/names/detail/YWordProfile.h"

#include <string>
#include <string_view>

namespace
{

/// Old names are rewritten as UTF-16 units and handed to the lookups as texts.
YString ToText(const std::u16string& units)
{
    return YString(std::u16string_view(units));
}

std::u16string Units(const char* ascii)
{
    std::u16string units;
    for (const char* c = ascii; *c != 0; ++c)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return units;
}

/// Position of an ASCII pattern in the name at or after from, or -1; with matchCase false the case
/// of 'A'-'Z' is ignored. Accents of the name are ignored either way.
int32_t Find(const std::u16string& name, const char* pattern, bool matchCase, int32_t from = 0)
{
    const YTextSearch search(YString::FromLiteral(pattern), matchCase);
    return search.Find(ToText(name), from);
}

/// Whether the name begins with the ASCII pattern, accents of the name ignored, case kept.
bool BeginsWith(const std::u16string& name, const char* pattern)
{
    const std::u16string units = Units(pattern);
    if (name.size() < units.size())
        return false;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (CharToBaseLetter(name[i]) != units[i])
            return false;
    return true;
}

bool EndsWithNoCase(const std::u16string& name, const char* pattern)
{
    const std::u16string units = Units(pattern);
    if (name.size() < units.size())
        return false;
    const std::size_t start = name.size() - units.size();
    for (std::size_t i = 0; i < units.size(); ++i)
        if (LowerAscii(CharToBaseLetter(name[start + i])) != LowerAscii(units[i]))
            return false;
    return true;
}

void ReplaceAllNoCase(std::u16string& name, const char* pattern, const char* replacement)
{
    const std::u16string with = Units(replacement);
    const int32_t length = static_cast<int32_t>(Units(pattern).size());
    int32_t at = Find(name, pattern, false);
    while (at >= 0)
    {
        name.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(length), with);
        at = Find(name, pattern, false, at + static_cast<int32_t>(with.size()));
    }
}

/// "Comp Attack (Left)" becomes "Comp Left Attack": each parenthesised text moves in front of the
/// word the parenthesis follows, the word starting where a capital follows a blank.
void MoveParenthesesForward(std::u16string& name)
{
    for (;;)
    {
        const std::size_t open = name.find(u'(');
        if (open == std::u16string::npos)
            return;
        const std::size_t close = name.find(u')', open + 1);
        if (close == std::u16string::npos)
            return;
        const std::u16string inner = name.substr(open + 1, close - open - 1);
        std::size_t wordStart = 0;
        for (std::size_t p = open; p-- > 1;)
        {
            if (name[p] >= u'A' && name[p] <= u'Z' && name[p - 1] <= 32)
            {
                wordStart = p;
                break;
            }
        }
        const std::size_t cut = open > 0 && name[open - 1] == u' ' ? open - 1 : open;
        name.erase(cut, close + 1 - cut);
        name.insert(wordStart, inner + u' ');
    }
}

/// The parameter names of older modulator versions: "Value", "MaxValue" and "Range" were the first
/// parameter's.
std::u16string ModernValueName(const std::u16string& rest)
{
    if (rest == u"Value" || rest == u"MaxValue" || rest == u"Range")
        return u"Parameter 1 " + rest;
    return rest;
}

/// "LFO 3 - Rate" and "Modulators - LFO 3 - Rate" become "Modulators - Mod 3 - Rate".
bool RewriteOldModulator(std::u16string& name)
{
    if (!BeginsWith(name, "LFO ") && !BeginsWith(name, "Modulators - LFO "))
        return false;
    std::u16string rest = name.substr(name[0] == u'L' ? 4 : 17);
    std::size_t i = 0;
    bool negative = false;
    if (i < rest.size() && rest[i] == u'-')
    {
        negative = true;
        ++i;
    }
    int64_t number = 0;
    while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9' && number < 1000000000)
        number = number * 10 + (rest[i++] - u'0');
    if (negative)
        number = -number;
    const std::size_t drop = number > 9 ? 5 : 4;
    rest = drop < rest.size() ? rest.substr(drop) : std::u16string();
    YFormatter modern(YString::FromLiteral("Modulators - Mod {0} - {1}"));
    modern.ArgInt(number).Arg(ToText(ModernValueName(rest)));
    name = modern.GetResult().ToStdU16();
    return true;
}

/// Host names with their parentheses blanked, as the word profiles are built from them.
YString WithoutParentheses(YString text)
{
    text.ReplaceChar(u'(', u' ');
    text.ReplaceChar(u')', u' ');
    return text;
}

} // namespace

int32_t YAudioPluginBase::FindParameterByName(const YString& name, YString* foundName)
{
    // A link or controller without a stored name has no target: it must not drive the first
    // parameter.
    if (name.IsEmpty())
        return -1;
    // Every report of this resolution comes out in one message, once the resolution is done.
    const ParameterReportHold hold(*this);

    int32_t index = FindParameter(name);
    if (index >= 0)
        return index;
    YString translated = name;
    if (TranslateParameterName(translated))
    {
        index = FindParameter(translated);
        if (index >= 0)
            return index;
    }
    std::u16string working = name.ToStdU16();
    if (Find(working, "Region selection - ", true) >= 0)
    {
        std::u16string legato = working;
        const std::u16string from = u"Region selection - ";
        for (std::size_t at = legato.find(from); at != std::u16string::npos; at = legato.find(from, at + 9))
            legato.replace(at, from.size(), u"Legato - ");
        index = FindParameter(ToText(legato));
        if (index >= 0)
            return index;
    }

    const auto resolved = [&](int32_t found, bool similar) {
        YString line = name;
        line.Append(YString::FromLiteral("   >>>>   "));
        line.Append(GetParameterModuleName(found));
        if (similar)
            line.Append(YString::FromLiteral("   (similarity!)"));
        line.Append(YString::FromLiteral("\n"));
        AppendToReplacementLog(line);
        if (foundName)
            *foundName = GetParameterModuleName(found);
        return found;
    };

    ReplaceAllNoCase(working, "Equalizer band", "EQ");
    if (EndsWithNoCase(working, " - Velocity max"))
        working.replace(working.size() - 12, 12, u"Enable");
    MoveParenthesesForward(working);
    if (BeginsWith(working, "MIDI controllers - Controller "))
        working.replace(0, 30, u"MIDI controllers - ");
    else if (BeginsWith(working, "MIDI note controllers - Note controller "))
        working.replace(0, 40, u"MIDI note controllers - ");
    index = FindParameter(ToText(working));
    if (index >= 0)
        return resolved(index, false);

    const int32_t multi = Find(working, "MultiParameter ", false);
    if (multi >= 0)
    {
        working.replace(static_cast<std::size_t>(multi), 15, u"Param ");
        if (multi == 0 && working.size() > 9)
            working.insert(0, u"MultiParameters - ");
    }
    RewriteOldModulator(working);
    index = LookupParameterName(ToText(working));
    if (index >= 0)
        return resolved(index, false);

    const int32_t param = Find(working, "MultiParameters - Param ", true);
    if (param >= 0)
    {
        std::size_t at = static_cast<std::size_t>(param) + 24;
        while (at < working.size() && working[at] >= u'0' && working[at] <= u'9')
            ++at;
        at += 3;
        if (at < working.size())
            working = working.substr(0, at) + ModernValueName(working.substr(at));
        index = LookupParameterName(ToText(working));
        if (index >= 0)
            return resolved(index, false);
    }

    index = LookupParameterName(ToText(u"Band 1 - " + working));
    if (index >= 0)
        return resolved(index, false);
    if (BeginsWith(working, "Band 1 - "))
    {
        index = LookupParameterName(ToText(working.substr(9)));
        if (index >= 0)
            return resolved(index, false);
    }

    const YString searched = ToText(working);
    {
        const YTextSearch search(searched, false);
        for (int32_t i = 0; i < m_records.Count(); ++i)
            if (search.Find(YString::FromLiteral(m_records[i].name), 0) >= 0)
                return resolved(i, false);
    }

    YStringArray words;
    BuildWordProfile(WithoutParentheses(searched), words);
    if (m_similarityCache.size() > static_cast<std::size_t>(m_records.Count()))
        m_similarityCache.clear();
    for (int32_t i = static_cast<int32_t>(m_similarityCache.size()); i < m_records.Count(); ++i)
    {
        YStringArray candidate;
        BuildWordProfile(WithoutParentheses(YString(m_records[i].name)), candidate);
        m_similarityCache.push_back(std::move(candidate));
    }
    int32_t best = -1;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < m_records.Count(); ++i)
    {
        const int32_t score = words.CountMatches(m_similarityCache[static_cast<std::size_t>(i)]);
        if (score > bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    if (best >= 0)
        return resolved(best, true);
    // Nothing shares a word with the name: the stale name resolves to no parameter at all.
    if (!m_records.IsEmpty())
    {
        YString line = name;
        line.Append(YString::FromLiteral("   >>>>   (no parameter)\n"));
        AppendToReplacementLog(line);
    }
    return -1;
}
