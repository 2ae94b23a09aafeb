// Fuzz target of the DSTV part converters: any bytes as a file (a first
// byte from 0x80 to 0xBF chooses a call the part refuses), read by the
// converter classes of the three ReadPart variants, their metric switches
// chosen by the input's size. The oracle, the converters' (ConverterFuzz.h):
// every read answers S_OK once per file, S_FALSE or E_CONVERT_READ with
// error info that names the file and line.
#include "convertertest/ConverterFuzz.h"
#include "lunkett/LunkettLib.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    convertertest::beginConverterFuzzing("lunkett-fuzz", {LUNKETT_MODULE_PATH});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const convertertest::Reading reading{convertertest::Parts::OnePerFile, {E_CONVERT_READ}};
    for (const CLSID* converter :
         {&CLSID_DSTVConvert1, &CLSID_DSTVConvertSDS6_336, &CLSID_DSTVConvertSDSEarlyVersions})
        convertertest::readParts(*converter, {data, size}, reading, size % 2, (size / 2) % 2);
    return 0;
}
