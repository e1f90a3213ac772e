#pragma once
#include <cstdint>
// Returns after that many BIOS clock ticks.
void wait_ticks(uint32_t ticks);
