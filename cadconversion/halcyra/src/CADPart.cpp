// CCADPart: properties, setters, error reports, the release of records and
// SaveToTarsis (the shape check, the sides the section allows, a reference
// plane per side and every operation sent to the part writer).
#include "CADPart.h"

#include "ErrorText.h"
#include "NarrowText.h"
#include "OwnedRecords.h"
#include "PartSave.h"
#include "RefPlane.h"
#include "SectionName.h"
#include "TarsisCall.h"

#include "com/Bstr.h"

#include <new>

using namespace tarsis_part_writer;

namespace {

// The six flange sides a hole or mark can go to. In writeToTarsis each side maps to its own lists,
// refusal flag and writer calls, and in planeOf to a plane.
enum class Side { TFNear, TFFar, TFNearFar, BFNear, BFFar, BFNearFar };

// The SetRefPlane arguments that vary between flange planes: y fills its second numeric slot, and
// sign and letter its last two. The other numbers are always 0 and the first sign is always '+'.
struct Plane {
    double y;
    char sign;
    char letter;
};

// The plane of a flange side; w3 is the flange width of the shape lookup in
// the part's measuring system.
Plane planeOf(Side side, BSTR section, double w3)
{
    // Computed once because three cases test it. A TS section puts every single side at {0, '-',
    // 'B'}, whatever w3 is.
    const bool ts = sectionIs(section, u"TS");
    switch (side) {
    case Side::TFNear:
        // An L reaches this only through TF Near, the one flange side writeToTarsis allows it.
        if (sectionIs(section, u"L"))
            return {0, '+', 'A'};
        // For a shape with w3 = 10 this gives {5, '-', 'A'}.
        return ts ? Plane{0, '-', 'B'} : Plane{w3 / 2, '-', 'A'};
    case Side::TFFar:
    case Side::BFFar:
        // C and MC reach here only through TF Far and BF Far, their two allowed flange sides, and
        // get the plane at 0 with '+'.
        if (sectionIs(section, u"C") || sectionIs(section, u"MC"))
            return {0, '+', 'A'};
        // TF Far and BF Far otherwise share one plane: w3 = 10 gives {5, '-', 'B'}, against {5,
        // '-', 'A'} for the Near sides.
        return ts ? Plane{0, '-', 'B'} : Plane{w3 / 2, '-', 'B'};
    case Side::BFNear:
        // BF Near needs no special section: C, MC, L, FB and PL are all refused it before planeOf
        // is called.
        return ts ? Plane{0, '-', 'B'} : Plane{w3 / 2, '-', 'A'};
    // The Near/Far sides leave the switch and take the plane after it for every section, TS
    // included: w3 = 10 gives {5, '-', 'C'}.
    case Side::TFNearFar:
    case Side::BFNearFar:
        break;
    }
    return {w3 / 2, '-', 'C'};
}

// Appends the narrowed section to the side's text, so "TF Far not allowed on " and L give "TF Far
// not allowed on L". Because the function is noreturn, the caller's loop never continues past the
// call.
[[noreturn]] void throwIllegalUnit(const char* side, const CComBSTR& section)
{
    CIllegalUnitException e;
    e.SetMessage((std::string(side) + narrowFromBstr(section)).c_str());
    throw e;
}

} // namespace

// The save runs as writeToTarsis inside guardedPartSave. That call gets the interface ID for
// reports, the hint text, the session and the part's job, group, mark and quantity, and deals with
// any exception thrown by the steps.
HRESULT CCADPart::SaveToTarsis()
{
    return guardedPartSave<CCADPart>(
        IID_ICADPart, "\r\nAdd the Shape thru Tarsis and reconvert the part", *m_session, JobId,
        Group, Mark, Quantity, [this] { writeToTarsis(); });
}

