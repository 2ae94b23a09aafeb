// The sheet's settings: the defaults of a first start, loading a saved
// profile into the pages and writing it back when the sheet is cancelled.
#include "WizardFixture.h"

#include "wizard/QuillfenApp.h"

#include "com/Runtime.h"
#include "ui/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

// Drives the conversion property sheet through its pages to check three things: the settings it
// shows on a first start, the settings it shows after a saved profile, and what its cancel writes
// back to the registry profile. Each test installs fake converters and sets the application's help
// path with setHelpPath. It then runs the sheet through the fixture's runSheet, whose steps end by
// pressing Cancel, and checks profile values only after the modal run returns. Help tests queue
// the answers of message boxes and file dialogs beforehand and check the recorded questions in
// asked afterwards. The start-up test runs the application's InitInstance instead of a sheet.
void setHelpPath(const char* path)
{
    CWinApp* app = AfxGetApp();
    // The old path is released with std::free and the new one copied with strdup, so the pointer
    // holds a malloc'd copy and the caller may pass a short-lived string such as a c_str() result.
    std::free(const_cast<char*>(app->m_pszHelpFilePath));
    app->m_pszHelpFilePath = strdup(path);
}

} // namespace

TEST_F(WizardTest, FirstStartShowsTheDefaultsAndCancelWritesThemBack)
{
    installConverter(CLSID_FakePartConverter);
    setHelpPath("/opt/quillfen/bin/quillfen.CHM");
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        // CB_GETCURSEL answers -1 when no entry is selected, so on a first start no format is
        // chosen.
        EXPECT_EQ(
            SendMessage(GetDlgItem(sheet.m_formatPage.m_hWnd, IDC_FORMAT), CB_GETCURSEL, 0, 0), -1);
        EXPECT_FALSE(buttonEnabled(h, ID_WIZBACK));
        EXPECT_TRUE(buttonEnabled(h, ID_WIZNEXT));
        press(h, ID_WIZNEXT);
        const HWND page2 = sheet.m_jobGroupPage.m_hWnd;
        // With nothing saved, job and group both come from the file, so the typed job field stays
        // disabled.
        EXPECT_TRUE(checked(page2, IDC_JOB_FROM_FILE));
        EXPECT_TRUE(checked(page2, IDC_GROUP_FROM_FILE));
        EXPECT_EQ(itemText(page2, IDC_JOB), "Undefined");
        EXPECT_EQ(itemText(page2, IDC_GROUP), "Undefined");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page2, IDC_JOB)));
        press(h, ID_WIZNEXT);
        const HWND page3 = sheet.m_logFilePage.m_hWnd;
        EXPECT_TRUE(checked(page3, IDC_USE_LOG_FILE));
        EXPECT_EQ(itemText(page3, IDC_LOG_FILE), "ConvertLog.Log");
        // Cancel closes the sheet, and the checks below expect it to have written every page's
        // settings, defaults included.
        press(h, IDCANCEL);
    });
    // profileString reads the registry directly and answers "<missing>" for an absent value, so
    // each check also proves that the value was written.
    EXPECT_EQ(profileString("Conversion", "CLSID"), "{00000000-0000-0000-0000-000000000000}");
    // profileInt falls back to -99, so a 1 here was written rather than defaulted.
    EXPECT_EQ(profileInt("JobIDGroup", "UseJobId"), 1);
    EXPECT_EQ(profileString("JobIDGroup", "JObId"), "Undefined");
    EXPECT_EQ(profileInt("JobIDGroup", "UseGroup"), 1);
    EXPECT_EQ(profileString("JobIDGroup", "Group"), "Undefined");
    EXPECT_EQ(profileInt("LogFile", "UseLogFile"), 1);
    EXPECT_EQ(profileString("LogFile", "File"), "ConvertLog.Log");
    EXPECT_EQ(profileString("HelpFile", "File"), "/opt/quillfen/bin/quillfen.CHM");
}

