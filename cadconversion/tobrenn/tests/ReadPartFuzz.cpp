// Fuzz target of the machine part file converters: the first byte chooses
// the version's converter (its value modulo 3: 0 is 3.0, 2 is 2.0, 1 is
// 1.0, so the digits '3', '2' and '1' name their versions), the other
// bytes are the file (a byte from 0x80 to 0xBF in front of it chooses a
// call the part refuses). The oracle, the converters' (ConverterFuzz.h): every
// read hands out its part and answers S_OK once per file, S_FALSE, or one
// of the reader's failures with error info that names the file and line.
#include "convertertest/ConverterFuzz.h"
#include "tobrenn/TobrennLib.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    convertertest::beginConverterFuzzing("tobrenn-fuzz", {TOBRENN_MODULE_PATH});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const convertertest::Reading reading{
        convertertest::Parts::OnePerFile,
        {E_CONVERT_UNEXPECTED_EOF, E_CONVERT_NUMERIC, E_CONVERT_BAD_CODE, E_UNEXPECTED},
        true};
    const CLSID* versions[] = {&CLSID_Convert, &CLSID_COldestConver, &CLSID_OldConvert};
    convertertest::readParts(*versions[data[0] % 3], {data + 1, size - 1}, reading);
    return 0;
}
