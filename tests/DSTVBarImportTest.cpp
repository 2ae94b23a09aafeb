// DSTV bar files imported through the wizard with the real servers: the
// bar converter asks for the unknown machine and for the pieces it cannot
// find, the dialogs are answered as a user would, and the mult ends in the
// database with its pieces. The example bars, whose pieces are the DSTV
// examples' parts; a dialog cancelled (the file ends as not converted, with
// the reason in the log); and a database that fails under the bar's checks
// (its failure is reported, no dialog asks for another name).
#include "ServerModules.h"
#include "WizardFixture.h"
#include "WizardImport.h"

#include "halcyra/HalcyraLib.h"
#include "lunkett/LunkettLib.h"

#include "com/CodePage.h"
#include "com/ComError.h"
#include "com/Guid.h"
#include "tarsis/SqliteStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TemporaryDatabase.h"
#include "ui/CommCtrl.h"
#include "ui/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMachineDialog = "Change Mult Machine Name";
constexpr const char* kPartsDialog = "Mult Parts";

std::string caption(HWND window)
{
    char text[128] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

std::string example(const char* folder, const char* name)
{
    return std::string(EXAMPLES_DIR) + "/" + folder + "/" + name;
}

// Escape where the dialog's focus is, as the user presses it.
void pressEscape(HWND dialog)
{
    QWidget* frame = ui::windowWidget(dialog);
    QWidget* target = frame->focusWidget() ? frame->focusWidget() : frame;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &key);
    settle();
}

class DSTVBarImportTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        ASSERT_EQ(m_servers.registerAll(), "");
    }
    void TearDown() override { WizardTest::TearDown(); }

    std::unique_ptr<tarsis::TarsisStore> store() const
    {
        return tarsis::openSqliteStore(m_database.path(), tarsis::OpenMode::CreateIfMissing);
    }

    void storePiece(const tarsis::PartKey& key)
    {
        tarsis::PartRecord part;
        part.header.key = key;
        part.header.quantity = 1;
        part.header.length = 120;
        part.header.shape = {"W", "1226"};
        store()->savePart(part);
    }

    // The bar files through the wizard with the bar converter, job EX1 and
    // group BARS typed, a log; answer() gets every bar dialog that opens
    // (with its caption), after it is listed in m_dialogs. Answers the
    // file list's entries; the log goes into m_log.
    std::vector<std::string> importBars(const std::vector<std::string>& files,
                                        std::function<void(HWND, const std::string&)> answer)
    {
        m_dialogs.clear();
        const ui::ModalDialogDriver user([&](HWND dialog) {
            const std::string title = caption(dialog);
            if (title != kMachineDialog && title != kPartsDialog)
                return;
            m_dialogs.push_back(title);
            answer(dialog, title);
        });
        const WizardImport run{"DSTV Mult Ver : 1.0", files, m_logPath, "EX1", "BARS"};
        const std::vector<std::string> entries = importThroughWizard(*this, run);
        m_log = readFile(m_logPath);
        return entries;
    }

    // No bar dialog may open.
    static void noDialog(HWND dialog, const std::string& title)
    {
        ADD_FAILURE() << "the dialog \"" << title << "\" opened";
        press(dialog, IDCANCEL);
    }

    const testsupport::TemporaryDatabase m_database;
    ServerModules m_servers;
    const std::string m_logPath = (m_dir / "bars.log").string();
    std::string m_log;
    std::vector<std::string> m_dialogs;
};

