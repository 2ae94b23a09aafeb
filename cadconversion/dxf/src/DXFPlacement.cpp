// DXFPlacement: reference points, the entity-by-layer table and the
// placement operations.
#include "DXFPlacement.h"

#include "BstrText.h"
#include "DXFReadError.h"

#include "com/ComError.h"

namespace {

[[noreturn]] void fail(const char* text, DXFReadError::At at = DXFReadError::At::Entity)
{
    throw DXFReadError{E_CONVERT_READ, text, at};
}

DXFTool roundHole(double radius)
{
    DXFTool tool;
    tool.shape = "RD";
    // The circle's radius becomes a diameter: a radius of 0.5 gives size1 1.0. The other tool
    // fields keep their defaults.
    tool.size1 = 2 * radius;
    return tool;
}

} // namespace

void DXFPlacement::Begin(ICADPart* part)
{
    m_pPart = part;
    m_section.Empty();
    // Face indexes kTF through kWeb2 are walked as a contiguous range. The points themselves are
    // not cleared, because reference reads a point only once its flag is set. Begin must run for
    // each part, or a previous drawing's references would remain.
    for (int face = kTF; face <= kWeb2; ++face) {
        m_bRefSet[face] = false;
        m_refRotation[face] = 0;
    }
}

void DXFPlacement::TakeReference(DXFLayerCode layer, double x, double y, double rotation)
{
    Face face;
    switch (layer) {
    case kLayerTFRef:
        face = kTF;
        break;
    case kLayerBFRef:
        face = kBF;
        break;
    case kLayerWebFrontRef:
        face = kWeb;
        break;
    case kLayerWebBackRef:
        face = kWeb2;
        break;
    default:
        return;
    }
    // The first reference point on a face's layer wins; later ones are ignored.
    if (m_bRefSet[face])
        return;
    m_bRefSet[face] = true;
    m_refPoint[face] = CRealPoint(x, y);
    m_refRotation[face] = rotation;
}

const CRealPoint& DXFPlacement::reference(Face face, const char* text) const
{
    // A face with no reference fails with the given text, reported at the entity's type line.
    if (!m_bRefSet[face])
        fail(text);
    return m_refPoint[face];
}

void DXFPlacement::check(HRESULT hr) const
{
    if (FAILED(hr))
        _com_issue_errorex(hr, m_pPart, IID_ICADPart);
}

void DXFPlacement::hole(HoleCall call, double x, double u, const DXFTool& tool)
{
    // The part method is called through the member pointer, and a failing HRESULT is raised as a
    // COM error by check.
    check((m_pPart->*call)(x, u, tool.size1, tool.size2, bstrOf(tool.shape), tool.orientation));
}

// ---- the entity-by-layer table --------------------------------------------------

void DXFPlacement::PlaceCircle(DXFLayerCode layer, double x, double y, double radius)
{
    // A circle on no known layer is passed over. A circle on a known layer that is not listed here
    // fails with E_CONVERT_BAD_CODE at its layer line, whereas points, texts and inserts on such
    // layers are simply ignored.
    switch (layer) {
    case kLayerNone:
        return;
    case kLayerTFOperation:
        return TFHole(x, y, roundHole(radius));
    case kLayerBFOperation:
        return BFHole(x, y, roundHole(radius));
    case kLayerWebOperation:
        return WebHole(x, y, roundHole(radius));
    case kLayerWebBackOperation:
        return Web2Hole(x, y, roundHole(radius));
    case kLayerWebFrontLayout:
        return WebMark(x, y);
    case kLayerWebBackLayout:
        return Web2Mark(x, y);
    default:
        throw DXFReadError{E_CONVERT_BAD_CODE,
                           CString("A circle on layer ") + LayerName(layer) +
                               ", which takes no circles: circles are holes on TF_OPERATION, "
                               "BF_OPERATION, WEB_OPERATION and WEBBACK_OPERATION and marks on "
                               "WEBFRONT_LAYOUT and WEBBACK_LAYOUT",
                           DXFReadError::At::Layer};
    }
}

void DXFPlacement::PlacePoint(DXFLayerCode layer, double x, double y)
{
    switch (layer) {
    case kLayerWebFrontLayout:
        return WebMark(x, y);
    case kLayerWebBackLayout:
        return Web2Mark(x, y);
    case kLayerTFLayout:
        return TFMark(x, y);
    case kLayerBFLayout:
        // Bottom-flange layout points are placed only when the section is "W" or "w".
        if (m_section == "W" || m_section == "w")
            BFMark(x, y);
        return;
    default:
        return;
    }
}

void DXFPlacement::PlaceText(DXFLayerCode layer, double x, double y, const CString& text)
{
    switch (layer) {
    case kLayerTFStencil:
        return TFStencil(x, y, text);
    case kLayerBFStencil:
        return BFStencil(x, y, text);
    case kLayerWebFrontStencil:
    // Texts on both web stencil layers go to the same web stencil call.
    case kLayerWebBackStencil:
        return WebStencil(x, y, text);
    default:
        return;
    }
}

