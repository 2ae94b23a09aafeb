// The built-in catalog against the converters that look shapes up in it,
// in a new database: every key the catalog had before the American shapes
// table still names its shape, every example file keeps its shapes, and
// every shape of the table is found under the key each converter family
// builds from what its files hold for the shape. What the files hold, the
// key and the shape it names come from tarsis/catalog/generate_catalog.py
// (catalog-inputs.csv); the key itself comes from the converter reading a
// file written from that, and part of them are saved through the part
// objects into the database.
#include "DrawingText.h"
#include "ImportFixture.h"

#include "testing/TemporaryFolder.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

const std::filesystem::path kCatalogDir = CATALOG_DIR;
const std::filesystem::path kExamples = EXAMPLES_DIR;

const char* const kDstv = "DSTV For Tolvin Ver : 1.0";
const char* const kDxf = "Ostrane Ver : 1.0";
const char* const kRecordConverters[] = {"Ferrick", "Ambrel (SDS)", "Tolvin"};

std::string machineConverter(const std::string& version)
{
    return "Tobrenn Ver : " + version;
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream text(line);
    for (std::string field; std::getline(text, field, ',');)
        fields.push_back(field);
    return fields;
}

// The lines of a CSV file that are not blank or comments, as fields.
std::vector<std::vector<std::string>> rowsOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            rows.push_back(fieldsOf(line));
    return rows;
}

// One line of catalog-inputs.csv: the family's file for one shape (inputs),
// the key the family builds from it and the shape the catalog names under
// the key (empty: the catalog holds no line for it, the part is refused).
struct Input {
    std::string family, variant;
    tarsis::ShapeKey key;
    std::string name;
    std::vector<std::string> inputs;

    std::string text() const
    {
        std::string all = family + " " + variant;
        for (const std::string& input : inputs)
            all += " " + input;
        return all;
    }
};

std::vector<Input> readInputs()
{
    std::vector<Input> inputs;
    for (std::vector<std::string>& row : rowsOf(CATALOG_INPUTS)) {
        row.resize(std::max<std::size_t>(row.size(), 5));
        inputs.push_back({row[0], row[1], {row[2], row[3]}, row[4], {row.begin() + 5, row.end()}});
    }
    return inputs;
}

// The files of each family, written from an input's fields.

std::string dstvFile(const std::string& mark, const std::vector<std::string>& in)
{
    // in: profile, code profile, height, flange width, thickness (mm).
    std::string file = "ST\n";
    for (const std::string& field : {std::string("EX9"), std::string("D1"), std::string("G1"), mark,
                                     std::string("A36"), std::string("1"), in.at(0), in.at(1),
                                     std::string("1000"), in.at(2), in.at(3), in.at(4), in.at(4)})
        file += "  " + field + "\n";
    for (const char* field : {"0", "0", "0", "0", "0", "0", "0", "-", "-", "-", "-"})
        file += std::string("  ") + field + "\n";
    return file + "EN\n";
}

std::string machineFile(const std::string& mark, const std::vector<std::string>& in)
{
    // in: designation, profile code, depth, flange width, thickness (tenths
    // of a millimetre); no hole lines.
    return mark + "\r\n" + in.at(0) + "\r\n" + in.at(1) + " 1\r\n" + in.at(2) + " " + in.at(4) +
           " " + in.at(3) + " " + in.at(4) + "\r\n0 0 0\r\n25400\r\n" +
           "222 222 222 222 222 222 222 222 222\r\n1\r\n";
}

// A number of a record's eight-character field: three decimals at most,
// without a leading zero (0.4375 -> .438), as the field has room for.
std::string fieldNumber(const std::string& text)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", std::stod(text));
    std::string number = buffer;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.')
        number.pop_back();
    if (number.rfind("0.", 0) == 0)
        number.erase(0, 1);
    return number;
}

std::string toolsAndNoHoleLines()
{
    return "\n0.8125 0 RD  0.8125 0 RD  0.8125 0 RD  0.8125 0 RD  0.8125 0 RD\n0\n";
}

