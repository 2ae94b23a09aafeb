// DXFPartReader: SetFile, the ReadPart frame (part creation, header pass,
// entity loop), the four entity readers and the PART_INFO text.
#include "DXFPartReader.h"

#include "BstrText.h"
#include "DXFNumbers.h"
#include "OstraneStrings.h"

#include "com/ComError.h"
#include "vlmrexcept/CvmException.h"

#include <string_view>
#include <utility>

namespace {

constexpr const char* kPartInfoForm =
    "PART_INFO text is not job,group,mark,-,section_description,length,quantity";

[[noreturn]] void fail(const char* text, DXFReadError::At at = DXFReadError::At::Entity)
{
    throw DXFReadError{E_CONVERT_READ, text, at};
}

} // namespace

DXFPartReader::DXFPartReader(PartCreator createPart) : m_createPart(std::move(createPart)) {}

void DXFPartReader::check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_errorex(hr, m_pCADPart.GetInterfacePtr(), IID_ICADPart);
}

// ---- SetFile -------------------------------------------------------------------------

HRESULT DXFPartReader::SetFile(BSTR bstrFilename, CString* errorText)
{
    return m_file.SetFile(bstrFilename, errorText);
}

// ---- ReadPart ------------------------------------------------------------------------

// The last drawing's part goes once the new one is made (makeNextObject),
// so the parts of a run keep their Tarsis servers from drawing to drawing.
HRESULT DXFPartReader::makeNextPart(IUnknown** ppIUnkCADPart)
{
    *ppIUnkCADPart = nullptr;
    const HRESULT hr = makeNextObject(m_createPart, m_pCADPart, false);
    if (FAILED(hr) || !m_pCADPart)
        return E_CONVERT_READ;
    return m_pCADPart->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppIUnkCADPart));
}

HRESULT DXFPartReader::ReadPart(IUnknown** ppIUnkCADPart, LONG /*bIsMetric*/,
                                LONG /*bIsToolMetric*/, CString* errorText)
{
    errorText->Empty();
    m_nFailureLine = 0;
    try {
        m_section.Empty();
        m_sectionDescription.Empty();
        m_dLength = 0;
        m_bMetric = false;
        m_bPartInfoRead = false;

        if (m_file.AtEnd()) {
            m_file.Close();
            return S_FALSE;
        }
        if (!ppIUnkCADPart)
            return E_POINTER;
        if (makeNextPart(ppIUnkCADPart) != S_OK) {
            // The system's own text names CLSID_CADPart2 for the plain part: keep it so.
            *errorText = "Failed to create CLSID_CADPart2. It may not be registered";
            return E_CONVERT_READ;
        }

        try {
            if (m_file.IsBinary())
                fail("The drawing is binary DXF; only ASCII DXF drawings can be converted");
            headerPass();
        } catch (...) {
            m_file.Close();
            throw;
        }
        scanEntities(Mode::Placement);
        m_file.SeekToEnd();
        return S_OK;
    } catch (const DXFReadError& error) {
        *errorText = m_file.WithFileAndLine(error.text, m_nFailureLine);
        return error.hr;
    } catch (...) {
        HRESULT hr = E_UNEXPECTED;
        *errorText = m_file.ReadFailureText(&hr, m_nFailureLine);
        return hr;
    }
}

void DXFPartReader::headerPass()
{
    m_placement.Begin(m_pCADPart.GetInterfacePtr());
    m_bPartInfoRead = false;

    // Pairs up to the ENTITIES section. Only the HEADER section's
    // $MEASUREMENT is read on the way: names in the other sections (a
    // layer named EOF or ENTITIES, a block's text) are values like any
    // other. The system's own text ("Measurment"): keep it so.
    constexpr const char* kNoMeasurement = "EOF Found while looking for Measurment";
    bool inHeader = false;
    bool sectionNameNext = false; // the last pair was "0" SECTION
    bool measurementNext = false; // the last pair was "9" $MEASUREMENT
    for (;;) {
        if (!m_file.ReadPair())
            fail(kNoMeasurement);
        const bool sectionName = std::exchange(sectionNameNext, false);
        const bool measurement = std::exchange(measurementNext, false);
        const std::string_view value = m_file.ValueWord();
        switch (m_file.Code()) {
        case 0:
            if (value == "EOF")
                fail(kNoMeasurement);
            sectionNameNext = value == "SECTION";
            if (sectionNameNext || value == "ENDSEC")
                inHeader = false;
            break;
        case 2:
            if (sectionName) {
                if (value == "ENTITIES") {
                    const ULONGLONG entities = m_file.GetPosition();
                    scanEntities(Mode::Reference);
                    m_file.ReturnTo(entities);
                    return;
                }
                inHeader = value == "HEADER";
            }
            break;
        case 9:
            measurementNext = inHeader && value == "$MEASUREMENT";
            break;
        case 70:
            if (measurement && m_file.ValueNumber() != 0 && !m_bMetric) {
                check(m_pCADPart->SetMetric(1));
                m_bMetric = true;
            }
            break;
        default:
            break;
        }
    }
}