// A Section that was never set counts as the empty string. The shape
// server answers in inches; the flange planes are placed in the part's
// measuring system.
void CCADPart::writeToTarsis()
{
    // Released first, so the previous save's writer is not held while a new one is fetched, and
    // PartWriter stays null if partWriter() throws.
    PartWriter = nullptr;
    PartWriter = m_session->partWriter();
    // Fetched even for a PL section, which never uses it.
    const ComPtrT<ITarsisShapeServer> shapeServer = m_session->shapeServer();

    // Stays 0 for PL. PL refuses every flange side, so planeOf never sees this value.
    double w3 = 0;
    if (!sectionIs(Section, u"PL")) {
        // Zeroed so that any output the lookup leaves untouched reads as 0.
        double numbers[6] = {0, 0, 0, 0, 0, 0};
        BSTR formal = nullptr;
        const LONG result =
            invokeTarsis(shapeServer, tarsis_shape_server::LookupShape,
                         {argBstr(Section), argBstr(SectionDescription), argR8Out(&numbers[0]),
                          argR8Out(&numbers[1]), argR8Out(&numbers[2]), argR8Out(&numbers[3]),
                          argR8Out(&numbers[4]), argR8Out(&numbers[5]), argBstrOut(&formal)});
        // The formal name is freed at once; only the result and the third number are used.
        SysFreeString(formal);
        checkTarsisResult(result); // a database failure, not an unknown shape
        // Result 1 passes the check above and is reported here as an undefined shape, naming the
        // job, group, mark, section and description.
        if (result == 1) {
            CUndefinedShapeException e;
            e.SetMessage(("Job " + narrowFromBstr(JobId) + " Group " + narrowFromBstr(Group) +
                          " Mark " + narrowFromBstr(Mark) + " has an undefined shape " +
                          narrowFromBstr(Section) + ":" + narrowFromBstr(SectionDescription))
                             .c_str());
            throw e;
        }
        // The third output is the flange width in inches. A metric part scales it, so 8 inches
        // becomes 8 × kMillimetresPerInch, and half of that places the flange planes.
        w3 = numbers[2];
        // Only the part's MeasuringSystem decides this; the tools' own systems play no part.
        if (MeasuringSystem == kMeasuringSystemMetric)
            w3 *= kMillimetresPerInch;
    }

    CComBSTR empty(u"");
    // The part is created before any plane or operation is sent. Quantity and MeasuringSystem are
    // narrowed to SHORT for the I2 arguments, and the unused text slots get the empty string.
    checkTarsisResult(invokeTarsis(PartWriter, CreatePart,
                                   {argBstr(JobId), argBstr(Group), argBstr(Mark),
                                    argI2(static_cast<SHORT>(Quantity)), argR8(Length),
                                    argBstr(Section), argBstr(SectionDescription), argBstr(empty),
                                    argBstr(empty), argI4(0), argBstr(empty), argBstr(empty),
                                    argI2(static_cast<SHORT>(MeasuringSystem)), argI2(0)}));

    // Which flange sides the section forbids. L keeps only TF Near; C and MC keep TF Far and BF
    // Far; FB and PL keep none; any other section keeps all four.
    bool refuseTFNear = false, refuseTFFar = false, refuseBFNear = false, refuseBFFar = false;
    if (sectionIs(Section, u"C") || sectionIs(Section, u"MC")) {
        refuseTFNear = refuseBFNear = true;
    } else if (sectionIs(Section, u"L")) {
        refuseTFFar = refuseBFNear = refuseBFFar = true;
    } else if (sectionIs(Section, u"FB") || sectionIs(Section, u"PL")) {
        refuseTFNear = refuseTFFar = refuseBFNear = refuseBFFar = true;
    }

    // One plane object serves the web and then each flange side in turn.
    CRefPlane refPlane;
    // The web plane is set only when one of the four web lists has records; web holes and
    // second-web holes go before web marks and hidden marks.
    if (!WebHoles.IsEmpty() || !WebMarks.IsEmpty() || !WebHiddenMarks.IsEmpty() ||
        !Web2Holes.IsEmpty()) {
        refPlane.SetRefPlane(PartWriter, 0, 0, 0, 0, '+', '+', 'A');
        sendHoles(WebHoles, AddWebHole, AddWebHoleEx);
        sendHoles(Web2Holes, AddWeb2Hole, AddWeb2HoleEx);
        sendMarks(WebMarks, AddWebMark);
        sendMarks(WebHiddenMarks, AddWebHiddenMark);
    }

    // Binds a side to its two lists, its refusal flag and text, and its three writer calls; the
    // references point at the part's own members.
    struct FlangeSide {
        Side side;
        CListTmplt<CToolOperation>& holes;
        CListTmplt<CMarkOperation>& marks;
        bool refused;
        const char* refusal;
        DISPID hole, holeEx, mark;
    };
    // The array order is the order in which sides reach the writer. A Near/Far side is refused
    // when either of its single sides is refused.
    const FlangeSide sides[] = {
        {Side::TFNear, TFNearHoles, TFNearMarks, refuseTFNear, "TF Near not allowed on ",
         AddTFNearHole, AddTFNearHoleEx, AddTFNearMark},
        {Side::TFFar, TFFarHoles, TFFarMarks, refuseTFFar, "TF Far not allowed on ", AddTFFarHole,
         AddTFFarHoleEx, AddTFFarMark},
        {Side::TFNearFar, TFNearFarHoles, TFNearFarMarks, refuseTFNear || refuseTFFar,
         "TF Near/Far not allowed on ", AddTFNearFarHole, AddTFNearFarHoleEx, AddTFNearFarMark},
        {Side::BFNear, BFNearHoles, BFNearMarks, refuseBFNear, "BF Near not allowed on ",
         AddBFNearHole, AddBFNearHoleEx, AddBFNearMark},
        {Side::BFFar, BFFarHoles, BFFarMarks, refuseBFFar, "BF Far not allowed on ", AddBFFarHole,
         AddBFFarHoleEx, AddBFFarMark},
        {Side::BFNearFar, BFNearFarHoles, BFNearFarMarks, refuseBFNear || refuseBFFar,
         "BF Near/Far not allowed on ", AddBFNearFarHole, AddBFNearFarHoleEx, AddBFNearFarMark},
    };
    for (const FlangeSide& side : sides) {
        // An empty side is skipped before the refusal test, so a refused side with no records does
        // no harm.
        if (side.holes.IsEmpty() && side.marks.IsEmpty())
            continue;
        // A refused side with records throws here. By then CreatePart and the earlier sides have
        // already gone out, and SavePart is never reached.
        if (side.refused)
            throwIllegalUnit(side.refusal, Section);
        const Plane plane = planeOf(side.side, Section, w3);
        // Each side gets its plane just before its own holes and marks, so they never use the
        // previous side's plane.
        refPlane.SetRefPlane(PartWriter, 0, plane.y, 0, 0, '+', plane.sign, plane.letter);
        sendHoles(side.holes, side.hole, side.holeEx);
        sendMarks(side.marks, side.mark);
    }

    // Stencils get no plane of their own; they go after every side, under whichever plane was set
    // last.
    sendStencils(WebStencils, AddWebStencil);
    sendStencils(TFStencils, AddTFStencil);
    sendStencils(BFStencils, AddBFStencil);

    // Reached only when every call above has passed its check.
    checkTarsisResult(invokeTarsis(PartWriter, SavePart, {}));
}

