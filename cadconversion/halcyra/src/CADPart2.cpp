// CCADPart2: properties, operation and stencil setters, the release of
// records and SaveToTarsis (the shape check, then per face a default plane
// and, for every operation, its own plane and the operation as a pattern).
#include "CADPart2.h"

#include "NarrowText.h"
#include "OwnedRecords.h"
#include "PartSave.h"
#include "Properties.h"
#include "RefPlane.h"
#include "SectionName.h"
#include "TarsisCall.h"

#include "halcyra/Rounding.h"

#include "com/Bstr.h"

#include <new>

using namespace tarsis_part_writer;

// The save runs as writeToTarsis inside guardedPartSave, with IID_ICADPart2, a hint text, the
// session and the part's job, group, mark and quantity.
HRESULT CCADPart2::SaveToTarsis()
{
    return guardedPartSave<CCADPart2>(
        IID_ICADPart2, "\r\n\tAdd the Shape thru Tarsis and reconvert the part", *m_session, JobId,
        Group, Mark, Quantity, [this] { writeToTarsis(); });
}

// A null Section counts as the empty string.
void CCADPart2::writeToTarsis()
{
    // Released first, so the old writer is not held during the fetch, and PartWriter stays null if
    // partWriter() throws.
    PartWriter = nullptr;
    PartWriter = m_session->partWriter();
    // Outputs of the lookup, zeroed; none of them is read after it.
    double dDepth = 0, dWebThickness = 0, dBreathOfFlange = 0, dFlangeThickness = 0, dSFG = 0,
           dWeightPerFoot = 0;
    const ComPtrT<ITarsisShapeServer> shapeServer = m_session->shapeServer();

    // A PL skips the lookup entirely, so any PL section is accepted.
    if (!sectionIs(Section, u"PL")) {
        // Frees the formal name at the end of this block.
        CComBSTR combstrFormal;
        const LONG result = invokeTarsis(
            shapeServer, tarsis_shape_server::LookupShape,
            {argBstr(Section), argBstr(SectionDescription), argR8Out(&dDepth),
             argR8Out(&dWebThickness), argR8Out(&dBreathOfFlange), argR8Out(&dFlangeThickness),
             argR8Out(&dSFG), argR8Out(&dWeightPerFoot), argBstrOut(&combstrFormal.m_str)});
        checkTarsisResult(result); // a database failure, not an unknown shape
        // A lookup that reports success but returns no formal name also counts as an undefined
        // shape.
        if (result == 1 || !combstrFormal) {
            CUndefinedShapeException e;
            e.SetMessage(("Job " + narrowFromBstr(JobId) + " Group " + narrowFromBstr(Group) +
                          " Mark " + narrowFromBstr(Mark) + " has an undefined shape " +
                          narrowFromBstr(Section) + ":" + narrowFromBstr(SectionDescription))
                             .c_str());
            throw e;
        }
    }

    CComBSTR empty(u"");
    // Grade is sent as the eighth argument, and the last argument is 1.
    checkTarsisResult(invokeTarsis(PartWriter, CreatePart,
                                   {argBstr(JobId), argBstr(Group), argBstr(Mark),
                                    argI2(static_cast<SHORT>(Quantity)), argR8(Length),
                                    argBstr(Section), argBstr(SectionDescription), argBstr(Grade),
                                    argBstr(empty), argI4(0), argBstr(empty), argBstr(empty),
                                    argI2(static_cast<SHORT>(MeasuringSystem)), argI2(1)}));

    // One plane object serves all three faces.
    CRefPlane refPlane;
    // Faces go in the order web, top flange, bottom flange; each face's operations keep their list
    // order.
    sendOperations(refPlane, Face::Web, WebOperations);
    sendOperations(refPlane, Face::TopFlange, TopFlangeOperations);
    sendOperations(refPlane, Face::BottomFlange, BottomFlangeOperations);

    // No plane for stencils: the writer keeps the last one.
    sendStencils(WebStencils, AddWebStencil);
    sendStencils(TopFlangeStencils, AddTFStencil);
    sendStencils(BottomFlangeStencils, AddBFStencil);

    checkTarsisResult(invokeTarsis(PartWriter, SavePart, {}));
}