// in: section, d1, d2, d3. Ferrick's record puts d2 (and an angle's d3)
// into an eight-character field behind the depth.
std::string recordLine(const std::string& converter, const std::string& mark,
                       const std::vector<std::string>& in)
{
    std::string line = "EX9 REC " + mark + " 100 " + in.at(0) + " " + in.at(1) + " ";
    if (converter == "Ferrick") {
        std::string field = fieldNumber(in.at(2));
        if (in.at(0) == "L")
            field += "X" + fieldNumber(in.at(3));
        EXPECT_LE(field.size(), 8u) << mark << ": " << field;
        line += std::string(8 - std::min<std::size_t>(field.size(), 8), ' ') + field;
    } else {
        line += in.at(2) + " " + in.at(3);
    }
    return line + " 1" + toolsAndNoHoleLines();
}

// What one part read from a file gave.
struct PartRead {
    tarsis::ShapeKey key;
    tarsis::PartKey part;
    HRESULT saved = S_FALSE; // S_FALSE: not saved
    std::string error;
};

template <class Part>
std::string textOf(Part* part, HRESULT (Part::*get)(BSTR*))
{
    BSTR value = nullptr;
    (part->*get)(&value);
    std::string text = narrowFromBstr(value);
    SysFreeString(value);
    return text;
}

template <class Part>
void putWhereEmpty(Part* part, HRESULT (Part::*get)(BSTR*), HRESULT (Part::*put)(BSTR),
                   const char* value)
{
    if (!textOf(part, get).empty())
        return;
    BSTR text = bstrFromNarrow(value);
    (part->*put)(text);
    SysFreeString(text);
}

// The part's key, and when asked the part saved as the wizard saves it:
// its own job and group or typed ones, inch, SaveToTarsis.
template <class Part>
PartRead readPart(Part* part, bool save)
{
    PartRead read;
    read.key = {textOf(part, &Part::get_Section), textOf(part, &Part::get_SectionDescription)};
    if (save) {
        putWhereEmpty(part, &Part::get_JobId, &Part::put_JobId, "EX9");
        putWhereEmpty(part, &Part::get_Group, &Part::put_Group, "G1");
        part->SetMetric(0);
        read.saved = part->SaveToTarsis();
        if (FAILED(read.saved))
            read.error = takeErrorDescription();
    }
    read.part = {textOf(part, &Part::get_JobId), textOf(part, &Part::get_Group),
                 textOf(part, &Part::get_Mark)};
    return read;
}

class CatalogKeysTest : public ImportTest {
protected:
    void TearDown() override
    {
        for (auto& [name, converter] : m_made)
            converter->Release();
        m_made.clear();
        m_store.reset();
        ImportTest::TearDown();
    }

    IVLMRConvert* converter(const std::string& name)
    {
        IVLMRConvert*& made = m_made[name];
        if (!made) {
            auto found = m_converters.find(name);
            if (found == m_converters.end()) {
                ADD_FAILURE() << "no converter named " << name;
                return nullptr;
            }
            EXPECT_EQ(CoCreateInstance(found->second, nullptr, CLSCTX_ALL, IID_IVLMRConvert,
                                       reinterpret_cast<void**>(&made)),
                      S_OK);
        }
        return made;
    }

    // SetFile, then ReadPart until S_FALSE: every part's key, each saved
    // when save says so; a failing read ends the file and is recorded with
    // the converter's error text.
    std::vector<PartRead> readAll(const std::string& conversion, const std::string& path,
                                  LONG bIsMetric, const std::function<bool(int)>& save)
    {
        std::vector<PartRead> reads;
        IVLMRConvert* convert = converter(conversion);
        if (!convert)
            return reads;
        BSTR name = bstrFromNarrow(path);
        const HRESULT set = convert->SetFile(name);
        SysFreeString(name);
        if (FAILED(set)) {
            reads.push_back({{}, {}, set, "SetFile: " + takeErrorDescription()});
            return reads;
        }
        for (;;) {
            IUnknown* unknown = nullptr;
            const HRESULT hr = convert->ReadPart(&unknown, bIsMetric, 0);
            if (hr == S_OK) {
                const bool saving = save(static_cast<int>(reads.size()));
                ICADPart* part = nullptr;
                ICADPart2* part2 = nullptr;
                if (unknown->QueryInterface(IID_ICADPart, reinterpret_cast<void**>(&part)) ==
                    S_OK) {
                    reads.push_back(readPart(part, saving));
                    part->Release();
                } else if (unknown->QueryInterface(IID_ICADPart2,
                                                   reinterpret_cast<void**>(&part2)) == S_OK) {
                    reads.push_back(readPart(part2, saving));
                    part2->Release();
                } else {
                    ADD_FAILURE() << conversion << ": a part of neither interface";
                }
            } else if (FAILED(hr)) {
                reads.push_back({{}, {}, hr, "ReadPart: " + takeErrorDescription()});
            }
            if (unknown)
                unknown->Release();
            if (hr != S_OK)
                return reads;
        }
    }

