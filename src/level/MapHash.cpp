#include "level/MapHash.h"

#include "core/FileHash.h"
#include "level/MapFileRead.h"

namespace fyr_gd
{

std::optional<std::uint64_t> mapHash(const std::filesystem::path& mapFile)
{
    std::optional<std::uint64_t> hash = fnv1a64OfFile(mapFile);
    if (!hash)
        return std::nullopt;
    // A map that does not read uses no other file the run could load.
    const MapFileRead read = readMapFile(mapFile);
    if (!read.map)
        return hash;
    const std::filesystem::path folder = mapFile.parent_path();
    for (const std::filesystem::path& used : read.map->getExternalFiles())
    {
        // The generic form, so the same map hashes alike on Linux and on Windows.
        *hash = fnv1a64("\n" + used.generic_u8string() + "\n", *hash);
        *hash = fnv1a64OfFile(folder / used, *hash).value_or(*hash);
    }
    return hash;
}

std::optional<std::vector<FileFingerprint>> levelFingerprints(const std::filesystem::path& mapFile)
{
    const std::optional<std::uint64_t> mapBytes = fnv1a64OfFile(mapFile);
    if (!mapBytes)
        return std::nullopt;
    std::vector<FileFingerprint> files = {{mapFile.filename().generic_u8string(), *mapBytes}};
    const MapFileRead read = readMapFile(mapFile);
    if (!read.map)
        return files;
    const std::filesystem::path folder = mapFile.parent_path();
    for (const std::filesystem::path& used : read.map->getExternalFiles())
        if (const std::optional<std::uint64_t> hash = fnv1a64OfFile(folder / used))
            files.push_back({used.generic_u8string(), *hash});
    return files;
}

} // namespace fyr_gd
