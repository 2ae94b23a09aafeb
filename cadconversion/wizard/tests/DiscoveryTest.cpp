// Converter discovery: the category read twelve class IDs at a time, the
// names listed in enumeration order, and the end of the program when no
// converter can be listed.
#include "WizardFixture.h"

#include "com/Guid.h"

#include <cstdio>

TEST_F(WizardTest, DiscoveryListsEveryConverterAcrossBatchesOfTwelve)
{
    for (const int installed : {12, 13, 25}) {
        SCOPED_TRACE(installed);
        // A registry of its own each time; the fixture's puts the variable back.
        setenv("VLMR_REGISTRY", (m_dir / ("registry" + std::to_string(installed))).c_str(), 1);
        std::vector<std::string> expected;
        for (int n = 1; n <= installed; ++n) {
            installConverter(countedConverterClsid(static_cast<unsigned char>(n)));
            char name[32];
            std::snprintf(name, sizeof name, "Counted Converter %02d", n);
            expected.push_back(name);
        }
        // A saved converter that is no longer installed chooses none.
        setProfileString("Conversion", "CLSID", "{FA4E1000-0000-4000-8000-000000000001}");
        CCadConversionPropSheet sheet("Cad Conversion");
        runSheet(sheet, [&](HWND h) {
            const HWND combo = GetDlgItem(sheet.m_formatPage.m_hWnd, IDC_FORMAT);
            EXPECT_EQ(comboEntries(combo), expected);
            EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), -1);
            press(h, IDCANCEL);
        });
    }
}

// A converter whose module was deleted is said, by its module and the
// loader's reason, with the converters that can be used; those stay listed
// and one of them can be chosen.
TEST_F(WizardTest, AConverterThatCannotBeLoadedIsSaidAndTheOthersStayUsable)
{
    const std::string gone = (m_dir / "libgone.so").string();
    std::vector<std::string> usable;
    for (int n = 1; n <= 12; ++n) {
        if (n == 5) {
            installConverter(countedConverterClsid(5), gone);
            continue;
        }
        installConverter(countedConverterClsid(static_cast<unsigned char>(n)));
        char name[32];
        std::snprintf(name, sizeof name, "Counted Converter %02d", n);
        usable.push_back(name);
    }
    std::string expected = "Some CAD Conversion Components cannot be used:\n"
                           "{FA4E0000-0000-0000-0000-000000000005}: Cannot load the server "
                           "module " +
                           gone +
                           ": cannot open shared object file: No such file or directory "
                           "(0x800401F8)\n\nThe converters that can be used:";
    for (const std::string& name : usable)
        expected += "\n" + name;
    answer({IDOK, {}}, [&](const ui::DialogRequest& r) { EXPECT_EQ(r.text, expected); });
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        const HWND combo = GetDlgItem(sheet.m_formatPage.m_hWnd, IDC_FORMAT);
        EXPECT_EQ(comboEntries(combo), usable);
        sheet.m_formatPage.SetSelectedCLSIDString(guidToString(countedConverterClsid(12)));
        press(h, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_jobGroupPage);
        press(h, IDCANCEL);
    });
    EXPECT_EQ(profileString("Conversion", "CLSID"), guidToString(countedConverterClsid(12)));
}

// Each case ends the program after its message, with exit status 1; the
// message goes to stderr too, for the parent process to see.
TEST_F(WizardTest, NoUsableConverterEndsTheProgramAfterItsMessage)
{
    struct Case {
        const char* name;
        std::function<void(WizardTest&)> install;
        const char* message;
    };
    const Case cases[] = {
        {"nothing installed", [](WizardTest&) {},
         "There are no CAD Conversion Components Installed\non this Computer"},
        // The only converter: the module and the loader's reason are said.
        {"a module that cannot be loaded",
         [](WizardTest& t) {
             t.installConverter(countedConverterClsid(1), "/nonexistent/libgone.so");
         },
         "No CAD Conversion Component can be used:\n.FA4E0000-0000-0000-0000-000000000001.: "
         "Cannot load the server module /nonexistent/libgone.so: cannot open shared object "
         "file: No such file or directory \\(0x800401F8\\)\nThis program will TERMINATE"},
        // A registry cut short is no registry without converters: the
        // message names the damaged file and line.
        {"a damaged registry",
         [](WizardTest& t) {
             t.installConverter(countedConverterClsid(1));
             const auto hive = t.m_registry.directory() / "HKLM.reg";
             std::string text = testsupport::readFile(hive);
             text.erase(text.rfind("vlmr-registry end\n"));
             testsupport::writeFile(hive, text);
         },
         "There are no CAD Conversion Components Installed\nOn this Computer\nThe registry is "
         "damaged: registry file .*/HKLM.reg, line [0-9]+: the end line \"vlmr-registry end\" is "
         "missing: the file is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                c.install(*this);
                ui::setDialogAnswerer(
                    [](const ui::DialogRequest& r) -> std::optional<ui::DialogAnswer> {
                        std::fprintf(stderr, "message: [%s]\n", r.text.c_str());
                        return ui::DialogAnswer{IDOK, {}};
                    });
                CCadConversionPropSheet sheet("Cad Conversion");
                sheet.DoModal();
            },
            ::testing::ExitedWithCode(1), std::string("message: \\[") + c.message + "\\]");
    }
}