void CCADPart2::sendOperations(CRefPlane& refPlane, Face face,
                               CListTmplt<CToolOperationWithRefPlane>& operations)
{
    // An empty face sends nothing, not even its default plane.
    if (operations.IsEmpty())
        return;
    // A default plane at the origin, set before the face's first operation.
    refPlane.SetRefPlane(PartWriter, 0, 0, 0, 0, '+', '+', 'A');
    auto* pos = operations.GetHeadPosition();
    while (pos) {
        CToolOperationWithRefPlane* operation = operations.GetNext(pos);
        // Tool sizes are normalised in place against the part's system before anything of this
        // record is sent.
        operation->NormaliseToolSizes(MeasuringSystem);
        // Sent for every record, also one that is then skipped.
        refPlane.SetRefPlane(PartWriter, operation->GetStartX(), operation->GetStartU(),
                             operation->GetRise(), operation->GetRun(), operation->GetDirectionX(),
                             operation->GetDirectionU(), operation->GetPatternType());
        sendOperation(face, *operation);
    }
}

// The operation as a pattern: first position, steps and counts. Which call
// it becomes depends on the face, the web side, the section and the kind;
// the hidden marks and the bottom flange's calls go unchecked.
void CCADPart2::sendOperation(Face face, CToolOperationWithRefPlane& operation)
{
    // Any operation type other than 'H' is treated as a mark.
    const bool hole = operation.GetOperationType() == 'H';
    // Chooses between the plain and the Ex hole call; it plays no part for marks.
    const bool metricTool = operation.ToolMeasuringSystem == kMeasuringSystemMetric;
    DISPID dispid = 0;
    bool checked = true;
    switch (face) {
    case Face::Web:
        // A front-side web operation becomes a web hole or web mark, whatever the section.
        if (operation.GetFrontBack() == 'F') {
            dispid = hole ? (metricTool ? AddWebHoleEx : AddWebHole) : AddWebMark;
        } else if (operation.GetFrontBack() == 'B') {
            // Only a TS or ST section takes a back-side hole as a second-web hole.
            const bool tube = sectionIs(Section, u"TS") || sectionIs(Section, u"ST");
            if (tube && hole) {
                dispid = metricTool ? AddWeb2HoleEx : AddWeb2Hole;
            } else {
                dispid = AddWebHiddenMark; // a hole's tool data is dropped
                checked = false;
            }
        } else {
            // Neither 'F' nor 'B': nothing is sent, although this operation's plane already was.
            return;
        }
        break;
    case Face::TopFlange:
        // Top flange operations always use the Near calls, and no section is refused here.
        dispid = hole ? (metricTool ? AddTFNearHoleEx : AddTFNearHole) : AddTFNearMark;
        break;
    case Face::BottomFlange:
        dispid = hole ? (metricTool ? AddBFNearHoleEx : AddBFNearHole) : AddBFNearMark;
        checked = false;
        break;
    }

    // A mark takes the first six, a hole ten, its Ex form eleven.
    const bool sendsTool = hole && dispid != AddWebHiddenMark;
    // All eleven values are built every time; count decides how many of them are sent.
    const VARIANT args[] = {argR8(operation.GetX()),
                            argR8(operation.GetU()),
                            argR8(operation.GetXInc()),
                            argR8(operation.GetUInc()),
                            argI2(static_cast<SHORT>(operation.GetNumX())),
                            argI2(static_cast<SHORT>(operation.GetNumU())),
                            argR8(operation.GetToolSize1()),
                            argR8(operation.GetToolSize2()),
                            argBstr(operation.GetToolType()),
                            argI2(static_cast<SHORT>(operation.GetToolOrientation())),
                            argI2(static_cast<SHORT>(operation.ToolMeasuringSystem))};
    // A metric hole on the top flange sends all eleven values to AddTFNearHoleEx, an inch hole
    // sends ten to AddTFNearHole, and any mark sends six.
    const std::size_t count = !sendsTool ? 6 : metricTool ? 11 : 10;
    const LONG result = invokeTarsis(PartWriter, dispid, std::span(args, count));
    // An unchecked result is dropped, so a failure there does not stop the save.
    if (checked)
        checkTarsisResult(result);
}

