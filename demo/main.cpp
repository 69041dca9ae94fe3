// Brenvatica demo: exercises what the framework offers so far from the command line.
#include "foundation/core/YException.h"
#include "foundation/text/YString.h"

#include <cstdio>
#include <iostream>

namespace
{

const char* KindName(YStringKind kind)
{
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
    YString copy(longText);
    Show("constant", name);
    Show("copied 8-bit", YString("Threshold"));
    Show("UTF-16", label);
    Show("long, shared by two", copy);
    copy.WritableUnits()[0] = u'!';
    Show("after a write", copy);

    try
    {
        throw YException("Invalid filter type.", YException::kInvalidArgument);
    }
    catch (const YException& e)
    {
        std::cout << "\ncaught code " << e.Code() << ": ";
        PrintTo(e.Message(), &std::cout);
        std::cout << '\n';
    }
    return 0;
}
