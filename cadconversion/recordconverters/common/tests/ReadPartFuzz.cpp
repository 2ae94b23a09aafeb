// Fuzz target of the three record converters: the first byte chooses the
// CAD system (its value modulo 3: Ferrick, Ambrel, Tolvin), the other
// bytes are the file (a byte from 0x80 to 0xBF in front of it chooses a
// call the parts refuse). The oracle, the converters' (ConverterFuzz.h): every
// read hands out its part and answers S_OK, S_FALSE, or one of the
// readers' failures with error info that names the file and line; the
// reads end.
#include "ambrel/AmbrelLib.h"
#include "convertertest/ConverterFuzz.h"
#include "ferrick/FerrickLib.h"
#include "tolvin/TolvinLib.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    convertertest::beginConverterFuzzing(
        "records-fuzz", {FERRICK_MODULE_PATH, AMBREL_MODULE_PATH, TOLVIN_MODULE_PATH});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const convertertest::Reading reading{
        convertertest::Parts::Many,
        {E_CONVERT_UNEXPECTED_EOF, E_CONVERT_NUMERIC, E_UNEXPECTED},
        true};
    const CLSID* systems[] = {&CLSID_FerrickConvert, &CLSID_AmbrelConvert, &CLSID_TolvinConvert};
    convertertest::readParts(*systems[data[0] % 3], {data + 1, size - 1}, reading);
    return 0;
}
