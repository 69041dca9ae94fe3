#pragma once

#include "foundation/core/YException.h"
#include "runtime/streams/YStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

/// Runs body and checks that it throws a `YException` with exactly this message and code.
template <typename Body> void ExpectYException(Body&& body, const char* message, int32_t code)
{
    try
    {
        body();
        ADD_FAILURE() << "expected YException \"" << message << "\"";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), message);
        EXPECT_EQ(e.Code(), code);
        EXPECT_TRUE(e.Context().IsEmpty());
    }
}

/// A stream that offers only `Read`, over a byte string, so that the defaults of the base are used.
class ReadOnlyTestStream : public YStream
{
public:
    explicit ReadOnlyTestStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t maximum) override
    {
        ++m_reads;
        const int64_t count = std::min<int64_t>(maximum, static_cast<int64_t>(m_bytes.size()) - m_at);
        if (count <= 0)
            return 0;
        std::copy_n(m_bytes.data() + m_at, count, static_cast<char*>(buffer));
        m_at += count;
        return count;
    }

    int64_t Consumed() const { return m_at; }
    int Reads() const { return m_reads; }

private:
    std::string m_bytes;
    int64_t m_at = 0;
    int m_reads = 0;
};

/// A stream that offers only `Write`, recording the bytes and the size of every call.
class WriteOnlyTestStream : public YStream
{
public:
    void Write(const void* data, int64_t count) override
    {
        m_calls.push_back(count);
        m_bytes.append(static_cast<const char*>(data), static_cast<size_t>(count));
    }

    const std::string& Bytes() const { return m_bytes; }
    const std::vector<int64_t>& Calls() const { return m_calls; }

private:
    std::string m_bytes;
    std::vector<int64_t> m_calls;
};

/// Bytes that compress poorly: a fixed pseudo-random sequence.
inline std::string NoiseBytes(size_t count, uint32_t seed = 12345)
{
    std::string bytes(count, '\0');
    for (auto& b : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}
