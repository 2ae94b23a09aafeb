// The server module libtobrenn.so through the component runtime: its
// registration, the converter category, the interface maps, the
// conversion names and the reader's failures as error info on
// IVLMRConvert. No part-model server is registered here.
#include "halcyra/HalcyraLib.h"
#include "tobrenn/TobrennLib.h"

#include "convertertest/ServerModuleTest.h"

#include "com/Bstr.h"
#include "com/ComError.h"
#include "com/Runtime.h"
#include "testing/ClassesRoot.h"
#include "testing/ErrorInfo.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::classesHasKey;
using testsupport::classesValue;
using testsupport::ErrorReport;

// Pairs each class's registration data with the interface of its own and the conversion name it
// must report.
struct ConverterClass {
    convertertest::ConverterRegistration registration;
    const IID* ownIid;
    const char* conversionName;
};

// Only version 3.0 carries the maker's name in its ProgID.
const ConverterClass kClasses[] = {
    {{&CLSID_Convert, "Velmora.Tobrenn.Convert", "Convert Class", TOBRENN_MODULE_PATH,
      &LIBID_TOBRENNLib},
     &IID_IConvert,
     "Tobrenn Ver : 3.0"},
    {{&CLSID_OldConvert, "Tobrenn.OldConvert", "OldConvert Class", TOBRENN_MODULE_PATH,
      &LIBID_TOBRENNLib},
     &IID_IOldConvert,
     "Tobrenn Ver : 2.0"},
    {{&CLSID_COldestConver, "Tobrenn.COldestConver", "COldestConver Class", TOBRENN_MODULE_PATH,
      &LIBID_TOBRENNLib},
     &IID_ICOldestConver,
     "Tobrenn Ver : 1.0"},
};

// The base fixture is given a name and the module path. Through them it loads the server module,
// and the tests below rely on that module being registered and loadable.
class TobrennServerTest : public convertertest::ServerModuleTest {
protected:
    TobrennServerTest() : ServerModuleTest("tobrenn-server", {TOBRENN_MODULE_PATH}) {}

    // Creates the class through the runtime by its CLSID and returns its IVLMRConvert, or null if
    // creation fails.
    static IVLMRConvert* create(const ConverterClass& c)
    {
        return ServerModuleTest::create(*c.registration.clsid);
    }
};

TEST_F(TobrennServerTest, RegistrationWritesEveryClassWithItsScriptAndCategory)
{
    // Each class's CLSID, ProgID, name, module and type library are checked as registered entries.
    for (const ConverterClass& c : kClasses)
        convertertest::expectRegistered(c.registration);
    EXPECT_EQ(classesValue("TypeLib\\" + guidToString(LIBID_TOBRENNLib) + "\\1.0"),
              "Tobrenn 1.0 Type Library");
    // Both type library headers are included, but only this module's library may be registered
    // here.
    EXPECT_FALSE(classesHasKey("TypeLib\\" + guidToString(LIBID_HALCYRALib)))
        << "the part-model server registers HalcyraLib, not this one";
}

TEST_F(TobrennServerTest, CategoryListsTheThreeConvertersByName)
{
    // The category is expected to list the names ordered by version from 1.0 to 3.0, not in the
    // order of kClasses.
    EXPECT_EQ(
        convertertest::conversionNamesOfTheCategory(),
        (std::vector<std::string>{"Tobrenn Ver : 1.0", "Tobrenn Ver : 2.0", "Tobrenn Ver : 3.0"}));
}

TEST_F(TobrennServerTest, InterfaceMapsAndErrorInfoSupport)
{
    for (const ConverterClass& c : kClasses) {
        SCOPED_TRACE(c.registration.progId);
        // A fresh instance for each class. Release below must bring it to zero, so the checks in
        // between must leave no reference held.
        IVLMRConvert* converter = create(c);
        ASSERT_NE(converter, nullptr);
        convertertest::expectConverterInterfaces(converter, *c.ownIid);
        EXPECT_EQ(convertertest::conversionName(converter), c.conversionName);
        EXPECT_EQ(converter->get_ConversionName(nullptr), E_POINTER);
        // The caller's string stays the caller's.
        convertertest::expectConversionName(converter, c.conversionName, false);
        EXPECT_EQ(converter->Release(), 0u);
    }
}

TEST_F(TobrennServerTest, ReaderFailuresBecomeErrorInfoOnIVLMRConvert)
{
    const std::string missing = (m_dir / "missing.txt").string();
    for (const ConverterClass& c : kClasses) {
        SCOPED_TRACE(c.registration.progId);
        IVLMRConvert* converter = create(c);
        ASSERT_NE(converter, nullptr);
        // The open failure must arrive as error info whose source is the ProgID with the ".1"
        // version suffix.
        convertertest::expectOpenFailureReported(converter, missing, "File Open Failure",
                                                 std::string(c.registration.progId) + ".1");

        // No part-model server: the part cannot be made, before anything is read.
        const std::string part = (m_dir / "part.txt").string();
        // Two lines are enough: creating the part fails before any line beyond the first is read.
        testsupport::writeFile(part, "B1\r\nW12X26\r\n");
        EXPECT_EQ(convertertest::setFile(converter, part), S_OK);
        // A successful setFile must leave no error report behind for the next check to find.
        EXPECT_FALSE(testsupport::takeErrorReport().present);
        IUnknown* unknown = nullptr;
        // With no part-model server registered, creation fails with E_POINTER and the output stays
        // null.
        EXPECT_EQ(converter->ReadPart(&unknown, 0, 0), E_POINTER);
        EXPECT_EQ(unknown, nullptr);
        const ErrorReport report = testsupport::takeErrorReport();
        EXPECT_EQ(report.guid, IID_IVLMRConvert);
        EXPECT_EQ(report.description, std::string(_com_error(E_POINTER).ErrorMessage()) +
                                          "\r\nCom Error while reading part\r\nFile Name:" + part +
                                          "\r\nLine:1");

        // No place for the part: the reader answers it.
        EXPECT_EQ(converter->ReadPart(nullptr, 0, 0), E_POINTER);
        EXPECT_EQ(testsupport::takeErrorReport().description,
                  std::string(_com_error(E_POINTER).ErrorMessage()) +
                      "\r\nCom Error while reading part\r\nFile Name:" + part + "\r\nLine:1");
        converter->Release();
    }
}

TEST_F(TobrennServerTest, ConverterIsDrivenThroughDispatch)
{
    // Only the 2.0 class is driven through dispatch here. The name it reports must match its entry
    // in kClasses.
    IVLMRConvert* converter = create(kClasses[1]);
    ASSERT_NE(converter, nullptr);
    convertertest::expectConversionNameThroughDispatch(converter, "Tobrenn Ver : 2.0");
    converter->Release();
}

TEST_F(TobrennServerTest, UnregistrationRemovesTheClassesAndTheModuleUnloads)
{
    std::vector<convertertest::ConverterRegistration> classes;
    for (const ConverterClass& c : kClasses)
        classes.push_back(c.registration);
    // Unregistering every class must remove its entries, after which the module must be able to
    // unload.
    expectUnregistration(classes);
}

} // namespace
