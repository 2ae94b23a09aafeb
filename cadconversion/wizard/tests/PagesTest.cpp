// The page rules: when Next is offered or refused on pages 2 to 4, and
// page 4's file list (Select Files, Delete and the Delete key).
#include "WizardFixture.h"

namespace {

// Sets the text, then lets the page react, so the wizard buttons reflect it before the next check.
void type(HWND page, int id, const char* text)
{
    SetDlgItemText(page, id, text);
    settle();
}

} // namespace

TEST_F(WizardTest, NextWaitsForEveryTypedJobGroupAndLogPath)
{
    installConverter(CLSID_FakePartConverter);
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        press(h, ID_WIZNEXT);
        const HWND page2 = sheet.m_jobGroupPage.m_hWnd;
        press(page2, IDC_JOB_SPECIFY);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page2, IDC_JOB)));
        // An empty typed job turns Next off, while Back stays on.
        type(page2, IDC_JOB, "");
        EXPECT_FALSE(buttonEnabled(h, ID_WIZNEXT)) << "a typed job is missing";
        EXPECT_TRUE(buttonEnabled(h, ID_WIZBACK));
        type(page2, IDC_JOB, "J1");
        EXPECT_TRUE(buttonEnabled(h, ID_WIZNEXT));
        press(page2, IDC_GROUP_SPECIFY);
        type(page2, IDC_GROUP, "");
        EXPECT_FALSE(buttonEnabled(h, ID_WIZNEXT)) << "a typed group is missing";
        // Going back to from-file makes the typed group irrelevant, so Next returns and the edit
        // box is disabled.
        press(page2, IDC_GROUP_FROM_FILE);
        EXPECT_TRUE(buttonEnabled(h, ID_WIZNEXT));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page2, IDC_GROUP)));

        press(h, ID_WIZNEXT);
        const HWND page3 = sheet.m_logFilePage.m_hWnd;
        // A path made only of blanks counts as no path.
        type(page3, IDC_LOG_FILE, "   ");
        EXPECT_FALSE(buttonEnabled(h, ID_WIZNEXT)) << "a path of blanks";
        press(page3, IDC_USE_LOG_FILE);
        EXPECT_TRUE(buttonEnabled(h, ID_WIZNEXT)) << "no log, no path needed";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page3, IDC_LOG_FILE)));
        // The log is ticked again before Browse, which fills in the path from the dialog's answer.
        press(page3, IDC_USE_LOG_FILE);
        const std::string chosen = writeFile("chosen.LOG", "");
        answer({IDOK, {chosen}});
        press(page3, IDC_BROWSE_LOG_FILE);
        EXPECT_EQ(itemText(page3, IDC_LOG_FILE), chosen);
        EXPECT_TRUE(buttonEnabled(h, ID_WIZNEXT));
        ASSERT_EQ(asked.size(), 1u);
        // The log dialog defaults to LOG, offers to create a new file and asks before overwriting
        // one. OFN_EXPLORER is masked out of the comparison.
        EXPECT_EQ(asked[0].defaultExt, "LOG");
        EXPECT_EQ(asked[0].flags & ~OFN_EXPLORER,
                  OFN_CREATEPROMPT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

        type(page3, IDC_LOG_FILE, "");
        press(h, ID_WIZNEXT);
        // Index 2 is page 3, counting from zero. Pressing Next with an empty path leaves the
        // wizard there.
        EXPECT_EQ(sheet.GetActiveIndex(), 2) << "an empty path is refused";
        type(page3, IDC_LOG_FILE, "run.log");
        press(h, ID_WIZNEXT);
        // Index 3 is page 4, whose list starts empty.
        EXPECT_EQ(sheet.GetActiveIndex(), 3);
        EXPECT_FALSE(buttonEnabled(h, ID_WIZNEXT)) << "no file chosen yet";
        press(h, IDCANCEL);
    });
}

TEST_F(WizardTest, FileListTakesEveryChoiceAndRemovesTheSelectedEntries)
{
    installConverter(CLSID_FakePartConverter);
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        for (int i = 0; i < 3; ++i)
            press(h, ID_WIZNEXT);
        const HWND page4 = sheet.m_filesPage.m_hWnd;
        const HWND list = GetDlgItem(page4, IDC_SELECTED_FILES);
        // What the page hands on to the run is what its list shows.
        auto handedOn = [&] {
            std::vector<std::string> files;
            sheet.m_filesPage.GetFileList(files);
            return files;
        };
        // The first choice holds two paths where one is a prefix of the other. The second choice
        // adds a duplicate, and the duplicate is kept.
        answer({IDOK, {"/data/a.nc1", "/data/a.nc1.bak", "/data/b.nc1"}});
        press(page4, IDC_SELECT_FILES);
        answer({IDOK, {"/data/a.nc1"}});
        press(page4, IDC_SELECT_FILES);
        EXPECT_EQ(asked[0].flags & ~OFN_EXPLORER,
                  OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY);
        EXPECT_EQ(listEntries(list), (std::vector<std::string>{"/data/a.nc1", "/data/a.nc1.bak",
                                                               "/data/b.nc1", "/data/a.nc1"}));
        EXPECT_TRUE(buttonEnabled(h, ID_WIZNEXT));

        // Two paths that differ only by a suffix: exactly those two go.
        SendMessage(list, LB_SETSEL, TRUE, 0);
        SendMessage(list, LB_SETSEL, TRUE, 1);
        // Rows 0 and 1 go, but the duplicate a.nc1 at row 3 stays. This shows removal is by row,
        // not by name.
        press(page4, IDC_DELETE_FILES);
        EXPECT_EQ(listEntries(list), (std::vector<std::string>{"/data/b.nc1", "/data/a.nc1"}));
        // GetFileList must match the rows, so the kept entries stayed in step with the list.
        EXPECT_EQ(handedOn(), listEntries(list));

        SendMessage(list, LB_SETSEL, TRUE, 1);
        // The Delete key sent to the list removes the selection just as the button does.
        SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
        EXPECT_EQ(listEntries(list), (std::vector<std::string>{"/data/b.nc1"}));
        EXPECT_EQ(handedOn(), listEntries(list));
        press(page4, IDC_DELETE_FILES); // nothing selected: nothing goes
        EXPECT_EQ(listEntries(list).size(), 1u);

        SendMessage(list, LB_SETSEL, TRUE, 0);
        press(page4, IDC_DELETE_FILES);
        // Emptying the list turns Next off.
        EXPECT_FALSE(buttonEnabled(h, ID_WIZNEXT));
        press(h, IDCANCEL);
    });
}

