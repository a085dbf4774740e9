// Which skin the start-up chose (ChooseSkin in CalcApp.cpp sets it); the layouts' window sizes
// depend on it.
#pragma once

#include <cstdint>

// 0 to 4 for a recognised choice, 9 for an unrecognised one, 0 without a skin choice file.
inline std::int32_t SkinIndex = 0;
