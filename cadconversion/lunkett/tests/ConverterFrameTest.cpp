// The converter frame (halcyra/ConverterServer.h) over a scripted reader,
// with each converter family's edge: what the edge translator makes of a
// reader's results, texts and exceptions, the ConversionName getter's rule
// for the incoming string, and ReadPart without a place for the part.
#include "halcyra/ConverterServer.h"
#include "halcyra/HalcyraLib.h"
#include "lunkett/LunkettLib.h"

#include "com/Bstr.h"
#include "com/Runtime.h"
#include "testing/ErrorInfo.h"
#include "vlmrlib/CString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// What the scripted reader answers, and what it was asked.
struct Script {
    // The HRESULT that each scripted entry returns after it copies text into the caller's
    // out-string. SetUp resets it to S_OK before each test.
    HRESULT result = S_OK;
    std::string text;
    // When set, play throws std::runtime_error before it touches text or result, so the frame's
    // exception path runs instead of its result path.
    bool throws = false;
    // Counts entries into play across all three methods. A test that counts calls zeroes it just
    // before the call it counts.
    int calls = 0;
    const char* entry = nullptr; // the method last called
};
// This is global because ScriptedReader holds no state of its own: every instance reads and writes
// this one Script.
Script g_script;

// Stands in for a family's reader. Each entry ignores its inputs and replays g_script through
// play, naming itself so a test can tell which member the frame called.
class ScriptedReader {
public:
    HRESULT SetFile(BSTR, CString* text) { return play("SetFile", text); }
    HRESULT ReadPart(IUnknown**, LONG, LONG, CString* text) { return play("ReadPart", text); }
    HRESULT ReadOtherVariant(IUnknown**, LONG, LONG, CString* text)
    {
        return play("ReadOtherVariant", text);
    }

private:
    // The call is recorded before the throw check, so a throwing call still counts. The text is
    // built with an explicit length, so a NUL inside g_script.text reaches the frame.
    static HRESULT play(const char* entry, CString* text)
    {
        ++g_script.calls;
        g_script.entry = entry;
        if (g_script.throws)
            throw std::runtime_error("thrown by the reader");
        *text = CString(g_script.text.data(), static_cast<int>(g_script.text.size()));
        return g_script.result;
    }
};

const CLSID kFrameClass = {
    0x5d1c7e10, 0x2b4a, 0x4f0e, {0x9a, 0x11, 0x3c, 0x5e, 0x70, 0x21, 0x44, 0x0b}};

// pEdge picks the family whose translation is under test. entry defaults to ReadPart, and
// ReadPartRunsTheClassesReaderEntry swaps in ReadOtherVariant to show that the frame calls
// whichever member it is given.
template <const ConverterEdge* pEdge, auto entry = &ScriptedReader::ReadPart>
class FrameClass : public CConverterFrame<
                       FrameClass<pEdge, entry>, &kFrameClass,
                       IDispatchImpl<IDSTVConvert1, &IID_IDSTVConvert1, &LIBID_LUNKETTLib, 1, 0>,
                       &IID_IDSTVConvert1, ScriptedReader, pEdge, entry> {
public:
    // The string get_ConversionName must return; ConversionNameFreesTheIncomingStringOrLeavesIt
    // compares against it.
    static constexpr const char* kConversionName = "Scripted";

    BEGIN_COM_MAP(FrameClass)
        COM_INTERFACE_ENTRY(IVLMRConvert)
    END_COM_MAP()
};

// CreateInstance leaves the object at reference count zero, so the AddRef gives the caller exactly
// one reference, and its single Release destroys the object.
template <class Class>
IVLMRConvert* createFrame()
{
    CComObject<Class>* object = nullptr;
    EXPECT_EQ(CComObject<Class>::CreateInstance(&object), S_OK);
    IVLMRConvert* converter = object;
    converter->AddRef();
    return converter;
}

