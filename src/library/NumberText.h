// A number a library holds in a numeric column, as the text callers read:
// the same in both readers, so that a song number stored as a number reads
// as the digits a person typed ("1000000"), never in exponent form.
#pragma once

#include <string>

// A whole value as its digits ("1000000", "-42", "100000000000000000000");
// any other as the shortest decimal that reads back to the same double, with
// "." as separator and never an exponent ("3.25", "-0.1", "0.0000001").
// Infinities and NaN as "inf", "-inf" and "nan".
std::string NumberText(double value);

// A whole value as its digits; any other with exactly `decimals` decimals,
// rounded ("1234.50" for two): the form of a currency value.
std::string NumberText(double value, int decimals);
