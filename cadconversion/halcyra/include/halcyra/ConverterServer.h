// What the converter servers' own code shares beside the converter contract
// (ConverterContract.h):
// - the load of a server's string with its stand-in literal, the text of a
//   COM error in a reader's report, and the file-name check of SetFile;
// - the report of a reader's failure at the converter's edge;
// - the creation of the part model's objects, and of a reader's next one;
// - the converter frame: every converter class's IVLMRConvert over its
//   embedded reader (CConverterFrame, with the common interface map
//   CReaderConvert), the edge translator of the reader's results
//   (callReader, which the bar converter's ReadMult uses too), the
//   ConversionName getter, and the switches in which the converter
//   families' edges differ (ConverterEdge);
// - the type library of a converter server of one class.
// The readers' file and its failure reports are ReaderFile.h's.
//
// Header-only; the module links `comserver` and `vlmrlib` (and
// `halcyra_interfaces`).
#pragma once

#include "halcyra/ConverterContract.h"
#include "halcyra/HalcyraLib.h"

#include "com/Bstr.h"
#include "com/CodePage.h"
#include "com/ComError.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "com/server/Resources.h"
#include "com/server/Server.h"
#include "vlmrlib/CString.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// ---- strings and texts --------------------------------------------------------------

// String id of the calling server's string table, read into a buffer of
// bufferSize characters (at most bufferSize - 1 and the terminator; 256 at
// the most); fallback, the stand-in literal, when the string cannot be
// loaded.
inline CString loadServerString(UINT id, const char* fallback, int bufferSize = 256)
{
    char buffer[256];
    if (LoadString(nullptr, id, buffer, std::clamp(bufferSize, 1, 256)) > 0)
        return CString(buffer);
    return CString(fallback);
}

// "<message>\r\n<context>": the failing object's own report when the COM
// error carries one (the part model's reports begin with the platform's
// message for the HRESULT and go on with what failed, a database's text
// among them), else the platform's message text for the HRESULT; the line
// break only after a message, then the reader's context.
inline CString comErrorText(const _com_error& error, const CString& context)
{
    const _bstr_t description = error.Description();
    CString text = description.length() > 0 ? CString(static_cast<const OLECHAR*>(description))
                                            : CString(error.ErrorMessage());
    if (!text.IsEmpty())
        text += "\r\n";
    return text + context;
}

// Whether a file name holds a NUL: it would open the file named by its
// front part, so SetFile refuses it.
inline bool holdsNul(BSTR name)
{
    const std::u16string_view wide(name ? name : u"", SysStringLen(name));
    return wide.find(u'\0') != std::u16string_view::npos;
}

// ---- failures at the converter's edge ---------------------------------------------

// Sets a reader's failure as the converter class's COM error info against
// IVLMRConvert and answers hr. The text goes on whole, taken with its
// length: the error info's description ends at a NUL, so a NUL in the text
// (quoted from a file) is shown as '?' instead of cutting off what follows
// it, the file's name and line among it.
template <class CoClass>
HRESULT reportReaderFailure(std::u16string text, HRESULT hr)
{
    std::replace(text.begin(), text.end(), u'\0', u'?');
    return comserver::reportError(CoClass::GetObjectCLSID(), text, IID_IVLMRConvert, hr);
}
template <class CoClass>
HRESULT reportReaderFailure(const CString& text, HRESULT hr)
{
    return reportReaderFailure<CoClass>(
        wideFromNarrow(std::string_view(text, static_cast<std::size_t>(text.GetLength()))), hr);
}

// ---- the part model's objects -------------------------------------------------------

// How a reader makes the part-model object it fills, as IUnknown with one
// reference for the caller; tests pass their own.
using ObjectCreator = std::function<HRESULT(IUnknown** ppUnknown)>;

// The readers' default creator: a new object of the part model's class
// *pclsid through the component runtime, in any server context.
template <const CLSID* pclsid>
HRESULT createRegisteredObject(IUnknown** ppUnknown)
{
    constexpr DWORD context =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
    return CoCreateInstance(*pclsid, nullptr, context, IID_IUnknown,
                            reinterpret_cast<void**>(ppUnknown));
}

