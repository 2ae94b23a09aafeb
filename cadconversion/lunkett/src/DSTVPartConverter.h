// DSTVPartConverter: what the four DSTV part converter classes share: the
// converter frame over the embedded part reader with the DSTV converters'
// edge (halcyra/ConverterServer.h); they differ in their identity, their
// interface maps and the reader entry their ReadPart runs.
//
// A class derives from it with itself, its CLSID, the base of its own
// interface, that interface's IID and its reader entry, and provides
//   static constexpr const char* kConversionName;
// plus its interface map, category map and registrar script.
#pragma once

#include "DSTVPartReader.h"

#include "halcyra/ConverterContract.h"
#include "halcyra/ConverterServer.h"
#include "halcyra/HalcyraLib.h"
#include "lunkett/LunkettLib.h"

#include "com/server/Server.h"

template <class T, const CLSID* pclsid, class OwnInterfaceBase, const IID* piidOwn,
          ReadPartEntry<DSTVPartReader> entry>
using DSTVPartConverter = CConverterFrame<T, pclsid, OwnInterfaceBase, piidOwn, DSTVPartReader,
                                          &kDSTVConverterEdge, entry>;
