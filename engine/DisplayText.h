// What the result box shows for an evaluated expression: one rule for the window and
// numora-eval alike.
#pragma once

#include <cstdint>
#include <string>

class CCalcEngine;

// After Evaluate returned value: the status text after a fault; else the result text for an
// expression without variables and the value text for one with variables, both with the
// precision the evaluation had.
std::string DisplayText(const CCalcEngine& engine, double value, std::int32_t precision);
