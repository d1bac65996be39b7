// The libFuzzer entry of one target, chosen when the fuzz build compiles this file (VRS_FUZZ_TARGET).
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vrs::fuzz::VRS_FUZZ_TARGET(data, size);
}
