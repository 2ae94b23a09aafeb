// CCADPart2 against the recording Tarsis double: a plane per operation,
// the operation table, the result rule, and the object's properties.
#include "HalcyraFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Fixture for ICADPart2 whose parts carry the identity J1/G1/M1 and the description W8X10, with
// helpers that build the expected call texts from the fixed values addOperation sends.
class CADPart2 : public HalcyraTest {
protected:
    CComPtr<ICADPart2> newPart(const char16_t* section)
    {
        // newIdentifiedPart comes from HalcyraTest; only the section varies between tests.
        return newIdentifiedPart<ICADPart2>(CLSID_CADPart2, section);
    }

    // Expected CreatePart text. Unlike the ICADPart fixture, the last argument here is 1s and the
    // grade slot can be varied.
    static std::string createPartCall(const std::string& section,
                                      const std::string& quantity = "0s",
                                      const std::string& grade = "\"\"")
    {
        return "CreatePart(\"J1\", \"G1\", \"M1\", " + quantity + ", 0, \"" + section +
               "\", \"W8X10\", " + grade + ", \"\", 0L, \"\", \"\", 0s, 1s)";
    }
    // Plane each face gets before its first operation: all zeros, both signs +, letter A.
    static constexpr const char* kDefaultPlane = "SetRefPlane(0, 0, 0, 0, \"+\", \"+\", \"A\")";
    // Plane made from addOperation's first seven arguments. 1, 2, '+', '-', 'P', 3, 4 become
    // SetRefPlane(1, 2, 3, 4, "+", "-", "P"), so the two numbers after the letters move ahead of
    // them.
    static constexpr const char* kRecordPlane = "SetRefPlane(1, 2, 3, 4, \"+\", \"-\", \"P\")";

    enum class Face { Web, Top, Bottom };

    // An operation with the recognisable values the expectations use.
    static HRESULT addOperation(ICADPart2* part, Face face, char frontBack, char type, LONG ms,
                                double x = 5)
    {
        TestBstr tool(u"SL");
        // The web method takes front/back and type as unsigned char and the flange methods take
        // them as signed char, so each cast matches its method; every other argument is the same
        // on all three faces.
        switch (face) {
        case Face::Web:
            return part->SetWebOperationEx(
                1, 2, '+', '-', 'P', 3, 4, x, 6, 7, 8, 9, 10, static_cast<unsigned char>(type),
                static_cast<unsigned char>(frontBack), 0.5, 0.25, tool, 45, ms);
        case Face::Top:
            return part->SetTopFlangeOperationEx(
                1, 2, '+', '-', 'P', 3, 4, x, 6, 7, 8, 9, 10, static_cast<signed char>(type),
                static_cast<signed char>(frontBack), 0.5, 0.25, tool, 45, ms);
        case Face::Bottom:
            return part->SetBottomFlangeOperationEx(
                1, 2, '+', '-', 'P', 3, 4, x, 6, 7, 8, 9, 10, static_cast<signed char>(type),
                static_cast<signed char>(frontBack), 0.5, 0.25, tool, 45, ms);
        }
        // Reached only for a Face value outside the three named.
        return E_FAIL;
    }
    static std::string hole(const std::string& name, bool ex)
    {
        // Expected hole text. From addOperation's x, 6, 7, 8, 9, 10 the writer gets x, 6, 8, 10,
        // then 7 and 9 as 16-bit values, then the tool's two sizes, name and 45; ex adds the
        // measuring system 2s.
        return name + "(5, 6, 8, 10, 7s, 9s, 0.5, 0.25, \"SL\", 45s" + (ex ? ", 2s)" : ")");
    }
    // A mark carries the same six numbers without any tool.
    static std::string mark(const std::string& name) { return name + "(5, 6, 8, 10, 7s, 9s)"; }
};

