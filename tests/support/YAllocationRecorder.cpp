/*
 * Keeps a table of allocations with their call stacks and turns it into a report of bytes by
 * owning function. The counting heap calls OnAllocation, which writes a record while the calling
 * thread's flag is set, and OnRelease, which finds the record again through a hash index of block
 * addresses. ByOwner later resolves the stored return addresses to names and files, picks the
 * project frames of each stack and sums the records under them. The table, index and totals are
 * statics shared by all recorders, so constructing a new one discards what the previous one
 * recorded. The hooks use only mapped pages, so both mappings must exist before the flag is set.
 */
#include "tests/support/YAllocationRecorder.h"

#include "tests/support/YAllocationCounter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>

// Weak, so its address is null when no sanitizer runtime is linked; Symbolise tests for that.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, std::size_t size)
    __attribute__((weak));

namespace
{

// A deeper stack loses its outermost callers, as backtrace fills the array from the innermost
// frame outwards.
constexpr int kDepth = 40;
// At most half of the slots are ever filled, so a probe always reaches an empty slot and ends.
constexpr int64_t kRoom = 32768;

// One allocation. It is plain data without constructors, so zeroed mapped pages can be used as
// records directly. An entry at or past s_count may hold leftovers of an earlier recording.
struct Record
{
    // Null when the heap reports the allocation before making it; such a record gets no slot and
    // OnRelease cannot find it.
    const volatile void* block;
    bool released;
    std::size_t size;
    int depth;
    void* pcs[kDepth];
};

// The table lives in pages of its own, so that recording never calls the heap it watches.
Record* s_records = nullptr;
// Record index + 1 of recorded blocks by address, open addressing over twice the table's room.
constexpr int64_t kSlots = 2 * kRoom;
// Zero marks an empty slot, which is why the index is stored plus one: record 0 is stored as 1.
int32_t* s_slots = nullptr;
int64_t s_count = 0;
int64_t s_unplaced = 0;
int64_t s_bytes = 0;

// Per thread, so allocations of threads without a recorder never reach the table.
thread_local bool t_recording = false;
// Set while a stack is taken: the unwinder's own first allocation must not recurse.
thread_local bool t_inside = false;

// What a return address resolves to. With addr2line the file text also ends in a colon and the
// line number.
struct Frame
{
    std::string function;
    std::string file;
};

// The function name without its parameter list ("A::B<int>::F(int) const" -> "A::B<int>::F").
std::string WithoutParameters(const std::string& name)
{
    // Counts open angle brackets, so that a parenthesis inside template arguments, as in "F<void
    // (int)>::G(int)", does not end the name. One at index 0 is skipped for "(anonymous
    // namespace)::F", and names that begin with "operator" stay whole because "operator()"
    // contains the parentheses itself.
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0 && i > 0 && name.compare(0, 8, "operator") != 0)
            return name.substr(0, i);
    }
    return name;
}

