// CCADPart as an object: its string properties, what the setters keep
// (seen through the save), its interfaces, error info and aggregation.
#include "HalcyraFixture.h"

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using CADPart = HalcyraTest;

// A fresh part answers S_OK from each of its five string getters and hands back a null BSTR, not
// an empty one. The getters are called through member pointers so that one loop covers them all.
TEST_F(CADPart, NewPartHandsOutNullStrings)
{
    CComPtr<ICADPart> part = create<ICADPart>(CLSID_CADPart);
    using Getter = HRESULT (ICADPart::*)(BSTR*);
    for (Getter get : {&ICADPart::get_JobId, &ICADPart::get_Group, &ICADPart::get_Mark,
                       &ICADPart::get_Section, &ICADPart::get_SectionDescription}) {
        TestBstr value;
        EXPECT_EQ((part.p->*get)(value.out()), S_OK);
        EXPECT_EQ(static_cast<BSTR>(value), nullptr);
    }
}

TEST_F(CADPart, StringPutsKeepACopyUpToTheFirstNul)
{
    CComPtr<ICADPart> part = create<ICADPart>(CLSID_CADPart);
    struct Case {
        const char* what;
        std::u16string put; // "(null)" puts a null string
        std::u16string read;
    };
    // The embedded-NUL case is seven units long ("M1", NUL, "tail") and expects only "M1" back, so
    // the stored copy ends at the first NUL. The "(null)" entry is a marker: it makes the put pass
    // a null BSTR, and the text() of the null read-back is compared against the same marker.
    const Case cases[] = {
        {"text", u"J1", u"J1"},
        {"embedded NUL", std::u16string(u"M1\0tail", 7), u"M1"},
        {"empty", u"", u""},
        {"null", u"(null)", u"(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passing the size keeps the embedded NUL in the BSTR, so put_Mark itself is what has to
        // stop at it.
        TestBstr in = c.put == u"(null)" ? TestBstr() : TestBstr(c.put.data(), c.put.size());
        ASSERT_EQ(part->put_Mark(in), S_OK);
        TestBstr out;
        ASSERT_EQ(part->get_Mark(out.out()), S_OK);
        EXPECT_EQ(out.text(), c.read);
    }
    // Each property has its own field.
    TestBstr job(u"J"), group(u"G"), section(u"S"), description(u"D");
    part->put_JobId(job);
    part->put_Group(group);
    part->put_Section(section);
    part->put_SectionDescription(description);
    TestBstr j, g, s, d;
    part->get_JobId(j.out());
    part->get_Group(g.out());
    part->get_Section(s.out());
    part->get_SectionDescription(d.out());
    // The reads join to "JGSD" only if every put landed in its own field; if the fields were
    // shared, the last put would read back four times as "DDDD".
    EXPECT_EQ(j.text() + g.text() + s.text() + d.text(), u"JGSD");
}

TEST_F(CADPart, GettersRefuseANullOutPointer)
{
    CComPtr<ICADPart> part = create<ICADPart>(CLSID_CADPart);
    // Only get_JobId is checked for E_POINTER here.
    EXPECT_EQ(part->get_JobId(nullptr), E_POINTER);
}

// Setters store as passed: nothing merged, sorted or refused, any shape in
// any case, and the Ex form keeps the tool's measuring system.
TEST_F(CADPart, SettersAppendEveryRecordAsPassed)
{
    CComPtr<ICADPart> part = create<ICADPart>(CLSID_CADPart);
    TestBstr section(u"PL"), odd(u"sl"), euro(u"\u20AC\xD800");
    part->put_Section(section);
    part->SetMetric(1); // no rounding in the save
    // The same call is made twice on purpose: the save lists two identical AddWebHole records, in
    // call order.
    part->SetWebHole(1, 2, -1, 0, odd, 7);
    part->SetWebHole(1, 2, -1, 0, odd, 7);
    part->SetWebHoleEx(3, 4, 0, 0, nullptr, -90, 2);
    part->SetWebHiddenMark(-5, 6);
    part->SetWebStencil(1, 1, euro); // an unpaired surrogate has no ANSI form
    part->put_Quantity(0);           // a negative one is refused by the save
    part->put_Length(-12.5);
    ASSERT_EQ(part->SaveToTarsis(), S_OK);
    // The expected list shows section "PL", quantity 0 and length -12.5 carried into CreatePart.
    // SetWebHoleEx's last argument 2 comes out as the final 2s. The euro sign survives while the
    // lone surrogate becomes "?".
    EXPECT_EQ(calls(),
              (Calls{"CreatePart(null, null, null, 0s, -12.5, \"PL\", null, \"\", \"\", 0L, "
                     "\"\", \"\", 2s, 0s)",
                     "SetRefPlane(0, 0, 0, 0, \"+\", \"+\", \"A\")",
                     "AddWebHole(1, 2, 0, 0, 1s, 1s, -1, 0, \"sl\", 7s)",
                     "AddWebHole(1, 2, 0, 0, 1s, 1s, -1, 0, \"sl\", 7s)",
                     "AddWebHoleEx(3, 4, 0, 0, 1s, 1s, 0, 0, null, -90s, 2s)",
                     "AddWebHiddenMark(-5, 6, 0, 0, 1s, 1s)", "AddWebStencil(1, 1, \"\u20AC?\")",
                     "SavePart()"}));
}

TEST_F(CADPart, AnswersItsInterfacesAndErrorInfoForICADPartOnly)
{
    CComPtr<ICADPart> part = create<ICADPart>(CLSID_CADPart);
    CComQIPtr<IDispatch> dispatch(part.p);
    ASSERT_TRUE(dispatch);
    // QueryInterface for IDispatch yields the very pointer of ICADPart, so ICADPart is the
    // interface dispatch goes through.
    EXPECT_EQ(static_cast<void*>(dispatch.p), static_cast<void*>(part.p));
    CComQIPtr<ICADPartSupplemental1> supplement(part.p);
    ASSERT_TRUE(supplement);
    CComQIPtr<ISupportErrorInfo> support(part.p);
    ASSERT_TRUE(support);
    // Only IID_ICADPart answers S_OK. The supplement and IDispatch both answer S_FALSE, so error
    // info is promised for ICADPart alone.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICADPart), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICADPartSupplemental1), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    // The object does not answer ICADPart2, so the query leaves the pointer null.
    CComQIPtr<ICADPart2> other(part.p);
    EXPECT_FALSE(other);

    // The supplement is outside the type library: no type information.
    UINT count = 7;
    // count starts at 7 so that a call which never writes it would fail the check against 0.
    EXPECT_EQ(supplement->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
}

TEST_F(CADPart, CanBeAggregated)
{
    Outer outer;
    // When an outer unknown is passed, COM allows only IID_IUnknown to be asked for. The inner
    // object's own unknown lands in outer.inner.
    ASSERT_EQ(CoCreateInstance(CLSID_CADPart, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    ICADPart* part = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_ICADPart, reinterpret_cast<void**>(&part)), S_OK);
    // With refs at 2 after the query and back at 1 after Release, the inner's ICADPart must be
    // passing its counting on to the outer.
    EXPECT_EQ(outer.refs, 2u);
    TestBstr mark(u"M");
    EXPECT_EQ(part->put_Mark(mark), S_OK);
    part->Release();
    EXPECT_EQ(outer.refs, 1u);
    // The inner's own reference, held since CoCreateInstance, is given back last.
    outer.inner->Release();
}

// Through IDispatch, as the type library describes ICADPart.
TEST_F(CADPart, IsReachableThroughItsTypeLibrary)
{
    CComPtr<IDispatch> part = create<IDispatch>(CLSID_CADPart);
    struct Name {
        const char16_t* name;
        DISPID dispid;
    };
    // These are the DISPIDs the type library gives the listed members; each name is looked up on
    // its own call with a count of 1.
    const Name names[] = {
        {u"JobId", 1},           {u"SectionDescription", 5}, {u"Quantity", 6},
        {u"Length", 0xb},        {u"SetWebHole", 0xc},       {u"SetBFNearFarMark", 0x1a},
        {u"SaveToTarsis", 0x1b}, {u"SetBFStencil", 0x1e},    {u"SetMetric", 0x1f},
        {u"SetWeb2Hole", 0x20},  {u"SetWebHoleEx", 0x21},    {u"SetWeb2HoleEx", 0x28}};
    for (const Name& n : names) {
        SCOPED_TRACE(std::string(n.name, n.name + std::char_traits<char16_t>::length(n.name)));
        // GetIDsOfNames takes a non-const LPOLESTR*, hence the cast; the name is only read.
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        DISPID dispid = 0;
        EXPECT_EQ(part->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid), S_OK);
        EXPECT_EQ(dispid, n.dispid);
    }

    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"J7");
    DISPID named = DISPID_PROPERTYPUT;
    // A property put needs its single argument named DISPID_PROPERTYPUT. The fields are rgvarg,
    // rgdispidNamedArgs, cArgs and cNamedArgs, in that order.
    DISPPARAMS put{&value, &named, 1, 1};
    EXPECT_EQ(part->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              S_OK);
    // Invoke leaves the arguments with the caller, so the BSTR made above is freed here.
    VariantClear(&value);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    // DISPID 1 is JobId, so the get has to read back the "J7" the put stored.
    EXPECT_EQ(part->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"J7");
    // The BSTR in the result belongs to the caller and is freed here.
    VariantClear(&result);
}

} // namespace
