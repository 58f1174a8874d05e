/*
 * Redirects sf::err() to write into std::cerr's stream buffer.
 */
#include "core/ErrorOutput.h"

#include <SFML/System/Err.hpp>

#include <iostream>

namespace fyr_gd
{

void joinErrorStreams()
{
    sf::err().rdbuf(std::cerr.rdbuf());
}

} // namespace fyr_gd