TEST_F(WizardTest, SavedSettingsFillThePagesAndTheHelpPathAndAreWrittenBack)
{
    installConverter(CLSID_FakePartConverter);
    installConverter(CLSID_FakeMultConverter);
    setHelpPath("/opt/quillfen/bin/quillfen.CHM");
    // The profile is written before the sheet is constructed so that its pages load it; every flag
    // is the opposite of its default and every text differs from the defaults of the first-start
    // test.
    setProfileString("Conversion", "CLSID", "{FA4E1000-0000-4000-8000-000000000002}");
    setProfileInt("JobIDGroup", "UseJobId", 0);
    setProfileString("JobIDGroup", "JObId", "J7");
    setProfileInt("JobIDGroup", "UseGroup", 0);
    setProfileString("JobIDGroup", "Group", "G7");
    setProfileInt("LogFile", "UseLogFile", 0);
    setProfileString("LogFile", "File", "/var/log/import.log");
    // A saved help path that differs from the application's path; the steps expect the sheet to
    // adopt it.
    setProfileString("HelpFile", "File", "/srv/help/Other.chm");
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        const HWND combo = GetDlgItem(sheet.m_formatPage.m_hWnd, IDC_FORMAT);
        const auto chosen = SendMessage(combo, CB_GETCURSEL, 0, 0);
        // ASSERT_GE returns from the steps when nothing is selected, so -1 is never passed to
        // CB_GETLBTEXT.
        ASSERT_GE(chosen, 0);
        char name[64] = "";
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                    reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ(name, "Fake Mult Converter");
        EXPECT_STREQ(AfxGetApp()->m_pszHelpFilePath, "/srv/help/Other.chm");
        press(h, ID_WIZNEXT);
        // A mult converter's files have no job and group: both are typed.
        const HWND page2 = sheet.m_jobGroupPage.m_hWnd;
        // The test expects the saved class to select the mult converter's entry, which forces both
        // choices to the typed fields whatever the saved flags say.
        EXPECT_TRUE(checked(page2, IDC_JOB_SPECIFY));
        EXPECT_TRUE(checked(page2, IDC_GROUP_SPECIFY));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page2, IDC_JOB_FROM_FILE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page2, IDC_GROUP_FROM_FILE)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page2, IDC_MULT_NOTE)));
        EXPECT_EQ(itemText(page2, IDC_JOB), "J7");
        EXPECT_EQ(itemText(page2, IDC_GROUP), "G7");
        press(h, ID_WIZNEXT);
        const HWND page3 = sheet.m_logFilePage.m_hWnd;
        // UseLogFile 0 unchecks the box and disables the path field, while the saved path is still
        // shown.
        EXPECT_FALSE(checked(page3, IDC_USE_LOG_FILE));
        EXPECT_EQ(itemText(page3, IDC_LOG_FILE), "/var/log/import.log");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page3, IDC_LOG_FILE)));
        press(h, IDCANCEL);
    });
    // Job and log values are read back as saved; the group values are not checked after this run.
    EXPECT_EQ(profileString("Conversion", "CLSID"), "{FA4E1000-0000-4000-8000-000000000002}");
    EXPECT_EQ(profileInt("JobIDGroup", "UseJobId"), 0);
    EXPECT_EQ(profileString("JobIDGroup", "JObId"), "J7");
    EXPECT_EQ(profileInt("LogFile", "UseLogFile"), 0);
    EXPECT_EQ(profileString("LogFile", "File"), "/var/log/import.log");
    EXPECT_EQ(profileString("HelpFile", "File"), "/srv/help/Other.chm");
}

