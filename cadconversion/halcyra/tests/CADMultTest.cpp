// CCADMult against the recording Tarsis double: the save (mark cut, grade
// emptied, pieces in order), the queries and their answers, and failures.
#include "HalcyraFixture.h"

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Fixture whose mults all carry the identity J1/G1 and the section W:W8X10, so every expected
// CreateMult text can be built from the few arguments a test varies.
class CADMult : public HalcyraTest {
protected:
    // Sets only the identity and the section. Grade, machine, quantity, length, kerf and metric
    // keep the values a new object starts with, and createMultCall's defaults spell those out; the
    // default mark M1 matches createMultCall's default mark.
    CComPtr<ICADMult> newMult(const char16_t* markText = u"M1")
    {
        CComPtr<ICADMult> mult = create<ICADMult>(CLSID_CADMult);
        TestBstr job(u"J1"), group(u"G1"), mark(markText), section(u"W"), description(u"W8X10");
        mult->put_JobId(job);
        mult->put_Group(group);
        mult->put_Mark(mark);
        mult->put_Section(section);
        mult->put_SectionDescription(description);
        return mult;
    }

    // Expected CreateMult text for a mult from newMult. The s and L suffixes of the recorded text
    // mark 16-bit and 32-bit arguments. The slot after W8X10 is the empty string, machine is null
    // until put, and the final 0s is the measuring system of a mult never made metric.
    static std::string createMultCall(const std::string& mark = "M1",
                                      const std::string& quantity = "0s",
                                      const std::string& machine = "null")
    {
        return "CreateMult(\"J1\", \"G1\", \"" + mark + "\", 1s, " + quantity +
               ", 0, 0, \"W\", \"W8X10\", \"\", " + machine + ", \"\", \"\", 0s)";
    }
};

TEST_F(CADMult, SavesTheBarAndItsPiecesInOrder)
{
    CComPtr<ICADMult> mult = newMult();
    TestBstr grade(u"A36"), machine(u"SAW1"), job(u"J2"), group(u"G2"), a(u"A"), b(u"B");
    mult->put_Grade(grade);
    mult->put_Machine(machine);
    // 32767 is the largest quantity the 16-bit argument holds, so it is sent as 32767s rather than
    // refused.
    mult->put_Quantity(32767);
    mult->put_Length(240);
    mult->put_Kerf(0.125);
    // Any nonzero value makes the mult metric: 3 reaches the writer as 2s, the last CreateMult
    // argument.
    mult->SetMetric(3);
    // A piece's quantity is 32-bit, so 70000 goes through unchanged as 70000L.
    mult->AddPart(job, group, a, 70000);
    // A null job is passed on as null, not as an empty string.
    mult->AddPart(nullptr, group, b, 2);
    ASSERT_EQ(mult->SaveToTarsis(), S_OK);
    // The grade A36 that was put does not appear, because its slot is sent empty. Pieces follow
    // CreateMult in the order they were added, and SaveMult comes last.
    EXPECT_EQ(calls(), (Calls{"CreateMult(\"J1\", \"G1\", \"M1\", 1s, 32767s, 240, 0.125, \"W\", "
                              "\"W8X10\", \"\", \"SAW1\", \"\", \"\", 2s)",
                              "AddMultPart(\"J2\", \"G2\", \"A\", 70000L)",
                              "AddMultPart(null, \"G2\", \"B\", 2L)", "SaveMult()"}));
    TestBstr after;
    ASSERT_EQ(mult->get_Grade(after.out()), S_OK);
    EXPECT_EQ(after.text(), u""); // the mult is written, and kept, without a grade
}

