// The bar reader against a recording mult: the BA and PI blocks, the way of
// process, SplitByDelimiter, the machine and parts dialogs answered through
// the test hook, and the text of every failure. Reads run on a worker
// thread while this (GUI) thread pumps, as in the wizard.
#include "DSTVMultReader.h"
#include "MultDialogSupport.h"

#include "convertertest/RecordingMult.h"

#include "testing/GuiTest.h"
#include "testing/TemporaryFolder.h"

#include "com/Bstr.h"
#include "com/CodePage.h"
#include "com/ComError.h"
#include "com/Runtime.h"
#include "ui/CommCtrl.h"
#include "ui/Process.h"
#include "ui/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using convertertest::RecordingMult;

namespace {

// Millimetres to inches. For example, the 6000 mm bar length reaches the mult as 6000/25.4 ≈
// 236.22, and the 3.175 mm kerf as exactly 0.125.
constexpr double kMm = 1 / 25.4;

// A bar file: the 21 BA fields and the piece lines, in millimetres.
struct BarFile {
    // The file's first line. Tests replace it to probe the BA search, for example with lower case
    // or a byte order mark in front.
    std::string first = "BA";
    std::vector<std::string> ba{"BAR-1", "2",   "SAW1", "A992", "2",     "W12X26", "I",
                                "6000",  "310", "165",  "9.7",  "5.8",   "8.9",    "38.7",
                                "-",     "-",   "-",    "-",    "3.175", "",       "v;100;200;0"};
    std::string pi = "PI";
    // Seven ';' fields per piece. Fields 3, 5 and 6 form the part key and field 7 is the quantity,
    // so the first line becomes "AddPart J1/G1/M1 4".
    std::vector<std::string> pieces{"1;A;J1;x;G1;M1;4", "2;A;J1;x;G1;M2;1"};

    // Counts from 1, like the format's field numbers. at() throws if a test names a field that was
    // resized away.
    std::string& field(int line) { return ba.at(static_cast<std::size_t>(line - 1)); }
    // Each field and piece line is indented by two spaces, and every line ends in a bare '\n'.
    std::string text() const
    {
        std::string t = first + "\n";
        for (const std::string& f : ba)
            t += "  " + f + "\n";
        t += pi + "\n";
        for (const std::string& p : pieces)
            t += "  " + p + "\n";
        return t;
    }
};

struct MultRead {
    HRESULT hr = E_FAIL;
    std::string text;
    // True only when ReadMult handed back the recording mult itself, not just any object.
    bool multHandedOut = false;
};

// Reads at most 1023 characters; longer texts come back cut.
std::string itemText(HWND dialog, int id)
{
    char buffer[1024] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// BM_CLICK acts as a click on the control, so the dialog's own OK and Cancel handling runs,
// including any refusal that keeps it open.
void click(HWND dialog, int id)
{
    SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Escape where the dialog's focus is, as the user presses it.
void pressEscape(HWND dialog)
{
    // The key goes to the focused child, or to the frame when nothing has focus, so Escape takes
    // the same route as a real key press.
    QWidget* frame = ui::windowWidget(dialog);
    QWidget* target = frame->focusWidget() ? frame->focusWidget() : frame;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &key);
}

// How the user leaves a dialog without an answer.
const std::pair<const char*, void (*)(HWND)> kCancels[] = {
    {"Cancel", [](HWND dialog) { click(dialog, IDCANCEL); }},
    {"Escape", pressEscape},
};

// The text a failed mult call yields: the HRESULT's system message followed by a fixed second
// line.
std::string comErrorText(HRESULT hr)
{
    return std::string(_com_error(hr).ErrorMessage()) + "\r\nCom Error while reading part";
}

// Whether the static control's text fits its width in the control's font.
bool textFits(HWND dialog, int id)
{
    // The text is measured in the control's own font, selected into its DC, against its client
    // width. The default DC font could give a different width.
    const HWND control = GetDlgItem(dialog, id);
    RECT client{};
    GetClientRect(control, &client);
    const std::string text = itemText(dialog, id);
    const HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ReleaseDC(control, dc);
    return size.cx <= client.right - client.left;
}

class MultReaderTest : public GuiTest {
protected:
    void SetUp() override
    {
        // The pieces the recording mult reports as known. With the default BarFile both pass
        // CheckPart and no parts dialog opens.
        m_mult.knownPieces = {"J1/G1/M1", "J1/G1/M2"};
        // The reader gets a factory for its mult. Each call is counted so tests can show that a
        // file yields at most one mult, and m_failCreation makes the factory fail with
        // REGDB_E_CLASSNOTREG.
        m_reader.emplace([this](IUnknown** pp) {
            ++m_multsCreated;
            if (m_failCreation)
                return REGDB_E_CLASSNOTREG;
            // QueryInterface adds the reference that the reader then holds.
            return m_mult.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pp));
        });
    }
    void TearDown() override
    {
        // The reader is destroyed first, so every reference it or its dialogs held is released
        // before the count is checked.
        m_reader.reset();
        EXPECT_EQ(m_mult.references(), 1u)
            << "the reader and its dialogs leave no reference to the mult";
        GuiTest::TearDown();
    }