// Helpers every owner goes through: containers, texts, the heap and this support code.
bool IsPlumbing(const Frame& frame)
{
    // Compared as prefixes, so "YAllocation" covers every function whose name begins that way.
    static const char* const kPrefixes[] = {"YSmallArray", "YAlignedMemory", "YBasicString", "YStringRef",
                                            "YString", "YShortString", "YCompactString", "YAllocation",
                                            "operator new", "std::", "__gnu_cxx::", "YAligned"};
    // Tested by path as well, since a helper in an unnamed namespace does not begin with one of
    // the prefixes.
    if (frame.file.find("/tests/support/") != std::string::npos)
        return true;
    for (const char* prefix : kPrefixes)
        if (frame.function.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    return false;
}

// Code of the project's layers, whose debug paths are relative to the build folder
// ("../../dsp/..."), or absolute; the tests' own frames are the callers, not owners.
bool IsProjectCode(const Frame& frame)
{
    static const char* const kLayers[] = {"platform/", "foundation/", "kernels/", "runtime/", "graphics/",
                                          "presets/", "parameters/", "generators/", "dsp/", "midi/",
                                          "modulation/", "analyzers/", "plugin/", "plugins/", "modules/",
                                          "gui/", "editor/", "hosts/", "tools/"};
    // Steps over leading "../" parts: for "../../dsp/a.cpp" from becomes 6 and the layer name is
    // compared there.
    std::size_t from = 0;
    while (frame.file.compare(from, 3, "../") == 0)
        from += 3;
    for (const char* layer : kLayers)
    {
        if (frame.file.compare(from, std::strlen(layer), layer) == 0)
            return true;
        const std::string absolute = std::string("/") + layer;
        // For paths without a leading "../" the layer may stand at any depth, as in
        // "/work/dsp/a.cpp". System files under /usr/ and the tests are excluded because their
        // folders can carry the same names.
        if (from == 0 && frame.file.find(absolute) != std::string::npos && frame.file.find("/usr/") != 0 &&
            frame.file.find("/tests/") == std::string::npos)
            return true;
    }
    return false;
}

// Symbolises the return addresses (one before each, inside its call) through the sanitizer's
// symboliser when it is linked, else through addr2line per object file.
std::unordered_map<void*, Frame> Symbolise(const std::vector<void*>& pcs)
{
    std::unordered_map<void*, Frame> frames;
    if (__sanitizer_symbolize_pc != nullptr)
    {
        char buffer[4096];
        for (void* pc : pcs)
        {
            // A return address points behind its call, which can already be the next source line
            // or function; one byte less lies within the call.
            __sanitizer_symbolize_pc(static_cast<char*>(pc) - 1, "%f|%s", buffer, sizeof buffer);
            const std::string text(buffer);
            const std::size_t bar = text.find('|');
            frames[pc] = {WithoutParameters(text.substr(0, bar)), bar == std::string::npos ? "" : text.substr(bar + 1)};
        }
        return frames;
    }
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byObject;
    for (void* pc : pcs)
    {
        Dl_info info{};
        // An address that belongs to no loaded object gets no frame, and ByOwner passes over it.
        if (dladdr(pc, &info) == 0 || info.dli_fname == nullptr)
            continue;
        // addr2line knows nothing of where the object was loaded, so it is given the offset from
        // the load base.
        const uintptr_t offset = reinterpret_cast<uintptr_t>(pc) - 1 - reinterpret_cast<uintptr_t>(info.dli_fbase);
        byObject[info.dli_fname].push_back({pc, offset});
    }
    for (const auto& [object, list] : byObject)
    {
        // Batches bound the length of the command line: 1200 addresses make three runs of 500, 500
        // and 200.
        for (std::size_t from = 0; from < list.size(); from += 500)
        {
            std::string command = "addr2line -f -C -e '" + object + "'";
            const std::size_t to = std::min(list.size(), from + 500);
            for (std::size_t i = from; i < to; ++i)
            {
                char address[32];
                std::snprintf(address, sizeof address, " 0x%lx", static_cast<unsigned long>(list[i].second));
                command += address;
            }
            FILE* pipe = popen(command.c_str(), "r");
            if (pipe == nullptr)
                continue;
            char function[4096];
            char file[4096];
            for (std::size_t i = from; i < to; ++i)
            {
                // With -f the tool prints two lines per address, function then file, in the order
                // asked. If the output ends early, the remaining addresses stay without a frame.
                if (std::fgets(function, sizeof function, pipe) == nullptr || std::fgets(file, sizeof file, pipe) == nullptr)
                    break;
                function[std::strcspn(function, "\n")] = 0;
                file[std::strcspn(file, "\n")] = 0;
                frames[list[i].first] = {WithoutParameters(function), file};
            }
            pclose(pipe);
        }
    }
    return frames;
}

// The bytes of a held block that are resident: its own whole pages as the system reports them,
// plus its ends that share pages with other blocks; a released block has none.
int64_t ResidentBytes(const Record& record)
{
    if (record.released)
        return 0;
    // Without an address the system cannot be asked, so the whole size counts.
    if (record.block == nullptr)
        return static_cast<int64_t>(record.size);
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(record.block);
    const uintptr_t end = start + record.size;
    // Rounds the start up and the end down to whole pages. With 4096-byte pages, a block at 6144
    // of 10000 bytes ends at 16144 and owns the page from 8192 to 12288; its ends add 2048 + 3856
    // = 5904 bytes, and the page adds 4096 if resident.
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t last = end / page * page;
    if (last <= first)
        return static_cast<int64_t>(record.size);
    std::vector<unsigned char> resident((last - first) / page);
    if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0)
        return static_cast<int64_t>(record.size);
    int64_t bytes = static_cast<int64_t>((first - start) + (end - last));
    // mincore reports residency in the lowest bit of each page's byte.
    for (const unsigned char r : resident)
        if ((r & 1) != 0)
            bytes += static_cast<int64_t>(page);
    return bytes;
}

} // namespace

