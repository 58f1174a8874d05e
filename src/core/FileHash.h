#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fyr_gd
{

/// Where FNV-1a 64 starts: the hash of no bytes.
constexpr std::uint64_t FNV1A64_START = 0xcbf29ce484222325ull;

/// FNV-1a 64 of bytes: a quick fingerprint of a file's content (not a defence against a forger). From a
/// hash other than FNV1A64_START it goes on from there, as if bytes followed what that hash was of.
std::uint64_t fnv1a64(const std::string& bytes, std::uint64_t hash = FNV1A64_START);

/// A file named as its reader names it, with the FNV-1a 64 of its bytes.
struct FileFingerprint
{
    std::string name;
    std::uint64_t hash = 0;

    bool operator==(const FileFingerprint& other) const { return name == other.name && hash == other.hash; }
};

/// FNV-1a 64 of the file's bytes (going on from hash), or nothing when it cannot be read.
std::optional<std::uint64_t> fnv1a64OfFile(const std::filesystem::path& file,
                                           std::uint64_t hash = FNV1A64_START);

} // namespace fyr_gd