    // Keeps the written path, because expected texts and dialog fields name the file.
    std::string writeFile(const std::string& content, const std::string& name = "bar.nc")
    {
        m_path = m_folder.write(name, content);
        return m_path;
    }

    // ReadMult on a worker; every dialog that opens goes to m_onDialog.
    MultRead read()
    {
        // Shared with the worker by pointer. The worker fills hr, mult and text, and they are read
        // here only after the thread has exited.
        struct Job {
            DSTVMultReader* reader;
            IUnknown* mult = nullptr;
            CString text{};
            HRESULT hr = E_FAIL;
        } job{&*m_reader};
        // Active for this read only: each modal dialog the worker opens is recorded by caption and
        // then handed to m_onDialog on this thread.
        const ui::ModalDialogDriver driver([this](HWND dialog) {
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            m_dialogs.push_back(caption);
            m_onDialog(dialog);
        });
        const HANDLE thread = CreateThread(
            nullptr, 0,
            [](LPVOID parameter) -> DWORD {
                auto* j = static_cast<Job*>(parameter);
                // The worker initialises COM for itself, since ReadMult creates and calls the mult
                // on this thread.
                CoInitialize(nullptr);
                j->hr = j->reader->ReadMult(&j->mult, &j->text);
                CoUninitialize();
                return 0;
            },
            &job, 0, nullptr);
        DWORD code = STILL_ACTIVE;
        // Pumping instead of a plain wait lets the dialogs that ReadMult opens run here and be
        // answered by m_onDialog.
        pumpUntil([&] { return GetExitCodeThread(thread, &code) && code != STILL_ACTIVE; });
        CloseHandle(thread);
        MultRead result;
        result.hr = job.hr;
        // The text as the converter hands it on.
        BSTR text = job.text.AllocSysString();
        result.text = narrowFromBstr(text);
        SysFreeString(text);
        // Compared as IUnknown pointers, since the factory hands the mult out through
        // IID_IUnknown.
        result.multHandedOut = job.mult == static_cast<IUnknown*>(&m_mult);
        // The reference ReadMult handed out is released here, so TearDown's reference count holds.
        if (job.mult)
            job.mult->Release();
        return result;
    }

    // Writes the bar, points the reader at it and runs one read. SetFile must succeed in every
    // test; failures come only from the read.
    MultRead convert(const BarFile& bar, const std::string& fileName = "bar.nc")
    {
        BSTR name = SysAllocString(wideFromNarrow(writeFile(bar.text(), fileName)).c_str());
        CString error;
        EXPECT_EQ(m_reader->SetFile(name, &error), S_OK);
        SysFreeString(name);
        return read();
    }

    const testsupport::TemporaryFolder m_folder{"lunkett-mult"};
    std::string m_path;
    RecordingMult m_mult;
    int m_multsCreated = 0;
    bool m_failCreation = false;
    std::optional<DSTVMultReader> m_reader;
    std::vector<std::string> m_dialogs;
    // By default any dialog is a failure. It is cancelled so the worker's read can still return.
    std::function<void(HWND)> m_onDialog = [](HWND dialog) {
        ADD_FAILURE() << "no dialog was expected";
        click(dialog, IDCANCEL);
    };
};