// Each stencil goes out with its position and text, in list order.
void CCADPart2::sendStencils(CListTmplt<CStencilOperation>& stencils, DISPID stencil)
{
    auto* pos = stencils.GetHeadPosition();
    while (pos) {
        CStencilOperation* record = stencils.GetNext(pos);
        checkTarsisResult(invokeTarsis(
            PartWriter, stencil, {argR8(record->X), argR8(record->U), argBstr(record->Text)}));
    }
}

// String fields start as empty strings rather than null, so a field that is never set is sent as
// empty text.
CCADPart2::CCADPart2()
    : JobId(u""), Group(u""), Mark(u""), Section(u""), SectionDescription(u""), Grade(u"")
{
}

// The writer and session go first, then the six owned lists. A new list field must also be deleted
// here.
void CCADPart2::FinalRelease()
{
    PartWriter = nullptr;
    m_session.reset();
    deleteRecords(WebOperations);
    deleteRecords(TopFlangeOperations);
    deleteRecords(BottomFlangeOperations);
    deleteRecords(WebStencils);
    deleteRecords(TopFlangeStencils);
    deleteRecords(BottomFlangeStencils);
}

// String properties are left to getBstrProperty and putBstrProperty.
HRESULT CCADPart2::get_JobId(BSTR* pVal)
{
    return getBstrProperty(JobId, pVal);
}
HRESULT CCADPart2::put_JobId(BSTR newVal)
{
    return putBstrProperty(JobId, newVal);
}
HRESULT CCADPart2::get_Group(BSTR* pVal)
{
    return getBstrProperty(Group, pVal);
}
HRESULT CCADPart2::put_Group(BSTR newVal)
{
    return putBstrProperty(Group, newVal);
}
HRESULT CCADPart2::get_Mark(BSTR* pVal)
{
    return getBstrProperty(Mark, pVal);
}
HRESULT CCADPart2::put_Mark(BSTR newVal)
{
    return putBstrProperty(Mark, newVal);
}
HRESULT CCADPart2::get_Section(BSTR* pVal)
{
    return getBstrProperty(Section, pVal);
}
HRESULT CCADPart2::put_Section(BSTR newVal)
{
    return putBstrProperty(Section, newVal);
}
HRESULT CCADPart2::get_SectionDescription(BSTR* pVal)
{
    return getBstrProperty(SectionDescription, pVal);
}
HRESULT CCADPart2::put_SectionDescription(BSTR newVal)
{
    return putBstrProperty(SectionDescription, newVal);
}
HRESULT CCADPart2::get_Grade(BSTR* pVal)
{
    return getBstrProperty(Grade, pVal);
}
HRESULT CCADPart2::put_Grade(BSTR newVal)
{
    return putBstrProperty(Grade, newVal);
}

// Number getters go through getNumberProperty.
HRESULT CCADPart2::get_Quantity(LONG* pVal)
{
    return getNumberProperty(Quantity, pVal);
}

HRESULT CCADPart2::put_Quantity(LONG newVal)
{
    Quantity = newVal;
    return S_OK;
}

HRESULT CCADPart2::get_Length(double* pVal)
{
    return getNumberProperty(Length, pVal);
}

HRESULT CCADPart2::put_Length(double newVal)
{
    Length = newVal;
    return S_OK;
}

// Any nonzero value means metric; this interface has no other setter for the system.
HRESULT CCADPart2::SetMetric(INT bTrue)
{
    MeasuringSystem = bTrue ? kMeasuringSystemMetric : kMeasuringSystemInch;
    return S_OK;
}

