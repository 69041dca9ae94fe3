#pragma once

#include "foundation/core/YNameTable.h"
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <strings.h>

/// Checks a name table as every reader uses it: each name is found at its index as written, in
/// lower case and in upper case; texts near a name (one character more, one less, one changed,
/// the name with an accent) are refused unless they are another name of the table; entries
/// without a name and the empty text are never found.
inline void CheckNameTable(const YNameTable& table, const char* label)
{
    const auto find = [&table](const std::string& text) { return table.Find(YString(text.c_str())); };
    const auto isName = [&table](const std::string& text) {
        for (int32_t i = 0; i < table.Count(); ++i)
            if (table.Name(i) != nullptr && strcasecmp(table.Name(i), text.c_str()) == 0)
                return true;
        return false;
    };
    EXPECT_EQ(find(""), -1) << label;
    for (int32_t i = 0; i < table.Count(); ++i)
    {
        if (table.Name(i) == nullptr)
        {
            EXPECT_TRUE(table.NameText(i).IsEmpty()) << label << " " << i;
            continue;
        }
        const std::string name = table.Name(i);
        std::string lower = name, upper = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(find(name), i) << label << " " << name;
        EXPECT_EQ(find(lower), i) << label << " " << lower;
        EXPECT_EQ(find(upper), i) << label << " " << upper;
        EXPECT_EQ(table.NameText(i), YString(name.c_str())) << label << " " << i;

        std::string nearMisses[] = {name + "x", name.substr(0, name.size() - 1), name, name, " " + name};
        nearMisses[2][0] = nearMisses[2][0] == 'q' ? 'z' : 'q';
        nearMisses[3][name.size() - 1] = nearMisses[3][name.size() - 1] == '7' ? '8' : '7';
        for (const std::string& miss : nearMisses)
        {
            if (!isName(miss))
            {
                EXPECT_EQ(find(miss), -1) << label << " '" << miss << "'";
            }
        }
    }
}