TEST(SplitByDelimiter, PiecesBetweenTheDelimiters)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Empty pieces before and between delimiters are kept, but one trailing delimiter adds
    // nothing. "a;b;" gives two pieces, "a;b;;" three, ";" one empty piece and "" none.
    const Case cases[] = {
        {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}},
        {"a;b;", {"a", "b"}},
        {"a;b;;", {"a", "b", ""}},
        {"abc", {"abc"}},
        {"", {}},
        {";", {""}},
        {"1;A;J1;x;G1;M1;4", {"1", "A", "J1", "x", "G1", "M1", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The split allocates each piece; the test deletes them after reading.
        CDynamicArray<CString*> pieces;
        DSTVMultReader::SplitByDelimiter(c.text, ';', &pieces);
        std::vector<std::string> found;
        for (int i = 0; i < pieces.GetSize(); ++i) {
            found.emplace_back(static_cast<const char*>(*pieces.GetAt(i)));
            delete pieces.GetAt(i);
        }
        EXPECT_EQ(found, c.pieces);
    }
}

TEST_F(MultReaderTest, KnownMachineAndPiecesFillTheMultWithoutADialog)
{
    const MultRead result = convert(BarFile{});
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_TRUE(result.multHandedOut);
    EXPECT_EQ(result.text, "");
    // The order in which the reader drives the mult: machine set and checked, each piece checked,
    // then mark, quantity and grade, the section asked of the first piece, length and kerf, and
    // one AddPart per piece with its quantity.
    const std::vector<std::string> expected{
        "put_Machine SAW1",   "CheckMachine ",
        "CheckPart J1/G1/M1", "CheckPart J1/G1/M2",
        "put_Mark BAR-1",     "put_Quantity 2",
        "put_Grade A992",     "GetMultSectionAndDescription J1/G1/M1",
        "put_Section W",      "put_SectionDescription 1226",
        "put_Length ",        "put_Kerf ",
        "AddPart J1/G1/M1 4", "AddPart J1/G1/M2 1"};
    EXPECT_EQ(m_mult.calls, expected);
    // Field 8 (6000 mm) and field 19 (3.175 mm), both in inches.
    EXPECT_DOUBLE_EQ(m_mult.length, 6000 * kMm);
    EXPECT_DOUBLE_EQ(m_mult.kerf, 0.125);
    EXPECT_TRUE(m_dialogs.empty());

    // A second read of the same file returns S_FALSE and creates no new mult.
    const MultRead again = read();
    EXPECT_EQ(again.hr, S_FALSE) << "one mult per file";
    EXPECT_FALSE(again.multHandedOut);
    EXPECT_EQ(m_multsCreated, 1);
}