void DXFPartReader::scanEntities(Mode mode)
{
    // An entity begins with a "0" pair whose value is its type. A reader
    // may end its entity at the "0" pair of the next one, whose type is
    // then the pair last read.
    bool atType = false;
    while (atType || m_file.ReadPair()) {
        atType = false;
        if (m_file.Code() != 0)
            continue;
        const std::string_view type = m_file.ValueWord();
        if (type == "ENDSEC" || type == "EOF" || type == "SECTION")
            break;
        if (type == "POINT")
            atType = readPoint(mode);
        else if (type == "TEXT" || type == "MTEXT")
            atType = readText(mode);
        else if (type == "INSERT")
            atType = readInsert(mode);
        else if (type == "CIRCLE" && mode == Mode::Placement)
            atType = readCircle(mode);
    }
}

// ---- entity readers ----------------------------------------------------------------

void DXFPartReader::failEndOfFile() const
{
    throw DXFReadError{E_CONVERT_UNEXPECTED_EOF,
                       loadOstraneString(IDS_UNEXPECTED_EOF, "Unexpected EOF while reading part")};
}

int DXFPartReader::EntityPairs::lineOf(DXFReadError::At at) const
{
    switch (at) {
    case DXFReadError::At::Layer:
        return layerLine;
    case DXFReadError::At::Y:
        return yLine;
    case DXFReadError::At::Text:
        return textLine;
    case DXFReadError::At::Entity:
        break;
    }
    return typeLine;
}

template <class Place>
void DXFPartReader::place(const EntityPairs& entity, Place placement)
{
    try {
        placement();
    } catch (const DXFReadError& error) {
        m_nFailureLine = entity.lineOf(error.at);
        throw;
    } catch (const CNumericConversionException&) {
        // The numbers inside a text: the PART_INFO text or a block name.
        m_nFailureLine = entity.textLine;
        throw;
    } catch (...) {
        m_nFailureLine = entity.typeLine;
        throw;
    }
}

DXFPartReader::EntityPairs DXFPartReader::readEntity(const EntityGrammar& grammar)
{
    EntityPairs entity;
    entity.typeLine = m_file.GetLineNumber();
    auto has = [&entity](unsigned codes) { return (entity.seen & codes) == codes; };
    auto zeroTooEarly = [&] {
        m_nFailureLine = m_file.CodeLine();
        fail(grammar.zeroText);
    };
    bool pending = false; // the pair after the text is still to be taken
    while (!has(grammar.required)) {
        if (!pending && !m_file.ReadPair()) {
            if (has(grammar.enough))
                break;
            failEndOfFile();
        }
        pending = false;
        const int code = m_file.Code();
        if (code == 0) {
            if (!has(grammar.enough))
                zeroTooEarly();
            entity.endsAtType = true;
            break;
        }
        if (code == 10) {
            entity.x = m_file.ValueNumber();
            entity.seen |= EntityPairs::kX;
        } else if (code == 20) {
            entity.y = m_file.ValueNumber();
            entity.yLine = m_file.GetLineNumber();
            entity.seen |= EntityPairs::kY;
        } else if (code == 8) {
            entity.layer = LayerCode(m_file.ValueWord());
            entity.layerLine = m_file.GetLineNumber();
            entity.seen |= EntityPairs::kLayer;
        } else if (code == 40) {
            entity.size = m_file.ValueNumber();
            entity.seen |= EntityPairs::kSize;
        } else if (code == 50) {
            entity.rotation = m_file.ValueNumber();
            entity.seen |= EntityPairs::kRotation;
        } else if (grammar.textCode != 0 && code == grammar.textCode) {
            entity.text = m_file.Value();
            entity.textLine = m_file.GetLineNumber();
            entity.seen |= EntityPairs::kText;
            if (!grammar.codeAfterText)
                continue;
            // The pair right after a text: its rotation, or the end of a
            // text that had every code before it (writers leave out 50
            // for unrotated text); any other pair is read past when the
            // text is complete, else taken as the next pair.
            const bool complete = has(grammar.required);
            if (!m_file.ReadPair()) {
                if (complete)
                    break;
                failEndOfFile();
            }
            if (m_file.Code() == 50) {
                entity.rotation = m_file.ValueNumber();
                entity.seen |= EntityPairs::kRotation;
            } else if (m_file.Code() == 0) {
                if (!complete)
                    zeroTooEarly();
                entity.endsAtType = true;
            } else if (!complete) {
                pending = true;
            }
        }
    }
    return entity;
}

