#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace fyr_gd
{

/// A file written beside the one it replaces and renamed over it in one step once complete. The text goes
/// into a new file of its own in the target's folder, under a name no other writer uses, created
/// exclusively (an existing file or link there makes the creation fail, so nothing is written through a
/// link someone planted); commit() renames it over the target, which replaces a link at the target rather
/// than following it. Readers never see a half-written file, and two games saving at once never share a
/// temporary file.
class ReplacingFile
{
public:
    /// Creates the temporary file; isOpen() says whether that worked.
    explicit ReplacingFile(std::filesystem::path target);
    /// Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    /// Appends text (buffered); a failed write makes commit() fail.
    void write(std::string_view text);
    /// Writes out and closes the file and renames it over the target. False, leaving the target as it was
    /// and removing the temporary file, when anything failed since the file was created.
    bool commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

} // namespace fyr_gd
