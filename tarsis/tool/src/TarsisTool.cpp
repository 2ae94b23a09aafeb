// The commands of the `tarsis` tool; see TarsisTool.h.
#include "tarsis/TarsisTool.h"

#include "TextTable.h"
#include "tarsis/DatabasePath.h"
#include "tarsis/SqliteStore.h"
#include "tarsis/StoreError.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>

namespace tarsis {
namespace {

// A name, a key part or a file: never empty.
const CLI::Validator kNotEmpty(
    [](const std::string& text) { return text.empty() ? std::string("must not be empty") : ""; },
    "");

// A dimension: a decimal number of zero or more (no sign, exponent, hex
// or infinity).
const CLI::Validator kDecimal(
    [](const std::string& text) {
        // Compiled once. regex_match needs the whole text to match: "12", "12.", "12.5" and ".5"
        // pass; "", ".", "-1", "1e3" and "0x1" fail.
        static const std::regex decimal(R"([0-9]+(\.[0-9]*)?|\.[0-9]+)");
        return std::regex_match(text, decimal)
                   ? std::string()
                   : "'" + text + "' is not a decimal number of zero or more";
    },
    "");

// An empty job, group or mark shows as "".
std::string keyText(const PartKey& key)
{
    // Example: {"J1", "", "M1"} gives J1 / "" / M1.
    auto text = [](const std::string& name) { return name.empty() ? "\"\"" : name; };
    return text(key.job) + " / " + text(key.group) + " / " + text(key.mark);
}

std::string measuringSystemText(int system)
{
    // Systems other than 0 and 2 show as the bare number, e.g. "1".
    std::string text = std::to_string(system);
    if (system == 0)
        text += " (inch)";
    if (system == 2)
        text += " (metric)";
    return text;
}

// One entry of a part, its lengths in the part's measuring system; tool
// sizes sent in another system say their unit.
std::string entryText(const PartEntry& entry, int system)
{
    auto length = [system](double value) { return formatLength(value, system); };
    if (const auto* p = std::get_if<RefPlane>(&entry)) {
        return "plane        start " + length(p->startX) + ", " + length(p->startU) + "  rise " +
               length(p->rise) + "  run " + length(p->run) + "  direction '" + p->directionX +
               "' '" + p->directionU + "'  pattern '" + p->pattern + "'";
    }
    const Operation& op = std::get<Operation>(entry);
    std::string kind(toText(op.kind));
    // Pads the kind to 13 columns so the face column lines up: a kind of 4 characters gets 9
    // spaces, and one of 12 or more gets a single space.
    std::string text = kind + std::string(13 - std::min<std::size_t>(kind.size(), 12), ' ') +
                       std::string(toText(op.face)) + "  x " + length(op.x) + "  u " + length(op.u);
    // A stencil shows only its text: no increments, counts or tool.
    if (op.kind == OperationKind::Stencil)
        return text + "  text \"" + op.text + "\"";
    text += "  inc " + length(op.xInc) + ", " + length(op.uInc) + "  count " +
            std::to_string(op.numX) + ", " + std::to_string(op.numU);
    // Marks and hidden marks end after the counts; only a hole goes on to its tool.
    if (op.kind != OperationKind::Hole)
        return text;
    // The tool's sizes use its own system when it has one, else the part's; the unit is written
    // only when that system differs from the part's and has a unit, since otherwise the header
    // line already names the unit.
    const int toolSystem = op.toolMeasuringSystem.value_or(system);
    const std::string_view unit = lengthUnit(toolSystem);
    text += "  tool " + formatLength(op.toolSize1, toolSystem) + ", " +
            formatLength(op.toolSize2, toolSystem) +
            (toolSystem != system && !unit.empty() ? " " + std::string(unit) : "") + " '" +
            op.toolShape + "'  orientation " + std::to_string(op.orientation);
    // An explicit tool system is shown even when it equals the part's.
    if (op.toolMeasuringSystem)
        text += "  tool system " + measuringSystemText(*op.toolMeasuringSystem);
    return text;
}

// What "lengths in ..." names for a measuring system, or nothing.
std::string unitName(int system)
{
    const std::string_view unit = lengthUnit(system);
    // Any other unit gives "", and showPart then leaves "lengths in" out of its heading.
    return unit == "in" ? "inches" : unit == "mm" ? "millimetres" : "";
}

std::vector<std::string> partRow(const PartSummary& p)
{
    // Both passes of listParts build rows here, so the widths measured in the first pass fit the
    // rows printed in the second; the order matches that table's header.
    return {p.key.job,
            p.key.group,
            p.key.mark,
            p.shape.section,
            p.shape.description,
            std::to_string(p.quantity),
            lengthWithUnit(p.length, p.measuringSystem),
            std::to_string(p.operationCount),
            p.savedAt};
}

// What the command line asked for.
struct Request {
    // Filled only after parsing, from --database or the default path.
    std::string database;
    bool wide = false;
    std::optional<std::string> job;
    ShapeRecord shape;
    // CLI11 limits this to "inch" or "metric".
    std::string units = "inch";
    MachineRecord machine;
    PartKey key;
};

class Tool {
public:
    Tool(const Request& request, std::ostream& out) : m_request(request), m_out(out) {}