TEST_F(MultReaderTest, OptionalLinesRunNumberAndBlankPieceLines)
{
    BarFile bar;
    bar.field(2) = "12 first"; // the run number's leading integer
    bar.field(7) = "I";        // read as "W", sent nowhere
    // Fields 9 to 20 may all be empty; the kerf then reads as 0.
    for (int line : {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        bar.field(line) = ""; // every optional line empty
    // A "**" line and a blank line are skipped, and an eighth field after the quantity is ignored,
    // which leaves one part.
    bar.pieces = {"**comment", "", "1;A;J1;x;G1;M1;4;extra"};
    const MultRead result = convert(bar);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    // The run number 12 is taken from "12 first".
    EXPECT_EQ(m_mult.quantity, 12);
    EXPECT_EQ(m_mult.kerf, 0);
    EXPECT_EQ(m_mult.argumentsOf("AddPart"), std::vector<std::string>{"J1/G1/M1 4"});
}

TEST_F(MultReaderTest, BarWithoutPiecesHasAnEmptySectionAndNoParts)
{
    BarFile bar;
    bar.pieces.clear();
    ASSERT_EQ(convert(bar).hr, S_OK);
    // With no pieces there is nothing to ask for a section, so section and description are both
    // set to empty strings.
    EXPECT_TRUE(m_mult.argumentsOf("GetMultSectionAndDescription").empty());
    EXPECT_EQ(m_mult.argumentsOf("put_Section"), std::vector<std::string>{""});
    EXPECT_EQ(m_mult.argumentsOf("put_SectionDescription"), std::vector<std::string>{""});
    EXPECT_TRUE(m_mult.argumentsOf("AddPart").empty());
}

TEST_F(MultReaderTest, WayOfProcess)
{
    struct Case {
        const char* line;
        const char* error; // null: accepted
    };
    // An accepted line splits into exactly four ';' pieces led by a letter the reader takes. A
    // wrong piece count gives the bare message. A wrong letter appends the text after the last
    // number, so "x;1;2;3 rest of line" ends in "rest of line".
    const Case cases[] = {
        {"v;100;200;0", nullptr},
        {"N;;;0", nullptr},
        {"v;100;200;", "Illegal File Formate. "}, // nothing after the last delimiter: three pieces
        {"h;1;2;3 and more", nullptr},
        {"x;1;2;3 rest of line", "Illegal File Formate. rest of line"},
        {"v;1;2", "Illegal File Formate. "},
        {"v;1;2;3;4", "Illegal File Formate. "},
        {"", "Illegal File Formate. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BarFile bar;
        bar.field(21) = c.line;
        const MultRead result = convert(bar);
        if (c.error) {
            EXPECT_EQ(result.hr, E_CONVERT_READ);
            EXPECT_EQ(result.text,
                      c.error + ("\r\nFile Name:" + m_path + "\r\nLine:22")); // field 21
            EXPECT_TRUE(m_mult.argumentsOf("AddPart").empty());
        } else {
            EXPECT_EQ(result.hr, S_OK) << result.text;
        }
        // Cleared so each case's AddPart check sees only the calls of its own read.
        m_mult.calls.clear();
    }
}

TEST_F(MultReaderTest, AByteOrderMarkBeforeBAIsSkipped)
{
    BarFile bar;
    // Three bytes come before BA on the first line; BA must still be found there.
    bar.first = "\xEF\xBB\xBF"
                "BA";
    const MultRead result = convert(bar);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_mult.argumentsOf("AddPart").size(), 2u);
}

// The line named is the one that holds what is wrong; a failed call on
// the mult keeps its own HRESULT (a database failure under the checks is
// the database's, not a reading error).
TEST_F(MultReaderTest, EveryFailureHasItsTextAndNamesTheFileAndLine)
{
    // Numeric failures end with this line, after the exception's own message. That message is
    // spelled out only in the range and integer cases.
    const std::string numeric = "Numeric Conversion Error while reading part";
    // kAnyLine requires a file-and-line ending but does not check its number; kNoPlace requires
    // that no such ending appears.
    constexpr int kAnyLine = 0, kNoPlace = -1;
    struct Case {
        const char* name;
        std::function<void(BarFile&, RecordingMult&, bool&)> change;
        // The text exactly, or (when it starts with "...") how it ends,
        // before the file and line.
        std::function<std::string()> text;
        int line = kAnyLine; // of the file-and-line end
        bool multHandedOut = true;
        HRESULT hr = E_CONVERT_READ;
    };
    const Case cases[] = {
        {"first word not BA", [](BarFile& b, RecordingMult&, bool&) { b.first = "ST"; },
         [] { return "Code Block BA was not found."; }, 1},
        {"lower-case ba", [](BarFile& b, RecordingMult&, bool&) { b.first = "ba"; },
         [] { return "Code Block BA was not found."; }, 1},
        {"no PI line", [](BarFile& b, RecordingMult&, bool&) { b.pi = "PX"; },
         [] { return "Code Block PI was not found."; }, 23},
        {"piece line of six fields",
         [](BarFile& b, RecordingMult&, bool&) {
             b.pieces = {"1;A;J1;x;G1;M1;4", "1;A;J1;x;G1;M1"};
         },
         [] { return "Piece line \"1;A;J1;x;G1;M1\" has 6 of the 7 fields separated by ';'."; },
         25},
        {"control characters of a quoted line",
         [](BarFile& b, RecordingMult&, bool&) {
             // The length of 16 keeps the NUL and the control byte. Both show as '?' in the quoted
             // line, and the line is counted as six fields.
             b.pieces = {std::string("1;A;J1;x;G1\0\x01;M1", 16)};
         },
         [] { return "Piece line \"1;A;J1;x;G1??;M1\" has 6 of the 7 fields separated by ';'."; },
         24},
        {"a NUL in the way of process's line",
         [](BarFile& b, RecordingMult&, bool&) { b.field(21) = std::string("x;1;2;3 a\0b", 11); },
         [] { return "Illegal File Formate. a?b"; }, 22},
        {"piece quantity not a number",
         [](BarFile& b, RecordingMult&, bool&) { b.pieces = {"1;A;J1;x;G1;M1;four"}; },
         [&] { return "..." + numeric; }, 24},
        {"piece quantity out of range",
         [](BarFile& b, RecordingMult&, bool&) {
             b.pieces = {"1;A;J1;x;G1;M1;4", "1;A;J1;x;G1;M2;99999999999", "1;A;J1;x;G1;M3;1"};
         },
         [&] { return "Number out of range: \"99999999999\". " + numeric; }, 25},
        {"empty bar length", [](BarFile& b, RecordingMult&, bool&) { b.field(8) = ""; },
         [&] { return "..." + numeric; }, 9},
        {"run number without a number",
         [](BarFile& b, RecordingMult&, bool&) { b.field(2) = "R2"; },
         [&] { return "Not an integer: \"R2\". " + numeric; }, 3},
        {"run number out of range",
         [](BarFile& b, RecordingMult&, bool&) { b.field(2) = "40000000000"; },
         [&] { return "Number out of range: \"40000000000\". " + numeric; }, 3},
        {"file cut inside BA",
         [](BarFile& b, RecordingMult&, bool&) {
             // The file ends after field 4, followed only by an empty PI line. The failure is
             // numeric, and its line is not checked.
             b.ba.resize(4);
             b.pi = "";
             b.pieces.clear();
         },
         [&] { return "..." + numeric; }},
        {"no mult object",
         [](BarFile&, RecordingMult&, bool& failCreation) { failCreation = true; },
         [] { return "Failed to create CLSID_CADMult. It may not be registered"; }, kNoPlace,
         false},
        {"a mult call fails",
         [](BarFile&, RecordingMult& m, bool&) { m.failures["put_Mark"] = E_FAIL; },
         [] { return comErrorText(E_FAIL); }, kAnyLine, true, E_FAIL},
        {"the machine check fails",
         [](BarFile&, RecordingMult& m, bool&) {
             // A failure under the machine check keeps its own HRESULT instead of becoming
             // E_CONVERT_READ.
             m.failures["CheckMachine"] = HRESULT_FROM_WIN32(1392);
         },
         [] { return comErrorText(HRESULT_FROM_WIN32(1392)); }, kAnyLine, true,
         HRESULT_FROM_WIN32(1392)},
        {"a piece check fails",
         [](BarFile&, RecordingMult& m, bool&) { m.failures["CheckPart"] = E_OUTOFMEMORY; },
         [] { return comErrorText(E_OUTOFMEMORY); }, kAnyLine, true, E_OUTOFMEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarFile bar;
        // Failures and the creation flag are reset for each case. The recorded calls are not, but
        // only AddPart is checked and no case adds a part.
        m_mult.failures.clear();
        m_failCreation = false;
        c.change(bar, m_mult, m_failCreation);
        const MultRead result = convert(bar);
        EXPECT_EQ(result.hr, c.hr);
        std::string text = result.text;
        // The file-and-line ending is cut at its last occurrence before the message is compared,
        // and its line must be all digits.
        if (c.line != kNoPlace) {
            const std::string place = "\r\nFile Name:" + m_path + "\r\nLine:";
            const std::size_t at = text.rfind(place);
            ASSERT_NE(at, std::string::npos) << text;
            const std::string line = text.substr(at + place.size());
            if (c.line != kAnyLine) {
                EXPECT_EQ(line, std::to_string(c.line));
            }
            EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << text;
            text.erase(at);
        }
        const std::string expected = c.text();
        // A text starting with "..." checks only the ending and requires something before it.
        if (expected.rfind("...", 0) == 0) {
            const std::string ending = expected.substr(3);
            EXPECT_GT(text.size(), ending.size()) << "the exception's own message comes first";
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ending.size())), ending)
                << text;
        } else {
            EXPECT_EQ(text, expected);
        }
        EXPECT_EQ(result.multHandedOut, c.multHandedOut);
        EXPECT_TRUE(m_mult.argumentsOf("AddPart").empty());
    }
}

