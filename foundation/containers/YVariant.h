#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YMemoryBlock;
class YStream;

/// The eight kinds of value a `YVariant` holds. The numbers are stored as the type member and
/// written by the binary document form, so they never change.
enum class YVariantType : int32_t
{
    Int64 = 0,  ///< signed 64-bit integer
    Int32 = 1,  ///< signed 32-bit integer
    Int16 = 2,  ///< signed 16-bit integer
    Int8 = 3,   ///< signed 8-bit integer
    Float = 4,  ///< 32-bit IEEE float
    Double = 5, ///< 64-bit IEEE double
    String = 6, ///< text
    Buffer = 7, ///< byte block, plain or holding a zlib stream
};

/// The framework's tagged value: every value of a document node and of its attributes.
///
/// Numbers keep their own width, texts are framework text (a borrowed 8-bit literal stays
/// borrowed), and binary data is a byte block taken from the block pool that may hold a zlib
/// stream. A new or cleared variant is the empty text. Conversions between the types never throw.
/// Not synchronised: one thread uses a variant at a time; blocks may be taken and returned on any
/// thread.
///
/// The byte-block operations that read or write streams (`SetBuffer`, `GetBuffer`) are defined with
/// the streams in the runtime layer, so only code that links the runtime calls them.
class YVariant
{
public:
    /// The empty text.
    YVariant() noexcept = default;
    /// Numbers in their own width.
    YVariant(int64_t value) noexcept : m_type(YVariantType::Int64) { m_value.i64 = value; }
    YVariant(int32_t value) noexcept : m_type(YVariantType::Int32) { m_value.i32 = value; }
    YVariant(int16_t value) noexcept : m_type(YVariantType::Int16) { m_value.i16 = value; }
    YVariant(int8_t value) noexcept : m_type(YVariantType::Int8) { m_value.i8 = value; }
    YVariant(float value) noexcept : m_type(YVariantType::Float) { m_value.f = value; }
    YVariant(double value) noexcept : m_type(YVariantType::Double) { m_value.d = value; }
    /// A text of any form, copied by the copy rule (a literal keeps its pointer).
    template <int32_t M> YVariant(const YBasicString<M>& text) : m_text(text) {}
    /// Copies type, value and text; a byte block is copied into a new pooled block.
    YVariant(const YVariant& other);
    /// Takes over the value, text and block of other, which becomes the empty text.
    YVariant(YVariant&& other) noexcept;
    /// Returns the block to the pool and releases the text.
    ~YVariant();

    /// Becomes the empty text, then copies type, value and text or block of other.
    YVariant& operator=(const YVariant& other);
    /// Takes over the value, text and block of other, which becomes the empty text.
    YVariant& operator=(YVariant&& other) noexcept;

    /// Type 6 with an empty text; a block is returned to the pool.
    void SetEmptyString() noexcept;

    /// The stored type.
    YVariantType GetType() const noexcept { return m_type; }
    /// The text of a `String` variant (empty for the other types).
    const YShortString& GetText() const noexcept { return m_text; }
    /// The block of a `Buffer` variant, else nullptr.
    const YMemoryBlock* GetBlock() const noexcept { return m_block; }
    /// True for a `Buffer` whose block holds a zlib stream.
    bool IsCompressed() const noexcept { return m_type == YVariantType::Buffer && m_value.compressed != 0; }

    /// Truth value: numbers other than 0 (floating values from 1e-10 in magnitude); a text by its
    /// leading integer read in 8 bits ("256" is false); a buffer is false.
    bool GetBool() const noexcept;
    /// The value in 16 bits: integers cut to their low 16 bits, floating values rounded (ties to
    /// even) to 32 bits first, texts by their leading integer.
    int16_t GetShort() const noexcept;
    /// The value in 32 bits: floating values rounded with ties to even, out of range (or NaN)
    /// giving -2147483648; texts by their leading integer ("12abc" is 12, "+5" is 0).
    int32_t GetInt() const noexcept;
    /// The value in 64 bits: floating values rounded with ties to even, out of range (or NaN)
    /// giving the smallest 64-bit value; texts by their leading integer.
    int64_t GetInt64() const noexcept;
    /// The value as a float; texts by `YString::ToDouble`; a buffer is 0.
    float GetFloat() const noexcept;
    /// The value as a double; texts by `YString::ToDouble`; a buffer is 0.
    double GetDouble() const noexcept;
    /// The value as text: integers in decimal, a float with six decimals ("0.500000"), a double with
    /// twelve significant digits ("0.1", "1e-05"), a buffer as "$" and the Base64 of its stored
    /// bytes (the zlib stream when compressed).
    YString GetString() const;
    /// Assigns GetString() to target.
    void ToString(YString& target) const { target = GetString(); }

    /// True for a `String` of length 0 and a `Buffer` whose block is empty; false for numbers.
    bool IsEmpty() const noexcept;

    /// Orders this value before (negative), equal to (0) or after (positive) other. Same types
    /// compare by value (floating values equal within 1e-10, texts ignoring accents but not case,
    /// buffers by size then bytes); a text or buffer against another type compares the two texts;
    /// other mixed numbers compare as doubles within 1e-10.
    int32_t Compare(const YVariant& other) const;

    /// Makes this a `Buffer` holding a copy of size bytes, deflated at level 9 when compress is set;
    /// a size below 1 leaves the empty text.
    void SetBuffer(const void* data, int64_t size, bool compress);
    /// Makes this a `Buffer` holding a copy of size bytes exactly as given (also none), with the
    /// compressed flag saying whether they already are a zlib stream; nothing is deflated.
    void SetStoredBuffer(const void* data, int64_t size, bool compressed);
    /// Writes the bytes of this value into target and returns their number: a buffer's stored bytes
    /// (inflated when compressed), a text decoded as a buffer text (see `DecodeBufferText`; with
    /// tryInflate the decoded bytes are inflated when they form a zlib stream), at most maximum bytes.
    /// Throws `YException` "Not a buffer variant." (code 0) for the numeric types.
    int64_t GetBuffer(YStream& target, bool tryInflate, bool dollar, int64_t maximum) const;

private:
    /// A block from the block pool owning size uninitialised bytes.
    static YMemoryBlock* TakeBlock(int64_t size);
    /// Frees the block's bytes and returns it to the pool; nullptr does nothing.
    static void ReturnBlock(YMemoryBlock* block) noexcept;
    /// Becomes the empty text, then a `Buffer` owning block (taken from TakeBlock()).
    void AdoptBlock(YMemoryBlock* block, bool compressed) noexcept;
    /// The block's bytes and size (nullptr and 0 without a block).
    const uint8_t* BlockBytes() const noexcept;
    int64_t BlockSize() const noexcept;

    YVariantType m_type = YVariantType::String;
    union
    {
        int64_t i64;
        int32_t i32;
        int16_t i16;
        int8_t i8;
        float f;
        double d;
        uint8_t compressed; ///< `Buffer`: 1 when the block holds a zlib stream
    } m_value{0};
    YShortString m_text;
    YMemoryBlock* m_block = nullptr;
};

/// Assigns the text of value to target.
inline void VariantToString(YString& target, const YVariant& value)
{
    value.ToString(target);
}