// The families' edges with what their converters' Parts ask of them.
struct Family {
    const char* name;
    IVLMRConvert* (*create)();
    // Whether get_ConversionName frees the BSTR already in its in/out argument (Freed) or leaves
    // it for the caller to free (LeftAlone).
    IncomingName incomingName;
    // True where ReadPart with a null out-pointer returns E_POINTER without asking the reader and
    // without setting error info.
    bool refusesNullPart;
    // The error description expected when the reader throws out of SetFile; readEscape is the same
    // for ReadPart.
    const char* setFileEscape;
    const char* readEscape;
};
// The families differ only in these expectations. Every test loops over all three with the same
// ScriptedReader.
const Family kFamilies[] = {
    {"DSTV", createFrame<FrameClass<&kDSTVConverterEdge>>, IncomingName::Freed, false,
     "Unexpected Error", "Unexpected Error"},
    {"machine file and record", createFrame<FrameClass<&kMachineFileAndRecordConverterEdge>>,
     IncomingName::LeftAlone, false, "Unexpected Error Setting File",
     "Unexpected ERROR while reading part"},
    {"DXF", createFrame<FrameClass<&kDXFConverterEdge>>, IncomingName::Freed, true,
     "Unexpected Error Setting File", "Unexpected Error"},
};

class ConverterFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Error info is per-thread COM state, so each test initialises COM and runs on its own
        // clean state.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // A fresh script, so one test's result, throw flag or call count cannot leak into the next
        // test.
        g_script = Script{};
    }
    void TearDown() override
    {
        // Clears any error info a failed expectation left untaken, so the next test cannot pick it
        // up.
        SetErrorInfo(0, nullptr);
        CoUninitialize();
    }

    static HRESULT setFile(IVLMRConvert* converter)
    {
        BSTR name = bstrFromNarrow("part.txt");
        const HRESULT hr = converter->SetFile(name);
        SysFreeString(name);
        return hr;
    }
    static HRESULT readOnePart(IVLMRConvert* converter)
    {
        // A real place for the part. The scripted reader never writes it, so it stays null and
        // nothing needs releasing.
        IUnknown* part = nullptr;
        return converter->ReadPart(&part, 0, 0);
    }
};

TEST_F(ConverterFrame, ReaderResultsThroughTheEdge)
{
    struct Case {
        HRESULT result;
        std::string text;
        const char* reported; // null: no error info
    };
    // Each case goes through both SetFile and ReadPart. The HRESULT comes back unchanged, and
    // error info appears only for failing or unknown codes. It carries the reader's text when
    // there is one; otherwise it says "Unknown Error", as for E_POINTER or the success code 2 with
    // empty text.
    const Case cases[] = {
        {S_OK, "", nullptr},
        {S_FALSE, "a text beside S_FALSE is dropped", nullptr},
        {E_CONVERT_READ, "Code Block ST was not found.", "Code Block ST was not found."},
        {E_POINTER, "", "Unknown Error"},
        // A success code a reader never answers is no result of a read.
        {2, "", "Unknown Error"},
    };
    for (const Family& family : kFamilies) {
        // One converter serves every case in turn, so no result may depend on earlier calls on the
        // same object.
        IVLMRConvert* converter = family.create();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family.name) + ": " + c.text);
            g_script.result = c.result;
            g_script.text = c.text;
            for (HRESULT (*call)(IVLMRConvert*) : {&ConverterFrame::setFile, &readOnePart}) {
                EXPECT_EQ(call(converter), c.result);
                // The report is taken right after each call, so it belongs to that call alone.
                const testsupport::ErrorReport report = testsupport::takeErrorReport();
                EXPECT_EQ(report.present, c.reported != nullptr);
                if (c.reported) {
                    EXPECT_EQ(report.description, c.reported);
                    EXPECT_EQ(report.guid, IID_IVLMRConvert);
                }
            }
        }
        converter->Release();
    }
}

TEST_F(ConverterFrame, AnExceptionThatLeavesTheReaderIsReportedWithTheFamilysText)
{
    // Every scripted entry now throws. Each family must turn the exception into E_UNEXPECTED with
    // its own text for SetFile and for ReadPart.
    g_script.throws = true;
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        IVLMRConvert* converter = family.create();
        EXPECT_EQ(setFile(converter), E_UNEXPECTED);
        EXPECT_EQ(testsupport::takeErrorReport().description, family.setFileEscape);
        EXPECT_EQ(readOnePart(converter), E_UNEXPECTED);
        const testsupport::ErrorReport report = testsupport::takeErrorReport();
        EXPECT_EQ(report.description, family.readEscape);
        EXPECT_EQ(report.guid, IID_IVLMRConvert);
        converter->Release();
    }
}

