// Fuzz target of the DXF converter: any bytes as a drawing (a first byte
// from 0x80 to 0xBF chooses a call the part refuses). The oracle,
// the converters' (ConverterFuzz.h): every read answers S_OK once per
// file, S_FALSE, or one of the reader's failures with error info that
// names the file and line.
#include "convertertest/ConverterFuzz.h"
#include "ostrane/OstraneLib.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    convertertest::beginConverterFuzzing("ostrane-fuzz", {OSTRANE_MODULE_PATH});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const convertertest::Reading reading{convertertest::Parts::OnePerFile,
                                                {E_CONVERT_READ, E_CONVERT_BAD_CODE,
                                                 E_CONVERT_NUMERIC, E_CONVERT_UNEXPECTED_EOF,
                                                 E_UNEXPECTED}};
    convertertest::readParts(CLSID_VLMROstrane, {data, size}, reading);
    return 0;
}
