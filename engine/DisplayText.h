// What the result box shows for an evaluated expression: one rule for the window and
// numora-eval alike.
#pragma once

#include <string>

class CCalcEngine;

// After Evaluate returned value: the status text after a fault; else the result text for an
// expression without variables and the value text for one with variables.
std::string DisplayText(const CCalcEngine& engine, double value);
