// DSTVPartReader: the file, the ReadPart frame (part creation, the ST
// header, the block loop, the completion at "EN") and its error reports.
#include "DSTVPartReader.h"

#include "com/ComBstr.h"
#include "com/ComError.h"
#include "vlmrexcept/CvmException.h"
#include "vlmrlib/FileAndLine.h"

#include <utility>

namespace {

// A new string of the text, for the part to copy.
CComBSTR textOf(const CString& text)
{
    // Attach hands the BSTR that AllocSysString allocated to result without a second copy, and
    // result frees it when the temporary ends after the put call.
    CComBSTR result;
    result.Attach(text.AllocSysString());
    return result;
}

bool isCodeProfile(const CString& code)
{
    // Only these six one-letter codes pass; an empty code, a longer one or a lowercase letter
    // fails the exact comparison.
    for (const char* known : {"I", "U", "L", "M", "B", "T"})
        if (code == known)
            return true;
    return false;
}

} // namespace

DSTVPartReader::DSTVPartReader(PartCreator createPart)
    : DSTVFileReader(kDSTVPartReaderTexts), m_createPart(std::move(createPart))
{
}

double DSTVPartReader::breakLength(CBreakString* line)
{
    double value = 0;
    line->BreakDouble(&value);
    // The file gives millimetres, so 254 gives 10 inches.
    return value / 25.4;
}

void DSTVPartReader::checkPartCall(HRESULT hr)
{
    // Only failure codes raise, so S_FALSE passes; the _com_error is caught by the catch-all in
    // readPartAs and reported as an in-flight failure.
    if (FAILED(hr))
        _com_issue_errorex(hr, m_pCADPart.GetInterfacePtr(), IID_ICADPart2);
}

// ---- reading a part ------------------------------------------------------------

HRESULT DSTVPartReader::ReadPart(IUnknown** ppIUnkCADPart, LONG bIsMetric, LONG bIsToolMetric,
                                 CString* errorText)
{
    return readPartAs(Variant::Standard, ppIUnkCADPart, bIsMetric, bIsToolMetric, errorText);
}

HRESULT DSTVPartReader::ReadPartSDS6_336(IUnknown** ppIUnkCADPart, LONG bIsMetric,
                                         LONG bIsToolMetric, CString* errorText)
{
    return readPartAs(Variant::SDS6_336, ppIUnkCADPart, bIsMetric, bIsToolMetric, errorText);
}

HRESULT DSTVPartReader::ReadPartSDSEarlyVersions(IUnknown** ppIUnkCADPart, LONG bIsMetric,
                                                 LONG bIsToolMetric, CString* errorText)
{
    return readPartAs(Variant::SDSEarlyVersions, ppIUnkCADPart, bIsMetric, bIsToolMetric,
                      errorText);
}

// The new part is made before the last one goes (makeNextObject), so a run
// keeps the Tarsis servers of its parts from part to part.
HRESULT DSTVPartReader::makeNextPart(IUnknown** ppIUnkCADPart)
{
    *ppIUnkCADPart = nullptr;
    // Both a failed creation and a success that leaves m_pCADPart null become E_CONVERT_READ,
    // which readPartAs turns into the registration message.
    const HRESULT hr = makeNextObject(m_createPart, m_pCADPart, true);
    if (FAILED(hr) || !m_pCADPart)
        return E_CONVERT_READ;
    return m_pCADPart->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppIUnkCADPart));
}

HRESULT DSTVPartReader::readPartAs(Variant variant, IUnknown** ppIUnkCADPart, LONG bIsMetric,
                                   LONG bIsToolMetric, CString* errorText)
{
    errorText->Empty();
    try {
        // These fields are cleared before anything can fail, so a header that stops early does not
        // carry the previous part's section or sizes into this one.
        m_section.Empty();
        m_sectionDescription.Empty();
        m_dProfileHeight = 0;
        m_dFlangeWidth = 0;
        m_dSpare = 0;
        m_dPartLength = 0;
        m_dMirrorLength = 0;

        // At the end of the file no part is created and *ppIUnkCADPart is left as the caller gave
        // it.
        if (m_NCFile.GetPosition() == m_NCFile.GetFileLength()) {
            CloseNCFile();
            return S_FALSE;
        }
        // No place for the part: the converter's edge reports the result.
        if (!ppIUnkCADPart)
            return E_POINTER;

        if (makeNextPart(ppIUnkCADPart) != S_OK) {
            *errorText = "Failed to create CLSID_CADPart2. It may not be registered";
            return E_CONVERT_READ;
        }

        CBreakString line;
        ReadNCLine(&line);
        CString word;
        line.BreakText(&word);
        // The first line must begin with the word "ST"; when it does not, the part already created
        // stays in *ppIUnkCADPart and the file is closed.
        if (word != "ST") {
            CloseNCFile();
            *errorText = m_NCFile.WithFileAndLine("Code Block ST was not found.");
            return E_CONVERT_READ;
        }
        CString headerError;
        if (!readHeader(bIsMetric, &headerError)) {
            CloseNCFile();
            *errorText = m_NCFile.WithFileAndLine(headerError);
            return E_CONVERT_READ;
        }

        nextBlockLine(&line);
        // Each block reader answers the line that ended its block, so that line is tested here
        // without being read again; other lines are skipped. The end of the file before "EN"
        // throws CUnexpectedEOF, caught by the catch-all.
        while (line != "EN") {
            if (line == "SI")
                line = readMarkingBlock();
            else if (line == "BO")
                line = readHoleBlock(variant, bIsToolMetric);
            else
                nextBlockLine(&line);
        }
        // The header values reach the part only once "EN" is seen, so a part whose blocks fail
        // gets none of them.
        completePart();
        return S_OK;
    } catch (const LineError& error) {
        *errorText = m_NCFile.WithFileAndLine(ShownText(error.text));
    } catch (...) {
        *errorText = inFlightFailureText();
    }
    return E_CONVERT_READ;
}

