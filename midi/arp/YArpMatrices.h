#pragma once

#include <cstdint>

struct YStoreContext;

/// The five step matrices of one arpeggiator bank. Every matrix has 32 columns, one per step, and
/// one byte per cell stored row by row (row r, column c at r x 32 + c); a cell is set when its
/// byte is not 0.
struct YArpMatrices
{
    static constexpr int32_t kColumns = 32;
    static constexpr int32_t kNoteRows = 25;
    static constexpr int32_t kOctaveRows = 5;
    static constexpr int32_t kLevelRows = 4;
    /// Row of the note matrix that every column starts with: the "up" generator.
    static constexpr int32_t kUpRow = 18;
    /// Row of the octave matrix of octave 0.
    static constexpr int32_t kOctaveZeroRow = 2;

    /// Note sources: the lowest held note raised by 12 - row semitones (rows 0..12), held notes
    /// by position (13..16), random, up, up-alternate, down, down-alternate, up/down, up/down
    /// with repeated ends and chord (17..24).
    uint8_t matrix[kNoteRows * kColumns];
    /// Octave shifts +2, +1, 0, -1, -2.
    uint8_t octaveMatrix[kOctaveRows * kColumns];
    /// Velocity factors 1.0, 0.75, 0.5, 0.25 (first set row wins).
    uint8_t velocityMatrix[kLevelRows * kColumns];
    /// Length factors 1.0, 0.75, 0.5, 0.25 (first set row wins).
    uint8_t lengthMatrix[kLevelRows * kColumns];
    /// Play probabilities 100 %, 80 %, 60 %, 40 % (first set row wins).
    uint8_t probabilityMatrix[kLevelRows * kColumns];

    /// Every matrix at its default: "up" in every column, octave 0, the first level row.
    YArpMatrices() noexcept { SetDefaults(); }
    void SetDefaults() noexcept;

    /// Whether a note matrix, an octave matrix or a level matrix (velocity, length, probability)
    /// equals its default, cells compared as set or clear.
    static bool IsDefaultMatrix(const uint8_t* cells) noexcept;
    static bool IsDefaultOctaveMatrix(const uint8_t* cells) noexcept;
    static bool IsDefaultLevelMatrix(const uint8_t* cells) noexcept;

    /// Saves or loads the matrices as the children "Matrix", "OctaveMatrix", "VelocityMatrix",
    /// "LengthMatrix" and "ProbabilityMatrix" of the context's node, each the matrix's bytes; a
    /// default matrix is not written. Before saving, an octave column with no row set gets octave
    /// 0. A missing child gives the default; a short "Matrix" is filled with clear cells (an empty
    /// one gives the default); the other four take their default unless complete.
    void Store(const YStoreContext& context);
};
