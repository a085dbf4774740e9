// The expressions the benchmarks time: the typed ones with their muparser spelling, and
// generated ones of a chosen size.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

struct KeystrokeCase {
    std::string label;
    std::string numora;
    // The same expression in muparser's syntax: Numora's ^ groups from the left, muparser's from
    // the right, so 2^3^2 becomes (2^3)^2; Numora's log is base 10 and takes its argument without
    // brackets, so log100 becomes log10(100). The rest reads alike in both.
    std::string muparser;
    // Values of x and y, the only variables these expressions use.
    std::vector<double> values;
};

const std::vector<KeystrokeCase>& KeystrokeCases();

// The expressions the engine is held against its floor and its peers with: the texts in both
// spellings, as above, and the names of their variables with one value each.
struct FloorCase {
    std::string label;
    std::string numora;
    std::string peer;
    std::vector<std::string> names;
    std::vector<double> values;
};

const std::vector<FloorCase>& FloorCases();

// "1" followed by `operators` operators of + * - / in a repeating pattern whose running value
// stays between -23 and 25, so that value texts keep the same length at every size.
std::string OperatorChain(std::size_t operators);

// "1234567890123.4567" followed by `operators` operators of + * - / whose running value stays
// near 1.2e12: past 2^53 / 10^d at 5, 10 and 15 decimals, where every rounded step needs more
// than a 53-bit integer.
std::string LargeValueChain(std::size_t operators);

// "1+2*3-4/5+6*7-8/9+1*2-…": the digits 1 to 9 in turn between + * - / in turn. Its running value
// rises by about 6.5 an operator, so that a chain of 10^6 operators spends most of its steps past
// 2^53 / 10^10 (900,719.9) and one of 10^4 none: what the large values cost shows in the cost per
// operator of the longer chain.
std::string RisingChain(std::size_t operators);

// An operator chain cut to exactly `length` bytes, ending with a digit.
std::string ChainOfLength(std::size_t length);

// (1-(1-(...(1-1)...))): `depth` nested brackets, one operator at each level.
std::string NestedBrackets(std::size_t depth);

// V1-V2+V3-V4...: `count` distinct variables; with every value 1 the result stays 0 or 1.
std::string DistinctVariables(std::size_t count);
