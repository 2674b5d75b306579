/*
 * Holds the run-time library's seed and its linear congruential draw.
 */
#include "compat/System.h"

uint32_t RandSeed = 0;

uint32_t Random(uint32_t range)
{
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(RandSeed) * range) >> 32);
}
