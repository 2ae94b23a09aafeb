// The part-model double: a server module (part_model_double, built with the
// fuzz targets) that serves the part model's classes, CADPart, CADPart2 and
// CADMult, with objects the program that loads it makes. A converter
// loaded through the component runtime then fills the program's recording
// doubles as it fills the real part model's objects, on the wizard's road.
//
//   servePartModel(PART_MODEL_DOUBLE_MODULE_PATH, [&](REFCLSID clsid, IUnknown** object) {
//       return part.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
//   });
//   // CoCreateInstance(CLSID_CADPart, ...) now answers the program's part.
//
// Header-only; the program links the component runtime and the registry.
#pragma once

#include "halcyra/HalcyraLib.h"

#include "com/Guid.h"
#include "registry/Registry.h"

#include <dlfcn.h>

#include <functional>
#include <string>

namespace convertertest {

// Makes an object of the part model's class clsid, as IUnknown with one
// reference for the caller.
using PartModelMaker = std::function<HRESULT(REFCLSID clsid, IUnknown** object)>;

// The module's export that takes the maker (a copy is kept).
using SetPartModelMaker = void (*)(const PartModelMaker* make);
inline constexpr const char* kSetPartModelMaker = "setPartModelMaker";

// The classes the module serves.
inline constexpr const CLSID* kPartModelClasses[] = {&CLSID_CADPart, &CLSID_CADPart2,
                                                     &CLSID_CADMult};

// Registers the module at modulePath as the in-process server of the part
// model's classes, in the registry VLMR_REGISTRY names, and gives it make.
// The module stays loaded. Answers an empty text, or what failed.
inline std::string servePartModel(const std::string& modulePath, const PartModelMaker& make)
{
    for (const CLSID* clsid : kPartModelClasses) {
        const std::string key = "CLSID\\" + guidToString(*clsid) + "\\InprocServer32";
        HKEY server = nullptr;
        LSTATUS status =
            RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE, nullptr, &server, nullptr);
        if (status == ERROR_SUCCESS) {
            status = RegSetValueEx(server, nullptr, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(modulePath.c_str()),
                                   static_cast<DWORD>(modulePath.size() + 1));
            RegCloseKey(server);
        }
        if (status != ERROR_SUCCESS)
            return "cannot register " + key + ": error " + std::to_string(status);
    }
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return dlerror();
    const auto set = reinterpret_cast<SetPartModelMaker>(dlsym(module, kSetPartModelMaker));
    if (!set)
        return modulePath + ": no " + kSetPartModelMaker;
    set(&make);
    return "";
}

} // namespace convertertest