TEST_F(DSTVBarImportTest, BarWithAnUnknownMachineAndAMovedPieceEndsInTheDatabase)
{
    storePiece({"J1", "G1", "P1"});
    storePiece({"J1", "G1", "P2"});
    const std::string bar =
        writeFile("bar-1.nc", "BA\n"
                              "  BAR-1\n  2\n  BANDSAW9\n  A992\n  2\n  W12X26\n  I\n  6000\n"
                              "  310\n  165\n  9.7\n  5.8\n  8.9\n  38.7\n  -\n  -\n  -\n  -\n"
                              "  3.175\n\n  v;100;200;0\n"
                              "PI\n"
                              "  1;A;J1;x;G1;P1;2\n"
                              "  2;A;OLD;x;G7;P2;1\n");

    // The user names a known saw, then says where the pieces are.
    std::vector<std::string> dialogs;
    const ui::ModalDialogDriver user([&](HWND dialog) {
        const std::string title = caption(dialog);
        if (title == "Change Mult Machine Name") {
            dialogs.push_back(title);
            EXPECT_EQ(itemText(dialog, 201), "BANDSAW9");
            SetDlgItemText(dialog, 202, "SAW1");
            press(dialog, IDOK);
        } else if (title == "Mult Parts") {
            dialogs.push_back(title);
            const HWND list = GetDlgItem(dialog, 202);
            EXPECT_EQ(ListView_GetItemCount(list), 1);
            char mark[16] = "";
            ListView_GetItemText(list, 0, 2, mark, sizeof mark);
            EXPECT_STREQ(mark, "P2");
            SetDlgItemText(dialog, 201, "J1");
            SetDlgItemText(dialog, 204, "G1");
            press(dialog, IDOK);
        }
    });

    CCadConversionPropSheet sheet("Cad Conversion");
    runSheet(sheet, [&](HWND h) {
        sheet.m_formatPage.SetSelectedCLSIDString(guidToString(CLSID_DSTVMultConvert));
        press(h, ID_WIZNEXT);
        const HWND page2 = sheet.m_jobGroupPage.m_hWnd;
        press(page2, IDC_JOB_SPECIFY);
        SetDlgItemText(page2, IDC_JOB, "J1");
        press(page2, IDC_GROUP_SPECIFY);
        SetDlgItemText(page2, IDC_GROUP, "G1");
        settle();
        press(h, ID_WIZNEXT);
        press(h, ID_WIZNEXT); // no log file
        answer({IDOK, {bar}});
        press(sheet.m_filesPage.m_hWnd, IDC_SELECT_FILES);
        press(h, ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_convertPage);
        press(sheet.m_convertPage.m_hWnd, IDC_CONVERT);
        pumpUntil([&] { return !sheet.m_convertPage.IsConverting(); });
        EXPECT_EQ(listEntries(GetDlgItem(sheet.m_convertPage.m_hWnd, IDC_CONVERT_FILES)),
                  std::vector<std::string>{bar + "     Complete"});
        press(h, IDCANCEL);
    });
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Change Mult Machine Name", "Mult Parts"}));

    const std::optional<tarsis::MultRecord> mult = store()->findMult({"J1", "G1", "BAR-1"});
    ASSERT_TRUE(mult);
    EXPECT_EQ(mult->header.machine, "SAW1");
    EXPECT_EQ(mult->header.quantity, 2);
    EXPECT_DOUBLE_EQ(mult->header.length, 6000 / 25.4);
    EXPECT_DOUBLE_EQ(mult->header.kerf, 0.125);
    EXPECT_EQ(mult->header.shape, (tarsis::ShapeKey{"W", "1226"}));
    EXPECT_EQ(mult->header.grade, "");
    EXPECT_EQ(mult->header.measuringSystem, 0);
    ASSERT_EQ(mult->pieces.size(), 2u);
    EXPECT_EQ(mult->pieces[0].key, (tarsis::PartKey{"J1", "G1", "P1"}));
    EXPECT_EQ(mult->pieces[0].quantity, 2);
    EXPECT_EQ(mult->pieces[1].key, (tarsis::PartKey{"J1", "G1", "P2"}));
    EXPECT_EQ(mult->pieces[1].quantity, 1);
}

