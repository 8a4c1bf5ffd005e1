#pragma once

#include <cstdint>

// A window's client rectangle as the hosting rules keep it.
struct RRectangulo
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const RRectangulo &) const = default;
};
