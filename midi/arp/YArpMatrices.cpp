#include "midi/arp/YArpMatrices.h"

#include "runtime/xml/YStoreContext.h"

#include <cstring>

namespace
{

/// A matrix whose default sets one row in every column.
void SetRow(uint8_t* cells, int32_t rows, int32_t row) noexcept
{
    std::memset(cells, 0, static_cast<std::size_t>(rows * YArpMatrices::kColumns));
    std::memset(cells + row * YArpMatrices::kColumns, 1, YArpMatrices::kColumns);
}

bool IsRowDefault(const uint8_t* cells, int32_t rows, int32_t row) noexcept
{
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < YArpMatrices::kColumns; ++c)
            if ((cells[r * YArpMatrices::kColumns + c] != 0) != (r == row))
                return false;
    return true;
}

/// Saves or loads one matrix as the binary value of the child name. partial: a shorter value is
/// taken with clear cells after it.
void StoreMatrix(const YStoreContext& context, const char* name, uint8_t* cells, int32_t rows, int32_t defaultRow,
                 bool partial)
{
    YXMLNode& node = *context.m_node;
    const int32_t size = rows * YArpMatrices::kColumns;
    if (context.IsSaving())
    {
        if (!IsRowDefault(cells, rows, defaultRow))
            node.GetOrAddSubItem(YString(name))->SetValueData(cells, size, false);
        return;
    }
    YXMLNode* const child = node.FindSubItem(YString::FromLiteral(name).Ref());
    if (child == nullptr)
    {
        SetRow(cells, rows, defaultRow);
        return;
    }
    uint8_t loaded[YArpMatrices::kNoteRows * YArpMatrices::kColumns];
    // Mode 2 clears what the value does not supply; the count says how much it did.
    const int64_t got = child->GetValueData(loaded, size, false, 2);
    if (got <= 0 || (!partial && got < size))
    {
        SetRow(cells, rows, defaultRow);
        return;
    }
    std::memcpy(cells, loaded, static_cast<std::size_t>(size));
}

} // namespace

void YArpMatrices::SetDefaults() noexcept
{
    SetRow(matrix, kNoteRows, kUpRow);
    SetRow(octaveMatrix, kOctaveRows, kOctaveZeroRow);
    SetRow(velocityMatrix, kLevelRows, 0);
    SetRow(lengthMatrix, kLevelRows, 0);
    SetRow(probabilityMatrix, kLevelRows, 0);
}

bool YArpMatrices::IsDefaultMatrix(const uint8_t* cells) noexcept
{
    return IsRowDefault(cells, kNoteRows, kUpRow);
}

bool YArpMatrices::IsDefaultOctaveMatrix(const uint8_t* cells) noexcept
{
    return IsRowDefault(cells, kOctaveRows, kOctaveZeroRow);
}

bool YArpMatrices::IsDefaultLevelMatrix(const uint8_t* cells) noexcept
{
    return IsRowDefault(cells, kLevelRows, 0);
}

void YArpMatrices::Store(const YStoreContext& context)
{
    StoreMatrix(context, "Matrix", matrix, kNoteRows, kUpRow, true);
    if (context.IsSaving())
    {
        // A column without any octave would play nothing; the saved one plays octave 0. The save
        // runs while blocks read the matrices, so it changes a copy.
        uint8_t saved[kOctaveRows * kColumns];
        std::memcpy(saved, octaveMatrix, sizeof saved);
        for (int32_t c = 0; c < kColumns; ++c)
        {
            bool any = false;
            for (int32_t r = 0; r < kOctaveRows; ++r)
                any = any || saved[r * kColumns + c] != 0;
            if (!any)
                saved[kOctaveZeroRow * kColumns + c] = 1;
        }
        StoreMatrix(context, "OctaveMatrix", saved, kOctaveRows, kOctaveZeroRow, false);
    }
    else
    {
        StoreMatrix(context, "OctaveMatrix", octaveMatrix, kOctaveRows, kOctaveZeroRow, false);
    }
    StoreMatrix(context, "VelocityMatrix", velocityMatrix, kLevelRows, 0, false);
    StoreMatrix(context, "LengthMatrix", lengthMatrix, kLevelRows, 0, false);
    StoreMatrix(context, "ProbabilityMatrix", probabilityMatrix, kLevelRows, 0, false);
}