// The reader's next part-model object: made with create, run (OleRun) when
// run is set, asked for I and put into held. The object held before is let
// go only then, also when create hands out the same object again: the part
// objects of a thread share their Tarsis servers while one of them lives,
// so a run keeps them from one part to the next. Answers the result of the
// creation, the run or the question; held is empty when one of them failed.
template <class I>
HRESULT makeNextObject(const ObjectCreator& create, ComPtrT<I>& held, bool run)
{
    ComPtrT<I> next;
    IUnknown* unknown = nullptr;
    HRESULT hr = create ? create(&unknown) : E_POINTER;
    if (SUCCEEDED(hr) && unknown) {
        if (run)
            hr = OleRun(unknown);
        if (SUCCEEDED(hr))
            hr = unknown->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&next));
    } else if (SUCCEEDED(hr)) {
        hr = E_POINTER;
    }
    if (unknown)
        unknown->Release();
    held = std::move(next);
    return hr;
}

// ---- the converter frame ------------------------------------------------------------

// What ConversionName does with the string *pVal holds when it stores its
// new one there: some classes free it (the caller passes an old name in),
// some leave it to the caller.
enum class IncomingName { Freed, LeftAlone };

// ReadPart without a place for the part (a null ppIUnkCADPart): the reader
// answers it, or the edge answers E_POINTER at once, without asking the
// reader and without error info.
enum class NullPartPointer { ToReader, RefusedAtEdge };

// The switches in which the converter families' edges differ; everything
// else at the edge is the same for every converter.
struct ConverterEdge {
    IncomingName incomingName;
    NullPartPointer nullPartPointer;
    // The texts reported with E_UNEXPECTED when an exception leaves the
    // reader's SetFile, or its ReadPart (ReadMult).
    const char* setFileEscapeText;
    const char* readEscapeText;
};

// The DSTV converters, part and bar.
inline constexpr ConverterEdge kDSTVConverterEdge{IncomingName::Freed, NullPartPointer::ToReader,
                                                  "Unexpected Error", "Unexpected Error"};
// The machine-file and record converters. Their readers report every
// exception themselves; what still leaves them gets their string table's
// texts for anything else.
inline constexpr ConverterEdge kMachineFileAndRecordConverterEdge{
    IncomingName::LeftAlone, NullPartPointer::ToReader, "Unexpected Error Setting File",
    "Unexpected ERROR while reading part"};
// The DXF converter.
inline constexpr ConverterEdge kDXFConverterEdge{
    IncomingName::Freed, NullPartPointer::RefusedAtEdge, "Unexpected Error Setting File",
    "Unexpected Error"};

