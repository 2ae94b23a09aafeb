// Reference points, the placement operations with their u rule, side
// choice and failure texts, and the entity-by-layer table, against a
// recording part.
#include "DXFPlacement.h"
#include "DXFReadError.h"

#include "convertertest/RecordingPart.h"

#include "vlmrexcept/CvmException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using convertertest::RecordingPart;

// The tool every operation case passes; its shape RD and size1 of 1 appear in each expected hole
// call as "1, 0, RD, 0".
DXFTool roundTool()
{
    DXFTool tool;
    tool.shape = "RD";
    tool.size1 = 1;
    return tool;
}

class PlacementTest : public ::testing::Test {
protected:
    // Begin attaches the recording part; it also drops any reference taken before, as
    // TheFirstReferenceOfAFaceCounts checks.
    void SetUp() override { m_placement.Begin(&m_part); }

    // References: TF and BF at (1, 0), web and second web at (1, 10).
    void setReferences()
    {
        // With these points, TFHole(10, 2) gives 10 - 1 = 9 along and |2 - 0| = 2 across, and
        // WebHole(5, 4) gives 5 - 1 = 4 and 10 - 4 = 6; the second web reports the signed 4 - 10 =
        // -6.
        m_placement.TakeReference(kLayerTFRef, 1, 0, 0);
        m_placement.TakeReference(kLayerBFRef, 1, 0, 0);
        m_placement.TakeReference(kLayerWebFrontRef, 1, 10, 0);
        m_placement.TakeReference(kLayerWebBackRef, 1, 10, 0);
    }

    // The call an operation sent, or the text of its failure.
    std::string outcome(const std::function<void(DXFPlacement&)>& operation)
    {
        // Clearing first keeps calls from earlier operations out of this outcome, and lets the
        // check in the catch see only what the failing operation sent.
        m_part.clear();
        try {
            operation(m_placement);
        } catch (const DXFReadError& error) {
            EXPECT_TRUE(m_part.log.empty()) << "nothing is sent before a failure";
            // Only E_CONVERT_BAD_CODE failures get the "bad code: " prefix, which method() later
            // cuts down to "bad code" for the layer table.
            return std::string(error.hr == E_CONVERT_BAD_CODE ? "bad code: " : "") +
                   static_cast<const char*>(error.text);
        }
        // Several calls are joined with "; ", so an operation that sends two calls cannot match a
        // single expected call.
        std::string calls;
        for (const std::string& call : m_part.texts())
            calls += (calls.empty() ? "" : "; ") + call;
        return calls;
    }

    RecordingPart m_part;
    DXFPlacement m_placement;
};

// withReference is the expected call once setReferences has run; withoutReference is the failure
// text expected before any reference is taken.
struct OperationCase {
    const char* what;
    std::function<void(DXFPlacement&)> operation;
    const char* withReference;
    const char* withoutReference;
};

const DXFTool kTool = roundTool();