// ---- the ST header ---------------------------------------------------------------

void DSTVPartReader::nextHeaderLine(CBreakString* line)
{
    // A line read comes trimmed; at the end of the file the line keeps what
    // the previous field left, trimmed.
    if (!ReadNCLine(line))
        line->TrimWhiteSpace();
}

void DSTVPartReader::nextBlockLine(CBreakString* line)
{
    if (!ReadNCLine(line))
        throw CUnexpectedEOF();
}

bool DSTVPartReader::readHeader(LONG bIsMetric, CString* errorText)
{
    CBreakString line;
    CString word;

    nextHeaderLine(&line); // 1 order
    line.BreakText(&m_order);
    nextHeaderLine(&line); // 2 drawing
    line.BreakText(&word);
    nextHeaderLine(&line); // 3 phase
    line.BreakText(&m_phase);
    nextHeaderLine(&line); // 4 piece
    line.BreakText(&m_piece);
    CBreakString::ConvertPath(&m_piece);
    nextHeaderLine(&line); // 5 steel quality
    line.BreakText(&m_steelQuality);
    nextHeaderLine(&line); // 6 quantity
    line.BreakInteger(&m_nQuantity);
    // A quantity of 0 is stored as 1.
    if (m_nQuantity == 0)
        m_nQuantity = 1;
    nextHeaderLine(&line); // 7 profile
    CString profile = line;

    // Unlike the other fields, the code profile has no fallback to the previous line's text: the
    // end of the file here throws.
    if (!ReadNCLine(&line)) // 8 code profile
        throw CUnexpectedEOF();
    line.TrimWhiteSpace();
    if (!isCodeProfile(line)) {
        // The system's own text ("covertable"): keep it so.
        *errorText = CString("Code Profile ") + '"' + ShownText(line) + '"' + " is not covertable.";
        return false;
    }
    // isCodeProfile accepted only one-letter codes, so this character is the whole code.
    m_codeProfile = line.GetAt(0);

    nextHeaderLine(&line); // 9 length, and the mirror length after a comma
    m_dPartLength = breakLength(&line);
    m_dMirrorLength = m_dPartLength;
    // When a mirror length follows, the line now begins at the comma: "6000,5980" gives 236.22 and
    // 235.43 inches; without one, the mirror length equals the part length.
    if (line.GetAt(0) == ',') {
        line.Break(1);
        m_dMirrorLength = breakLength(&line);
    }
    nextHeaderLine(&line); // 10
    m_dProfileHeight = breakLength(&line);
    nextHeaderLine(&line); // 11
    m_dFlangeWidth = breakLength(&line);
    nextHeaderLine(&line); // 12
    m_dFlangeThickness = breakLength(&line);
    nextHeaderLine(&line); // 13
    m_dWebThickness = breakLength(&line);
    nextHeaderLine(&line); // 14
    m_dRadius = breakLength(&line);
    double unused = 0;
    for (int field = 15; field <= 16; ++field) { // weight and paint surface per metre
        nextHeaderLine(&line);
        line.BreakDouble(&unused);
    }

    // This must follow fields 10 to 14, because the plate and angle descriptions are built from
    // the height, flange width and web thickness read there.
    ParseProfileName(profile, &m_section, &m_sectionDescription, bIsMetric);
    // The swap happens after the description is built, so only the stored sizes change, with the
    // code profile forced to 'T'.
    if (m_section == "WT") {
        m_codeProfile = 'T';
        std::swap(m_dProfileHeight, m_dFlangeWidth);
    }

    // These fields are read and discarded so that the block loop starts on the line after the
    // header.
    for (int field = 17; field <= 20; ++field) { // the four cuts
        nextHeaderLine(&line);
        line.BreakDouble(&unused);
    }
    for (int field = 21; field <= 24; ++field) { // text information 1 to 4
        nextHeaderLine(&line);
        line.TrimLeft();
        line.BreakText(&word);
    }
    return true;
}

// ---- the completion at "EN" ----------------------------------------------------------

void DSTVPartReader::completePart()
{
    checkPartCall(m_pCADPart->put_JobId(textOf(m_order)));
    checkPartCall(m_pCADPart->put_Group(textOf(m_phase)));
    checkPartCall(m_pCADPart->put_Mark(textOf(m_piece)));
    checkPartCall(m_pCADPart->put_Grade(textOf(m_steelQuality)));
    checkPartCall(m_pCADPart->put_Length(m_dPartLength));
    checkPartCall(m_pCADPart->put_Quantity(m_nQuantity));
    // "HSS" and "RCT" in any letter case are sent as "TS".
    if (m_section.CompareNoCase("HSS") == 0 || m_section.CompareNoCase("RCT") == 0)
        m_section = "TS";
    checkPartCall(m_pCADPart->put_Section(textOf(m_section)));
    m_pCADPart->put_SectionDescription(textOf(m_sectionDescription));
    // Seeking to the end makes the next ReadPart find the position equal to the length and answer
    // S_FALSE, so each file yields one part.
    m_NCFile.SeekToEnd();
}
