#include "core/FileHash.h"

#include <fstream>

namespace fyr_gd
{

namespace
{
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ull;

std::uint64_t addBytes(std::uint64_t hash, const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= FNV_PRIME;
    }
    return hash;
}
} // namespace

std::uint64_t fnv1a64(const std::string& bytes, std::uint64_t hash)
{
    return addBytes(hash, bytes.data(), bytes.size());
}

std::optional<std::uint64_t> fnv1a64OfFile(const std::filesystem::path& file, std::uint64_t hash)
{
    // A folder opens as a file on some systems and then reads as empty.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read in pieces: a map may be large, and the hash needs no more than one piece at a time.
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0)
        hash = addBytes(hash, piece, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return hash;
}

} // namespace fyr_gd