TEST_F(CADPart2, OperationBecomesTheCallOfItsFaceSideAndKind)
{
    struct Case {
        Face face;
        char frontBack;
        const char16_t* section;
        char type;
        LONG toolMeasuringSystem;
        std::string call; // empty: the plane only
    };
    // Only 'F' and 'B' pick a web call: 'F' goes to the front web. A 'B' hole goes to the second
    // web on ST and TS, while 'B' marks, and 'B' holes on W, become hidden marks without the tool.
    // On a flange the side letter is ignored and the near call is used. Only 'H' is a hole, and
    // tool system 2 picks the Ex call.
    const Case cases[] = {
        {Face::Web, 'F', u"W", 'H', 0, hole("AddWebHole", false)},
        {Face::Web, 'F', u"W", 'H', 2, hole("AddWebHoleEx", true)},
        {Face::Web, 'F', u"W", 'H', 1, hole("AddWebHole", false)},
        {Face::Web, 'F', u"W", 'M', 2, mark("AddWebMark")},
        {Face::Web, 'B', u"ST", 'H', 0, hole("AddWeb2Hole", false)},
        {Face::Web, 'B', u"ST", 'H', 2, hole("AddWeb2HoleEx", true)},
        {Face::Web, 'B', u"TS", 'H', 0, hole("AddWeb2Hole", false)},
        {Face::Web, 'B', u"TS", 'M', 0, mark("AddWebHiddenMark")},
        {Face::Web, 'B', u"W", 'H', 2, mark("AddWebHiddenMark")}, // the tool is dropped
        // Sections compare as the catalog finds them, without regard to case.
        {Face::Web, 'B', u"st", 'H', 0, hole("AddWeb2Hole", false)},
        {Face::Web, 'B', u"Ts", 'H', 2, hole("AddWeb2HoleEx", true)},
        {Face::Web, 'X', u"W", 'H', 0, ""},
        {Face::Web, 'f', u"W", 'H', 0, ""},
        {Face::Top, 'X', u"W", 'H', 0, hole("AddTFNearHole", false)},
        {Face::Top, 'B', u"W", 'H', 2, hole("AddTFNearHoleEx", true)},
        {Face::Top, 'F', u"W", 'h', 0, mark("AddTFNearMark")},
        {Face::Bottom, 'F', u"W", 'H', 1, hole("AddBFNearHole", false)},
        {Face::Bottom, 'F', u"W", 'H', 2, hole("AddBFNearHoleEx", true)},
        {Face::Bottom, 'B', u"TS", 'M', 0, mark("AddBFNearMark")},
    };
    for (const Case& c : cases) {
        // Narrows each char16_t to char; the sections used are ASCII, so the text is unchanged.
        const std::string section(c.section,
                                  c.section + std::char_traits<char16_t>::length(c.section));
        SCOPED_TRACE(section + " " + c.frontBack + c.type + " face " +
                     std::to_string(static_cast<int>(c.face)) + " ms " +
                     std::to_string(c.toolMeasuringSystem));
        calls().clear();
        CComPtr<ICADPart2> part = newPart(c.section);
        ASSERT_EQ(addOperation(part, c.face, c.frontBack, c.type, c.toolMeasuringSystem), S_OK);
        ASSERT_EQ(part->SaveToTarsis(), S_OK);
        // None of these sections is PL, so each save starts with the shape lookup; the face's
        // default plane and the operation's own plane precede its call.
        Calls expected{lookup(section), createPartCall(section), kDefaultPlane, kRecordPlane};
        if (!c.call.empty())
            expected.push_back(c.call);
        expected.push_back("SavePart()");
        EXPECT_EQ(calls(), expected);
    }
}