TEST_F(MultReaderTest, UnknownMachineDialogAsksUntilTheMachineIsKnown)
{
    BarFile bar;
    // A machine the mult does not know opens the machine dialog.
    bar.field(3) = "BANDSAW";
    m_onDialog = [this](HWND dialog) {
        // Control 201 shows the machine being tried, disabled; 204 shows the bar file's path.
        EXPECT_EQ(itemText(dialog, 201), "BANDSAW");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 201)));
        EXPECT_EQ(itemText(dialog, 204), m_path);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, 400);
        EXPECT_EQ(r.top, 300);
        EXPECT_TRUE(ui::windowWidget(dialog)->windowFlags() & Qt::WindowStaysOnTopHint);

        // Each OK sends the typed name to the mult. An empty or unknown name keeps the dialog open
        // and becomes the name shown in 201.
        for (const char* unknown : {"", "LASER"}) {
            SCOPED_TRACE(unknown);
            SetDlgItemText(dialog, 202, unknown);
            click(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "an unknown machine keeps the dialog open";
            EXPECT_EQ(itemText(dialog, 201), unknown);
        }
        SetDlgItemText(dialog, 202, "SAW2");
        click(dialog, IDOK);
    };
    const MultRead result = convert(bar);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_dialogs, std::vector<std::string>{"Change Mult Machine Name"});
    // Every name tried reaches put_Machine in order, starting with the file's own.
    EXPECT_EQ(m_mult.argumentsOf("put_Machine"),
              (std::vector<std::string>{"BANDSAW", "", "LASER", "SAW2"}));
    EXPECT_EQ(m_mult.machine, "SAW2");
    EXPECT_EQ(m_mult.argumentsOf("AddPart").size(), 2u);
}