// Out of memory is answered with E_OUTOFMEMORY; nothing is appended then.
HRESULT CCADPart2::appendOperation(CListTmplt<CToolOperationWithRefPlane>& list, double dStartX,
                                   double dStartU, char cDirectionX, char cDirectionU,
                                   char cPatternType, double dRise, double dRun, double dX,
                                   double dU, LONG nNumX, double dXInc, LONG nNumU, double dUInc,
                                   char cOperationType, char cFrontBack, double dToolSize1,
                                   double dToolSize2, BSTR bstrToolType, LONG nToolOrientation,
                                   LONG nToolMeasuringSystem)
{
    try {
        // Only dX is rounded, in place. The start point, U and the steps keep the caller's values.
        RoundToSixtyFourth(dX);
        appendRecord(list,
                     std::make_unique<CToolOperationWithRefPlane>(
                         dStartX, dStartU, cDirectionX, cDirectionU, cPatternType, dRise, dRun, dX,
                         dU, nNumX, dXInc, nNumU, dUInc, cOperationType, cFrontBack, dToolSize1,
                         dToolSize2, bstrToolType, nToolOrientation, nToolMeasuringSystem));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CCADPart2::appendStencil(CListTmplt<CStencilOperation>& list, double dXPosition,
                                 double dUPosition, BSTR bstrText)
{
    try {
        // The text is narrowed before the record is built.
        const NarrowText text(bstrText);
        appendRecord(list, std::make_unique<CStencilOperation>(dXPosition, dUPosition, text.get()));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The nineteen operation parameters; the characters are kept as they come,
// signed or unsigned, as 8 bits.
#define CADPART2_PARAMS(charType)                                                                  \
    double sx, double su, charType dx, charType du, unsigned char pt, double rise, double run,     \
        double x, double u, LONG nx, double xi, LONG nu, double ui, charType op, charType fb,      \
        double s1, double s2, BSTR type, LONG orientation
// Each character is cast to char, so the web's unsigned and the flanges' signed parameters store
// the same 8 bits.
#define CADPART2_ARGS                                                                              \
    sx, su, static_cast<char>(dx), static_cast<char>(du), static_cast<char>(pt), rise, run, x, u,  \
        nx, xi, nu, ui, static_cast<char>(op), static_cast<char>(fb), s1, s2, type, orientation

HRESULT CCADPart2::SetWebOperation(CADPART2_PARAMS(unsigned char))
{
    // The plain setters record kMeasuringSystemInch for the tool.
    return appendOperation(WebOperations, CADPART2_ARGS, kMeasuringSystemInch);
}
HRESULT CCADPart2::SetTopFlangeOperation(CADPART2_PARAMS(signed char))
{
    return appendOperation(TopFlangeOperations, CADPART2_ARGS, kMeasuringSystemInch);
}
HRESULT CCADPart2::SetBottomFlangeOperation(CADPART2_PARAMS(signed char))
{
    return appendOperation(BottomFlangeOperations, CADPART2_ARGS, kMeasuringSystemInch);
}
// The Ex setters pass the caller's ms as the tool's system; at save only kMeasuringSystemMetric
// picks the Ex calls.
HRESULT CCADPart2::SetWebOperationEx(CADPART2_PARAMS(unsigned char), LONG ms)
{
    return appendOperation(WebOperations, CADPART2_ARGS, ms);
}
HRESULT CCADPart2::SetTopFlangeOperationEx(CADPART2_PARAMS(signed char), LONG ms)
{
    return appendOperation(TopFlangeOperations, CADPART2_ARGS, ms);
}
HRESULT CCADPart2::SetBottomFlangeOperationEx(CADPART2_PARAMS(signed char), LONG ms)
{
    return appendOperation(BottomFlangeOperations, CADPART2_ARGS, ms);
}

// Stencils are stored per face and sent after every operation.
HRESULT CCADPart2::SetWebStencil(double x, double u, BSTR text)
{
    return appendStencil(WebStencils, x, u, text);
}
HRESULT CCADPart2::SetTFStencil(double x, double u, BSTR text)
{
    return appendStencil(TopFlangeStencils, x, u, text);
}
HRESULT CCADPart2::SetBFStencil(double x, double u, BSTR text)
{
    return appendStencil(BottomFlangeStencils, x, u, text);
}