void DXFPlacement::PlaceInsert(DXFLayerCode layer, double x, double y, const CString& blockName,
                               double rotation)
{
    switch (layer) {
    case kLayerTFOperation: {
        DXFTool tool = ParseToolName(blockName, rotation);
        // Top-flange tool orientations are mirrored: 30 becomes 150, and 0 stays 0.
        if (tool.orientation != 0)
            tool.orientation = 180 - tool.orientation;
        return TFHole(x, y, tool);
    }
    case kLayerBFOperation:
        return BFHole(x, y, ParseToolName(blockName, rotation));
    case kLayerWebOperation:
        return WebHole(x, y, ParseToolName(blockName, rotation));
    case kLayerWebBackOperation:
        return Web2Hole(x, y, ParseToolName(blockName, rotation));
    case kLayerWebFrontLayout:
        return WebMark(x, y);
    case kLayerWebBackLayout:
        return Web2Mark(x, y);
    case kLayerTFLayout:
        return TFMark(x, y);
    case kLayerBFLayout:
        return BFMark(x, y);
    default:
        return;
    }
}

// ---- the operations ------------------------------------------------------------------

void DXFPlacement::TFHole(double x, double y, const DXFTool& tool)
{
    const CRealPoint& ref = reference(kTF, "TF Ref Not Set");
    // u is the offset from the reference in y. With a reference y of 10, a hole at y 12 is far
    // with u 2, and a hole at y 7 is near with u 3. A hole exactly on the reference line fails at
    // its Y line.
    const double u = y - ref.GetY();
    if (u > 0)
        hole(&ICADPart::SetTFFarHole, x - ref.GetX(), u, tool);
    else if (u < 0)
        hole(&ICADPart::SetTFNearHole, x - ref.GetX(), -u, tool);
    else
        fail("Operation on flange center", DXFReadError::At::Y);
}

void DXFPlacement::BFHole(double x, double y, const DXFTool& tool)
{
    const CRealPoint& ref = reference(kBF, "BF Ref not set");
    const double u = y - ref.GetY();
    // The bottom flange has the opposite sense: above the reference is near, below is far.
    if (u > 0)
        hole(&ICADPart::SetBFNearHole, x - ref.GetX(), u, tool);
    else if (u < 0)
        hole(&ICADPart::SetBFFarHole, x - ref.GetX(), -u, tool);
    else
        fail("BF hole in center", DXFReadError::At::Y);
}

void DXFPlacement::WebHole(double x, double y, const DXFTool& tool)
{
    const CRealPoint& ref = reference(kWeb, "Web Ref not set with web holes");
    // Web offsets are measured downward (ref y minus y), while Web2Hole measures upward.
    hole(&ICADPart::SetWebHole, x - ref.GetX(), ref.GetY() - y, tool);
}

void DXFPlacement::Web2Hole(double x, double y, const DXFTool& tool)
{
    const CRealPoint& ref = reference(kWeb2, "Web2 Ref not set with web holes");
    hole(&ICADPart::SetWeb2Hole, x - ref.GetX(), y - ref.GetY(), tool);
}

void DXFPlacement::TFMark(double x, double y)
{
    const CRealPoint& ref = reference(kTF, "TF Ref not set with marks");
    const double u = y - ref.GetY();
    // A mark exactly on the reference line counts as far rather than failing as a hole would.
    if (u >= 0)
        check(m_pPart->SetTFFarMark(x - ref.GetX(), u));
    else
        check(m_pPart->SetTFNearMark(x - ref.GetX(), -u));
}

void DXFPlacement::BFMark(double x, double y)
{
    const CRealPoint& ref = reference(kBF, "BF Ref not set");
    const double u = y - ref.GetY();
    // As with bottom-flange holes, a mark above or on the reference line is near, and one below it
    // is far.
    if (u >= 0)
        check(m_pPart->SetBFNearMark(x - ref.GetX(), u));
    else
        check(m_pPart->SetBFFarMark(x - ref.GetX(), -u));
}

void DXFPlacement::WebMark(double x, double y)
{
    const CRealPoint& ref = reference(kWeb, "Web Ref not set with web marks");
    // Like web holes, the y offset is the reference y minus the mark's y.
    check(m_pPart->SetWebMark(x - ref.GetX(), ref.GetY() - y));
}

void DXFPlacement::Web2Mark(double x, double y)
{
    // The system's own text names the web reference here too: keep it so.
    const CRealPoint& ref = reference(kWeb2, "Web Ref not set with web marks");
    // The reference is checked before the section, so a TS part with no Web2 reference reports the
    // missing reference.
    if (m_section == "TS" || m_section == "ts")
        fail("Cannot add marks on Tubing Web2", DXFReadError::At::Layer);
    check(m_pPart->SetWebHiddenMark(x - ref.GetX(), y - ref.GetY()));
}

void DXFPlacement::TFStencil(double x, double y, const CString& text)
{
    const CRealPoint& ref = reference(kTF, "TF Ref Not Set");
    // Stencils take signed offsets from the reference, with no near/far split.
    check(m_pPart->SetTFStencil(x - ref.GetX(), y - ref.GetY(), bstrOf(text)));
}

void DXFPlacement::BFStencil(double x, double y, const CString& text)
{
    const CRealPoint& ref = reference(kBF, "BF Ref not set");
    check(m_pPart->SetBFStencil(x - ref.GetX(), y - ref.GetY(), bstrOf(text)));
}

void DXFPlacement::WebStencil(double x, double y, const CString& text)
{
    const CRealPoint& ref = reference(kWeb, "Web Ref not set with Stencils");
    // The y offset is inverted here, as it is for web holes and marks.
    check(m_pPart->SetWebStencil(x - ref.GetX(), ref.GetY() - y, bstrOf(text)));
}
