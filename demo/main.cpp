// Brenvatica demo: exercises what the framework offers so far from the command line.
#include "demo/EngineDemo.h"
#include "foundation/core/YException.h"
#include "foundation/text/YHashedName.h"
#include "foundation/text/YString.h"
#include "foundation/text/YTextCompare.h"

#include <cstdio>
#include <iostream>

namespace
{

const char* KindName(YStringKind kind)
{
    // The default branch serves every kind other than Literal and Inline, so a kind added later
    // would print as shared.
    switch (kind)
    {
    case YStringKind::Literal:
        return "literal";
    case YStringKind::Inline:
        return "inline";
    default:
        return "shared";
    }
}

void Show(const char* label, const YString& text)
{
    // One output line is made by printf and std::cout in turn. Its order relies on the standard
    // streams staying synchronised with stdio, which is their default.
    std::printf("%-22s length %4d, %-7s block %4d, holders %d: ", label, text.Length(), KindName(text.Kind()),
                text.BlockSize(), text.ShareCount());
    PrintTo(text, &std::cout);
    std::cout << '\n';
}

} // namespace

int main()
{
    std::printf("Brenvatica framework demo\n\n");

    YString name = YString::FromLiteral("Compressor");
    YString label(u"Ausgangspegel \u00FCber Schwelle");
    YString longText(std::u16string(80, u'~'));
    // The copy is kept beside longText so that the holder count has two strings to show.
    YString copy(longText);
    Show("constant", name);
    Show("copied 8-bit", YString("Threshold"));
    Show("UTF-16", label);
    Show("long, shared by two", copy);
    // The write goes through copy alone. The lines shown before and after it let the block's
    // holder count be compared, with the first character changed from ~ to !.
    copy.WritableUnits()[0] = u'!';
    Show("after a write", copy);

    const YHashedName key = YHashedName::FromLiteral("Default");
    std::printf("\nname hash of \"Default\": 0x%08x, equal to \"DEFAULT\": %s\n", key.Hash(),
                key == YHashedName(YString("DEFAULT")) ? "yes" : "no");
    // Natural order compares the digits as numbers, 9 before 10; character by character, "Track
    // 10" would come first because 1 sorts before 9.
    std::printf("\"Track 9\" before \"Track 10\" in natural order: %s\n",
                CompareNatural(YString::FromLiteral("Track 9"), YString::FromLiteral("Track 10")) < 0 ? "yes" : "no");
    // Both differences are covered at once: the accent on the first letter and the case of the
    // others.
    std::printf("\"\u00C9clair\" equals \"ECLAIR\" ignoring case and accents: %s\n",
                CompareNoCase(YString(u"\u00C9clair"), YString::FromLiteral("ECLAIR")) == 0 ? "yes" : "no");

    try
    {
        throw YException("Invalid filter type.", YException::kInvalidArgument);
    }
    catch (const YException& e)
    {
        // The code and the message given to the constructor are read back from the caught object.
        std::cout << "\ncaught code " << e.Code() << ": ";
        PrintTo(e.Message(), &std::cout);
        std::cout << '\n';
    }

    RunEngineDemo();
    return 0;
}
