// The server module libostrane.so through the component runtime: its
// registration (AppID, class, type library, category), the interface map
// and error-info support, the conversion name, dispatch, the reports of
// the reader's failures and unregistration.
#include "halcyra/HalcyraLib.h"
#include "ostrane/OstraneLib.h"

#include "convertertest/ServerModuleTest.h"

#include "com/Bstr.h"
#include "com/Runtime.h"
#include "testing/ClassesRoot.h"
#include "testing/ErrorInfo.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The GUIDs in string form, as they appear in the key names and values of the classes root.
const std::string kClsid = guidToString(CLSID_VLMROstrane);
const std::string kAppId = guidToString(APPID_Ostrane);

using testsupport::classesHasKey;
using testsupport::classesValue;
using testsupport::ErrorReport;
using testsupport::takeErrorReport;

// The one description that both the registration check and the unregistration test use, so the two
// agree on what the server writes.
const convertertest::ConverterRegistration kRegistration{&CLSID_VLMROstrane, "Ostrane.VLMROstrane",
                                                         "VLMROstrane Class", OSTRANE_MODULE_PATH,
                                                         &LIBID_OstraneLib};

class OstraneServerTest : public convertertest::ServerModuleTest {
protected:
    // The fixture loads the module from OSTRANE_MODULE_PATH and registers it before each test.
    OstraneServerTest() : ServerModuleTest("ostrane-server", {OSTRANE_MODULE_PATH}) {}

    static IVLMRConvert* create() { return ServerModuleTest::create(CLSID_VLMROstrane); }
};

TEST_F(OstraneServerTest, RegistrationWritesTheAppIdTheClassAndTheTypeLibrary)
{
    EXPECT_EQ(classesValue("AppID\\" + kAppId), "Ostrane");
    EXPECT_EQ(classesValue("AppID\\Ostrane.DLL", "AppID"), kAppId);

    convertertest::expectRegistered(kRegistration);
    const std::string key = "CLSID\\" + kClsid;
    EXPECT_EQ(classesValue(key, "AppID"), kAppId);

    EXPECT_EQ(classesValue("TypeLib\\" + guidToString(LIBID_OstraneLib) + "\\1.0"),
              "Ostrane 1.0 Type Library");
    // The interface's marshaling: the universal marshaler, as a dual
    // interface of a registered type library has it.
    const std::string own = "Interface\\" + guidToString(IID_IVLMROstrane);
    EXPECT_EQ(classesValue(own), "IVLMROstrane");
    EXPECT_EQ(classesValue(own + "\\ProxyStubClsid32"), "{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(classesValue(own + "\\TypeLib"), guidToString(LIBID_OstraneLib));
    EXPECT_FALSE(classesHasKey("TypeLib\\" + guidToString(LIBID_HALCYRALib)))
        << "the part-model server registers HalcyraLib, not this one";
}

TEST_F(OstraneServerTest, TheCategoryListsTheConverterByItsName)
{
    // The category lists exactly this one class.
    EXPECT_EQ(convertertest::convertersOfTheCategory(), std::vector<CLSID>{CLSID_VLMROstrane});

    IVLMRConvert* converter = create();
    ASSERT_NE(converter, nullptr);
    BSTR name = nullptr;
    EXPECT_EQ(converter->get_ConversionName(&name), S_OK);
    // The same BSTR is passed in again, and this converter frees it before storing the new name;
    // so only the last name is freed here.
    EXPECT_EQ(converter->get_ConversionName(&name), S_OK) << "the first name is freed";
    EXPECT_EQ(narrowFromBstr(name), "Ostrane Ver : 1.0");
    SysFreeString(name);
    // A null pVal is refused before any allocation.
    EXPECT_EQ(converter->get_ConversionName(nullptr), E_POINTER);
    convertertest::expectConversionName(converter, "Ostrane Ver : 1.0", true);
    converter->Release();
}

TEST_F(OstraneServerTest, InterfaceMapAndErrorInfoSupport)
{
    IVLMRConvert* converter = create();
    ASSERT_NE(converter, nullptr);
    convertertest::expectConverterInterfaces(converter, IID_IVLMROstrane);
    // A count of 0 after the single Release shows that none of the interface queries left a
    // reference behind.
    EXPECT_EQ(converter->Release(), 0u);
}

TEST_F(OstraneServerTest, ReaderFailuresBecomeErrorInfoOnIVLMRConvert)
{
    IVLMRConvert* converter = create();
    ASSERT_NE(converter, nullptr);
    convertertest::expectOpenFailureReported(converter, (m_dir / "missing.dxf").string(),
                                             "File open Failure", "Ostrane.VLMROstrane.1");

    IUnknown* part = nullptr;
    // Before any file is set, the reader answers S_FALSE as an end of input, not as a failure, and
    // leaves no error info.
    EXPECT_EQ(converter->ReadPart(&part, 0, 0), S_FALSE) << "nothing open: the end comes first";
    EXPECT_FALSE(takeErrorReport().present);

    const testsupport::TemporaryFolder folder("ostrane-server-files");
    // The drawing holds only the start of an ENTITIES section, enough for SetFile to accept it.
    EXPECT_EQ(convertertest::setFile(converter,
                                     folder.write("part.dxf", "  0\nSECTION\n  2\nENTITIES\n")),
              S_OK);
    // No place for the part: refused before the reader is asked, with no
    // error info, and nothing of the drawing is read.
    EXPECT_EQ(converter->ReadPart(nullptr, 0, 0), E_POINTER);
    EXPECT_FALSE(takeErrorReport().present);
    // No part-model server is registered here.
    EXPECT_EQ(converter->ReadPart(&part, 0, 0), E_CONVERT_READ);
    EXPECT_EQ(part, nullptr);
    const ErrorReport report = takeErrorReport();
    EXPECT_EQ(report.description, "Failed to create CLSID_CADPart2. It may not be registered");
    // The error info is set against IVLMRConvert, not against the class's own interface.
    EXPECT_EQ(report.guid, IID_IVLMRConvert);
    converter->Release();
}

TEST_F(OstraneServerTest, TheConverterIsDrivenThroughDispatch)
{
    IVLMRConvert* converter = create();
    ASSERT_NE(converter, nullptr);
    convertertest::expectConversionNameThroughDispatch(converter, "Ostrane Ver : 1.0");
    converter->Release();
}

TEST_F(OstraneServerTest, UnregistrationRemovesEverythingAndTheModuleUnloads)
{
    // The registration check runs before the test, so removal is checked against a fully
    // registered server.
    expectUnregistration({kRegistration});
    for (const std::string& key : {"AppID\\" + kAppId, std::string("AppID\\Ostrane.DLL"),
                                   "Interface\\" + guidToString(IID_IVLMROstrane)})
        EXPECT_FALSE(classesHasKey(key)) << key;
    // Only this server's AppID entries go; the shared AppID key they live under is kept.
    EXPECT_TRUE(classesHasKey("AppID")) << "the AppID key itself stays";
    // Registering again must restore the AppID value, so a removed server can come back.
    ASSERT_EQ(call("DllRegisterServer"), S_OK) << "registered again";
    EXPECT_EQ(classesValue("AppID\\Ostrane.DLL", "AppID"), kAppId);
}

} // namespace