TEST_F(ConverterFrame, ReadPartWithoutAPlaceForThePart)
{
    // Set to the reader's own answer, so a family that passes the null pointer to the reader
    // returns the same code as one that refuses it. Only the call count and the error info tell
    // the two apart.
    g_script.result = E_POINTER;
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        IVLMRConvert* converter = family.create();
        g_script.calls = 0;
        EXPECT_EQ(converter->ReadPart(nullptr, 0, 0), E_POINTER);
        const testsupport::ErrorReport report = testsupport::takeErrorReport();
        if (family.refusesNullPart) {
            EXPECT_EQ(g_script.calls, 0) << "refused at the edge: the reader is not asked";
            EXPECT_FALSE(report.present);
        } else {
            EXPECT_EQ(g_script.calls, 1) << "the reader answers it";
            EXPECT_EQ(report.description, "Unknown Error");
        }
        converter->Release();
    }
}

// The sanitizer build sees a leak where a string that is to be freed is
// not, and a double free where one that is the caller's is freed.
TEST_F(ConverterFrame, ConversionNameFreesTheIncomingStringOrLeavesIt)
{
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        IVLMRConvert* converter = family.create();
        // name starts out equal to the caller's string, as an in/out BSTR does, so the test can
        // see whether the getter replaced or freed it.
        BSTR incoming = bstrFromNarrow("the caller's");
        BSTR name = incoming;
        EXPECT_EQ(converter->get_ConversionName(&name), S_OK);
        EXPECT_EQ(narrowFromBstr(name), "Scripted");
        EXPECT_NE(name, incoming);
        SysFreeString(name);
        // Only a LeftAlone family leaves the incoming string with the caller. Freeing it after a
        // Freed family would be a second free.
        if (family.incomingName == IncomingName::LeftAlone)
            SysFreeString(incoming);
        // A null out-pointer is refused with E_POINTER.
        EXPECT_EQ(converter->get_ConversionName(nullptr), E_POINTER);
        converter->Release();
    }
}

TEST_F(ConverterFrame, ReadPartRunsTheClassesReaderEntry)
{
    // Both converters use the DSTV edge and differ only in the reader-entry template argument.
    IVLMRConvert* standard = createFrame<FrameClass<&kDSTVConverterEdge>>();
    IVLMRConvert* variant =
        createFrame<FrameClass<&kDSTVConverterEdge, &ScriptedReader::ReadOtherVariant>>();
    EXPECT_EQ(readOnePart(standard), S_OK);
    EXPECT_STREQ(g_script.entry, "ReadPart");
    EXPECT_EQ(readOnePart(variant), S_OK);
    EXPECT_STREQ(g_script.entry, "ReadOtherVariant");
    standard->Release();
    variant->Release();
}

// A class of its own, as a converter class reports through the edge.
const CLSID kEdgeClass = {
    0x5d1c7e11, 0x2b4a, 0x4f0e, {0x9a, 0x11, 0x3c, 0x5e, 0x70, 0x21, 0x44, 0x0b}};
// A bare coclass gives reportReaderFailure and callReader a class to report error info under,
// without any frame around it.
struct EdgeClass : CComCoClass<EdgeClass, &kEdgeClass> {};

// The edge hands a reader's text on with its length: a NUL in it (quoted
// from a file) must not cut off what follows, the file and line among it.
TEST(ConverterEdge, HandsTheReadersTextOnWhole)
{
    // The length of 46 keeps the NUL and the 'x' after it: 18 characters before the NUL, then 27
    // after it.
    const std::string text("Illegal Surface. q\0x\r\nFile Name:b.nc1\r\nLine:28", 46);
    // The report shows the NUL as '?' and keeps every character after it.
    const std::string shown = "Illegal Surface. q?x\r\nFile Name:b.nc1\r\nLine:28";
    EXPECT_EQ(reportReaderFailure<EdgeClass>(CString(text.data(), static_cast<int>(text.size())),
                                             E_CONVERT_READ),
              E_CONVERT_READ);
    EXPECT_EQ(testsupport::takeErrorReport().description, shown);

    // The first argument is the text used if the entry throws. Here the lambda returns normally,
    // so its own text is the one reported.
    EXPECT_EQ(callReader<EdgeClass>("Unexpected Error",
                                    [&](CString* out) {
                                        *out = CString(text.data(), static_cast<int>(text.size()));
                                        return E_CONVERT_READ;
                                    }),
              E_CONVERT_READ);
    const testsupport::ErrorReport report = testsupport::takeErrorReport();
    EXPECT_EQ(report.description, shown);
    EXPECT_EQ(report.guid, IID_IVLMRConvert);
}

} // namespace