bool DXFPartReader::readCircle(Mode mode)
{
    using E = EntityPairs;
    constexpr unsigned codes = E::kX | E::kY | E::kSize | E::kLayer;
    const E circle = readEntity({codes, codes, 0, false, "Unexpected 0 code in getcircledata"});
    if (mode == Mode::Placement)
        place(circle,
              [&] { m_placement.PlaceCircle(circle.layer, circle.x, circle.y, circle.size); });
    return circle.endsAtType;
}

bool DXFPartReader::readText(Mode mode)
{
    // The height (40) is read and not used, as is the rotation.
    using E = EntityPairs;
    constexpr unsigned codes = E::kX | E::kY | E::kSize | E::kText | E::kLayer;
    const E text = readEntity({codes, codes, 1, true, "Unexpected 0 code in getTextdata"});
    if (mode == Mode::Reference) {
        if (text.layer == kLayerPartInfo && !m_bPartInfoRead)
            place(text, [&] { readPartInfo(text.text); });
    } else {
        place(text, [&] { m_placement.PlaceText(text.layer, text.x, text.y, text.text); });
    }
    return text.endsAtType;
}

bool DXFPartReader::readPoint(Mode mode)
{
    using E = EntityPairs;
    constexpr unsigned codes = E::kX | E::kY | E::kLayer;
    const E point = readEntity({codes, codes, 0, false, "Unexpected 0 code in getpointdata"});
    if (mode == Mode::Reference)
        m_placement.TakeReference(point.layer, point.x, point.y, 0);
    else
        place(point, [&] { m_placement.PlacePoint(point.layer, point.x, point.y); });
    return point.endsAtType;
}

bool DXFPartReader::readInsert(Mode mode)
{
    // The rotation is optional: a "0" (or the end of the file) after the
    // other codes ends the insert with rotation 0.
    using E = EntityPairs;
    constexpr unsigned codes = E::kX | E::kY | E::kText | E::kLayer;
    const E insert = readEntity(
        {codes | E::kRotation, codes, 2, false, "Unexpected zero code in get block data"});
    if (mode == Mode::Reference)
        m_placement.TakeReference(insert.layer, insert.x, insert.y, insert.rotation);
    else
        place(insert, [&] {
            m_placement.PlaceInsert(insert.layer, insert.x, insert.y, insert.text, insert.rotation);
        });
    return insert.endsAtType;
}

// ---- PART_INFO ----------------------------------------------------------------------

void DXFPartReader::readPartInfo(const CString& text)
{
    CBreakString rest = text;
    auto field = [&rest](const char* delimit) {
        const int at = rest.FindDelimit(delimit);
        if (at < 0)
            fail(kPartInfoForm, DXFReadError::At::Text);
        CString value = rest.Break(at);
        rest.Break(1);
        return value;
    };
    const CString job = field(",");
    const CString group = field(",");
    const CString mark = field(",");
    field(","); // read, not used
    m_section = field("_");
    m_sectionDescription = field(",");
    m_dLength = LeadingNumber(field(","));
    // A quantity that is no number, or does not fit, is reported as the
    // numeric conversion it is.
    const int quantity = BreakInteger(&rest);

    check(m_pCADPart->put_JobId(bstrOf(job)));
    check(m_pCADPart->put_Group(bstrOf(group)));
    check(m_pCADPart->put_Mark(bstrOf(mark)));
    check(m_pCADPart->put_Length(m_dLength));
    check(m_pCADPart->put_Quantity(quantity));
    check(m_pCADPart->put_Section(bstrOf(m_section)));
    m_pCADPart->put_SectionDescription(bstrOf(m_sectionDescription));
    m_placement.SetSection(m_section);
    m_bPartInfoRead = true;
}