TEST_F(CADPart2, EachFaceHasOneDefaultPlaneAndAPlanePerOperation)
{
    // PL skips the lookup, so the recording starts with CreatePart.
    CComPtr<ICADPart2> part = newPart(u"PL");
    TestBstr text(u"T");
    // Stencils are set bottom, top, web but sent web, top, bottom, after all operations and with
    // no plane.
    part->SetBFStencil(3, 3, text);
    part->SetTFStencil(2, 2, text);
    part->SetWebStencil(1, 1, text);
    // The bottom-flange mark is added first but sent last: the web's operations go before the
    // flanges', each face opens with its default plane, and each operation comes with its own
    // plane.
    addOperation(part, Face::Bottom, 'F', 'M', 0);
    addOperation(part, Face::Web, 'F', 'H', 0);
    addOperation(part, Face::Web, 'X', 'H', 0); // plane only; the next is still sent
    addOperation(part, Face::Web, 'F', 'M', 0);
    ASSERT_EQ(part->SaveToTarsis(), S_OK);
    EXPECT_EQ(calls(),
              (Calls{createPartCall("PL"), kDefaultPlane, kRecordPlane, hole("AddWebHole", false),
                     kRecordPlane, kRecordPlane, mark("AddWebMark"), kDefaultPlane, kRecordPlane,
                     mark("AddBFNearMark"), "AddWebStencil(1, 1, \"T\")",
                     "AddTFStencil(2, 2, \"T\")", "AddBFStencil(3, 3, \"T\")", "SavePart()"}));
}

TEST_F(CADPart2, PartWithoutOperationsSendsNoPlane)
{
    CComPtr<ICADPart2> part = newPart(u"W");
    ASSERT_EQ(part->SaveToTarsis(), S_OK);
    // Without operations not even the default plane is sent.
    EXPECT_EQ(calls(), (Calls{lookup("W"), createPartCall("W"), "SavePart()"}));
}

TEST_F(CADPart2, PlateSavesWithoutAShapeServer)
{
    // With the shape server's class unregistered a plate still saves, since PL is never looked up.
    unregisterRecorder(kShapeServer);
    CComPtr<ICADPart2> part = newPart(u"PL");
    ASSERT_EQ(part->SaveToTarsis(), S_OK);
    EXPECT_EQ(calls(), (Calls{createPartCall("PL"), "SavePart()"}));
}

TEST_F(CADPart2, UndefinedShapeByAnswerOrByMissingText)
{
    struct Case {
        LONG answer;
        bool text;
    };
    // Answer 1 with a text, or answer 0 with no text: either one makes the shape undefined.
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.answer);
        calls().clear();
        m_tarsis->results["LookupShape"] = c.answer;
        if (c.text)
            m_tarsis->lookupText = u"formal";
        else
            m_tarsis->lookupText.reset();
        CComPtr<ICADPart2> part = newPart(u"W");
        // Nothing is created, so the recording stops at the lookup.
        EXPECT_EQ(part->SaveToTarsis(), E_CONVERT_UNDEFINED_SHAPE);
        const ErrorReport error = takeErrorReport();
        // This class's message puts a tab before its second line and is reported under its own
        // ProgID.
        EXPECT_EQ(error.description, "Job J1 Group G1 Mark M1 has an undefined shape W:W8X10"
                                     "\r\n\tAdd the Shape thru Tarsis and reconvert the part");
        EXPECT_EQ(error.guid, IID_ICADPart2);
        EXPECT_EQ(error.source, "Velmora.CADPart2.1");
        EXPECT_EQ(calls(), (Calls{lookup("W")}));
    }
}

TEST_F(CADPart2, RefusedBottomFlangeCallsDoNotStopTheSave)
{
    // A refused bottom-flange call and a refused hidden web mark both leave the save going on to
    // SavePart.
    m_tarsis->results["AddBFNearHole"] = -1;
    m_tarsis->results["AddWebHiddenMark"] = -1;
    CComPtr<ICADPart2> part = newPart(u"PL");
    addOperation(part, Face::Web, 'B', 'M', 0);
    addOperation(part, Face::Bottom, 'F', 'H', 0);
    EXPECT_EQ(part->SaveToTarsis(), S_OK);
    EXPECT_EQ(calls().back(), "SavePart()");
}