    void init()
    {
        const std::string& path = m_request.database;
        // Checked before opening, since opening creates the file; the message then says Created
        // only for a new database.
        bool existed = std::filesystem::exists(path);
        const StoreCounts counts = openSqliteStore(path, OpenMode::CreateIfMissing)->counts();
        m_out << (existed ? "Database " : "Created database ") << path << ": " << counts.shapes
              << " shapes, " << counts.machines << " machines, " << counts.parts << " parts, "
              << counts.mults << " mults.\n";
    }

    void check()
    {
        // Opened read-only, so checking never writes; damage comes back as a StoreError that
        // runTarsisTool turns into exit code 1.
        auto store = lookUp();
        store->checkIntegrity();
        m_out << "Database " << m_request.database << ": no damage found.\n";
    }

    void listShapes()
    {
        auto shapes = lookUp()->listShapes();
        if (shapes.empty()) {
            m_out << "No shapes.\n";
            return;
        }
        TextTable table({"SECTION", "DESCRIPTION", "NAME", "UNITS", "DEPTH", "WEB", "FLANGE WIDTH",
                         "FLANGE THICKNESS", "SURFACE", "WEIGHT"},
                        cellWidth());
        for (const ShapeRecord& s : shapes) {
            table.addRow({s.key.section, s.key.description, s.name, std::string(toText(s.units)),
                          formatNumber(s.depth), formatNumber(s.webThickness),
                          formatNumber(s.flangeWidth), formatNumber(s.flangeThickness),
                          formatNumber(s.surface), formatNumber(s.weight)});
        }
        print(table);
    }

    void addShape()
    {
        ShapeRecord shape = m_request.shape;
        // Only inch or metric reach here, so the conversion is dereferenced directly.
        shape.units = *unitsFromText(m_request.units);
        // ExistingOnly: adding never creates a database, leaving that to init.
        change()->addShape(shape);
        m_out << "Added shape " << shape.key.section << " " << shape.key.description << " ("
              << shape.name << ").\n";
    }

    void removeShape()
    {
        const ShapeKey& key = m_request.shape.key;
        change()->removeShape(key);
        m_out << "Removed shape " << key.section << " " << key.description << ".\n";
    }

    void listMachines()
    {
        auto machines = lookUp()->listMachines();
        if (machines.empty()) {
            m_out << "No machines.\n";
            return;
        }
        TextTable table({"NAME", "DESCRIPTION"}, cellWidth());
        for (const MachineRecord& m : machines)
            table.addRow({m.name, m.description});
        print(table);
    }

    void addMachine()
    {
        change()->addMachine(m_request.machine);
        m_out << "Added machine " << m_request.machine.name << ".\n";
    }

    void removeMachine()
    {
        change()->removeMachine(m_request.machine.name);
        m_out << "Removed machine " << m_request.machine.name << ".\n";
    }

    // Two passes, one row at a time: the first lines the columns up (without
    // counting operations, which reads them all), the second prints. A
    // database of a million parts is listed in the memory of one.
    void listParts()
    {
        const std::optional<std::string>& job = m_request.job;
        auto store = lookUp();
        TextTable table({"JOB", "GROUP", "MARK", "SECTION", "DESCRIPTION", "QUANTITY", "LENGTH",
                         "OPERATIONS", "SAVED"},
                        cellWidth());
        bool any = false;
        store->visitParts(job, false, [&](const PartSummary& p) {
            // Only widths are taken; nothing is stored, so the memory stays that of one row.
            table.measure(partRow(p));
            any = true;
        });
        // An empty list is found in the first pass, before any header is printed.
        if (!any) {
            m_out << (job ? "No parts in job " + *job + ".\n" : std::string("No parts.\n"));
            return;
        }
        // The header can be printed only now, once every row's width is known.
        table.printHeader(m_out);
        store->visitParts(job, true,
                          [&](const PartSummary& p) { table.printRow(m_out, partRow(p)); });
    }

