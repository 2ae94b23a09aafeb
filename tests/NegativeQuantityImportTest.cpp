// A quantity of -5 in a file of each converter family (DSTV parts, DSTV
// bars, machine files, record exports, DXF drawings), each the example
// file with its quantity changed, imported through the wizard: the save
// refuses it as it refuses a quantity above 32767, nothing is stored, and
// the log says why.
#include "ServerModules.h"
#include "WizardFixture.h"
#include "WizardImport.h"

#include "tarsis/SqliteStore.h"
#include "testing/TemporaryDatabase.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class NegativeQuantityImportTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        ASSERT_EQ(m_servers.registerAll(), "");
    }

    std::unique_ptr<tarsis::TarsisStore> store() const
    {
        return tarsis::openSqliteStore(m_database.path(), tarsis::OpenMode::CreateIfMissing);
    }

    const testsupport::TemporaryDatabase m_database;
    ServerModules m_servers;
};

TEST_F(NegativeQuantityImportTest, IsRefusedInEveryConverterFamily)
{
    struct Case {
        const char* conversionName;
        const char* file;
        const char* job; // typed; null: from the file
        const char* group;
        tarsis::PartKey key; // of the part, or of the bar
        bool bar;
    };
    const Case cases[] = {
        {"DSTV For Tolvin Ver : 1.0", "C301.nc1", nullptr, nullptr, {"EX1", "G2", "C301"}, false},
        {"DSTV Mult Ver : 1.0", "W12X26.nc", "EX1", "BARS", {"EX1", "BARS", "W12-1"}, true},
        {"Tobrenn Ver : 3.0", "v3.0-channel.txt", "EX3", "G1", {"EX3", "G1", "C32"}, false},
        {"Ferrick", "ferrick.txt", nullptr, nullptr, {"EX2", "FER", "C1"}, false},
        {"Ostrane Ver : 1.0", "P202.dxf", nullptr, nullptr, {"EX2", "G1", "P202"}, false},
    };
    // The bar's piece is known, so that no dialog asks for it.
    tarsis::PartRecord piece;
    piece.header.key = {"EX1", "G1", "B101"};
    piece.header.quantity = 2;
    piece.header.shape = {"W", "1226"};
    store()->savePart(piece);

    const std::string logPath = (m_dir / "import.log").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conversionName);
        const std::string file = std::string(FIXTURES_DIR) + "/" + c.file;
        const WizardImport run{c.conversionName, {file}, logPath, c.job, c.group};
        EXPECT_EQ(importThroughWizard(*this, run), std::vector<std::string>{file + "     Error"});
        const std::string log = readFile(logPath);
        const std::string refusal = "Job " + c.key.job + " Group " + c.key.group + " Mark " +
                                    c.key.mark +
                                    " has a quantity of -5, less than the database can hold (0)"
                                    "\r\n\tConversion On File Aborted\r\n";
        EXPECT_NE(log.find(refusal), std::string::npos) << log;
        if (c.bar) {
            EXPECT_FALSE(store()->findMult(c.key));
        } else {
            EXPECT_FALSE(store()->findPart(c.key));
        }
        std::remove(logPath.c_str());
    }
}

} // namespace
