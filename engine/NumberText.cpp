#include "NumberText.h"

std::int32_t PrecisionDigits = 10;

std::string FormatFixed(double, int) { return {}; }
std::string FormatValueText(double) { return {}; }
std::string FormatResultNumber(double) { return {}; }
std::string FormatResultText(double) { return {}; }
double ReadNumber(std::string_view) { return 0.0; }