    void showPart()
    {
        const PartKey& key = m_request.key;
        auto store = lookUp();
        // Opened read-only: a part not there is reported, never created.
        auto part = store->findPart(key);
        // notFound never returns, so part holds a value below.
        if (!part)
            notFound("part", key, *store);
        const PartHeader& h = part->header;
        m_out << "Part " << keyText(key) << "\n";
        TextTable header({"  quantity", std::to_string(h.quantity)});
        header.addRow({"  length", lengthWithUnit(h.length, h.measuringSystem)});
        header.addRow({"  section", h.shape.section + " " + h.shape.description});
        header.addRow({"  grade", h.grade});
        header.addRow({"  text 1", h.text1});
        header.addRow({"  number", std::to_string(h.number)});
        header.addRow({"  text 2", h.text2});
        header.addRow({"  text 3", h.text3});
        header.addRow({"  measuring system", measuringSystemText(h.measuringSystem)});
        header.addRow({"  part kind", std::to_string(h.partKind)});
        header.addRow({"  saved", part->savedAt});
        header.print(m_out);
        const std::string unit = unitName(h.measuringSystem);
        m_out << "Entries, in arrival order" << (unit.empty() ? "" : ", lengths in " + unit) << ": "
              << part->entries.size() << "\n";
        int n = 0;
        for (const PartEntry& entry : part->entries) {
            std::string number = std::to_string(++n);
            // Right-aligns entry numbers in four columns: 1 gives "   1"; numbers of four or more
            // digits get no padding.
            m_out << std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') << number << "  "
                  << entryText(entry, h.measuringSystem) << "\n";
        }
    }

    void listMults()
    {
        auto mults = lookUp()->listMults();
        if (mults.empty()) {
            m_out << "No mults.\n";
            return;
        }
        TextTable table({"JOB", "GROUP", "MARK", "SECTION", "DESCRIPTION", "MACHINE", "QUANTITY",
                         "LENGTH", "PIECES", "SAVED"},
                        cellWidth());
        for (const MultSummary& m : mults) {
            table.addRow({m.key.job, m.key.group, m.key.mark, m.shape.section, m.shape.description,
                          m.machine, std::to_string(m.quantity),
                          lengthWithUnit(m.length, m.measuringSystem), std::to_string(m.pieceCount),
                          m.savedAt});
        }
        print(table);
    }

    void showMult()
    {
        const PartKey& key = m_request.key;
        auto store = lookUp();
        auto mult = store->findMult(key);
        if (!mult)
            notFound("mult", key, *store);
        const MultHeader& h = mult->header;
        m_out << "Mult " << keyText(key) << "\n";
        TextTable header({"  number", std::to_string(h.number)});
        header.addRow({"  quantity", std::to_string(h.quantity)});
        header.addRow({"  length", lengthWithUnit(h.length, h.measuringSystem)});
        header.addRow({"  kerf", lengthWithUnit(h.kerf, h.measuringSystem)});
        header.addRow({"  section", h.shape.section + " " + h.shape.description});
        header.addRow({"  grade", h.grade});
        header.addRow({"  machine", h.machine});
        header.addRow({"  text 1", h.text1});
        header.addRow({"  text 2", h.text2});
        header.addRow({"  measuring system", measuringSystemText(h.measuringSystem)});
        header.addRow({"  saved", mult->savedAt});
        header.print(m_out);
        m_out << "Pieces, in arrival order: " << mult->pieces.size() << "\n";
        if (mult->pieces.empty())
            return;
        // Pieces are short, so they are never cut and are set apart by two spaces.
        TextTable pieces({"#", "JOB", "GROUP", "MARK", "QUANTITY"}, TextTable::kWhole, "  ");
        int n = 0;
        for (const MultPiece& p : mult->pieces) {
            pieces.addRow({std::to_string(++n), p.key.job, p.key.group, p.key.mark,
                           std::to_string(p.quantity)});
        }
        pieces.print(m_out);
    }

private:
    // Look-ups read a database that exists and never write to it, so that
    // a read-only one can be looked at too.
    std::unique_ptr<TarsisStore> lookUp()
    {
        // ReadOnly leaves nothing beside the database file, such as a log of its own.
        return openSqliteStore(m_request.database, OpenMode::ReadOnly);
    }

