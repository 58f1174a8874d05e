#include "core/ReplacingFile.h"

#include <fcntl.h>

#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace fyr_gd
{

namespace
{
/// How many names are tried before creation gives up: each try collides only with another writer's file
/// or with something planted under that very name.
constexpr int NAME_ATTEMPTS = 16;

/// Creates path exclusively for writing; -1 when it exists (as anything, a link included) or cannot be made.
int createExclusively(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
#else
    // O_EXCL with O_CREAT never follows a link at path; O_NOFOLLOW says so twice.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

std::FILE* openStream(int descriptor)
{
#ifdef _WIN32
    return _fdopen(descriptor, "wb");
#else
    return fdopen(descriptor, "wb");
#endif
}

void closeDescriptor(int descriptor)
{
#ifdef _WIN32
    _close(descriptor);
#else
    ::close(descriptor);
#endif
}
} // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : m_target(std::move(target))
{
    std::random_device entropy;
    std::mt19937_64 names((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    for (int attempt = 0; attempt < NAME_ATTEMPTS && m_file == nullptr; ++attempt)
    {
        std::filesystem::path temporary = m_target;
        temporary += "." + std::to_string(names() % 1000000000000ull) + ".tmp";
        const int descriptor = createExclusively(temporary);
        if (descriptor < 0)
            continue;
        m_file = openStream(descriptor);
        if (m_file == nullptr)
        {
            closeDescriptor(descriptor);
            std::error_code error;
            std::filesystem::remove(temporary, error);
            return;
        }
        m_temporary = std::move(temporary);
    }
}

ReplacingFile::~ReplacingFile()
{
    if (m_file == nullptr)
        return;
    std::fclose(m_file);
    std::error_code error;
    std::filesystem::remove(m_temporary, error);
}

void ReplacingFile::write(std::string_view text)
{
    if (m_file != nullptr && !text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        m_failed = true;
}

bool ReplacingFile::commit()
{
    if (m_file == nullptr)
        return false;
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    std::error_code error;
    if (!m_failed && flushed && closed)
    {
        std::filesystem::rename(m_temporary, m_target, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(m_temporary, error);
    return false;
}

} // namespace fyr_gd
