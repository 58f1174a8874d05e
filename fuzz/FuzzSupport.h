#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

/// Shared by the fuzz targets and by the replay driver that runs their corpora in make test.
namespace quagmoor_fuzz
{

/// A private temporary folder for this process, created on first use and removed at exit.
const std::filesystem::path& scratchFolder();

/// Stops the run with the message when a property of the code under test does not hold, so that the fuzzer
/// keeps the input as a crash and the corpus replay fails.
void require(bool condition, const char* what);

/// The input as text.
std::string asText(const std::uint8_t* data, std::size_t size);

} // namespace quagmoor_fuzz

/// The entry point every target defines; libFuzzer or the replay driver calls it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