// Each tool is normalised in place first, so a later save sends the same
// values. A metric tool goes with the Ex call, whatever the part's system.
void CCADPart::sendHoles(CListTmplt<CToolOperation>& holes, DISPID plain, DISPID ex)
{
    auto* pos = holes.GetHeadPosition();
    while (pos) {
        CToolOperation* tool = holes.GetNext(pos);
        // The tool is normalised against the part's system before its own system is read, so the
        // choice of call below uses the normalised value.
        tool->Normalise(MeasuringSystem);
        const bool metricTool = tool->MeasuringSystem == kMeasuringSystemMetric;
        // A single hole is sent as a one-by-one pattern: zero steps and counts of 1. The eleventh
        // value is always kMeasuringSystemMetric, which matches the tool, since only a metric tool
        // sends it.
        const VARIANT args[] = {argR8(tool->X),
                                argR8(tool->U),
                                argR8(0),
                                argR8(0),
                                argI2(1),
                                argI2(1),
                                argR8(tool->ToolSize1),
                                argR8(tool->ToolSize2),
                                argBstr(tool->ToolShape),
                                argI2(tool->Orientation),
                                argI2(kMeasuringSystemMetric)};
        // The plain call takes the first ten.
        checkTarsisResult(invokeTarsis(PartWriter, metricTool ? ex : plain,
                                       std::span(args, metricTool ? 11 : 10)));
    }
}

