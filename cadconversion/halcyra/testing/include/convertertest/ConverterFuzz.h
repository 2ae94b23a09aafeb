// ConverterFuzz: the road of the converters' fuzz targets, the wizard's:
// the converter's server module registered in a registry of the process's
// own (the maker's error log in its folder), the part model's classes
// served by recording doubles (PartModelDouble.h), and each input read as
// a file through the converter class: IVLMRConvert::SetFile, then ReadPart
// (or IVLMRMultConvert::ReadMult) until S_FALSE or a failure.
//
// The oracle every converter keeps: SetFile takes the file; each read
// answers S_OK, S_FALSE or one of the converter's failures, and a failure's
// error info, set for IVLMRConvert, names the file and the line; a file of
// one part yields it once; a read that answers S_OK had none of its calls
// refused (but put_SectionDescription, whose result the readers ignore:
// the part model's never fails); the reads end; a part handed out is the
// last one made; once the converter is released no double holds a
// reference of it.
//
// A refused call: an input whose first byte is a UTF-8 continuation byte
// (0x80 to 0xBF, which no text begins with) is that byte and a file of the
// bytes after it, and every double answers its call number (byte - 0x7F)
// with E_FAIL, so that the converters' roads of a refusing part model run
// too; a read may then also fail with E_FAIL. Any other input is the file.
//
//   extern "C" int LLVMFuzzerInitialize(int*, char***)
//   {
//       convertertest::beginConverterFuzzing("my-fuzz", {MY_MODULE_PATH});
//       return 0;
//   }
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
//   {
//       convertertest::readParts(CLSID_MyConvert, {data, size},
//                                {convertertest::Parts::OnePerFile, {E_CONVERT_READ}});
//       return 0;
//   }
//
// Header-only, for a fuzz target that links converter_test_support and
// whose build gives it PART_MODEL_DOUBLE_MODULE_PATH (cadconv_fuzz MODULES
// part_model_double).
#pragma once

#include "convertertest/PartModelDouble.h"
#include "convertertest/RecordingMult.h"
#include "convertertest/RecordingPart.h"

#include "halcyra/HalcyraLib.h"

#include "com/Runtime.h"
#include "testing/ErrorInfo.h"
#include "testing/FuzzInputFile.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TemporaryRegistry.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace convertertest {

using fuzzinput::require;

// What a fuzz target reads: its input, or what follows the bytes that
// chose the converter.
struct FuzzFile {
    const std::uint8_t* data;
    std::size_t size;
};

// The doubles made while one file is read: a new one for each creation,
// each refusing the same call.
class RecordingDoubles {
public:
    explicit RecordingDoubles(std::size_t refusedCall) : m_refusedCall(refusedCall) {}

