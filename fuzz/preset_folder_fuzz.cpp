// Reads arbitrary bytes as an exported preset folder file and imports it into a folder, as the
// preset window's import does, both adding and replacing: every file is read (in any document
// form, within the document bound) or refused with a YException, never crashes, and an import
// leaves a folder that saves and loads back to an equal tree.
#include "fuzz/FuzzSupport.h"
#include "foundation/core/YException.h"
#include "presets/YPresetFolderFiles.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdio>
#include <unistd.h>

namespace
{

/// The file the input is written to: one per process, in the system's temporary folder.
const std::string& InputPath()
{
    static const std::string path = "/tmp/brv-fuzz-preset-folder-" + std::to_string(getpid()) + ".presets";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    BRV_FUZZ_CHECK(file != nullptr);
    if (size > 0)
        BRV_FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    YXMLNode imported;
    try
    {
        ReadPresetFolderFile(YString(InputPath().c_str()), imported);
    }
    catch (const YException&)
    {
        return 0;
    }
    PrependPresetInfo(imported, YString("fuzz "));
    for (const bool replace : {false, true})
    {
        YXMLNode folder(nullptr, YString("Directory"));
        new YXMLNode(&folder, YString("preset"));
        try
        {
            ImportPresetFolder(folder, imported, replace);
        }
        catch (const YException&)
        {
            continue;
        }
        YMemoryStream saved;
        folder.Save(saved, true);
        saved.Seek(0, YStream::kSeekStart);
        YXMLNode back;
        back.Load(saved);
        BRV_FUZZ_CHECK(back.Compare(folder) == 0);
    }
    return 0;
}
