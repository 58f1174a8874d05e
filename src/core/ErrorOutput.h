#pragma once

namespace fyr_gd
{

/// Sends the engine's messages (sf::err(), buffered by SFML) through the buffer of std::cerr, which writes at
/// once: the two streams then reach the error output in the order they were written, and a long message of
/// one is never cut by a line of the other. The program calls it once at its start.
void joinErrorStreams();

} // namespace fyr_gd