// The side rule is opposite on the two flanges: a positive offset is Far on TF but Near on BF. A
// hole on the centre line fails, while a mark on it goes to TF Far or BF Near. Stencils keep the
// signed offset, e.g. TFStencil(5, -3) gives (4, -3).
const OperationCase kOperations[] = {
    {"TF hole above", [](DXFPlacement& p) { p.TFHole(10, 2, kTool); },
     "SetTFFarHole(9, 2, 1, 0, RD, 0)", "TF Ref Not Set"},
    {"TF hole below", [](DXFPlacement& p) { p.TFHole(10, -2, kTool); },
     "SetTFNearHole(9, 2, 1, 0, RD, 0)", "TF Ref Not Set"},
    {"TF hole on the centre", [](DXFPlacement& p) { p.TFHole(10, 0, kTool); },
     "Operation on flange center", "TF Ref Not Set"},
    {"BF hole above", [](DXFPlacement& p) { p.BFHole(10, 2, kTool); },
     "SetBFNearHole(9, 2, 1, 0, RD, 0)", "BF Ref not set"},
    {"BF hole below", [](DXFPlacement& p) { p.BFHole(10, -2, kTool); },
     "SetBFFarHole(9, 2, 1, 0, RD, 0)", "BF Ref not set"},
    {"BF hole on the centre", [](DXFPlacement& p) { p.BFHole(10, 0, kTool); }, "BF hole in center",
     "BF Ref not set"},
    {"web hole", [](DXFPlacement& p) { p.WebHole(5, 4, kTool); }, "SetWebHole(4, 6, 1, 0, RD, 0)",
     "Web Ref not set with web holes"},
    {"second-web hole", [](DXFPlacement& p) { p.Web2Hole(5, 4, kTool); },
     "SetWeb2Hole(4, -6, 1, 0, RD, 0)", "Web2 Ref not set with web holes"},
    {"TF mark above", [](DXFPlacement& p) { p.TFMark(10, 2); }, "SetTFFarMark(9, 2)",
     "TF Ref not set with marks"},
    {"TF mark on the centre", [](DXFPlacement& p) { p.TFMark(10, 0); }, "SetTFFarMark(9, 0)",
     "TF Ref not set with marks"},
    {"TF mark below", [](DXFPlacement& p) { p.TFMark(10, -2); }, "SetTFNearMark(9, 2)",
     "TF Ref not set with marks"},
    {"BF mark above", [](DXFPlacement& p) { p.BFMark(10, 2); }, "SetBFNearMark(9, 2)",
     "BF Ref not set"},
    {"BF mark on the centre", [](DXFPlacement& p) { p.BFMark(10, 0); }, "SetBFNearMark(9, 0)",
     "BF Ref not set"},
    {"BF mark below", [](DXFPlacement& p) { p.BFMark(10, -2); }, "SetBFFarMark(9, 2)",
     "BF Ref not set"},
    {"web mark", [](DXFPlacement& p) { p.WebMark(5, 4); }, "SetWebMark(4, 6)",
     "Web Ref not set with web marks"},
    {"second-web mark", [](DXFPlacement& p) { p.Web2Mark(5, 4); }, "SetWebHiddenMark(4, -6)",
     "Web Ref not set with web marks"},
    {"TF stencil", [](DXFPlacement& p) { p.TFStencil(5, -3, "A1"); }, "SetTFStencil(4, -3, A1)",
     "TF Ref Not Set"},
    {"BF stencil", [](DXFPlacement& p) { p.BFStencil(5, 3, "A1"); }, "SetBFStencil(4, 3, A1)",
     "BF Ref not set"},
    {"web stencil", [](DXFPlacement& p) { p.WebStencil(5, 4, "A1"); }, "SetWebStencil(4, 6, A1)",
     "Web Ref not set with Stencils"},
};

TEST_F(PlacementTest, EveryOperationPlacesAgainstItsFaceReference)
{
    // This loop must run before setReferences, because references persist on the placement and
    // every case here has to fail.
    for (const OperationCase& c : kOperations)
        EXPECT_EQ(outcome(c.operation), c.withoutReference) << c.what << " without a reference";
    setReferences();
    // The same cases, now run against the references at (1, 0) and (1, 10).
    for (const OperationCase& c : kOperations)
        EXPECT_EQ(outcome(c.operation), c.withReference) << c.what;
}

TEST_F(PlacementTest, TheFirstReferenceOfAFaceCounts)
{
    // Only the first TF reference counts, so (30, 40, 90) is ignored; a point on the part-info
    // layer sets no face at all.
    m_placement.TakeReference(kLayerTFRef, 3, 4, 0);
    m_placement.TakeReference(kLayerTFRef, 30, 40, 90);
    m_placement.TakeReference(kLayerPartInfo, 7, 7, 0); // no reference layer
    EXPECT_TRUE(m_placement.IsReferenceSet(DXFPlacement::kTF));
    EXPECT_EQ(m_placement.Reference(DXFPlacement::kTF).GetX(), 3);
    EXPECT_EQ(m_placement.Reference(DXFPlacement::kTF).GetY(), 4);
    for (auto face : {DXFPlacement::kBF, DXFPlacement::kWeb, DXFPlacement::kWeb2})
        EXPECT_FALSE(m_placement.IsReferenceSet(face)) << face;

    // Calling Begin again starts a new part, and the TF reference taken above no longer counts.
    m_placement.Begin(&m_part);
    EXPECT_FALSE(m_placement.IsReferenceSet(DXFPlacement::kTF)) << "a new part has none";
}

TEST_F(PlacementTest, SecondWebMarksAreRefusedOnTubes)
{
    m_placement.SetSection("TS");
    // Even on a tube, the missing reference is what gets reported; the tube refusal only shows
    // once references exist.
    EXPECT_EQ(outcome([](DXFPlacement& p) { p.Web2Mark(5, 4); }), "Web Ref not set with web marks");
    setReferences();
    // Only the spellings "TS" and "ts" are refused; "Ts" below places the mark as usual.
    for (const char* tube : {"TS", "ts"}) {
        m_placement.SetSection(tube);
        const std::string refused = "Cannot add marks on Tubing Web2";
        EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlacePoint(kLayerWebBackLayout, 5, 4); }),
                  refused);
        EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlaceCircle(kLayerWebBackLayout, 5, 4, 1); }),
                  refused);
        // The refusal depends on the layer, not the entity, so an insert fails the same way as a
        // point or circle.
        EXPECT_EQ(
            outcome([](DXFPlacement& p) { p.PlaceInsert(kLayerWebBackLayout, 5, 4, "MK", 0); }),
            refused)
            << "inserts on the layer are marks like points";
    }
    m_placement.SetSection("Ts");
    EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlacePoint(kLayerWebBackLayout, 5, 4); }),
              "SetWebHiddenMark(4, -6)");
}