    std::unique_ptr<TarsisStore> change()
    {
        return openSqliteStore(m_request.database, OpenMode::ExistingOnly);
    }

    // Lists cut long cells unless --wide asks for them whole.
    std::size_t cellWidth() const { return m_request.wide ? TextTable::kWhole : kListCellWidth; }

    void print(const TextTable& table) { table.print(m_out); }

    [[noreturn]] void notFound(const char* what, const PartKey& key, const TarsisStore& store)
    {
        // Kind NotFound makes the exit code 1, with e.g. "No part J1 / G1 / M1 in" followed by the
        // store's location.
        throw StoreError(StoreError::Kind::NotFound, std::string("No ") + what + " " +
                                                         keyText(key) + " in " + store.location());
    }

    static constexpr std::size_t kListCellWidth = 24;

    // A reference: the Request belongs to the CommandLine, which outlives the Tool made in run.
    const Request& m_request;
    std::ostream& m_out;
};

// The command line: every command with its own options and help.
class CommandLine {
public:
    CommandLine()
    {
        m_app.description("The Tarsis database: its shapes, machines, parts and mults.");
        m_app.footer("The database is FILE, else $TARSIS_DATABASE, else "
                     "$XDG_DATA_HOME/tarsis/tarsis.db (~/.local/share/tarsis/tarsis.db).");
        // Answered by the CallForVersion exception in run, on out with code 0.
        m_app.set_version_flag("--version",
                               "tarsis, database schema version " + std::to_string(kSchemaVersion));
        // Left empty unless given; an empty FILE is refused as a bad command line.
        m_app.add_option("--database", m_database, "the database file")
            ->check(kNotEmpty)
            ->option_text("FILE");
        // None or one top-level command: none prints the usage.
        m_app.require_subcommand(0, 1);
        // --database after a command too (every command inherits this).
        m_app.fallthrough();

        // Having no action, help leaves m_chosen null and run prints the usage.
        command(m_app, "help", "show this help", nullptr);
        command(m_app, "init", "create the database with its built-in catalog", &Tool::init);
        command(m_app, "check", "read the whole database and report any damage", &Tool::check);

        // Each group requires a subcommand, so "tarsis shapes" alone is a bad command line (exit
        // code 2).
        CLI::App* shapes = group("shapes", "the shapes the import checks sections against");
        wide(command(*shapes, "list", "list every shape", &Tool::listShapes));
        CLI::App* add = command(*shapes, "add", "add a shape", &Tool::addShape);
        shapeKey(*add);
        ShapeRecord& s = m_request.shape;
        add->add_option("--name", s.name, "the formal name, e.g. W12X26")
            ->required()
            ->check(kNotEmpty);
        add->add_option("--units", m_request.units, "inch (the default) or metric")
            ->check(CLI::IsMember({"inch", "metric"}));
        // Depth and the three thicknesses and widths are required; surface and weight keep their
        // default when left out.
        dimension(*add, "--depth", s.depth, "in inches or millimetres", true);
        dimension(*add, "--web-thickness", s.webThickness, "", true);
        dimension(*add, "--flange-width", s.flangeWidth, "", true);
        dimension(*add, "--flange-thickness", s.flangeThickness, "", true);
        dimension(*add, "--surface", s.surface, "painted surface per length (ft2/ft, m2/m)", false);
        dimension(*add, "--weight", s.weight, "per length (lb/ft, kg/m)", false);
        shapeKey(*command(*shapes, "remove", "remove a shape", &Tool::removeShape));

        CLI::App* machines = group("machines", "the machines mults are cut on");
        wide(command(*machines, "list", "list every machine", &Tool::listMachines));
        CLI::App* addMachine = command(*machines, "add", "add a machine", &Tool::addMachine);
        // Positional: the first word after add is the name, the next one the description.
        addMachine->add_option("NAME", m_request.machine.name)->required()->check(kNotEmpty);
        addMachine->add_option("DESCRIPTION", m_request.machine.description);
        command(*machines, "remove", "remove a machine", &Tool::removeMachine)
            ->add_option("NAME", m_request.machine.name)
            ->required()
            ->check(kNotEmpty);

        CLI::App* parts = group("parts", "the parts the import stored");
        CLI::App* listParts = command(*parts, "list", "list the parts", &Tool::listParts);
        // Stays empty unless given, which lists every job.
        listParts->add_option("--job", m_request.job, "only the parts of this job");
        wide(listParts);
        partKey(*command(*parts, "show", "show a part with every entry", &Tool::showPart));

        CLI::App* mults = group("mults", "the mults (bars cut into parts) the import stored");
        wide(command(*mults, "list", "list every mult", &Tool::listMults));
        partKey(*command(*mults, "show", "show a mult with its pieces", &Tool::showMult));
    }

