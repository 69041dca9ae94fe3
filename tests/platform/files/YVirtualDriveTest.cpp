/*
 * Checks the mapping between drive-style UTF-16 paths and native UTF-8 paths beneath a root
 * directory. The root is static state shared by the whole process, so the fixture sets it for each
 * case and both it and the last test put "/" back.
 */
#include "platform/files/YVirtualDrive.h"

#include "platform/text/YUtf8.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct DriveCase
{
    std::u16string path;
    bool reachable;
    std::string native;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DriveCase's namespace;
// a failing case is then shown by its path.
void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << '"' << YUtf8::Encode(c.path) << '"';
}

class VirtualDriveTest : public testing::TestWithParam<DriveCase>
{
protected:
    void SetUp() override { YVirtualDrive::SetRoot("/scratch/root/"); }
    // FromNative below expects to start with "/" as the root, whichever tests ran before it.
    void TearDown() override { YVirtualDrive::SetRoot("/"); }
};

TEST_P(VirtualDriveTest, ToNative)
{
    // Filled beforehand so that a refused path must be seen to empty the output, not merely leave
    // it alone.
    std::string native = "junk";
    EXPECT_EQ(YVirtualDrive::ToNative(GetParam().path, native), GetParam().reachable);
    EXPECT_EQ(native, GetParam().native);
}

// Only paths from the top of C: get the root in front. "C:rel" just loses its drive and stays
// relative, and either slash and either case of the letter will do. Other drives, server shares
// and the empty path are refused.
INSTANTIATE_TEST_SUITE_P(Cases, VirtualDriveTest,
                         testing::Values(DriveCase{u"C:/home/x.preset", true, "/scratch/root/home/x.preset"},
                                         DriveCase{u"c:\\home\\x", true, "/scratch/root/home/x"},
                                         DriveCase{u"C:", true, "/scratch/root/"},
                                         DriveCase{u"C:/", true, "/scratch/root/"},
                                         DriveCase{u"/top", true, "/scratch/root/top"},
                                         DriveCase{u"C:rel", true, "rel"},
                                         DriveCase{u"rel/x", true, "rel/x"},
                                         DriveCase{u"Caf\u00e9", true, "Caf\xc3\xa9"},
                                         DriveCase{u"", false, ""},
                                         DriveCase{u"D:/x", false, ""},
                                         DriveCase{u"1:/x", false, ""},
                                         DriveCase{u"//server/share", false, ""},
                                         DriveCase{u"\\\\server\\share", false, ""}));

TEST(VirtualDriveRootTest, FromNative)
{
    EXPECT_EQ(YVirtualDrive::FromNative("/home/ana/song"), u"C:/home/ana/song");
    EXPECT_EQ(YVirtualDrive::FromNative("/"), u"C:/");
    EXPECT_EQ(YVirtualDrive::GetRoot(), "/");
    YVirtualDrive::SetRoot("/scratch");
    EXPECT_EQ(YVirtualDrive::FromNative("/scratch/work"), u"C:/work");
    EXPECT_EQ(YVirtualDrive::FromNative("/scratch"), u"C:/");
    // The root is matched by whole path components: "/scratcher" merely begins with the same
    // letters, so it keeps its full name under C:.
    EXPECT_EQ(YVirtualDrive::FromNative("/scratcher"), u"C:/scratcher");
    EXPECT_EQ(YVirtualDrive::GetRoot(), "/scratch");
    YVirtualDrive::SetRoot("/");
}
} // namespace