    // The test's database, opened once.
    tarsis::TarsisStore& database()
    {
        if (!m_store)
            m_store = store();
        return *m_store;
    }

    // The name of the shape the database holds under the key; empty when it
    // holds none.
    std::string shapeName(const tarsis::ShapeKey& key)
    {
        const auto shape = database().findShape(key);
        return shape ? shape->name : std::string();
    }

    std::string write(const std::string& name, const std::string& content)
    {
        return m_files.write(name, content);
    }

private:
    std::map<std::string, IVLMRConvert*> m_made;
    std::unique_ptr<tarsis::TarsisStore> m_store;
    const testsupport::TemporaryFolder m_files{"catalog-keys"};
};

TEST_F(CatalogKeysTest, EveryKeyOfTheCatalogBeforeTheTableNamesItsShape)
{
    const auto pinned = rowsOf(kCatalogDir / "pinned-keys.csv");
    ASSERT_GT(pinned.size(), 500u);
    for (const std::vector<std::string>& row : pinned) {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(shapeName({row[0], row[1]}), row[2]) << row[0] << ":" << row[1];
    }
}

TEST_F(CatalogKeysTest, EveryExampleFileKeepsItsShapes)
{
    struct Example {
        const char* file;
        std::string conversion;
        // Per part in file order: section, description, the shape found
        // (empty for a plate, which is not looked up).
        std::vector<std::array<const char*, 3>> parts;
    };
    const Example examples[] = {
        {"dstv/B101.nc1", kDstv, {{"W", "1226", "W12X26"}}},
        {"dstv/A201.nc1", kDstv, {{"L", "43014", "L4X3X1/4"}}},
        {"dstv/C301.nc1", kDstv, {{"C", "68.2", "C6X8.2"}}},
        {"tobrenn/v3.0-beam.txt", machineConverter("3.0"), {{"W", "1226", "W12X26"}}},
        {"tobrenn/v3.0-channel.txt", machineConverter("3.0"), {{"C", "1015.3", "C10X15.3"}}},
        {"tobrenn/v3.0-angle.txt", machineConverter("3.0"), {{"L", "4314", "L4X3X1/4"}}},
        {"tobrenn/v2.0-beam.txt", machineConverter("2.0"), {{"W", "157855315", "W16X31"}}},
        {"tobrenn/v2.0-channel.txt", machineConverter("2.0"), {{"C", "811.5", "C8X11.5"}}},
        {"tobrenn/v2.0-angle.txt", machineConverter("2.0"), {{"L", "64038", "L6X4X3/8"}}},
        {"tobrenn/v1.0-beam.txt", machineConverter("1.0"), {{"W", "831", "W8X31"}}},
        {"tobrenn/v1.0-channel.txt", machineConverter("1.0"), {{"MC", "1231", "MC12X31"}}},
        {"tobrenn/v1.0-angle.txt", machineConverter("1.0"), {{"L", "44014", "L4X4X1/4"}}},
        {"dxf/B201.dxf", kDxf, {{"W", "1226", "W12X26"}}},
        {"dxf/P202.dxf", kDxf, {{"PL", "", ""}}},
    };
    std::vector<Example> all(std::begin(examples), std::end(examples));
    for (const char* file : {"records/ferrick.txt", "records/ambrel.txt", "records/tolvin.txt"})
        all.push_back({file,
                       std::string(file) == "records/ferrick.txt"  ? "Ferrick"
                       : std::string(file) == "records/ambrel.txt" ? "Ambrel (SDS)"
                                                                   : "Tolvin",
                       {{"W", "1226", "W12X26"},
                        {"C", "1015.3", "C10X15.3"},
                        {"L", "43014", "L4X3X1/4"},
                        {"PL", "", ""},
                        {"FB", "0124", "FB4X1/2"}}});
    for (const Example& example : all) {
        SCOPED_TRACE(example.file);
        const auto reads = readAll(example.conversion, (kExamples / example.file).string(), 0,
                                   [](int) { return true; });
        ASSERT_EQ(reads.size(), example.parts.size());
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const auto& [section, description, name] = example.parts[i];
            EXPECT_EQ(reads[i].saved, S_OK) << reads[i].error;
            const auto stored = database().findPartShape(reads[i].part);
            ASSERT_TRUE(stored) << "part " << i << " is not stored";
            EXPECT_EQ(stored->section, section);
            if (std::string(section) != "PL") { // a plate's size is not looked up
                EXPECT_EQ(stored->description, description);
            }
            EXPECT_EQ(shapeName(*stored), name);
        }
    }
}

