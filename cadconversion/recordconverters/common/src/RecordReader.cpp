// RecordReader: the record sequence that every CAD system shares and the
// ReadPart frame; the file, SetFile and the failure texts are the
// converters' ReaderFile with the record servers' texts.
#include "recordconverters/RecordReader.h"

#include "recordconverters/RecordStrings.h"

#include "com/ComBstr.h"
#include "com/ComError.h"
#include "vlmrexcept/CLog.h"
#include "vlmrexcept/CvmException.h"

#include <string>
#include <utility>

RecordReader::RecordReader(const Format& format, PartCreator createPart)
    : m_WebTool(format.toolRule), m_TFNearTool(format.toolRule), m_TFFarTool(format.toolRule),
      m_BFNearTool(format.toolRule), m_BFFarTool(format.toolRule), m_format(format),
      m_createPart(std::move(createPart))
{
}

RecordReader::~RecordReader() = default;

HRESULT RecordReader::SetFile(BSTR bstrFilename, CString* errorText)
{
    return m_File.SetFile(bstrFilename, errorText);
}

// ---- ReadPart ----------------------------------------------------------------------

HRESULT RecordReader::ReadPart(IUnknown** ppIUnkCADPart, LONG bIsMetric, LONG bIsToolMetric,
                               CString* errorText)
{
    try {
        makeNextPart(ppIUnkCADPart);
        return readRecord();
    } catch (...) {
        HRESULT hr = E_UNEXPECTED;
        *errorText = m_File.ReadFailureText(&hr);
        return hr;
    }
}

// The creation's result is not tested: without a part the first use of
// m_pPart raises E_POINTER. The part before goes once the new one is made
// (makeNextObject), so the parts of a file keep their Tarsis servers.
void RecordReader::makeNextPart(IUnknown** ppIUnkCADPart)
{
    if (ppIUnkCADPart)
        *ppIUnkCADPart = nullptr;
    makeNextObject(m_createPart, m_pPart, true);
    if (!ppIUnkCADPart)
        _com_issue_error(E_POINTER);
    check(m_pPart->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppIUnkCADPart)));
}

HRESULT RecordReader::readRecord()
{
    CString job;
    if (!ReadToken(&job)) {
        CloseConvertFile();
        return S_FALSE;
    }
    job = FixText(job);
    CString group = m_File.RequireToken();
    if (group == "_")
        group = "NONE";
    group = FixText(group);
    const CString mark = FixText(m_File.RequireToken());
    const double length = m_File.RequireDouble();
    CString section = m_File.RequireToken();
    if (m_format.bFLIsFB && section == "FL")
        section = "FB";
    section = FixText(section);
    const CString description = ReadSectionDescription(section);
    const int quantity = m_File.RequireInteger();
    for (CTool* tool : {&m_WebTool, &m_TFNearTool, &m_TFFarTool, &m_BFNearTool, &m_BFFarTool}) {
        const double size1 = m_File.RequireDouble();
        const double size2 = m_File.RequireDouble();
        const CString shape = FixText(m_File.RequireToken());
        tool->Set(size1, size2, shape);
    }

    putText(&ICADPart::put_JobId, job);
    putText(&ICADPart::put_Group, group);
    putText(&ICADPart::put_Mark, mark);
    check(m_pPart->put_Length(length));
    check(m_pPart->put_Quantity(quantity));
    putText(&ICADPart::put_Section, section);
    putText(&ICADPart::put_SectionDescription, description);

    m_nNumHoleLines = m_File.RequireInteger();
    const HRESULT hr = ConvertHoleLines();
    if (FAILED(hr))
        CLog::ThrowHResult(m_format.holeLinesSource, m_format.holeLinesSourceLine, hr);
    return S_OK;
}

void RecordReader::check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_errorex(hr, m_pPart.GetInterfacePtr(), IID_ICADPart);
}

void RecordReader::putText(HRESULT (ICADPart::*put)(BSTR), const CString& text)
{
    CComBSTR value;
    value.Attach(text.AllocSysString());
    check(((*m_pPart).*put)(value));
}
