// Numbers written as the page's own JSON writes them: the shortest decimal that
// reads back as the same double, in JavaScript's layout ("2", "0.1", "1e+21",
// "1.5e-7"); -0 as "0" and a value that is not finite as null.
#pragma once

#include <string>

std::string json_number(double value);
// The same, added to the end of `out`.
void append_json_number(std::string& out, double value);
