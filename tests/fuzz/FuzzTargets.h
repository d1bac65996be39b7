#pragma once
// The fuzz targets: one function per parser of outside data, taking the raw bytes. libFuzzer drives
// them in the fuzz build (LibFuzzerMain.cpp); the normal suite runs every seed and kept crash input
// through the same functions (test_fuzz_regressions.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrs::fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

int sceneFile(const std::uint8_t* data, std::size_t size);     // scene files and their includes
int bundle(const std::uint8_t* data, std::size_t size);        // bundle archives and manifests
int catalogue(const std::uint8_t* data, std::size_t size);     // the catalogue, its template, categories
int courseReplies(const std::uint8_t* data, std::size_t size); // the course services' replies
int settings(const std::uint8_t* data, std::size_t size);      // settings files
int script(const std::uint8_t* data, std::size_t size);        // scripted-trainee scripts
int assets(const std::uint8_t* data, std::size_t size);        // record assets and every asset loader
int subtitles(const std::uint8_t* data, std::size_t size);     // subtitle files and their time lookup
int languages(const std::uint8_t* data, std::size_t size);     // language dictionaries and the language list

// The targets by the names of their corpus folders (tests/fuzz/corpus/<name>).
const std::vector<std::pair<const char*, Target>>& targets();

// Registers every type, asset loader and trainee step once.
void registerOnce();
// One input holding several files: the first is `firstName`; a line "#file NAME" starts the next.
std::vector<std::pair<std::string, std::string>> splitFiles(std::string_view input,
                                                            const std::string& firstName);

} // namespace vrs::fuzz