// The README's walk-through: the DSTV examples first, then the example
// bars, one of them on a machine a new database does not know and one
// whose piece is listed under another job. OK in the parts dialog with its
// fields empty is refused; the typed job and group go to every piece.
TEST_F(DSTVBarImportTest, ExampleBarsEndInTheDatabase)
{
    const std::vector<std::string> parts{example("dstv", "B101.nc1"), example("dstv", "A201.nc1"),
                                         example("dstv", "C301.nc1")};
    const WizardImport dstv{"DSTV For Tolvin Ver : 1.0", parts, (m_dir / "parts.log").string()};
    EXPECT_EQ(importThroughWizard(*this, dstv),
              (std::vector<std::string>{parts[0] + "     Complete", parts[1] + "     Complete",
                                        parts[2] + "     Complete"}));

    const std::vector<std::string> bars{example("bar", "W12X26.nc"), example("bar", "L4X3.nc"),
                                        example("bar", "C6X8.nc")};
    const std::vector<std::string> entries =
        importBars(bars, [&](HWND dialog, const std::string& title) {
            if (title == kMachineDialog) {
                EXPECT_EQ(itemText(dialog, 201), "ANGLE9");
                SetDlgItemText(dialog, 202, "PUNCH1");
                press(dialog, IDOK);
                return;
            }
            const HWND list = GetDlgItem(dialog, 202);
            ASSERT_EQ(ListView_GetItemCount(list), 1);
            char job[16] = "";
            ListView_GetItemText(list, 0, 0, job, sizeof job);
            EXPECT_STREQ(job, "4711");
            press(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "OK without a job and a group is refused";
            SetDlgItemText(dialog, 201, "EX1");
            press(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "OK without a group is refused";
            SetDlgItemText(dialog, 204, "G2");
            press(dialog, IDOK);
        });
    EXPECT_EQ(entries,
              (std::vector<std::string>{bars[0] + "     Complete", bars[1] + "     Complete",
                                        bars[2] + "     Complete"}));
    EXPECT_EQ(m_dialogs, (std::vector<std::string>{kMachineDialog, kPartsDialog}));

    struct Expected {
        const char* mark;
        const char* machine;
        tarsis::PartKey piece;
        LONG quantity;
        double length; // millimetres
    };
    const Expected expected[] = {
        {"W12-1", "SAW1", {"EX1", "G1", "B101"}, 2, 12200},
        {"L4-1", "PUNCH1", {"EX1", "G1", "A201"}, 4, 6100},
        {"C6-1", "SAW2", {"EX1", "G2", "C301"}, 1, 2500},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.mark);
        const std::optional<tarsis::MultRecord> mult = store()->findMult({"EX1", "BARS", e.mark});
        ASSERT_TRUE(mult);
        EXPECT_EQ(mult->header.machine, e.machine);
        EXPECT_EQ(mult->header.quantity, 1);
        EXPECT_DOUBLE_EQ(mult->header.length, e.length / 25.4);
        EXPECT_DOUBLE_EQ(mult->header.kerf, 0.125);
        const std::optional<tarsis::PartRecord> part = store()->findPart(e.piece);
        ASSERT_TRUE(part);
        EXPECT_EQ(mult->header.shape, part->header.shape) << "the section of its piece";
        ASSERT_EQ(mult->pieces.size(), 1u);
        EXPECT_EQ(mult->pieces[0].key, e.piece);
        EXPECT_EQ(mult->pieces[0].quantity, e.quantity);
    }
}

// Cancel or Escape in either dialog: nothing stored, the file's entry ends
// in Error, and the log says the mult was not stored and why.
TEST_F(DSTVBarImportTest, ACancelledDialogEndsTheFileUnconverted)
{
    struct Case {
        const char* bar;
        const char* mult;
        const char* dialog;
        int line; // of the machine, or of the first piece not found
    };
    const Case cases[] = {{"L4X3.nc", "L4-1", kMachineDialog, 6},
                          {"C6X8.nc", "C6-1", kPartsDialog, 26}};
    const std::pair<const char*, void (*)(HWND)> cancels[] = {
        {"Cancel", [](HWND dialog) { press(dialog, IDCANCEL); }},
        {"Escape", pressEscape},
    };
    for (const Case& c : cases) {
        for (const auto& [how, cancel] : cancels) {
            SCOPED_TRACE(std::string(c.bar) + " " + how);
            const std::string bar = example("bar", c.bar);
            const std::vector<std::string> entries =
                importBars({bar}, [&](HWND dialog, const std::string&) { cancel(dialog); });
            EXPECT_EQ(m_dialogs, std::vector<std::string>{c.dialog});
            EXPECT_EQ(entries, std::vector<std::string>{bar + "     Error"});
            const std::string reason =
                std::string("Mult ") + c.mult + " was not stored because the dialog \"" + c.dialog +
                "\" was cancelled.\r\nFile Name:" + bar + "\r\nLine:" + std::to_string(c.line) +
                "\r\n\tConversion On File Aborted\r\n";
            EXPECT_NE(m_log.find(reason), std::string::npos) << m_log;
            EXPECT_EQ(m_log.find("File Completed"), std::string::npos) << m_log;
            EXPECT_FALSE(store()->findMult({"EX1", "BARS", c.mult}));
            std::remove(m_logPath.c_str());
        }
    }
}

// A database that fails under the bar's machine check (damaged, or missing
// where it cannot be made) is reported as the part save reports it (its
// HRESULT's message and its own text) and opens no dialog.
TEST_F(DSTVBarImportTest, AFailingDatabaseIsNoUnknownMachine)
{
    const std::string bar = example("bar", "W12X26.nc");
    const std::string damaged = (m_dir / "damaged.db").string();
    const std::string blocked = (m_dir / "blocked" / "tarsis" / "tarsis.db").string();
    writeFile("damaged.db", std::string(8192, 'z'));
    writeFile("blocked", "a file where the database's folder belongs");
    struct Case {
        const char* name;
        std::string path;
        HRESULT hr;
        std::string text;
    };
    const Case cases[] = {
        {"damaged", damaged, HRESULT_FROM_WIN32(1392),
         ": the file is not a database: it is damaged, or another program's file"},
        {"in a folder that cannot be made", blocked, HRESULT_FROM_WIN32(82),
         " cannot be created: the folder " + (m_dir / "blocked" / "tarsis").string() +
             " cannot be made: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScopedEnvironment database("TARSIS_DATABASE", c.path);
        EXPECT_EQ(importBars({bar}, noDialog), std::vector<std::string>{bar + "     Error"});
        const std::string expected = hresultMessage(c.hr) +
                                     "\r\nCom Error while SaveToTarsis\r\nTarsis database " +
                                     c.path + c.text;
        const std::size_t at = m_log.find(expected);
        EXPECT_NE(at, std::string::npos) << m_log;
        EXPECT_NE(m_log.find("\r\n\tConversion On File Aborted\r\n", at), std::string::npos);
        std::remove(m_logPath.c_str());
    }
    EXPECT_EQ(readFile(damaged), std::string(8192, 'z'));
    EXPECT_FALSE(store()->findMult({"EX1", "BARS", "W12-1"}));
}

} // namespace