// Every line of catalog-inputs.csv through its family's converter: the
// key the converter builds is the one the generator built, and the new
// database names the generator's shape under it. One part in kSaveEvery
// (a prime, so that the saves fall on every family and variant) is saved,
// and so is every part whose key the catalog leaves out on purpose: the
// save finds the shape, or refuses the part as of an undefined shape. A
// DXF drawing names a catalog line's key as it stands, so one line in
// kDxfEvery is drawn.
TEST_F(CatalogKeysTest, EveryShapeOfTheTableIsFoundUnderTheKeysItsFilesGive)
{
    constexpr std::size_t kSaveEvery = 199;
    constexpr std::size_t kDxfEvery = 4;
    const std::vector<Input> inputs = readInputs();
    ASSERT_GT(inputs.size(), 10000u);

    std::vector<std::string> failures;
    int checked = 0;
    auto check = [&](const Input& input, const PartRead& read, bool saved) {
        ++checked;
        std::string wrong;
        if (read.key != input.key)
            wrong = "key " + read.key.section + ":" + read.key.description + " (expected " +
                    input.key.section + ":" + input.key.description + ")";
        else if (const std::string name = shapeName(read.key); name != input.name)
            wrong = "finds '" + name + "' (expected '" + input.name + "')";
        else if (saved && read.saved != (input.name.empty() ? E_CONVERT_UNDEFINED_SHAPE : S_OK))
            wrong = "saved with " + hresultMessage(read.saved) + " " + read.error;
        else if (saved && !input.name.empty() && database().findPartShape(read.part) != read.key)
            wrong = "stored under another key";
        if (!read.error.empty() && read.saved != E_CONVERT_UNDEFINED_SHAPE)
            wrong += " " + read.error;
        if (!wrong.empty())
            failures.push_back(input.text() + ": " + wrong);
    };

    // One part per file: DSTV, machine files and DXF.
    std::vector<const Input*> records;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& input = inputs[i];
        const std::string mark = "P" + std::to_string(i);
        std::string conversion;
        std::string file;
        LONG metric = 0;
        if (input.family == "dstv") {
            conversion = kDstv;
            file = write(mark + ".nc1", dstvFile(mark, input.inputs));
            metric = input.variant == "1";
        } else if (input.family == "machine") {
            conversion = machineConverter(input.variant);
            file = write(mark + ".txt", machineFile(mark, input.inputs));
        } else if (input.family == "dxf") {
            if (i % kDxfEvery != 0)
                continue;
            conversion = kDxf;
            const std::string info = "EX9,G1," + mark + ",-," + input.key.section + "_" +
                                     input.key.description + ",100,1";
            file = write(mark + ".dxf", DrawingText().partInfo(info).str());
        } else {
            ASSERT_EQ(input.family, "record") << input.text();
            records.push_back(&input);
            continue;
        }
        const bool save = i % kSaveEvery == 0 || input.name.empty();
        const auto reads = readAll(conversion, file, metric, [save](int) { return save; });
        if (reads.size() != 1)
            failures.push_back(input.text() + ": " + std::to_string(reads.size()) + " parts");
        else
            check(input, reads[0], save);
    }

    // Many parts per file: every record line in one file per converter.
    for (const char* converter : kRecordConverters) {
        SCOPED_TRACE(converter);
        std::string content;
        for (std::size_t i = 0; i < records.size(); ++i)
            content += recordLine(converter, "R" + std::to_string(i), records[i]->inputs);
        auto save = [&](std::size_t i) { return i % kSaveEvery == 0 || records[i]->name.empty(); };
        const auto reads = readAll(converter, write(std::string(converter) + ".txt", content), 0,
                                   [&](int part) { return save(static_cast<std::size_t>(part)); });
        ASSERT_EQ(reads.size(), records.size()) << reads.back().error;
        for (std::size_t i = 0; i < records.size(); ++i)
            check(*records[i], reads[i], save(i));
    }

    std::string shown;
    for (std::size_t i = 0; i < failures.size() && i < 40; ++i)
        shown += "\n  " + failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " wrong:" << shown;
}

} // namespace
