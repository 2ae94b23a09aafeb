// Fuzz target of the DSTV bar converter: any bytes as a file (a first byte
// from 0x80 to 0xBF chooses a call the mult refuses), read with ReadMult
// into a recording mult that knows every machine and piece (so no dialog
// opens). The oracle, the converters' (ConverterFuzz.h): every
// read answers S_OK once per file, S_FALSE or E_CONVERT_READ with error
// info that names the file and line.
#include "convertertest/ConverterFuzz.h"
#include "lunkett/LunkettLib.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    convertertest::beginConverterFuzzing("lunkett-mult-fuzz", {LUNKETT_MODULE_PATH});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    convertertest::readMults(CLSID_DSTVMultConvert, {data, size}, {E_CONVERT_READ});
    return 0;
}
