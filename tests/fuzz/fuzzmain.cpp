// libFuzzer's entry point for one target, chosen when the fuzzer is built.
#include "fuzztargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAIXA_FUZZ_TARGET(data, size);
    return 0;
}