// If a mapping fails, m_active stays false and nothing is recorded.
YAllocationRecorder::YAllocationRecorder() noexcept
{
    if (s_records == nullptr || s_slots == nullptr)
    {
        void* pages = mmap(nullptr, sizeof(Record) * kRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            return;
        s_records = static_cast<Record*>(pages);
        void* slots = mmap(nullptr, sizeof(int32_t) * kSlots, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (slots == MAP_FAILED)
            return;
        s_slots = static_cast<int32_t*>(slots);
    }
    std::memset(s_slots, 0, sizeof(int32_t) * kSlots);
    // The sanitizer's hooks, where there are, tell the blocks.
    const YAllocationCounter hooks;
    (void)hooks;
    // The unwinder loads its library at its first use, through the heap: before recording starts.
    void* warm[4];
    backtrace(warm, 4);
    s_count = 0;
    s_unplaced = 0;
    s_bytes = 0;
    m_active = true;
    // Set last, so the warm-up's own allocations are not recorded.
    t_recording = true;
}

YAllocationRecorder::~YAllocationRecorder()
{
    Stop();
}

// Clears the flag of the calling thread, so it must run on the thread that constructed the
// recorder. A second call changes nothing.
void YAllocationRecorder::Stop() noexcept
{
    if (m_active)
        t_recording = false;
    m_active = false;
}

namespace
{

int64_t SlotOf(const volatile void* block) noexcept
{
    // The low four bits are dropped because they hardly differ between aligned blocks. After the
    // shift by 20 the value is below 2^44, so the cast stays positive and the remainder is a valid
    // slot.
    return static_cast<int64_t>((reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >> 20) % kSlots;
}

} // namespace

void YAllocationRecorder::OnAllocation(const volatile void* block, std::size_t size) noexcept
{
    if (!t_recording || t_inside)
        return;
    t_inside = true;
    // Added before the room check, so Bytes also covers allocations that get no record.
    s_bytes += static_cast<int64_t>(size);
    if (s_count < kRoom)
    {
        Record& record = s_records[s_count++];
        record.block = block;
        record.released = false;
        record.size = size;
        record.depth = backtrace(record.pcs, kDepth);
        if (block != nullptr)
        {
            int64_t slot = SlotOf(block);
            while (s_slots[slot] != 0)
                slot = (slot + 1) % kSlots;
            // s_count was already incremented, so it equals this record's index plus one.
            s_slots[slot] = static_cast<int32_t>(s_count);
        }
    }
    else
    {
        ++s_unplaced;
    }
    t_inside = false;
}

// Does not look at the recording flag, so blocks freed after Stop are still marked.
void YAllocationRecorder::OnRelease(const volatile void* block) noexcept
{
    if (s_slots == nullptr || s_count == 0)
        return;
    for (int64_t slot = SlotOf(block); s_slots[slot] != 0; slot = (slot + 1) % kSlots)
    {
        Record& record = s_records[s_slots[slot] - 1];
        // Slots are never emptied on release, which keeps probe chains whole. An address handed
        // out again therefore has several records, and the released ones are passed over to reach
        // the live one.
        if (record.block == block && !record.released)
        {
            record.released = true;
            return;
        }
    }
}

int64_t YAllocationRecorder::Allocations() const noexcept
{
    return s_count + s_unplaced;
}

int64_t YAllocationRecorder::Bytes() const noexcept
{
    return s_bytes;
}

int64_t YAllocationRecorder::Unplaced() const noexcept
{
    return s_unplaced;
}

std::vector<YAllocationRecorder::Owner> YAllocationRecorder::ByOwner(int levels) const
{
    // The report itself allocates heavily; recording pauses so that the table does not grow while
    // it is read.
    const bool recording = t_recording;
    t_recording = false;
    std::vector<void*> pcs;
    for (int64_t i = 0; i < s_count; ++i)
        pcs.insert(pcs.end(), s_records[i].pcs, s_records[i].pcs + s_records[i].depth);
    // Stacks share many callers, so each distinct address is resolved once.
    std::sort(pcs.begin(), pcs.end());
    pcs.erase(std::unique(pcs.begin(), pcs.end()), pcs.end());
    const std::unordered_map<void*, Frame> frames = Symbolise(pcs);

    std::map<std::string, Owner> owners;
    for (int64_t i = 0; i < s_count; ++i)
    {
        const Record& record = s_records[i];
        std::string name;
        int found = 0;
        for (int d = 0; d < record.depth && found < levels; ++d)
        {
            const auto it = frames.find(record.pcs[d]);
            if (it == frames.end() || !IsProjectCode(it->second) || IsPlumbing(it->second))
                continue;
            // Skips a frame whose name already ends the owner's name, as in recursion: with two
            // levels, F called by F called by G gives "F < G".
            if (found > 0 && name.size() >= it->second.function.size() &&
                name.compare(name.size() - it->second.function.size(), std::string::npos, it->second.function) == 0)
                continue;
            // A lambda is named by its file.
            const std::string function = it->second.function == "operator()"
                                             ? "lambda in " + it->second.file.substr(it->second.file.rfind('/') + 1)
                                             : it->second.function;
            name += (found == 0 ? "" : " < ") + function;
            ++found;
        }
        if (name.empty())
            name = "(outside the project)";
        Owner& owner = owners[name];
        owner.name = name;
        ++owner.allocations;
        // Released blocks count here too; only the resident sum leaves them out.
        owner.bytes += static_cast<int64_t>(record.size);
        owner.resident += ResidentBytes(record);
    }
    std::vector<Owner> list;
    for (auto& [name, owner] : owners)
        list.push_back(owner);
    // The map delivered the owners by name; owners with equal bytes come in no fixed order.
    std::sort(list.begin(), list.end(), [](const Owner& a, const Owner& b) { return a.bytes > b.bytes; });
    t_recording = recording;
    return list;
}