    HRESULT make(REFCLSID clsid, IUnknown** object)
    {
        if (clsid == CLSID_CADPart)
            return add(m_parts, object);
        if (clsid == CLSID_CADPart2)
            return add(m_parts2, object);
        if (clsid == CLSID_CADMult) {
            // Every machine and piece known: the reader opens no dialog.
            HRESULT hr = add(m_mults, object);
            m_mults.back()->knowsEverything = true;
            return hr;
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    }

    // The double made last, as IUnknown; null before the first.
    const IUnknown* last() const { return m_last; }
    // Whether a double refused a call other than one named ignored.
    bool refused(const std::string& ignored = "") const
    {
        auto refusedIn = [&](const auto& doubles) {
            return std::any_of(doubles.begin(), doubles.end(), [&](const auto& d) {
                return std::any_of(d->log.begin(), d->log.end(), [&](const RecordedCall& call) {
                    return !call.succeeded() && call.name != ignored;
                });
            });
        };
        return refusedIn(m_parts) || refusedIn(m_parts2) || refusedIn(m_mults);
    }
    // Whether every double is back to the one reference the process holds.
    bool released() const
    {
        auto releasedIn = [](const auto& doubles) {
            return std::all_of(doubles.begin(), doubles.end(),
                               [](const auto& d) { return d->references() == 1; });
        };
        return releasedIn(m_parts) && releasedIn(m_parts2) && releasedIn(m_mults);
    }

private:
    template <class Double>
    HRESULT add(std::vector<std::unique_ptr<Double>>& doubles, IUnknown** object)
    {
        doubles.push_back(std::make_unique<Double>());
        Double& made = *doubles.back();
        made.refusedCall = m_refusedCall;
        m_last = static_cast<IUnknown*>(&made);
        return made.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
    }

    std::size_t m_refusedCall;
    const IUnknown* m_last = nullptr;
    std::vector<std::unique_ptr<RecordingPart>> m_parts;
    std::vector<std::unique_ptr<RecordingPart2>> m_parts2;
    std::vector<std::unique_ptr<RecordingMult>> m_mults;
};

// The doubles of the file being read; null between files.
inline RecordingDoubles*& currentDoubles()
{
    static RecordingDoubles* doubles = nullptr;
    return doubles;
}

// Once per process (LLVMFuzzerInitialize): COM on this thread, the
// registry and the maker's data folder, the converter modules registered
// as regsvr registers them, the part-model double serving the part model's
// classes, and the input file (name: its prefix).
inline void beginConverterFuzzing(const char* name, std::initializer_list<const char*> modules)
{
    require(CoInitialize(nullptr) == S_OK);
    static const testsupport::TemporaryRegistry registry(std::string(name) + "-registry");
    static const testsupport::ScopedEnvironment dataHome("XDG_DATA_HOME",
                                                         (registry.folder() / "data").string());
    for (const char* path : modules) {
        void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        require(module != nullptr);
        const auto registerServer =
            reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        require(registerServer && registerServer() == S_OK);
    }
    require(servePartModel(PART_MODEL_DOUBLE_MODULE_PATH, [](REFCLSID clsid, IUnknown** object) {
                RecordingDoubles* doubles = currentDoubles();
                return doubles ? doubles->make(clsid, object) : E_UNEXPECTED;
            }).empty());
    fuzzinput::create(name);
}

enum class Parts { OnePerFile, Many };

// How a converter reads, and what it may answer.
struct Reading {
    Parts parts;
    // The failures a read may answer.
    std::vector<HRESULT> failures;
    // Every read hands out the part it made, also the one that finds the
    // end of the file (else only a read that made one).
    bool everyReadHandsOutPart = false;
};

// A read of the converter: ReadPart or ReadMult with its out-parameter.
using ConverterRead = std::function<HRESULT(IUnknown** object)>;

// Reads the file through the converter clsid as the wizard does, read by
// read, and holds the converter to the oracle.
inline void readFile(REFCLSID clsid, FuzzFile file, const Reading& reading,
                     const std::function<ConverterRead(IVLMRConvert* converter)>& readOf)
{
    std::size_t refusedCall = 0;
    if (file.size > 0 && file.data[0] >= 0x80 && file.data[0] <= 0xBF) {
        refusedCall = file.data[0] - 0x7Fu;
        ++file.data;
        --file.size;
    }
    fuzzinput::write(file.data, file.size);
    RecordingDoubles doubles(refusedCall);
    currentDoubles() = &doubles;
    IVLMRConvert* converter = nullptr;
    require(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVLMRConvert,
                             reinterpret_cast<void**>(&converter)) == S_OK);
    require(converter->SetFile(fuzzinput::name()) == S_OK);
    const ConverterRead read = readOf(converter);
    const std::size_t limit = reading.parts == Parts::OnePerFile ? 3 : file.size + 2;
    std::size_t parts = 0;
    bool ended = false;
    for (std::size_t i = 0; i < limit && !ended; ++i) {
        IUnknown* object = nullptr;
        const HRESULT hr = read(&object);
        const bool madeOne = doubles.last() && object == doubles.last();
        require(object == nullptr || madeOne);
        require(madeOne || !reading.everyReadHandsOutPart);
        if (object)
            object->Release();
        if (hr == S_OK) {
            require(++parts == 1 || reading.parts == Parts::Many);
            require(!doubles.refused("put_SectionDescription"));
            continue;
        }
        ended = true;
        if (hr == S_FALSE)
            continue;
        require(std::find(reading.failures.begin(), reading.failures.end(), hr) !=
                    reading.failures.end() ||
                (hr == E_FAIL && doubles.refused()));
        const testsupport::ErrorReport report = testsupport::takeErrorReport();
        require(report.present && report.guid == IID_IVLMRConvert);
        const std::string where = "File Name:" + fuzzinput::path() + "\r\nLine:";
        require(report.description.find(where) != std::string::npos);
    }
    require(ended);
    converter->Release();
    currentDoubles() = nullptr;
    require(doubles.released());
}

// readFile with ReadPart and the metric switches given.
inline void readParts(REFCLSID clsid, FuzzFile file, const Reading& reading, LONG bIsMetric = 0,
                      LONG bIsToolMetric = 0)
{
    readFile(clsid, file, reading, [&](IVLMRConvert* converter) -> ConverterRead {
        return [=](IUnknown** part) { return converter->ReadPart(part, bIsMetric, bIsToolMetric); };
    });
}

// readFile with ReadMult, one mult a file.
inline void readMults(REFCLSID clsid, FuzzFile file, std::vector<HRESULT> failures)
{
    readFile(clsid, file, {Parts::OnePerFile, std::move(failures)},
             [](IVLMRConvert* converter) -> ConverterRead {
                 IVLMRMultConvert* mult = nullptr;
                 require(converter->QueryInterface(IID_IVLMRMultConvert,
                                                   reinterpret_cast<void**>(&mult)) == S_OK);
                 mult->Release(); // the converter holds it
                 return [mult](IUnknown** object) { return mult->ReadMult(object); };
             });
}

} // namespace convertertest