// The ConversionName getter: E_POINTER for a null pVal; else a new BSTR of
// name in *pVal for the caller to free, E_OUTOFMEMORY when it cannot be
// allocated, S_OK.
inline HRESULT getConversionName(const char* name, BSTR* pVal, IncomingName incoming)
{
    if (!pVal)
        return E_POINTER;
    if (incoming == IncomingName::Freed)
        SysFreeString(*pVal);
    *pVal = CString(name).AllocSysString();
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

// The edge translator: what a reader's result becomes at the converter's
// edge. S_OK and S_FALSE pass unchanged, and a text beside them is dropped;
// any other result is reported as CoClass's COM error info on IVLMRConvert
// with the reader's text ("Unknown Error" when it left none) and answered.
template <class CoClass>
HRESULT reportReaderResult(HRESULT hr, const CString& text)
{
    if (hr == S_OK || hr == S_FALSE)
        return hr;
    return reportReaderFailure<CoClass>(text.IsEmpty() ? CString("Unknown Error") : text, hr);
}

// A reader's method through the edge translator: call(CString* text)
// answers the reader's result and, on a failure, its text. An exception
// that leaves the reader is reported with escapeText and E_UNEXPECTED:
// nothing crosses the interface's edge but an HRESULT.
template <class CoClass, class Call>
HRESULT callReader(const char* escapeText, Call&& call)
{
    try {
        CString text;
        const HRESULT hr = call(&text);
        return reportReaderResult<CoClass>(hr, text);
    } catch (...) {
        // A report that allocates nothing that could fail again here.
        return comserver::reportError(CoClass::GetObjectCLSID(), std::string_view(escapeText),
                                      IID_IVLMRConvert, E_UNEXPECTED);
    }
}

// A reader's part entry: ReadPart(ppIUnkCADPart, bIsMetric, bIsToolMetric,
// error text).
template <class Reader>
using ReadPartEntry = HRESULT (Reader::*)(IUnknown**, LONG, LONG, CString*);

// CConverterFrame: the frame of every part converter class: IVLMRConvert
// over an embedded reader (default-constructible), whose
//   HRESULT SetFile(BSTR bstrFilename, CString* errorText);
//   HRESULT ReadPart(IUnknown** ppIUnkCADPart, LONG bIsMetric,
//                    LONG bIsToolMetric, CString* errorText);
// answer an HRESULT and, on a failure, a text (entry names another method
// of that form for ReadPart). Both go through the edge translator
// (callReader); *pEdge gives the class's switches.
//
// A class derives from it with itself, its CLSID, the base of its own
// interface (the dispatch implementation of a dual one) and that
// interface's IID, and provides
//   static constexpr const char* kConversionName;
// together with its interface map, category map and registrar script, or
// takes CReaderConvert's.
template <class T, const CLSID* pclsid, class OwnInterfaceBase, const IID* piidOwn, class Reader,
          const ConverterEdge* pEdge, auto entry = &Reader::ReadPart>
class CConverterFrame : public CComObjectRootEx<CComSingleThreadModel>,
                        public CComCoClass<T, pclsid>,
                        public ISupportErrorInfoImpl<piidOwn, &IID_IVLMRConvert>,
                        public OwnInterfaceBase,
                        public IVLMRConvertDispatch {
public:
    HRESULT SetFile(BSTR bstrFilename) override
    {
        return callReader<T>(pEdge->setFileEscapeText,
                             [&](CString* text) { return m_reader.SetFile(bstrFilename, text); });
    }

    HRESULT ReadPart(IUnknown** ppIUnkCADPart, LONG bIsMetric, LONG bIsToolMetric) override
    {
        if (!ppIUnkCADPart && pEdge->nullPartPointer == NullPartPointer::RefusedAtEdge)
            return E_POINTER;
        return callReader<T>(pEdge->readEscapeText, [&](CString* text) {
            return (m_reader.*entry)(ppIUnkCADPart, bIsMetric, bIsToolMetric, text);
        });
    }

    HRESULT get_ConversionName(BSTR* pVal) override
    {
        return getConversionName(T::kConversionName, pVal, pEdge->incomingName);
    }

private:
    Reader m_reader;
};

// CReaderConvert: the converter frame with the interface map most classes
// have: their own dual interface (which adds nothing to IDispatch and also
// answers IDispatch), ISupportErrorInfo and IVLMRConvert; the registrar
// script registryId; the converter category.
template <class T, const CLSID* pclsid, class OwnInterface, const IID* piidOwn, const GUID* plibid,
          UINT registryId, class Reader, const ConverterEdge* pEdge>
class CReaderConvert
    : public CConverterFrame<T, pclsid, IDispatchImpl<OwnInterface, piidOwn, plibid, 1, 0>, piidOwn,
                             Reader, pEdge> {
public:
    DECLARE_REGISTRY_RESOURCEID(registryId)

    BEGIN_COM_MAP(CReaderConvert)
        COM_INTERFACE_ENTRY(OwnInterface)
        COM_INTERFACE_ENTRY2(IDispatch, OwnInterface)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(IVLMRConvert)
    END_COM_MAP()

    BEGIN_CATEGORY_MAP(CReaderConvert)
        IMPLEMENTED_CATEGORY(CATID_VelmoraCadConversion)
    END_CATEGORY_MAP()
};

// The type library of a converter server of one class: its own dual
// interface (no members) and the class, which implements that interface
// and IVLMRConvert.
template <class OwnInterface>
comserver::TypeLibrary converterLibrary(const GUID& libid, const char* name, const char* helpString,
                                        const char* interfaceName, const char* interfaceHelp,
                                        const CLSID& clsid, const char* className,
                                        const char* classHelp)
{
    using namespace comserver;
    return TypeLibrary{
        libid,
        1,
        0,
        name,
        helpString,
        {dualInterface<OwnInterface>(interfaceName, interfaceHelp, {})},
        {coClass(clsid, className, {uuidof<OwnInterface>(), IID_IVLMRConvert}, classHelp)}};
}
