/*
 * Stores, converts and orders tagged values: m_type decides whether a reader looks at m_value, at
 * m_text or at the byte block behind m_block. A block comes from one process-wide pool through
 * TakeBlock, belongs to a single variant and goes back through ReturnBlock; copying duplicates its
 * bytes, while moving passes the pointer on. The numeric getters switch on the type and share the
 * rounding and text-parsing helpers above them. Compare works on the stored values when the types
 * match and otherwise falls back on GetString or GetDouble.
 */
#include "foundation/containers/YVariant.h"

#include "foundation/containers/YBase64.h"
#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YMemoryBlockPool.h"
#include "foundation/text/YTextCompare.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{

// Magnitude below which a floating value counts as zero in GetBool, and largest difference Compare
// still treats as equal.
constexpr double kTolerance = 1e-10;

// The leading integer of a text: an optional '-', then decimal digits accumulated in the width of
// U with wrap-around; anything else ends it. "12abc" gives 12, "+5" and "x1" give 0.
template <typename U> U TextToInteger(YStringRef text) noexcept
{
    const int32_t length = text.Length();
    int32_t i = 0;
    bool negative = false;
    if (length > 0 && text[0] == u'-')
    {
        negative = true;
        i = 1;
    }
    U value = 0;
    for (; i < length; ++i)
    {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            break;
        // Unsigned arithmetic makes overflow well defined. With an 8-bit U, "256" runs through 2
        // and 25, then 256 wraps to 0.
        value = static_cast<U>(value * 10u + static_cast<U>(c - u'0'));
    }
    // Negation wraps as well: "-12" in 32 bits gives 4294967284, which the callers' cast to a
    // signed type turns into -12. A lone "-" gives 0.
    return negative ? static_cast<U>(0u - value) : value;
}