    // 0 done, 1 the database refused or lacks what was asked, 2 a bad
    // command line. Help and the version go to out.
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
    {
        try {
            // CLI11's vector parse takes the words in reverse order, last first.
            std::vector<std::string> reversed(args.rbegin(), args.rend());
            m_app.parse(reversed);
        } catch (const CLI::CallForHelp& e) {
            // Help and version requests arrive as exceptions; exit prints them to out and answers
            // their code, 0.
            return m_app.exit(e, out, err);
        } catch (const CLI::CallForAllHelp& e) {
            return m_app.exit(e, out, err);
        } catch (const CLI::CallForVersion& e) {
            return m_app.exit(e, out, err);
        } catch (const CLI::ParseError& e) {
            // Any other parse error, such as a missing argument or a failed check, goes to err
            // with code 2.
            err << "tarsis: " << e.what() << "\nRun 'tarsis --help' for the commands.\n";
            return 2;
        }
        // m_chosen is set by the callback of the command that was parsed; it stays null with no
        // command or with help.
        if (!m_chosen) {
            // The tool's own usage, also when the help command was chosen.
            out << m_app.get_formatter()->make_help(&m_app, "tarsis", CLI::AppFormatMode::Normal);
            return 0;
        }
        // The default path is worked out only when --database was not given.
        m_request.database = m_database.value_or(defaultDatabasePath());
        Tool tool(m_request, out);
        (tool.*m_chosen)();
        return 0;
    }

private:
    using Action = void (Tool::*)();

    CLI::App* command(CLI::App& parent, const char* name, const char* description, Action action)
    {
        CLI::App* sub = parent.add_subcommand(name, description);
        // CLI11 runs the callback only for the command actually given, so m_chosen names exactly
        // one action.
        sub->callback([this, action] { m_chosen = action; });
        return sub;
    }

    CLI::App* group(const char* name, const char* description)
    {
        CLI::App* sub = m_app.add_subcommand(name, description);
        // The group itself sets no action, so without a subcommand there would be nothing to run.
        sub->require_subcommand(1);
        return sub;
    }

    void wide(CLI::App* list)
    {
        // --wide given twice is a parse error.
        list->add_flag("--wide", m_request.wide, "show long cells whole")
            ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    }

    void dimension(CLI::App& add, const char* name, double& value, const char* description,
                   bool required)
    {
        // Values arrive as text that kDecimal checks before conversion, so signs, exponents and
        // hex never reach value.
        CLI::Option* option =
            add.add_option(name, value, description)->check(kDecimal)->type_name("NUMBER");
        if (required)
            option->required();
    }

    void shapeKey(CLI::App& sub)
    {
        sub.add_option("SECTION", m_request.shape.key.section, "e.g. W")
            ->required()
            ->check(kNotEmpty);
        sub.add_option("DESCRIPTION", m_request.shape.key.description, "e.g. 1226")
            ->required()
            ->check(kNotEmpty);
    }

    // Any key, an empty text included ("" on the command line): the save
    // takes an empty group, a mult is saved under an empty job and group
    // when the bar file carries none, and parts saved before keys were
    // checked may have an empty job.
    void partKey(CLI::App& sub)
    {
        // Unlike the shape key, no part of this key is checked for empty text.
        sub.add_option("JOB", m_request.key.job)->required();
        sub.add_option("GROUP", m_request.key.group)->required();
        sub.add_option("MARK", m_request.key.mark)->required();
    }

    CLI::App m_app{"", "tarsis"};
    std::optional<std::string> m_database;
    Request m_request;
    Action m_chosen = nullptr;
};

} // namespace

int runTarsisTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        // A fresh CommandLine on each call, so no option or chosen action carries over from an
        // earlier run.
        return CommandLine().run(args, out, err);
    } catch (const std::exception& e) {
        // Any failure past parsing, a StoreError from the database included, ends here with its
        // message and exit code 1.
        err << "tarsis: " << e.what() << "\n";
        return 1;
    }
}

} // namespace tarsis
