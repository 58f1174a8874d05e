/*
 * Checks that after joinErrorStreams, text written to sf::err and to std::cerr reaches the
 * captured std::cerr in the order written, even when a cerr line arrives while an sf::err message
 * is unfinished.
 */
#include "core/ErrorOutput.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <iostream>

TEST(ErrorOutput, TheEnginesMessagesAndTheGamesReachTheErrorOutputInTheOrderWritten)
{
    std::streambuf* const engineBuffer = sf::err().rdbuf();
    {
        quagmoor_test::StreamCapture errorOutput(std::cerr);
        fyr_gd::joinErrorStreams();
        // A message still half-written on one stream when a line comes on the other.
        sf::err() << "Could not load texture \"floor.png\"";
        std::cerr << "\nError loading \"moor.tmj\"\n";
        sf::err() << "the file is empty\n";
        EXPECT_EQ(errorOutput.text(),
                  "Could not load texture \"floor.png\"\nError loading \"moor.tmj\"\nthe file is empty\n");
    }
    // Puts back the engine stream's own buffer, which joinErrorStreams may replace, once the
    // capture has ended.
    sf::err().rdbuf(engineBuffer);
}
