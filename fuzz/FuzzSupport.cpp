#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace quagmoor_fuzz
{
namespace fs = std::filesystem;

namespace
{
/// Owns the scratch folder; its destructor at process exit removes it.
struct ScratchFolder
{
    fs::path path;

    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quagmoor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::perror("quagmoor-fuzz: cannot create a scratch folder");
            std::abort();
        }
        path = pattern;
    }

    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};
} // namespace

const fs::path& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "quagmoor-fuzz: property violated: %s\n", what);
    std::abort();
}

std::string asText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace quagmoor_fuzz