TEST_F(WizardTest, HelpThatCannotBeOpenedOffersToBrowseUntilTheUserGivesUp)
{
    installConverter(CLSID_FakePartConverter);
    // The help file exists but holds a short plain text, so opening it as help fails.
    setHelpPath(writeFile("damaged.chm", "cut short").c_str());
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        const std::string other = writeFile("not-a-help-file.chm", "no help here");
        // The answers are consumed in order: Yes to browsing, OK in the file dialog with another
        // file that also fails to open, Yes to browsing again, then Cancel in the second file
        // dialog, which makes four requests in all.
        answer({IDYES, {}});
        answer({IDOK, {other}});
        answer({IDYES, {}});
        answer({IDCANCEL, {}});
        // ShowHelp is called directly rather than through F1; every queued answer must be
        // consumed, or TearDown fails the test.
        sheet.ShowHelp();
        press(h, IDCANCEL);
    });
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, "The Help File count not be found.\nWould you like to browse for it?");
    EXPECT_EQ(asked[1].kind, ui::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(asked[1].defaultExt, ".chm");
    // OFN_EXPLORER is masked out, so the check holds whether or not the dialog sets it.
    EXPECT_EQ(asked[1].flags & ~OFN_EXPLORER,
              OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    // The cancelled browse leaves no help path; it is written back so.
    EXPECT_EQ(profileString("HelpFile", "File"), "");
}

namespace {

// The test program's folder, with a closing '/'.
std::string programDirectory()
{
    // GetModuleFileName fills path with the running program's own path; parent_path drops the file
    // name, leaving its folder, to which a '/' is appended.
    char path[MAX_PATH];
    GetModuleFileName(nullptr, path, sizeof path);
    return std::filesystem::path(path).parent_path().string() + "/";
}

// Closes the help windows that are open; answers how many there were.
int closeHelpWindows()
{
    int closed = 0;
    // Only top-level widgets titled "Quillfen Help" count; they are deleted at once rather than
    // with deleteLater, so none outlives the test.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == "Quillfen Help") {
            delete widget;
            ++closed;
        }
    return closed;
}

} // namespace

TEST_F(WizardTest, BothHelpEntriesOpenTheHelpFileBesideTheProgram)
{
    installConverter(CLSID_FakePartConverter);
    // The sheet's path as the application derives it from the program's
    // name: another case than the file's own.
    setHelpPath((programDirectory() + "quillfen.CHM").c_str());
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        // The sheet's ShowHelp and the application's ShowHelp must each open exactly one window;
        // closing after each call keeps the second count from including the first.
        sheet.ShowHelp();
        EXPECT_EQ(closeHelpWindows(), 1);
        // AfxGetApp answers the base CWinApp, and the cast reaches CQuillfenApp's own ShowHelp.
        static_cast<CQuillfenApp*>(AfxGetApp())->ShowHelp();
        EXPECT_EQ(closeHelpWindows(), 1);
        press(h, IDCANCEL);
    });
    EXPECT_TRUE(asked.empty()) << "no question while the file opens";
}

// The help path a first start stored names a folder that is gone (a build
// folder removed, an earlier install): F1 opens the program's own help file
// without a question, and its path is kept from now on.
TEST_F(WizardTest, AStoredHelpFileThatIsGoneGivesWayToTheOneBesideTheProgram)
{
    installConverter(CLSID_FakePartConverter);
    // The application's path names a help file beside the program under the test program's name,
    // while the profile names one under a folder of the test's directory that does not exist.
    setHelpPath((programDirectory() + "wizard_tests.CHM").c_str());
    setProfileString("HelpFile", "File", (m_dir / "removed-build" / "quillfen.CHM").c_str());
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        sheet.ShowHelp();
        EXPECT_EQ(closeHelpWindows(), 1);
        press(h, IDCANCEL);
    });
    EXPECT_TRUE(asked.empty()) << "no question while the program's own help opens";
    // The stored path becomes the file beside the program, expected as Quillfen.chm rather than
    // the name taken from the application's path.
    EXPECT_EQ(profileString("HelpFile", "File"), programDirectory() + "Quillfen.chm");
}

// F1 on the modal wizard: the help window comes in front of it and takes
// the user's keys, and pressing F1 again brings back the same window.
TEST_F(WizardTest, F1ShowsOneHelpWindowInFrontOfTheWizardThatTakesInput)
{
    installConverter(CLSID_FakePartConverter);
    setHelpPath((programDirectory() + "quillfen.CHM").c_str());
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        QWidget* wizard = ui::windowWidget(h);
        // Sends F1 straight to the wizard's widget, then settles so that the help window is shown
        // before the next check.
        auto f1 = [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(wizard, &key);
            settle();
        };
        auto helpWindows = [] {
            std::vector<QWidget*> shown;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->windowTitle() == "Quillfen Help" && widget->isVisible())
                    shown.push_back(widget);
            return shown;
        };
        f1();
        // A second F1 must bring back the same window, so exactly one visible help window is
        // expected.
        f1();
        const std::vector<QWidget*> help = helpWindows();
        ASSERT_EQ(help.size(), 1u) << "one help window however often F1 is pressed";
        EXPECT_EQ(help[0]->parentWidget(), wizard) << "owned by the wizard, above it";
        EXPECT_EQ(QApplication::activeWindow(), help[0]);
        auto* browser = help[0]->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        // Tab is expected to move the focus to a link and Return to follow it; the changed page
        // text shows that keys reach the help window even though the wizard is modal.
        QTest::keyClick(help[0]->windowHandle(), Qt::Key_Tab);
        QTest::keyClick(help[0]->windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(browser->toPlainText().contains("The five steps of the wizard"))
            << "a link of the help window responds while the wizard is modal";
        press(h, IDCANCEL);
    });
    EXPECT_TRUE(asked.empty());
    // The help window closed with the wizard (the fixture checks that no
    // window is left).
}

