#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace quagmoor_test
{

/// Captures what is written to a stream (sf::err(), std::cerr) while it lives, and restores the stream after.
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream& stream) : m_stream(stream), m_old(stream.rdbuf(m_buffer.rdbuf())) {}
    ~StreamCapture() { m_stream.rdbuf(m_old); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string text() const { return m_buffer.str(); }
    void clear() { m_buffer.str({}); }

private:
    std::ostream& m_stream;
    std::ostringstream m_buffer;
    std::streambuf* m_old;
};

} // namespace quagmoor_test