// What each entity does on each layer code (references set, section W):
// the method it calls, nothing (""), or "bad code".
struct LayerRow {
    // Each field holds the expected method name for one entity kind on this layer: "" when nothing
    // is sent, or "bad code" when the entity fails.
    DXFLayerCode layer;
    const char* circle;
    const char* point;
    const char* text;
    const char* insert;
};

// Every entity is placed at (5, 2), above both flange references at y 0, so TF operations go Far
// and BF operations go Near. Both web stencil layers give SetWebStencil, and kLayerNone sends
// nothing for any entity.
const LayerRow kLayerTable[] = {
    {kLayerNone, "", "", "", ""},
    {kLayerTFOperation, "SetTFFarHole", "", "", "SetTFFarHole"},
    {kLayerTFStencil, "bad code", "", "SetTFStencil", ""},
    {kLayerTFLayout, "bad code", "SetTFFarMark", "", "SetTFFarMark"},
    {kLayerTFRef, "bad code", "", "", ""},
    {kLayerBFOperation, "SetBFNearHole", "", "", "SetBFNearHole"},
    {kLayerBFStencil, "bad code", "", "SetBFStencil", ""},
    {kLayerBFLayout, "bad code", "SetBFNearMark", "", "SetBFNearMark"},
    {kLayerBFRef, "bad code", "", "", ""},
    {kLayerWebOperation, "SetWebHole", "", "", "SetWebHole"},
    {kLayerWebBackOperation, "SetWeb2Hole", "", "", "SetWeb2Hole"},
    {kLayerWebFrontStencil, "bad code", "", "SetWebStencil", ""},
    {kLayerWebFrontLayout, "SetWebMark", "SetWebMark", "", "SetWebMark"},
    {kLayerWebFrontRef, "bad code", "", "", ""},
    {kLayerWebBackStencil, "bad code", "", "SetWebStencil", ""},
    {kLayerWebBackLayout, "SetWebHiddenMark", "SetWebHiddenMark", "", "SetWebHiddenMark"},
    {kLayerWebBackRef, "bad code", "", "", ""},
    {kLayerPartInfo, "bad code", "", "", ""},
};

// The method name of an outcome ("SetWebMark(4, 6)" gives "SetWebMark",
// "bad code: ..." "bad code").
std::string method(const std::string& outcome)
{
    // When neither '(' nor ':' is found, find_first_of returns npos and the whole string is kept,
    // so an empty outcome stays "".
    return outcome.substr(0, outcome.find_first_of("(:"));
}

TEST_F(PlacementTest, EachEntityPlacesWhatItsLayerSays)
{
    // Section W is needed because points on BF layout mark only on W sections, and a tube section
    // would refuse the second web's layout.
    setReferences();
    m_placement.SetSection("W");
    for (const LayerRow& row : kLayerTable) {
        SCOPED_TRACE("layer code " + std::to_string(row.layer));
        const DXFLayerCode layer = row.layer;
        EXPECT_EQ(method(outcome([&](DXFPlacement& p) { p.PlaceCircle(layer, 5, 2, 0.5); })),
                  row.circle);
        EXPECT_EQ(method(outcome([&](DXFPlacement& p) { p.PlacePoint(layer, 5, 2); })), row.point);
        EXPECT_EQ(method(outcome([&](DXFPlacement& p) { p.PlaceText(layer, 5, 2, "T"); })),
                  row.text);
        EXPECT_EQ(method(outcome([&](DXFPlacement& p) { p.PlaceInsert(layer, 5, 2, "1_2R", 0); })),
                  row.insert);
    }
}

TEST_F(PlacementTest, CircleHolesAreRoundWithTheDiameterAsSize)
{
    // With the reference at (0, 0) the coordinates pass through unchanged; the radius of 0.5
    // becomes a size of 1, the diameter.
    m_placement.TakeReference(kLayerTFRef, 0, 0, 0);
    EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlaceCircle(kLayerTFOperation, 10, 2, 0.5); }),
              "SetTFFarHole(10, 2, 1, 0, RD, 0)");
    EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlaceCircle(kLayerTFOperation, 10, -2, 0.5); }),
              "SetTFNearHole(10, 2, 1, 0, RD, 0)");
}

