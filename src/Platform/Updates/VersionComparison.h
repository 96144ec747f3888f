#pragma once

#include <string>

namespace plat::upd {

// Compares two build or version strings the way update feeds mean them: runs
// of digits compare as numbers ("1.10" > "1.9"), runs of letters as text, and a
// version that goes on with more numbers is newer ("1.0.1" > "1.0") while one
// that goes on with letters is a pre-release ("1.0b1" < "1.0").
// Answers -1, 0 or 1 as `a` is older than, the same as, or newer than `b`.
int compareVersions(const std::string& a, const std::string& b);

} // namespace plat::upd
