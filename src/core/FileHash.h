#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fyr_gd
{

/// FNV-1a 64 of bytes: a quick fingerprint of a file's content (not a defence against a forger).
std::uint64_t fnv1a64(const std::string& bytes);

/// FNV-1a 64 of the file's bytes, or nothing when it cannot be read.
std::optional<std::uint64_t> fnv1a64OfFile(const std::filesystem::path& file);

} // namespace fyr_gd