TEST_F(PlacementTest, ACircleOnALayerThatTakesNoneNamesItAndTheLayersThatDo)
{
    setReferences();
    const std::string takers = ", which takes no circles: circles are holes on TF_OPERATION, "
                               "BF_OPERATION, WEB_OPERATION and WEBBACK_OPERATION and marks on "
                               "WEBFRONT_LAYOUT and WEBBACK_LAYOUT";
    // The layers are taken from each group: a stencil, a layout, a reference and part info.
    for (DXFLayerCode layer : {kLayerTFStencil, kLayerTFLayout, kLayerBFRef, kLayerPartInfo}) {
        SCOPED_TRACE(LayerName(layer));
        try {
            m_placement.PlaceCircle(layer, 5, 2, 0.5);
            ADD_FAILURE() << "no failure";
        } catch (const DXFReadError& error) {
            EXPECT_EQ(error.hr, E_CONVERT_BAD_CODE);
            EXPECT_EQ(std::string(error.text),
                      std::string("A circle on layer ") + LayerName(layer) + takers);
            // Besides the text, the failure has to point at the layer's line, not the entity's.
            EXPECT_EQ(error.at, DXFReadError::At::Layer) << "the report names the layer's line";
        }
    }
}

TEST_F(PlacementTest, PointsOnBottomFlangeLayoutMarkOnlyOnWSections)
{
    setReferences();
    // "W12X26" and "C" fail because the check matches only "w" or "W", and "" covers an unset
    // section.
    for (const char* section : {"W", "w", "W12X26", "C", ""}) {
        m_placement.SetSection(section);
        const bool marks = std::string(section) == "W" || std::string(section) == "w";
        // (5, -2) below the BF reference at (1, 0) gives SetBFFarMark with 5 - 1 = 4 along and a
        // distance of 2.
        EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlacePoint(kLayerBFLayout, 5, -2); }),
                  marks ? "SetBFFarMark(4, 2)" : "")
            << section;
        EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlaceInsert(kLayerBFLayout, 5, -2, "M", 0); }),
                  "SetBFFarMark(4, 2)")
            << "an insert marks on any section: " << section;
    }
}

TEST_F(PlacementTest, InsertsCarryTheirBlockTool)
{
    setReferences();
    // Each case inserts at (5, 2), so flange calls show 4 and 2, and web calls show 4 with 10 - 2
    // = 8, or -8 on the second web.
    const struct {
        DXFLayerCode layer;
        const char* block;
        double rotation;
        const char* call;
    } cases[] = {
        {kLayerTFOperation, "1_2X1-S 30", 0, "SetTFFarHole(4, 2, 0.5, 1, SL, 150)"},
        {kLayerTFOperation, "1_2X1-S", 0, "SetTFFarHole(4, 2, 0.5, 1, SL, 0)"},
        {kLayerTFOperation, "1_2X1-S", -30, "SetTFFarHole(4, 2, 0.5, 1, SL, 210)"},
        {kLayerBFOperation, "1_2X1-S 30", 0, "SetBFNearHole(4, 2, 0.5, 1, SL, 30)"},
        {kLayerWebOperation, "1_2X1-S", 90, "SetWebHole(4, 8, 0.5, 1, SL, 90)"},
        {kLayerWebBackOperation, "13_16R", 90, "SetWeb2Hole(4, -8, 0.8125, 0, RD, 0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            outcome([&](DXFPlacement& p) { p.PlaceInsert(c.layer, 5, 2, c.block, c.rotation); }),
            c.call)
            << c.block;
    // A block name that does not parse as a known slot ends in a DXFReadError, which outcome turns
    // into its text.
    EXPECT_EQ(outcome([](DXFPlacement& p) { p.PlaceInsert(kLayerWebOperation, 5, 2, "1X2S", 0); }),
              "Unknown Slot Tool Name in get Diameter");
    // This name escapes as a numeric conversion exception rather than a DXFReadError, so outcome
    // would not catch it and it is checked directly.
    EXPECT_THROW(m_placement.PlaceInsert(kLayerWebOperation, 5, 2, "XR", 0),
                 CNumericConversionException);
}

TEST(DXFLayers, NamesCompareWithoutCase)
{
    // The match ignores case but needs the whole name; a longer name like "TF_OPERATIONS", the
    // layer "0" and an empty name all give kLayerNone.
    EXPECT_EQ(LayerCode("TF_OPERATION"), kLayerTFOperation);
    EXPECT_EQ(LayerCode("webback_ref"), kLayerWebBackRef);
    EXPECT_EQ(LayerCode("Part_Info"), kLayerPartInfo);
    EXPECT_EQ(LayerCode("TF_OPERATIONS"), kLayerNone);
    EXPECT_EQ(LayerCode("0"), kLayerNone);
    EXPECT_EQ(LayerCode(""), kLayerNone);
}

} // namespace