// Coming back to page 1 and choosing another kind of converter: the
// source that converter needs is what page 2 shows.
TEST_F(WizardTest, JobGroupSourcesFollowTheConverterChosenLast)
{
    installConverter(CLSID_FakePartConverter);
    installConverter(CLSID_FakeMultConverter);
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        const HWND combo = GetDlgItem(sheet.m_formatPage.m_hWnd, IDC_FORMAT);
        auto choose = [&](const char* name) {
            // Selects the entry with the visible name. CB_SETCURSEL sends no selection
            // notification, so page 2 is checked only after Next.
            for (LRESULT i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
                char text[64] = "";
                SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
                if (std::string(text) == name)
                    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            }
        };
        choose("Fake Part Converter");
        press(h, ID_WIZNEXT);
        const HWND page2 = sheet.m_jobGroupPage.m_hWnd;
        // Specify is chosen for the job while the part converter is selected.
        press(page2, IDC_JOB_SPECIFY);
        press(h, ID_WIZBACK);
        // The mult converter forces both sources to Specify and shows the note.
        choose("Fake Mult Converter");
        press(h, ID_WIZNEXT);
        EXPECT_TRUE(checked(page2, IDC_JOB_SPECIFY));
        EXPECT_TRUE(checked(page2, IDC_GROUP_SPECIFY));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page2, IDC_MULT_NOTE)));
        press(h, ID_WIZBACK);
        // Back on the part converter, both sources return to from-file, replacing the earlier
        // Specify on the job.
        choose("Fake Part Converter");
        press(h, ID_WIZNEXT);
        EXPECT_TRUE(checked(page2, IDC_JOB_FROM_FILE));
        EXPECT_TRUE(checked(page2, IDC_GROUP_FROM_FILE));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page2, IDC_JOB_FROM_FILE)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page2, IDC_MULT_NOTE)));
        press(h, IDCANCEL);
    });
}

// Return on page 4 with nothing listed: Next is off, and Return must not
// fall to Cancel, which would end the program.
TEST_F(WizardTest, ReturnOnAnEmptyFileListKeepsTheWizardOpen)
{
    installConverter(CLSID_FakePartConverter);
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        for (int i = 0; i < 3; ++i)
            click(h, ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_filesPage);
        EXPECT_FALSE(buttonEnabled(h, ID_WIZNEXT));
        // Return is pressed while Next is disabled, the case in which it must not fall through to
        // Cancel.
        pressReturn(h);
        EXPECT_TRUE(IsWindowVisible(h)) << "Return ended the wizard";
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_filesPage);
        press(h, IDCANCEL);
    });
}

// More files than the name buffer holds (some 700 with names of this
// length): nothing is added, and the user is told to select fewer at once.
TEST_F(WizardTest, ASelectionTooLongForTheBufferIsToldAndAddsNothing)
{
    installConverter(CLSID_FakePartConverter);
    std::vector<std::string> many;
    // 800 paths are more than the selection buffer holds. The first 300 of them fit.
    for (int i = 0; i < 800; ++i)
        many.push_back("/data/exports/job-2024-117/P" + std::to_string(10000 + i) + ".nc1");
    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        for (int i = 0; i < 3; ++i)
            press(h, ID_WIZNEXT);
        const HWND page4 = sheet.m_filesPage.m_hWnd;
        // One file is added first, so the check after the refused selection shows the earlier list
        // is untouched.
        answer({IDOK, {"/data/exports/job-2024-117/P1.nc1"}});
        press(page4, IDC_SELECT_FILES);
        answer({IDOK, many});
        // OK for the warning box shown after the 800-path selection.
        answer({IDOK, {}});
        press(page4, IDC_SELECT_FILES);
        EXPECT_EQ(listEntries(GetDlgItem(page4, IDC_SELECTED_FILES)),
                  std::vector<std::string>{"/data/exports/job-2024-117/P1.nc1"});
        many.resize(300);
        answer({IDOK, many});
        press(page4, IDC_SELECT_FILES);
        EXPECT_EQ(listEntries(GetDlgItem(page4, IDC_SELECTED_FILES)).size(), 301u);
        press(h, IDCANCEL);
    });
    // Four requests in all: three file dialogs and the warning. The warning is asked[2] because it
    // came between the second and third dialogs.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2].kind, ui::DialogRequest::Kind::MessageBox);
    EXPECT_EQ(asked[2].text,
              "Too many files were selected at once, so none were added: together their names "
              "take more than the 7760 characters a selection can hold.\nSelect fewer files at a "
              "time and choose Select Files again for the rest.");
    EXPECT_EQ(asked[2].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}
