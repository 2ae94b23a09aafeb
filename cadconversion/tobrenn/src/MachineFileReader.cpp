// MachineFileReader: the ReadPart frame (part creation, mark, designation,
// header, tool table, the part's header calls) and its failure reports;
// the file and SetFile are the converters' ReaderFile. The hole lines are
// in ConvertHoleLines.cpp.
#include "MachineFileReader.h"

#include "HoleLineCodes.h"
#include "SectionDesignation.h"
#include "TobrennStrings.h"

#include "com/ComBstr.h"
#include "com/ComError.h"
#include "vlmrexcept/CLog.h"
#include "vlmrexcept/CvmException.h"

#include <string_view>
#include <utility>

namespace {

// Tenths of a millimetre per inch.
constexpr double kTenthsPerInch = 254.0;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

MachineFileReader::MachineFileReader(const MachineFileVersion& version, PartCreator createPart)
    : m_version(version), m_createPart(std::move(createPart))
{
}

HRESULT MachineFileReader::SetFile(BSTR bstrFilename, CString* errorText)
{
    return m_file.SetFile(bstrFilename, errorText);
}

// ---- tokens and lines -------------------------------------------------------------

double MachineFileReader::requireLength()
{
    const double inches = m_file.RequireDouble() / kTenthsPerInch;
    return m_version.roundsHeaderToSixteenths ? RoundToFraction(inches, 16) : inches;
}

void MachineFileReader::skipRestOfLine()
{
    m_file.ReadLine(nullptr);
}

bool MachineFileReader::HasMultiCharDesignation()
{
    m_file.SkipWhiteSpace();
    const ULONGLONG start = m_file.GetPosition();
    char ahead[2] = {};
    const UINT count = m_file.Read(ahead, 2);
    m_file.Seek(static_cast<LONGLONG>(start), CFile::begin);
    // White space is behind us: the first character starts the token.
    return count == 2 && !isBlank(ahead[1]) && !isLineEnd(ahead[1]);
}

CString MachineFileReader::readDesignation()
{
    if (!HasMultiCharDesignation())
        return m_file.RequireToken();
    // A designation written in pieces (W12 X26, also on two lines) is
    // joined while it is not whole and the next token continues it; one
    // that is never whole is taken as it stands, so that it never swallows
    // the header.
    CString designation = m_file.RequireToken();
    while (!IsDesignationComplete(designation)) {
        const ULONGLONG start = m_file.GetPosition();
        CString piece;
        if (!m_file.ReadToken(&piece) || !CanContinueDesignation(designation, piece)) {
            m_file.Seek(static_cast<LONGLONG>(start), CFile::begin);
            break;
        }
        designation += piece;
    }
    return designation;
}

// ---- the part ------------------------------------------------------------------------

// The part before goes once the new one is made (makeNextObject), so the
// parts of a run keep their Tarsis servers.
void MachineFileReader::makeNextPart(IUnknown** ppIUnkCADPart)
{
    if (!ppIUnkCADPart) {
        m_pCADPart.Release();
        _com_issue_error(E_POINTER);
    }
    *ppIUnkCADPart = nullptr;
    makeNextObject(m_createPart, m_pCADPart, false);
    // The first use of an empty pointer raises E_POINTER.
    checkPartCall(
        m_pCADPart->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppIUnkCADPart)));
}

void MachineFileReader::checkPartCall(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_errorex(hr, m_pCADPart.GetInterfacePtr(), IID_ICADPart);
}

HRESULT MachineFileReader::ReadPart(IUnknown** ppIUnkCADPart, LONG /*bIsMetric*/,
                                    LONG /*bIsToolMetric*/, CString* errorText)
{
    errorText->Empty();
    try {
        makeNextPart(ppIUnkCADPart);
        // Every part names its own section: one whose designation is of no
        // known family must not take the section of the part before it.
        m_section.Empty();

        CString mark;
        if (!m_file.ReadToken(&mark)) {
            CloseConvertFile();
            return S_FALSE;
        }
        skipRestOfLine();
        const CString designation = readDesignation();
        if (m_version.skipsRestOfDesignationLine)
            skipRestOfLine();

        const CString code = m_file.RequireToken();
        const int quantity = m_file.RequireInteger();
        const double dWebDepth = requireLength();
        const double dWebThickness = requireLength();
        m_dFlangeWidth = requireLength();
        const double dFlangeThickness = requireLength();
        (void)dFlangeThickness; // read, not used
        for (int unused = 0; unused < 3; ++unused) {
            if (m_version.ignoredValuesAreIntegers)
                m_file.RequireInteger();
            else
                m_file.RequireDouble();
        }
        m_dPartLength = requireLength();

        CString description;
        if (code == "B" || code == "C" || code == "MC") {
            // A designation of no known family leaves the section empty:
            // its text goes on as the description, so that the part's
            // refusal names what the file gave (HSS6X4X1/4).
            if (ParseSectionDesignation(designation, &m_section, &description) != 0)
                description = designation;
        } else {
            BuildSectionSizeText(code, dWebDepth, m_dFlangeWidth, dWebThickness, &description,
                                 &m_section);
        }

        for (CTool& tool : m_tools) {
            double dSize1 = 0;
            double dSize2 = 0;
            CString shape;
            ParseToolToken(m_file.RequireToken(), &dSize1, &dSize2, &shape);
            tool.Set(dSize1 / kTenthsPerInch, dSize2 / kTenthsPerInch, shape);
        }
        if (m_version.skipsRestOfToolLine)
            skipRestOfLine();
        const int count = m_file.RequireInteger();
        // The count is one more than the lines that follow.
        m_nHoleLines = count > 1 ? count - 1 : 0;

        checkPartCall(m_pCADPart->put_Mark(CComBSTR(static_cast<const char*>(mark))));
        checkPartCall(m_pCADPart->put_Length(m_dPartLength));
        checkPartCall(m_pCADPart->put_Quantity(quantity));
        checkPartCall(m_pCADPart->put_Section(CComBSTR(static_cast<const char*>(m_section))));
        checkPartCall(
            m_pCADPart->put_SectionDescription(CComBSTR(static_cast<const char*>(description))));

        const HRESULT hr = ConvertHoleLines();
        if (FAILED(hr))
            CLog::ThrowHResult(m_version.sourceFile, __LINE__, hr);

        m_file.SeekToEnd();
        return S_OK;
    } catch (const HoleLineRefusal& refusal) {
        *errorText = m_file.WithFileAndLine(refusal.text, refusal.line);
        return E_CONVERT_BAD_CODE;
    } catch (...) {
        // Every text ends with the file name and the line, so that a user
        // can find where the file could not be read.
        HRESULT hr = E_UNEXPECTED;
        *errorText = m_file.ReadFailureText(&hr);
        return hr;
    }
}