// Cancel or Escape: the mult is not stored, and the file ends as not
// converted with a text that says so, naming the machine's line.
TEST_F(MultReaderTest, CancelledMachineDialogEndsTheFileUnconverted)
{
    for (const auto& [how, cancel] : kCancels) {
        SCOPED_TRACE(how);
        m_mult.calls.clear();
        m_multsCreated = 0;
        BarFile bar;
        bar.field(3) = "BANDSAW";
        m_onDialog = cancel;
        const MultRead result = convert(bar);
        EXPECT_EQ(result.hr, E_CONVERT_READ);
        EXPECT_EQ(result.text, "Mult BAR-1 was not stored because the dialog \"Change Mult Machine "
                               "Name\" was cancelled.\r\nFile Name:" +
                                   m_path + "\r\nLine:4");
        // The mult is still handed out, though nothing of the bar was put into it.
        EXPECT_TRUE(result.multHandedOut);
        EXPECT_TRUE(m_mult.argumentsOf("CheckPart").empty());
        EXPECT_TRUE(m_mult.argumentsOf("AddPart").empty());
        EXPECT_TRUE(m_mult.argumentsOf("put_Mark").empty());

        // The file counts as read: the next read gives S_FALSE and creates no mult.
        EXPECT_EQ(read().hr, S_FALSE);
        EXPECT_EQ(m_multsCreated, 1) << "the file is at its end";
    }
}

TEST_F(MultReaderTest, FailingMultCallInTheMachineDialogEndsTheRead)
{
    BarFile bar;
    bar.field(3) = "BANDSAW";
    m_onDialog = [this](HWND dialog) {
        // CheckMachine starts failing only once the dialog answers, so the failure comes from the
        // check that OK triggers.
        m_mult.failures["CheckMachine"] = E_ACCESSDENIED;
        SetDlgItemText(dialog, 202, "SAW1");
        click(dialog, IDOK);
    };
    const MultRead result = convert(bar);
    EXPECT_EQ(result.hr, E_ACCESSDENIED);
    EXPECT_EQ(result.text,
              comErrorText(E_ACCESSDENIED) + "\r\nFile Name:" + m_path + "\r\nLine:25");
    EXPECT_TRUE(m_mult.argumentsOf("AddPart").empty());
}