// A mark goes out with the same six values as a hole's first six: its position, zero steps and
// counts of 1.
void CCADPart::sendMarks(CListTmplt<CMarkOperation>& marks, DISPID mark)
{
    auto* pos = marks.GetHeadPosition();
    while (pos) {
        CMarkOperation* record = marks.GetNext(pos);
        checkTarsisResult(invokeTarsis(
            PartWriter, mark,
            {argR8(record->X), argR8(record->U), argR8(0), argR8(0), argI2(1), argI2(1)}));
    }
}

// A stencil sends only its position and its text, in list order.
void CCADPart::sendStencils(CListTmplt<CStencilOperation>& stencils, DISPID stencil)
{
    auto* pos = stencils.GetHeadPosition();
    while (pos) {
        CStencilOperation* record = stencils.GetNext(pos);
        checkTarsisResult(invokeTarsis(
            PartWriter, stencil, {argR8(record->X), argR8(record->U), argBstr(record->Text)}));
    }
}

// The writer and the session go first, then each of the nineteen lists. A new list field must be
// added here too, or its records are never deleted.
void CCADPart::FinalRelease()
{
    PartWriter = nullptr;
    m_session.reset();
    deleteRecords(WebHoles);
    deleteRecords(Web2Holes);
    deleteRecords(WebMarks);
    deleteRecords(WebHiddenMarks);
    deleteRecords(TFNearHoles);
    deleteRecords(TFNearMarks);
    deleteRecords(TFFarHoles);
    deleteRecords(TFFarMarks);
    deleteRecords(TFNearFarHoles);
    deleteRecords(TFNearFarMarks);
    deleteRecords(BFNearHoles);
    deleteRecords(BFNearMarks);
    deleteRecords(BFFarHoles);
    deleteRecords(BFFarMarks);
    deleteRecords(BFNearFarHoles);
    deleteRecords(BFNearFarMarks);
    deleteRecords(WebStencils);
    deleteRecords(TFStencils);
    deleteRecords(BFStencils);
}

// Sets error info against IID_ICADPart from the text comErrorText builds out of the resource ID
// and fallback, and returns the COM error's own HRESULT.
HRESULT CCADPart::reportComError(const _com_error& error, ErrorText text)
{
    return Error(comErrorText(error, text.nID, text.pszFallback).c_str(), IID_ICADPart,
                 error.Error());
}

// The out-parameter is written only once the copy exists; an empty field
// gives a null string. A null out-pointer is refused.
HRESULT CCADPart::getString(const CComBSTR& field, BSTR* pbstrVal, ErrorText text)
{
    // Checked outside the try, so a null pointer gets E_POINTER with no error report.
    if (!pbstrVal)
        return E_POINTER;
    try {
        BSTR copy = field.Copy();
        // A null field copies to null, which is fine; a null copy of a non-null field means the
        // allocation failed.
        if (field.m_str && !copy)
            _com_issue_error(E_OUTOFMEMORY);
        *pbstrVal = copy;
        return S_OK;
    } catch (const _com_error& e) {
        return reportComError(e, text);
    }
}

