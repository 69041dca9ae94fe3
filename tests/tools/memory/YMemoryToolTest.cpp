#include "tests/tools/detail/YToolProcess.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace
{

/// The figure in the given column (0 = first) after the text that begins a line; -1 when absent.
double Figure(const std::string& out, const std::string& begin, int column)
{
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind(begin, 0) != 0)
            continue;
        std::istringstream fields(line.substr(begin.size()));
        double value = -1.0;
        for (int i = 0; i <= column; ++i)
            if (!(fields >> value))
                return -1.0;
        return value;
    }
    return -1.0;
}

} // namespace

// The growth by part of the address space adds up to the growth the resident size shows (less the
// stack and the kernel's own mappings), and the plug-in library's code is among it.
TEST(YMemoryToolTest, PartsAddUpToTheResidentGrowth)
{
    const YScratchFolder folder;
    const YToolRun run = RunTool(BRV_MEMORY_TOOL, {"--instances", "2", "--parts"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    double first = -1.0;
    double further = -1.0;
    ASSERT_EQ(std::sscanf(run.out.substr(run.out.find("growth: ")).c_str(),
                          "growth: %lf MB with the first instance (library included), %lf MB per further instance",
                          &first, &further),
              2)
        << run.out;
    const char* const parts[] = {"plug-in library: code", "plug-in library: read-only data",
                                 "plug-in library: writable data", "other libraries", "heap", "anonymous mappings"};
    double firstSum = 0.0;
    double furtherSum = 0.0;
    for (const char* part : parts)
    {
        const double partFirst = Figure(run.out, part, 0);
        const double partFurther = Figure(run.out, part, 1);
        ASSERT_GE(partFirst, -0.5) << part << "\n" << run.out;
        ASSERT_GE(partFurther, -0.5) << part << "\n" << run.out;
        firstSum += partFirst;
        furtherSum += partFurther;
    }
    EXPECT_GT(Figure(run.out, "plug-in library: code", 0), 0.5) << run.out;
    EXPECT_NEAR(firstSum, first, 0.5) << run.out;
    EXPECT_NEAR(furtherSum, further, 0.5) << run.out;
}

TEST(YMemoryToolTest, AnUnknownOptionIsRefused)
{
    const YScratchFolder folder;
    const YToolRun run = RunTool(BRV_MEMORY_TOOL, {"--part"}, folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--parts"), std::string::npos) << run.err;
}
