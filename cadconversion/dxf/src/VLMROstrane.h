// CVLMROstrane: the DXF converter class. IVLMRConvert over the DXF part
// reader through the converter frame (CReaderConvert), with the DXF
// converter's edge; its own dual interface IVLMROstrane has no methods and
// answers IDispatch. Apartment-threaded, created by the server's class
// factory (aggregatable, as the framework makes every class).
#pragma once

#include "DXFPartReader.h"

#include "halcyra/ConverterContract.h"
#include "halcyra/ConverterServer.h"
#include "halcyra/HalcyraLib.h"
#include "ostrane/OstraneLib.h"

#include "com/server/Server.h"

// Registrar scripts: the server's AppID and the class.
constexpr UINT IDR_OSTRANE_APPID = 101;
constexpr UINT IDR_VLMROSTRANE = 102;

class CVLMROstrane
    : public CReaderConvert<CVLMROstrane, &CLSID_VLMROstrane, IVLMROstrane, &IID_IVLMROstrane,
                            &LIBID_OstraneLib, IDR_VLMROSTRANE, DXFPartReader, &kDXFConverterEdge> {
public:
    static constexpr const char* kConversionName = "Ostrane Ver : 1.0";
};