// Nearest integer with ties to the even neighbour, independent of the floating-point unit's mode.
double RoundHalfEven(double x) noexcept
{
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff > 0.5)
        return lower + 1.0;
    if (diff < 0.5)
        return lower;
    // Exact ties land here: 2.5 has the even floor 2 and stays 2, 3.5 goes up to 4, and -2.5 has
    // the odd floor -3 and goes up to -2. NaN and the infinities also get here, because their diff
    // is NaN, and come out unchanged for the callers' range checks.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int32_t RoundToInt32(double x) noexcept
{
    const double r = RoundHalfEven(x);
    // The range is tested after rounding, so 2147483647.5, which rounds to 2147483648, is
    // rejected. The negated form also catches NaN, for which both comparisons are false; casting
    // such values would be undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int64_t RoundToInt64(double x) noexcept
{
    const double r = RoundHalfEven(x);
    // 2^63 is the first double above the range; -2^63 itself is representable.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

// Turns a difference into -1, 0 or 1. A difference of exactly 1e-10 still gives 0, and so does
// NaN, which is what subtracting two equal infinities yields.
int32_t CompareWithTolerance(double d) noexcept
{
    if (d < -kTolerance)
        return -1;
    if (d > kTolerance)
        return 1;
    return 0;
}

// Whole texts compared ignoring accents (case counts), each side read in its own storage form.
int32_t CompareTextsNoAccent(YStringRef a, YStringRef b) noexcept
{
    if (a.IsNarrow())
        return b.IsNarrow() ? CompareNoAccentAA(a.Bytes(), b.Bytes(), kWholeText)
                            : CompareNoAccentAW(a.Bytes(), b.Units(), kWholeText);
    return b.IsNarrow() ? CompareNoAccentWA(a.Units(), b.Bytes(), kWholeText)
                        : CompareNoAccentWW(a.Units(), b.Units(), kWholeText);
}

// The pool of block objects of variants; it lives until the process ends (never destroyed), so a
// variant held by a static object can still return its block while the process shuts down.
YMemoryBlockPool& BlockPool()
{
    // Initialisation of a local static is thread-safe, so the first variants on several threads
    // still share one pool.
    static YMemoryBlockPool* const pool = new YMemoryBlockPool();
    return *pool;
}

} // namespace

// The pool hands out raw storage only, so the block object is constructed in place and then sized.
// The caller owns the result until it is stored in m_block or passed to ReturnBlock.
YMemoryBlock* YVariant::TakeBlock(int64_t size)
{
    void* storage = BlockPool().Allocate();
    YMemoryBlock* block = new (storage) YMemoryBlock();
    try
    {
        block->Resize(size);
    }
    catch (...)
    {
        // Resize failed: the object goes back to the pool before the exception continues,
        // otherwise its slot would be lost.
        ReturnBlock(block);
        throw;
    }
    return block;
}

void YVariant::ReturnBlock(YMemoryBlock* block) noexcept
{
    if (block == nullptr)
        return;
    // Placement new needs this explicit destructor call, and it must precede Free, after which the
    // storage may be handed out again.
    block->~YMemoryBlock();
    BlockPool().Free(block);
}

void YVariant::SetStoredBuffer(const void* data, int64_t size, bool compressed)
{
    // The new block is filled before AdoptBlock releases the old one, so data may point into this
    // variant's own block, and a failed allocation leaves the variant unchanged. A negative size
    // is treated as 0 and still produces a Buffer, with an empty block.
    YMemoryBlock* block = TakeBlock(size < 0 ? 0 : size);
    if (size > 0)
        std::memcpy(block->Data(), data, static_cast<size_t>(size));
    AdoptBlock(block, compressed);
}

void YVariant::AdoptBlock(YMemoryBlock* block, bool compressed) noexcept
{
    // Returns any block held so far, so the block passed in must not be the one this variant
    // already owns.
    SetEmptyString();
    m_type = YVariantType::Buffer;
    // The flag covers just one byte of the union; clearing all eight first keeps the rest defined
    // when m_value is copied whole.
    m_value.i64 = 0;
    m_value.compressed = compressed ? 1 : 0;
    m_block = block;
}

const uint8_t* YVariant::BlockBytes() const noexcept
{
    return m_block != nullptr ? static_cast<const uint8_t*>(m_block->Data()) : nullptr;
}

int64_t YVariant::BlockSize() const noexcept
{
    return m_block != nullptr ? m_block->Size() : 0;
}

YVariant::YVariant(const YVariant& other) : m_type(other.m_type), m_value(other.m_value), m_text(other.m_text)
{
    if (other.m_block != nullptr)
    {
        const int64_t size = other.BlockSize();
        // Each variant returns its own block on destruction, so sharing the pointer would free it
        // twice.
        m_block = TakeBlock(size);
        if (size > 0)
            std::memcpy(m_block->Data(), other.BlockBytes(), static_cast<size_t>(size));
    }
}

YVariant::YVariant(YVariant&& other) noexcept
    : m_type(other.m_type), m_value(other.m_value), m_text(std::move(other.m_text)), m_block(other.m_block)
{
    // Ownership has moved: without this reset both destructors would return the same block.
    other.m_block = nullptr;
    other.m_type = YVariantType::String;
    other.m_value.i64 = 0;
}

YVariant::~YVariant()
{
    ReturnBlock(m_block);
}

YVariant& YVariant::operator=(const YVariant& other)
{
    // Without this test SetEmptyString would wipe the source before it is copied.
    if (this == &other)
        return *this;
    SetEmptyString();
    if (other.m_block != nullptr)
    {
        const int64_t size = other.BlockSize();
        YMemoryBlock* block = TakeBlock(size);
        if (size > 0)
            std::memcpy(block->Data(), other.BlockBytes(), static_cast<size_t>(size));
        m_block = block;
    }
    else if (other.m_type == YVariantType::String)
        m_text = other.m_text;
    // Type and value are set last: if TakeBlock throws, this variant remains a valid empty text
    // rather than a Buffer without a block.
    m_type = other.m_type;
    m_value = other.m_value;
    return *this;
}

YVariant& YVariant::operator=(YVariant&& other) noexcept
{
    if (this == &other)
        return *this;
    // The pointer is overwritten below, so the old block has to go back now. The self-assignment
    // test above keeps this from releasing the block about to be taken over.
    ReturnBlock(m_block);
    m_type = other.m_type;
    m_value = other.m_value;
    m_text = std::move(other.m_text);
    m_block = other.m_block;
    other.m_block = nullptr;
    other.m_type = YVariantType::String;
    other.m_value.i64 = 0;
    return *this;
}

void YVariant::SetEmptyString() noexcept
{
    ReturnBlock(m_block);
    m_block = nullptr;
    m_type = YVariantType::String;
    m_value.i64 = 0;
    m_text.Clear();
}

bool YVariant::GetBool() const noexcept
{
    switch (m_type)
    {
    case YVariantType::Int64: return m_value.i64 != 0;
    case YVariantType::Int32: return m_value.i32 != 0;
    case YVariantType::Int16: return m_value.i16 != 0;
    case YVariantType::Int8: return m_value.i8 != 0;
    case YVariantType::Float: return std::fabs(static_cast<double>(m_value.f)) >= kTolerance;
    case YVariantType::Double: return std::fabs(m_value.d) >= kTolerance;
    case YVariantType::String: return TextToInteger<uint8_t>(m_text.Ref()) != 0;
    default: return false;
    }
}

int16_t YVariant::GetShort() const noexcept
{
    switch (m_type)
    {
    case YVariantType::Int64: return static_cast<int16_t>(m_value.i64);
    case YVariantType::Int32: return static_cast<int16_t>(m_value.i32);
    case YVariantType::Int16: return m_value.i16;
    case YVariantType::Int8: return m_value.i8;
    // The cut to 16 bits follows the 32-bit rounding: 40000.0 becomes -25536, and 3e9, out of
    // range, becomes -2147483648, whose low 16 bits are 0.
    case YVariantType::Float: return static_cast<int16_t>(RoundToInt32(static_cast<double>(m_value.f)));
    case YVariantType::Double: return static_cast<int16_t>(RoundToInt32(m_value.d));
    case YVariantType::String: return static_cast<int16_t>(TextToInteger<uint32_t>(m_text.Ref()));
    default: return 0;
    }
}

int32_t YVariant::GetInt() const noexcept
{
    switch (m_type)
    {
    case YVariantType::Int64: return static_cast<int32_t>(m_value.i64);
    case YVariantType::Int32: return m_value.i32;
    case YVariantType::Int16: return m_value.i16;
    case YVariantType::Int8: return m_value.i8;
    case YVariantType::Float: return RoundToInt32(static_cast<double>(m_value.f));
    case YVariantType::Double: return RoundToInt32(m_value.d);
    case YVariantType::String: return static_cast<int32_t>(TextToInteger<uint32_t>(m_text.Ref()));
    default: return 0;
    }
}

int64_t YVariant::GetInt64() const noexcept
{
    switch (m_type)
    {
    case YVariantType::Int64: return m_value.i64;
    case YVariantType::Int32: return m_value.i32;
    case YVariantType::Int16: return m_value.i16;
    case YVariantType::Int8: return m_value.i8;
    case YVariantType::Float: return RoundToInt64(static_cast<double>(m_value.f));
    case YVariantType::Double: return RoundToInt64(m_value.d);
    case YVariantType::String: return static_cast<int64_t>(TextToInteger<uint64_t>(m_text.Ref()));
    default: return 0;
    }
}

float YVariant::GetFloat() const noexcept
{
    switch (m_type)
    {
    case YVariantType::Float: return m_value.f;
    case YVariantType::Double: return static_cast<float>(m_value.d);
    case YVariantType::String: return static_cast<float>(m_text.ToDouble());
    case YVariantType::Buffer: return 0.0f;
    // Just the four integer types get here, and GetInt64 widens them without loss before the
    // conversion.
    default: return static_cast<float>(GetInt64());
    }
}

double YVariant::GetDouble() const noexcept
{
    switch (m_type)
    {
    case YVariantType::Float: return m_value.f;
    case YVariantType::Double: return m_value.d;
    case YVariantType::String: return m_text.ToDouble();
    case YVariantType::Buffer: return 0.0;
    default: return static_cast<double>(GetInt64());
    }
}

YString YVariant::GetString() const
{
    YString text;
    switch (m_type)
    {
    case YVariantType::Int64:
    case YVariantType::Int32:
    case YVariantType::Int16:
    // All integer widths are formatted through their 64-bit value, which keeps the sign.
    case YVariantType::Int8: text.FromInteger(GetInt64(), 10, 0, u' '); break;
    case YVariantType::Float: text.FromDouble(static_cast<double>(m_value.f), 6); break;
    case YVariantType::Double: text.FromDouble(m_value.d, 12); break;
    case YVariantType::String: text = m_text; break;
    case YVariantType::Buffer:
        // The block is contiguous, so encoding it in place gives the same continuous text as reading
        // it through a memory stream in 192-byte pieces.
        text = YString::FromLiteral("$");
        Base64AppendBytes(BlockBytes(), BlockSize(), text);
        break;
    }
    return text;
}

bool YVariant::IsEmpty() const noexcept
{
    if (m_type == YVariantType::String)
        return m_text.IsEmpty();
    if (m_type == YVariantType::Buffer)
        return BlockSize() == 0;
    return false;
}

int32_t YVariant::Compare(const YVariant& other) const
{
    if (m_type == other.m_type)
    {
        switch (m_type)
        {
        // Two comparisons instead of a subtraction, which could overflow at this width. The 16-bit
        // and 8-bit cases below can subtract, because their operands are promoted to int; callers
        // may rely on the sign only.
        case YVariantType::Int64: return (m_value.i64 > other.m_value.i64) - (m_value.i64 < other.m_value.i64);
        case YVariantType::Int32: return (m_value.i32 > other.m_value.i32) - (m_value.i32 < other.m_value.i32);
        case YVariantType::Int16: return m_value.i16 - other.m_value.i16;
        case YVariantType::Int8: return m_value.i8 - other.m_value.i8;
        case YVariantType::Float: return CompareWithTolerance(static_cast<double>(m_value.f - other.m_value.f));
        case YVariantType::Double: return CompareWithTolerance(m_value.d - other.m_value.d);
        case YVariantType::String: return CompareTextsNoAccent(m_text.Ref(), other.m_text.Ref());
        case YVariantType::Buffer:
        {
            const int64_t a = BlockSize();
            const int64_t b = other.BlockSize();
            // Size decides first, so a shorter buffer sorts before a longer one whatever its
            // bytes. The compressed flag takes no part: stored bytes are compared as they are.
            if (a != b)
                return a < b ? -1 : 1;
            // Empty blocks are settled without memcmp, which must not be given a null pointer even
            // for 0 bytes.
            return a == 0 ? 0 : std::memcmp(BlockBytes(), other.BlockBytes(), static_cast<size_t>(a));
        }
        default: return 0;
        }
    }
    const auto isText = [](YVariantType t) { return t == YVariantType::String || t == YVariantType::Buffer; };
    if (isText(m_type) || isText(other.m_type))
    {
        // The comparison is on formatted text, not on numeric value: a Double 0.5 reads "0.5" and
        // equals that text, while a Float 0.5 reads "0.500000" and does not.
        const YString a = GetString();
        const YString b = other.GetString();
        return CompareTextsNoAccent(a.Ref(), b.Ref());
    }
    return CompareWithTolerance(GetDouble() - other.GetDouble());
}
