/*
 * Checks address space that is reserved first and made usable page by page afterwards. Sizes are
 * given in bytes and take effect in whole pages, and the caller passes the old size along with the
 * new one at each resize. The tests read the access rights from the Linux memory map of the
 * process, because touching an inaccessible page would end the test run.
 */
#include "foundation/format/YMemoryRegion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
// The access of the mapping that holds address, as the process's memory map shows it ("rw-p",
// "---p", ...), or "" when no mapping holds it.
std::string Access(const void* address)
{
    const auto a = reinterpret_cast<uintptr_t>(address);
    std::string access;
    if (FILE* maps = std::fopen("/proc/self/maps", "r"))
    {
        char line[512];
        while (std::fgets(line, sizeof line, maps) != nullptr)
        {
            unsigned long from = 0, to = 0;
            char perms[8] = {};
            // The end address of a mapping is exclusive, so an address on the border belongs to
            // the next one.
            if (std::sscanf(line, "%lx-%lx %7s", &from, &to, perms) == 3 && a >= from && a < to)
                access = perms;
        }
        std::fclose(maps);
    }
    return access;
}

const int64_t kPage = sysconf(_SC_PAGESIZE);

TEST(MemoryRegionTest, ReserveGivesInaccessibleSpace)
{
    uint8_t* base = static_cast<uint8_t*>(ReserveMemoryRegion(10 * kPage));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % static_cast<uintptr_t>(kPage), 0u);
    EXPECT_EQ(Access(base), "---p");
    EXPECT_EQ(Access(base + 10 * kPage - 1), "---p");
    ReleaseMemoryRegion(base, 0);
    // Another mapping may take over the freed address, so the test does not insist on finding
    // none.
    EXPECT_NE(Access(base), "---p");
}

TEST(MemoryRegionTest, CommitsAndDecommitsWholePages)
{
    uint8_t* base = static_cast<uint8_t*>(ReserveMemoryRegion(4 * kPage));
    ASSERT_NE(base, nullptr);

    // A single byte already commits the full first page, while the second stays inaccessible.
    ResizeMemoryRegion(base, 0, 1);
    EXPECT_EQ(Access(base), "rw-p");
    EXPECT_EQ(Access(base + kPage), "---p");
    EXPECT_EQ(base[kPage - 1], 0);
    base[0] = 42;

    // Within one page count nothing changes: the byte stays.
    ResizeMemoryRegion(base, 1, kPage);
    EXPECT_EQ(base[0], 42);
    EXPECT_EQ(Access(base + kPage), "---p");

    // One byte past the border needs a second page.
    ResizeMemoryRegion(base, kPage, kPage + 1);
    EXPECT_EQ(Access(base + kPage), "rw-p");
    base[kPage] = 7;

    ResizeMemoryRegion(base, kPage + 1, 1);
    EXPECT_EQ(Access(base + kPage), "---p");
    EXPECT_EQ(base[0], 42);

    // Committed again, the page reads as zeros.
    ResizeMemoryRegion(base, 1, 2 * kPage);
    EXPECT_EQ(base[kPage], 0);

    ResizeMemoryRegion(base, 2 * kPage, 4 * kPage);
    // Writes to every committed byte; a page left inaccessible would crash here.
    std::memset(base, 1, static_cast<size_t>(4 * kPage));
    ReleaseMemoryRegion(base, 4 * kPage);
}

TEST(MemoryRegionTest, NothingForEmptySizesAndNullBase)
{
    EXPECT_EQ(ReserveMemoryRegion(0), nullptr);
    EXPECT_EQ(ReserveMemoryRegion(-5), nullptr);
    ReleaseMemoryRegion(nullptr, 100);
}
} // namespace