TEST_F(CADPart2, RefusedTopFlangeCallEndsTheSave)
{
    // A refused top-flange call ends the save at once, so the bottom-flange mark after it is never
    // sent. No server text was given, so the report has the method's text only.
    m_tarsis->results["AddTFNearMark"] = -1;
    CComPtr<ICADPart2> part = newPart(u"PL");
    addOperation(part, Face::Top, 'F', 'M', 0);
    addOperation(part, Face::Bottom, 'F', 'M', 0);
    EXPECT_EQ(part->SaveToTarsis(), -1);
    EXPECT_EQ(takeErrorReport().description,
              hresultMessage(-1) + "\r\nCom Error while SaveToTarsis");
    EXPECT_EQ(calls().back(), mark("AddTFNearMark"));
}

// The text of a failure the save goes past (a bottom-flange call) does not
// stand for a later failure that comes without one.
TEST_F(CADPart2, AFailureIsReportedWithItsOwnTextOnly)
{
    const HRESULT busy = HRESULT_FROM_WIN32(33);
    // The bottom-flange failure carries text, but the save goes past it.
    m_tarsis->results["AddBFNearMark"] = -1;
    m_tarsis->errorTexts["AddBFNearMark"] = u"earlier failure";
    m_tarsis->results["SavePart"] = busy;
    CComPtr<ICADPart2> part = newPart(u"PL");
    addOperation(part, Face::Bottom, 'F', 'M', 0);
    // SavePart fails with no text of its own, and none of the earlier failure's text is used in
    // its place.
    EXPECT_EQ(part->SaveToTarsis(), busy);
    EXPECT_EQ(takeErrorReport().description,
              hresultMessage(busy) + "\r\nCom Error while SaveToTarsis");

    // The same part is saved again, now with text for SavePart, and that text then ends the
    // description.
    m_tarsis->errorTexts["SavePart"] = u"Tarsis database T is busy";
    EXPECT_EQ(part->SaveToTarsis(), busy);
    EXPECT_EQ(takeErrorReport().description, hresultMessage(busy) +
                                                 "\r\nCom Error while SaveToTarsis\r\n"
                                                 "Tarsis database T is busy");
}

// A lookup that fails is the database's failure, not an undefined shape.
TEST_F(CADPart2, FailingLookupIsADatabaseFailureNotAnUndefinedShape)
{
    const HRESULT readOnly = E_ACCESSDENIED;
    m_tarsis->results["LookupShape"] = readOnly;
    m_tarsis->errorTexts["LookupShape"] = u"Tarsis database T is read-only";
    // With no lookup text as well, the failure is still reported through its HRESULT, not as an
    // undefined shape.
    m_tarsis->lookupText.reset();
    CComPtr<ICADPart2> part = newPart(u"W");
    EXPECT_EQ(part->SaveToTarsis(), readOnly);
    EXPECT_EQ(takeErrorReport().description, hresultMessage(readOnly) +
                                                 "\r\nCom Error while SaveToTarsis\r\n"
                                                 "Tarsis database T is read-only");
    // Only the lookup is recorded, and nothing is created after it.
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(CADPart2, MissingPartWriterIsReportedAgainstICADPart2)
{
    unregisterRecorder(kPartWriter);
    CComPtr<ICADPart2> part = newPart(u"PL");
    EXPECT_EQ(part->SaveToTarsis(), E_POINTER);
    const ErrorReport error = takeErrorReport();
    EXPECT_EQ(error.description, hresultMessage(E_POINTER) + "\r\nCom Error while SaveToTarsis");
    // The report names ICADPart2, the interface the save was called through.
    EXPECT_EQ(error.guid, IID_ICADPart2);
}

TEST_F(CADPart2, FirstXIsRoundedTo64thsAndToolsTo16thsOnSave)
{
    CComPtr<ICADPart2> part = newPart(u"PL");
    TestBstr sl(u"SL");
    // x is 1.0078125, which is 64.5/64; rounded to 64ths it becomes 65/64 = 1.015625. The first
    // tool size 0.81 is 12.96/16 and becomes 13/16 = 0.8125, equal to the second size. The 70000
    // reaches the writer as 4464s, its low 16 bits (70000 − 65536).
    part->SetWebOperation(0.3, 0.3, '+', '+', 'A', 0, 0, 1.0078125, 0.3, 70000, 0.3, 1, 0.3, 'H',
                          'F', 0.81, 0.8125, sl, 90);
    part->put_Quantity(32767);
    // Saved twice: the second save sends the same text as the first.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        calls().clear();
        ASSERT_EQ(part->SaveToTarsis(), S_OK);
        // The sizes become equal, so the slot becomes a round hole.
        EXPECT_EQ(calls(),
                  (Calls{createPartCall("PL", "32767s"), kDefaultPlane,
                         "SetRefPlane(0.3, 0.3, 0, 0, \"+\", \"+\", \"A\")",
                         "AddWebHole(1.015625, 0.3, 0.3, 0.3, 4464s, 1s, 0.8125, 0, \"RD\", 0s)",
                         "SavePart()"}));
    }
}