TEST_F(WizardTest, StartUpNamesTheSettingsKeyAndTheHelpPathAndRunsTheSheetOnce)
{
    installConverter(CLSID_FakePartConverter);
    CWinApp& app = *AfxGetApp();
    setHelpPath((programDirectory() + "wizard_tests.HLP").c_str());
    // The driver handles the modal sheet that InitInstance opens: it checks the step 1 title and
    // that the sheet is the main window, then cancels.
    const ui::ModalDialogDriver driver([&](HWND h) {
        settle();
        char title[64] = "";
        GetWindowText(h, title, sizeof title);
        EXPECT_STREQ(title, "Select CAD File Conversion Format - Step 1 of 5");
        EXPECT_EQ(AfxGetMainWnd()->m_hWnd, h);
        press(h, IDCANCEL);
    });
    // InitInstance answers FALSE once the sheet has closed, which in MFC ends the application
    // instead of entering its message loop.
    EXPECT_FALSE(static_cast<CQuillfenApp&>(app).InitInstance());
    OleUninitialize(); // the start-up's own initialisation
    // The .HLP extension of the derived path is replaced by .CHM, and the result is stored in the
    // profile as well.
    EXPECT_EQ(std::string(app.m_pszHelpFilePath), programDirectory() + "wizard_tests.CHM");
    EXPECT_STREQ(app.m_pszRegistryKey, "Velmora");
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(profileString("HelpFile", "File"), programDirectory() + "wizard_tests.CHM");
}

// A damaged profile is said when the sheet opens and again when its
// settings cannot be kept, with the hive's file and line; the file is left
// as it was, and the wizard runs on its defaults.
TEST_F(WizardTest, ADamagedProfileIsSaidWhenReadAndWhenWrittenAndLeftAsItWas)
{
    installConverter(CLSID_FakePartConverter);
    setProfileString("JobIDGroup", "JObId", "J7");
    const std::filesystem::path hive = m_registry.directory() / "HKCU.reg";
    std::string text = readFile(hive.string());
    // Cutting the hive's closing marker damages the registry file, so both reading and writing the
    // settings fail.
    text.erase(text.rfind("vlmr-registry end\n"));
    testsupport::writeFile(hive, text);

    // Both messages must name the hive's file followed by a line number.
    const std::string damaged = "registry file " + hive.string() + ", line ";
    answer({IDOK, {}}, [&](const ui::DialogRequest& r) {
        // rfind starting at position 0 can only match at the start, so this is a starts-with test.
        EXPECT_EQ(r.text.rfind("The wizard's settings could not be read, so it starts with its "
                               "defaults:\nHKEY_CURRENT_USER\\Software\\",
                               0),
                  0u)
            << r.text;
        EXPECT_NE(r.text.find(damaged), std::string::npos) << r.text;
    });
    answer({IDOK, {}}, [&](const ui::DialogRequest& r) {
        EXPECT_EQ(r.text.rfind("The wizard's settings could not be kept:\n", 0), 0u) << r.text;
        EXPECT_NE(r.text.find(damaged), std::string::npos) << r.text;
    });
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        press(h, ID_WIZNEXT);
        // The saved J7 could not be read, so the job field shows the default.
        EXPECT_EQ(itemText(sheet.m_jobGroupPage.m_hWnd, IDC_JOB), "Undefined");
        press(h, IDCANCEL);
    });
    EXPECT_EQ(asked.size(), 2u);
    // The hive must still equal the cut text, so the failed write changed nothing.
    EXPECT_EQ(readFile(hive.string()), text);
}
