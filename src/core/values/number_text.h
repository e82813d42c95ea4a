// Number display: the shortest digits that read back to the same double,
// always written positionally ("1000000000000000000000", "0.0000001", "-0",
// "NaN", "inf", "-inf").
#pragma once

#include <string>

namespace quilm {

std::string format_number(double d);
void append_number(std::string& out, double d);

}  // namespace quilm