TEST_F(MultReaderTest, MissingPiecesAreListedAndEveryPieceTakesTheNewJobAndGroup)
{
    BarFile bar;
    // M1 is known; J1/G1/M9 and J2/G3/M3 are not, so the dialog lists only those two.
    bar.pieces = {"1;A;J1;x;G1;M1;4", "2;A;J1;x;G1;M9;1", "3;A;J2;x;G3;M3;2"};
    m_onDialog = [this](HWND dialog) {
        EXPECT_EQ(itemText(dialog, 205), m_path);
        const HWND list = GetDlgItem(dialog, 202);
        ASSERT_EQ(ListView_GetItemCount(list), 2) << "only the missing pieces, in file order";
        const char* const rows[2][3] = {{"J1", "G1", "M9"}, {"J2", "G3", "M3"}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                char cell[16] = {};
                ListView_GetItemText(list, row, column, cell, sizeof cell);
                EXPECT_STREQ(cell, rows[row][column]) << row << "," << column;
            }
        EXPECT_EQ(ListView_GetColumnWidth(list, 2), 150);
        // The typed job and group replace fields 3 and 5 of every piece, known or not. Each piece
        // keeps its own M field and quantity.
        SetDlgItemText(dialog, 201, "J7");
        SetDlgItemText(dialog, 204, "G7");
        click(dialog, IDOK);
    };
    const MultRead result = convert(bar);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_dialogs, std::vector<std::string>{"Mult Parts"});
    // Pieces are checked once, before the dialog, and not again under their new keys.
    EXPECT_EQ(m_mult.argumentsOf("CheckPart").size(), 3u) << "no piece is looked up again";
    // The section is asked of the first piece under its new key.
    EXPECT_EQ(m_mult.argumentsOf("GetMultSectionAndDescription"),
              std::vector<std::string>{"J7/G7/M1"});
    EXPECT_EQ(m_mult.argumentsOf("AddPart"),
              (std::vector<std::string>{"J7/G7/M1 4", "J7/G7/M9 1", "J7/G7/M3 2"}));
}

// The typed job and group go to every piece: OK with either left empty is
// refused (the dialog stays open), as the machine dialog refuses an empty
// name.
TEST_F(MultReaderTest, PartsDialogWantsBothAJobAndAGroup)
{
    BarFile bar;
    bar.pieces = {"2;A;J1;x;G1;M9;1"};
    m_onDialog = [](HWND dialog) {
        // Each pair leaves at least one field empty, and OK must keep the dialog open.
        const std::pair<const char*, const char*> refused[] = {{"", ""}, {"J7", ""}, {"", "G7"}};
        for (const auto& [job, group] : refused) {
            SCOPED_TRACE(std::string(job) + "/" + group);
            SetDlgItemText(dialog, 201, job);
            SetDlgItemText(dialog, 204, group);
            click(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog));
        }
        SetDlgItemText(dialog, 201, "J7");
        SetDlgItemText(dialog, 204, "G7");
        click(dialog, IDOK);
    };
    const MultRead result = convert(bar);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_mult.argumentsOf("AddPart"), std::vector<std::string>{"J7/G7/M9 1"});
}

// As the machine dialog: the text names the first piece the database does
// not know.
TEST_F(MultReaderTest, CancelledPartsDialogEndsTheFileUnconverted)
{
    for (const auto& [how, cancel] : kCancels) {
        SCOPED_TRACE(how);
        m_mult.calls.clear();
        m_multsCreated = 0;
        BarFile bar;
        bar.pieces = {"1;A;J1;x;G1;M1;4", "2;A;J1;x;G1;M9;1", "3;A;J1;x;G1;M8;1"};
        m_onDialog = cancel;
        const MultRead result = convert(bar);
        EXPECT_EQ(result.hr, E_CONVERT_READ);
        EXPECT_EQ(result.text, "Mult BAR-1 was not stored because the dialog \"Mult Parts\" was "
                               "cancelled.\r\nFile Name:" +
                                   m_path + "\r\nLine:25");
        EXPECT_TRUE(m_mult.argumentsOf("AddPart").empty());
        EXPECT_EQ(read().hr, S_FALSE);
        EXPECT_EQ(m_multsCreated, 1);
    }
}