TEST_F(CADPart2, QuantityTheDatabaseCannotHoldIsRefused)
{
    // 40000 is above the 32767 limit and -5 is below 0; each refusal sends nothing.
    const std::pair<LONG, const char*> cases[] = {
        {40000, "Job J1 Group G1 Mark M1 has a quantity of 40000, more than the database can "
                "hold (32767)"},
        {-5, "Job J1 Group G1 Mark M1 has a quantity of -5, less than the database can hold (0)"},
    };
    for (const auto& [quantity, refusal] : cases) {
        SCOPED_TRACE(quantity);
        CComPtr<ICADPart2> part = newPart(u"PL");
        part->put_Quantity(quantity);
        EXPECT_EQ(part->SaveToTarsis(), DISP_E_OVERFLOW);
        const ErrorReport error = takeErrorReport();
        EXPECT_EQ(error.description, refusal);
        EXPECT_EQ(error.guid, IID_ICADPart2);
        // calls() is not cleared between cases; it stays empty only because both cases are
        // refused.
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(CADPart2, StringPropertiesStartEmptyAndFreeWhatTheyReplace)
{
    CComPtr<ICADPart2> part = create<ICADPart2>(CLSID_CADPart2);
    TestBstr value;
    ASSERT_EQ(part->get_Grade(value.out()), S_OK);
    EXPECT_EQ(value.text(), u""); // empty, not null
    // Five characters with an embedded null; the text read back is A36.
    TestBstr grade(u"A36\0x", 5);
    part->put_Grade(grade);
    ASSERT_EQ(part->get_Grade(value.out()), S_OK); // the old string is freed
    EXPECT_EQ(value.text(), u"A36");
    // A null grade is kept as null, not turned into the empty string.
    part->put_Grade(nullptr);
    ASSERT_EQ(part->get_Grade(value.out()), S_OK);
    EXPECT_EQ(value.text(), u"(null)");

    LONG quantity = 0;
    double length = 0;
    // -4 is stored and read back unchanged; the quantity is checked only on save.
    part->put_Quantity(-4);
    part->put_Length(12.5);
    part->get_Quantity(&quantity);
    part->get_Length(&length);
    EXPECT_EQ(quantity, -4);
    EXPECT_EQ(length, 12.5);
}

TEST_F(CADPart2, IsNotAggregatableAndSupportsErrorInfoForICADPart2)
{
    CComPtr<ICADPart2> part = create<ICADPart2>(CLSID_CADPart2);
    CComQIPtr<ISupportErrorInfo> support(part.p);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICADPart2), S_OK);
    // Error info is declared for ICADPart2 and not for ICADPart.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICADPart), S_FALSE);

    // Any outer object is refused before it is used.
    IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(CoCreateInstance(CLSID_CADPart2, part.p, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);
    // The out pointer, set to a sentinel beforehand, is cleared by the refusal.
    EXPECT_EQ(inner, nullptr);
}

} // namespace