// The held string goes first, so a failed copy leaves the field empty.
// The field's own string (never handed out) would change nothing.
HRESULT CCADPart::putString(CComBSTR& field, BSTR newVal, ErrorText text)
{
    // Without this check, Empty would free the very string that is about to be copied.
    if (newVal && newVal == field.m_str)
        return S_OK;
    try {
        field.Empty();
        field = static_cast<LPCOLESTR>(newVal);
        return S_OK;
    } catch (const _com_error& e) {
        return reportComError(e, text);
    }
}

// A record or node that cannot be allocated is not a COM error: it is
// answered with E_OUTOFMEMORY and no report.
HRESULT CCADPart::appendHole(CListTmplt<CToolOperation>& list, ErrorText text, double dXPosition,
                             double dUPosition, double dToolSize1, double dToolSize2,
                             BSTR bstrToolShape, INT nOrientation, INT nMeasuringSystem)
{
    try {
        const NarrowText shape(bstrToolShape);
        // Each record keeps its own measuring system; sendHoles reads it after Normalise to pick
        // the plain or the Ex call.
        appendRecord(list, std::make_unique<CToolOperation>(dXPosition, dUPosition, dToolSize1,
                                                            dToolSize2, shape.get(), nOrientation,
                                                            nMeasuringSystem));
        return S_OK;
    } catch (const _com_error& e) {
        return reportComError(e, text);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CCADPart::appendMark(CListTmplt<CMarkOperation>& list, ErrorText text, double dXPosition,
                             double dUPosition)
{
    try {
        // Only a position is stored.
        appendRecord(list, std::make_unique<CMarkOperation>(dXPosition, dUPosition));
        return S_OK;
    } catch (const _com_error& e) {
        return reportComError(e, text);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CCADPart::appendStencil(CListTmplt<CStencilOperation>& list, ErrorText text,
                                double dXPosition, double dUPosition, BSTR bstrText)
{
    try {
        // The text is narrowed before the record is built.
        const NarrowText narrow(bstrText);
        appendRecord(list,
                     std::make_unique<CStencilOperation>(dXPosition, dUPosition, narrow.get()));
        return S_OK;
    } catch (const _com_error& e) {
        return reportComError(e, text);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// ---- Properties ------------------------------------------------------------

HRESULT CCADPart::get_JobId(BSTR* p)
{
    return getString(JobId, p, {IDS_GET_JOBID, u"Com Error while get_JobId"});
}
HRESULT CCADPart::put_JobId(BSTR v)
{
    // The system's own text ("JobID"): keep it so.
    return putString(JobId, v, {IDS_PUT_JOBID, u"Com Error while put_JobID"});
}
HRESULT CCADPart::get_Group(BSTR* p)
{
    return getString(Group, p, {IDS_GET_GROUP, u"Com Error while get_Group"});
}
HRESULT CCADPart::put_Group(BSTR v)
{
    return putString(Group, v, {IDS_PUT_GROUP, u"Com Error while put_Group"});
}
HRESULT CCADPart::get_Mark(BSTR* p)
{
    // The system's own text ("get_MARK"): keep it so.
    return getString(Mark, p, {IDS_GET_MARK, u"Com Error while get_MARK"});
}
HRESULT CCADPart::put_Mark(BSTR v)
{
    // The system's own text ("put_MARK"): keep it so.
    return putString(Mark, v, {IDS_PUT_MARK, u"Com Error while put_MARK"});
}
HRESULT CCADPart::get_Section(BSTR* p)
{
    return getString(Section, p, {IDS_GET_SECTION, u"Com Error while get_Section"});
}
HRESULT CCADPart::put_Section(BSTR v)
{
    return putString(Section, v, {IDS_PUT_SECTION, u"Com Error while put_Section"});
}
HRESULT CCADPart::get_SectionDescription(BSTR* p)
{
    return getString(SectionDescription, p,
                     {IDS_GET_SECTIONDESCRIPTION, u"Com Error while get_SectionDescription"});
}
HRESULT CCADPart::put_SectionDescription(BSTR v)
{
    return putString(SectionDescription, v,
                     {IDS_PUT_SECTIONDESCRIPTION, u"Com Error while put_SectionDescription"});
}
HRESULT CCADPart::put_Grade(BSTR v)
{
    return putString(Grade, v, {IDS_PUT_GRADE, u"Com Error while put_Grade"});
}
HRESULT CCADPart::put_RemarksA(BSTR v)
{
    // The system's own text ("puit_RemarksA"): keep it so.
    return putString(RemarksA, v, {IDS_PUT_REMARKSA, u"Com Error while puit_RemarksA"});
}
HRESULT CCADPart::put_RemarksB(BSTR v)
{
    return putString(RemarksB, v, {IDS_PUT_REMARKSB, u"Com Error while put_RemarksB"});
}

// Stored as given; it is narrowed to SHORT only when CreatePart is sent.
HRESULT CCADPart::put_Quantity(LONG newVal)
{
    Quantity = newVal;
    return S_OK;
}

// Sent to CreatePart unchanged, with no conversion between systems.
HRESULT CCADPart::put_Length(double newVal)
{
    Length = newVal;
    return S_OK;
}

// Any nonzero value means metric.
HRESULT CCADPart::SetMetric(INT bTrue)
{
    MeasuringSystem = bTrue ? kMeasuringSystemMetric : kMeasuringSystemInch;
    return S_OK;
}

// Stored unchecked. Any value other than kMeasuringSystemMetric leaves w3 in inches at save time.
HRESULT CCADPart::put_MeasuringSystem(SHORT newVal)
{
    MeasuringSystem = newVal;
    return S_OK;
}

// ---- Holes -------------------------------------------------------------------

#define CADPART_HOLE(method, list, id, fallback)                                                   \
    HRESULT CCADPart::method(double x, double u, double s1, double s2, BSTR shape, INT o)          \
    {                                                                                              \
        return appendHole(list, {id, fallback}, x, u, s1, s2, shape, o, kMeasuringSystemInch);     \
    }
// The plain macro above records kMeasuringSystemInch for every hole; this Ex macro passes the
// caller's m through to the record.
#define CADPART_HOLE_EX(method, list, id, fallback)                                                \
    HRESULT CCADPart::method(double x, double u, double s1, double s2, BSTR shape, INT o, INT m)   \
    {                                                                                              \
        return appendHole(list, {id, fallback}, x, u, s1, s2, shape, o, m);                        \
    }

// A side's plain and Ex setters fill the same list, so one list can hold tools of both systems,
// each sent with its own call.
CADPART_HOLE(SetWebHole, WebHoles, IDS_SETWEBHOLE, u"Com Error while SetWebHole")
CADPART_HOLE(SetWeb2Hole, Web2Holes, IDS_SETWEBHOLE, u"Com Error while SetWebHole")
CADPART_HOLE(SetTFNearHole, TFNearHoles, IDS_SETTFNEARHOLE, u"Com Error while SetTFNearHole")
CADPART_HOLE(SetTFFarHole, TFFarHoles, IDS_SETTFFARHOLE, u"Com Error while SetTFFarHole")
CADPART_HOLE(SetTFNearFarHole, TFNearFarHoles, IDS_SETTFNEARFARHOLE,
             u"Com Error while SetTFNearFarHole")
CADPART_HOLE(SetBFNearHole, BFNearHoles, IDS_SETBFNEARHOLE, u"Com Error while SetBFNearHole")
CADPART_HOLE(SetBFFarHole, BFFarHoles, IDS_SETBFFARHOLE, u"Com Error while SetBFFarHole")
CADPART_HOLE(SetBFNearFarHole, BFNearFarHoles, IDS_SETBFNEARFARHOLE,
             u"Com Error while SetBFNearFarHole")
CADPART_HOLE_EX(SetWebHoleEx, WebHoles, IDS_SETWEBHOLE, u"Com Error while SetWebHole")
CADPART_HOLE_EX(SetWeb2HoleEx, Web2Holes, IDS_SETWEBHOLE, u"Com Error while SetWebHole")
CADPART_HOLE_EX(SetTFNearHoleEx, TFNearHoles, IDS_SETTFNEARHOLE, u"Com Error while SetTFNearHoleEx")
CADPART_HOLE_EX(SetTFFarHoleEx, TFFarHoles, IDS_SETTFFARHOLE, u"Com Error while SetTFFarHoleEx")
CADPART_HOLE_EX(SetTFNearFarHoleEx, TFNearFarHoles, IDS_SETTFNEARFARHOLE,
                u"Com Error while SetTFNearFarHoleEx")
CADPART_HOLE_EX(SetBFNearHoleEx, BFNearHoles, IDS_SETBFNEARHOLE, u"Com Error while SetBFNearHole")
CADPART_HOLE_EX(SetBFFarHoleEx, BFFarHoles, IDS_SETBFFARHOLE, u"Com Error while SetBFFarHole")
CADPART_HOLE_EX(SetBFNearFarHoleEx, BFNearFarHoles, IDS_SETBFNEARFARHOLE,
                u"Com Error while SetBFNearFarHole")

// ---- Marks and stencils ----------------------------------------------------------

#define CADPART_MARK(method, list, id, fallback)                                                   \
    HRESULT CCADPart::method(double x, double u)                                                   \
    {                                                                                              \
        return appendMark(list, {id, fallback}, x, u);                                             \
    }
#define CADPART_STENCIL(method, list, id, fallback)                                                \
    HRESULT CCADPart::method(double x, double u, BSTR text)                                        \
    {                                                                                              \
        return appendStencil(list, {id, fallback}, x, u, text);                                    \
    }

CADPART_MARK(SetWebMark, WebMarks, IDS_SETWEBMARK, u"Com Error while SetWebMark")
CADPART_MARK(SetWebHiddenMark, WebHiddenMarks, IDS_SETWEBHIDDENMARK,
             u"Com Error while SetWebHiddenMark")
CADPART_MARK(SetTFNearMark, TFNearMarks, IDS_SETTFNEARMARK, u"Com Error while SetTFNearMark")
CADPART_MARK(SetTFFarMark, TFFarMarks, IDS_SETTFFARMARK, u"Com Error while SetTFFarMark")
CADPART_MARK(SetTFNearFarMark, TFNearFarMarks, IDS_SETTFNEARFARMARK,
             u"Com Error while SetTFNearFarMark")
CADPART_MARK(SetBFNearMark, BFNearMarks, IDS_SETBFNEARMARK, u"Com Error while SetBFNearMark")
CADPART_MARK(SetBFFarMark, BFFarMarks, IDS_SETBFFARMARK, u"Com Error while SetBFFarMark")
// The system's own text ("SetBFNEarFarMark"): keep it so.
CADPART_MARK(SetBFNearFarMark, BFNearFarMarks, IDS_SETBFNEARFARMARK,
             u"Com Error while SetBFNEarFarMark")
CADPART_STENCIL(SetWebStencil, WebStencils, IDS_SETWEBSTENCIL, u"Com Error while SetWebStencil")
CADPART_STENCIL(SetTFStencil, TFStencils, IDS_SETTFSTENCIL, u"Com Error while SetTFStencil")
CADPART_STENCIL(SetBFStencil, BFStencils, IDS_SETBFSTENCIL, u"Com Error while SetBFStencil")