// The bar file's name shows whole where it fits; else it is cut in its
// folders, and only then in its own name, and never runs past the control.
TEST_F(MultReaderTest, DialogsShowTheFileNameWholeOrCutInTheMiddle)
{
    const std::string name = "BAR-W12X26-FOR-THE-BEAM-LINE-OF-HALL-TWO.nc"; // 43 characters
    // Two folders of 60 characters make the path too long to show whole, forcing a cut.
    const std::string deep = std::string(60, 'f') + "/" + std::string(60, 'g') + "/" + name;
    for (const std::string& fileName : {name, deep}) {
        SCOPED_TRACE(fileName);
        m_onDialog = [&](HWND dialog) {
            // The parts dialog shows the path in 205, the machine dialog in 204. m_dialogs already
            // holds this dialog's caption when the handler runs.
            const int id = m_dialogs.back() == "Mult Parts" ? 205 : 204;
            const std::string shown = itemText(dialog, id);
            EXPECT_TRUE(textFits(dialog, id)) << shown;
            if (fileName == deep) {
                EXPECT_NE(shown, m_path) << "too long to show whole";
            }
            if (shown != m_path) { // the folders give way, the file's own name stays
                // A cut text ends in ".../" plus the whole file name, and what comes before it is
                // a prefix of the real path.
                ASSERT_GT(shown.size(), name.size() + 4);
                EXPECT_EQ(shown.substr(shown.size() - name.size() - 4), ".../" + name);
                EXPECT_EQ(m_path.rfind(shown.substr(0, shown.size() - name.size() - 4), 0), 0u);
            }
            click(dialog, IDCANCEL);
        };
        BarFile bar;
        bar.field(3) = "BANDSAW";
        // An unknown machine opens the machine dialog. The second file has a known machine but an
        // unknown piece, so it opens the parts dialog. Both are cancelled.
        EXPECT_EQ(convert(bar, fileName).hr, E_CONVERT_READ);
        bar.field(3) = "SAW1";
        bar.pieces = {"2;A;J1;x;G1;M9;1"};
        EXPECT_EQ(convert(bar, fileName).hr, E_CONVERT_READ);
    }
    EXPECT_EQ(m_dialogs, (std::vector<std::string>{"Change Mult Machine Name", "Mult Parts",
                                                   "Change Mult Machine Name", "Mult Parts"}));
}

TEST(ElideMiddle, CutsTheFoldersFirstThenTheNameNeverInsideACharacter)
{
    struct Case {
        const char* text;
        std::size_t room; // bytes that fit
        const char* shown;
    };
    // Folder text gives way to "..." first, keeping the start and the file name; only then is the
    // name itself cut. For example, 19 bytes with room 12 become "/job...-1.nc". Two-byte
    // sequences are kept or dropped whole. When even that fails, "..." is returned although it
    // exceeds room.
    const Case cases[] = {
        {"/jobs/bars/BAR-1.nc", 40, "/jobs/bars/BAR-1.nc"},
        {"/jobs/bars/BAR-1.nc", 18, "/jobs/.../BAR-1.nc"},
        {"/jobs/bars/BAR-1.nc", 12, "/job...-1.nc"},
        {"BAR-WITHOUT-A-FOLDER.nc", 12, "BAR-...ER.nc"},
        {"/j/\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.nc", 12, "/j/...\xc3\xa9.nc"},
        {"/x", 2, "/x"},
        {"/jobs/x", 2, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Here the fit test counts bytes, in place of the dialog's width measurement.
        EXPECT_EQ(multdialog::elideMiddle(c.text,
                                          [&](const std::string& t) { return t.size() <= c.room; }),
                  c.shown);
    }
}

} // namespace