// The mult's quantity goes in 16 bits, a piece's whole; neither may be
// negative. A refusal sends nothing.
TEST_F(CADMult, QuantityTheDatabaseCannotHoldIsRefused)
{
    // One refusal case: the mult's own quantity and the quantity of its second piece, since the
    // first piece always has 0.
    struct Case {
        LONG multQuantity;
        INT pieceQuantity;
        const char* refusal;
    };
    // When the mult's quantity is out of range, the refusal names the mult's job, group and mark;
    // when a piece's is, it names the piece's own J2/G2/B. -40000 is reported as below 0, not as
    // some wrapped 16-bit value.
    const Case cases[] = {
        {-40000, 1,
         "Job J1 Group G1 Mark M1 has a quantity of -40000, less than the database can hold (0)"},
        {-5, 1,
         "Job J1 Group G1 Mark M1 has a quantity of -5, less than the database can hold (0)"},
        {40000, 1,
         "Job J1 Group G1 Mark M1 has a quantity of 40000, more than the database can hold "
         "(32767)"},
        {2, -5, "Job J2 Group G2 Mark B has a quantity of -5, less than the database can hold (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // The recording is shared across cases, so it is emptied to let the final check see only
        // this case.
        calls().clear();
        CComPtr<ICADMult> mult = newMult();
        TestBstr job(u"J2"), group(u"G2"), a(u"A"), b(u"B");
        mult->put_Quantity(c.multQuantity);
        // A piece with quantity 0 is accepted, so each refusal comes from the case's own values.
        mult->AddPart(job, group, a, 0);
        mult->AddPart(job, group, b, c.pieceQuantity);
        EXPECT_EQ(mult->SaveToTarsis(), DISP_E_OVERFLOW);
        const ErrorReport error = takeErrorReport();
        EXPECT_EQ(error.description, c.refusal);
        EXPECT_EQ(error.guid, IID_ICADMult);
        // Not even CreateMult is recorded: every quantity is checked before the writer is called.
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(CADMult, MarkReachesTarsisWithAtMostNineCharacters)
{
    struct Case {
        const char16_t* mark;
        const char* sent;
    };
    // Eleven characters are cut to the first nine, while nine characters and the empty mark go
    // through as they are.
    for (const Case& c :
         {Case{u"123456789", "123456789"}, Case{u"12345678901", "123456789"}, Case{u"", ""}}) {
        SCOPED_TRACE(c.sent);
        calls().clear();
        CComPtr<ICADMult> mult = newMult(c.mark);
        ASSERT_EQ(mult->SaveToTarsis(), S_OK);
        EXPECT_EQ(calls(), (Calls{createMultCall(c.sent), "SaveMult()"}));
        TestBstr mark;
        // The mark read back is the cut one, so the cut is made on the stored property, not only
        // on what is sent.
        mult->get_Mark(mark.out());
        const std::string sent(c.sent);
        // Widens each ASCII char to char16_t to compare with the BSTR's text.
        EXPECT_EQ(mark.text(), std::u16string(sent.begin(), sent.end()));
    }
}

TEST_F(CADMult, RefusedPieceStopsTheSave)
{
    // Every AddMultPart answers -2, so the first piece fails and neither the second piece nor
    // SaveMult is sent.
    m_tarsis->results["AddMultPart"] = -2;
    CComPtr<ICADMult> mult = newMult();
    TestBstr a(u"A"), b(u"B");
    mult->AddPart(a, a, a, 1);
    mult->AddPart(b, b, b, 1);
    // The error text is set only now, after the pieces were added, so the report takes it from the
    // failing call at save time.
    m_tarsis->errorTexts["AddMultPart"] = u"Tarsis database T is full";
    EXPECT_EQ(mult->SaveToTarsis(), -2);
    const std::string text = takeErrorReport().description;
    // rfind(..., 0) == 0 checks that the description starts with the HRESULT's message and a line
    // break; what lies between that and the server's text is not pinned here.
    EXPECT_EQ(text.rfind(hresultMessage(-2) + "\r\n", 0), 0u);
    // 27 is the length of "\r\nTarsis database T is full": 2 for the line break plus 25 for the
    // text, so the description ends with the server's own text.
    EXPECT_EQ(text.substr(text.size() - 27), "\r\nTarsis database T is full");
    EXPECT_EQ(calls(), (Calls{createMultCall(), "AddMultPart(\"A\", \"A\", \"A\", 1L)"}));
}

TEST_F(CADMult, CheckMachineAnswersWhetherTarsisKnowsIt)
{
    struct Case {
        bool setMachine;
        LONG answer;
        HRESULT hr;
        const char16_t* name; // what the caller gets back
    };
    // Answer 0 means Tarsis knows the machine: S_OK and nothing handed back. Answer 1 means it
    // does not: S_FALSE, and the out parameter gets the mult's machine, which reads back as
    // "(null)" when none was put.
    const Case cases[] = {
        {false, 1, S_FALSE, u"(null)"}, // a null machine is sent
        {true, 0, S_OK, u"(null)"},
        {true, 1, S_FALSE, u"SAW1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        calls().clear();
        m_tarsis->results["CheckMachine"] = c.answer;
        CComPtr<ICADMult> mult = newMult();
        TestBstr machine(u"SAW1");
        if (c.setMachine)
            mult->put_Machine(machine);
        TestBstr name(u"stale"); // freed by the call
        EXPECT_EQ(mult->CheckMachine(name.out()), c.hr);
        EXPECT_EQ(name.text(), c.name);
        // The mult's machine is sent as it stands, null when never put.
        EXPECT_EQ(calls(), (Calls{c.setMachine ? "CheckMachine(\"SAW1\")" : "CheckMachine(null)"}));
    }
}

TEST_F(CADMult, CheckPartAnswersWhetherThePieceIsKnown)
{
    CComPtr<ICADMult> mult = newMult();
    TestBstr job(u"J"), group(u"G"), mark(u"P");
    // Only 0 gives S_OK and 1 gives S_FALSE; the same mult is asked twice, and each ask sends
    // exactly one CheckPart with its arguments unchanged.
    for (LONG answer : {0, 1}) {
        SCOPED_TRACE(answer);
        m_tarsis->results["CheckPart"] = answer;
        EXPECT_EQ(mult->CheckPart(job, group, mark), answer == 0 ? S_OK : S_FALSE);
    }
    EXPECT_EQ(calls(), Calls(2, "CheckPart(\"J\", \"G\", \"P\")"));
}

// A negative answer is the database failing, not a machine or piece that
// is not there: it comes back as the database's HRESULT with its text, as
// a failed save does, so that no dialog asks for another name.
TEST_F(CADMult, ANegativeCheckIsTheDatabasesFailure)
{
    // Only the sign of this HRESULT matters here: it is negative.
    const HRESULT damaged = HRESULT_FROM_WIN32(1392);
    CComPtr<ICADMult> mult = newMult();
    TestBstr machine(u"SAW1"), job(u"J"), name;
    mult->put_Machine(machine);
    for (const char* method : {"CheckMachine", "CheckPart"}) {
        SCOPED_TRACE(method);
        // Both methods are made to fail in turn; CheckMachine's result stays set in the CheckPart
        // round, where CheckMachine is not called.
        m_tarsis->results[method] = damaged;
        m_tarsis->errorTexts[method] = u"Tarsis database T: the file is not a database";
        const HRESULT hr = std::string(method) == "CheckMachine" ? mult->CheckMachine(name.out())
                                                                 : mult->CheckPart(job, job, job);
        EXPECT_EQ(hr, damaged);
        const ErrorReport error = takeErrorReport();
        // The check methods share the save's report text, "Com Error while SaveToTarsis", followed
        // by the server's own text.
        EXPECT_EQ(error.description, hresultMessage(damaged) +
                                         "\r\nCom Error while SaveToTarsis\r\nTarsis database T: "
                                         "the file is not a database");
        EXPECT_EQ(error.guid, IID_ICADMult);
        // name is written only by CheckMachine, and a failing check leaves it null.
        EXPECT_EQ(name.text(), u"(null)") << "no name handed back";
    }
}

TEST_F(CADMult, GetMultSectionAndDescriptionAsksTheWriter)
{
    CComPtr<ICADMult> mult = newMult();
    TestBstr job(u"J"), group(u"G"), mark(u"P"), section, description;
    // The strings come back through the out parameters, which the recorded call shows as &bstr.
    EXPECT_EQ(
        mult->GetMultSectionAndDescription(job, group, mark, section.out(), description.out()),
        S_OK);
    EXPECT_EQ(section.text(), u"W");
    EXPECT_EQ(description.text(), u"W8X10");
    EXPECT_EQ(calls(), (Calls{"GetMultSectionAndDescription(\"J\", \"G\", \"P\", &bstr, &bstr)"}));

    // A negative answer from the writer is returned unchanged as the method's HRESULT.
    m_tarsis->results["GetMultSectionAndDescription"] = -3;
    TestBstr s2, d2;
    EXPECT_EQ(mult->GetMultSectionAndDescription(job, group, mark, s2.out(), d2.out()), -3);
}

TEST_F(CADMult, CheckPartsLeavesItsOutParametersAlone)
{
    CComPtr<ICADMult> mult = newMult();
    LONG count = 77;
    // Sentinel addresses that are not valid pointers: if CheckParts replaced any out parameter,
    // the comparisons below would fail.
    BSTR* jobs = reinterpret_cast<BSTR*>(0x10);
    BSTR* groups = reinterpret_cast<BSTR*>(0x20);
    BSTR* marks = reinterpret_cast<BSTR*>(0x30);
    EXPECT_EQ(mult->CheckParts(&count, &jobs, &groups, &marks), S_OK);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(jobs, reinterpret_cast<BSTR*>(0x10));
    EXPECT_EQ(groups, reinterpret_cast<BSTR*>(0x20));
    EXPECT_EQ(marks, reinterpret_cast<BSTR*>(0x30));
    // No call reaches the writer either.
    EXPECT_TRUE(calls().empty());
}

TEST_F(CADMult, MissingWriterIsAComErrorInEveryMethodThatCallsIt)
{
    // With the writer's class unregistered, no writer can be made, and each method below returns
    // E_POINTER.
    unregisterRecorder(kMultWriter);
    CComPtr<ICADMult> mult = newMult();
    TestBstr job(u"J"), name, section, description;
    const std::string text = hresultMessage(E_POINTER) + "\r\nCom Error while SaveToTarsis";
    // The four calls run in the order listed, so SaveToTarsis makes the report read below.
    const HRESULT results[] = {
        mult->CheckPart(job, job, job),
        mult->CheckMachine(name.out()),
        mult->GetMultSectionAndDescription(job, job, job, section.out(), description.out()),
        mult->SaveToTarsis(),
    };
    for (HRESULT hr : results)
        EXPECT_EQ(hr, E_POINTER);
    // Each report replaces the one before; the last is read here.
    const ErrorReport error = takeErrorReport();
    EXPECT_EQ(error.description, text);
    EXPECT_EQ(error.guid, IID_ICADMult);
    // The report's source is the mult's ProgID.
    EXPECT_EQ(error.source, "Halcyra.CADMult.1");

    // A later call fails the same way and reports again: the missing writer is met on every call,
    // not only the first.
    EXPECT_EQ(mult->CheckPart(job, job, job), E_POINTER);
    EXPECT_EQ(takeErrorReport().description, text);
}

TEST_F(CADMult, PropertiesReadBackAndMachineStartsNull)
{
    CComPtr<ICADMult> mult = create<ICADMult>(CLSID_CADMult);
    TestBstr machine, job;
    mult->get_Machine(machine.out());
    mult->get_JobId(job.out());
    // A new mult's machine is null, while its job is the empty string.
    EXPECT_EQ(machine.text(), u"(null)");
    EXPECT_EQ(job.text(), u"");
    double kerf = 0;
    mult->put_Kerf(0.25);
    mult->get_Kerf(&kerf);
    EXPECT_EQ(kerf, 0.25);

    CComQIPtr<ISupportErrorInfo> support(mult.p);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICADMult), S_OK);
    // Error info is declared for ICADMult only; ICADPart stands for an interface the mult does not
    // claim.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICADPart), S_FALSE);
}

TEST_F(CADMult, CanBeAggregated)
{
    Outer outer;
    // The outer object is passed at creation and must ask for IID_IUnknown, which stores the
    // inner's own unknown in outer.inner.
    ASSERT_EQ(CoCreateInstance(CLSID_CADMult, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    ICADMult* mult = nullptr;
    // The ICADMult obtained through the outer counts its reference on the outer, so outer.refs is
    // 2 after the query.
    ASSERT_EQ(outer.QueryInterface(IID_ICADMult, reinterpret_cast<void**>(&mult)), S_OK);
    EXPECT_EQ(outer.refs, 2u);
    // mult's Release lowers the outer's count, and outer.inner's Release ends the inner object.
    mult->Release();
    outer.inner->Release();
}

} // namespace
