#pragma once

#include <string>

namespace fyr_gd
{

/// The project's version alone, such as "1.0.0": what --version prints and what a recording is made by.
std::string gameVersion();

} // namespace fyr_gd
