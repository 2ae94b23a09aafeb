// What `tarsis init` costs: creating a new database with the built-in
// catalog (its schema and every catalog line), and the database's size,
// against the anchor: a bare SQLite loop that splits the same catalog text
// into fields and inserts them with one prepared statement per table into
// the same schema (read back from a database the store made), in one
// transaction, in write-ahead-log mode at synchronous FULL as the store
// sets them. The figure parses the catalog as a process does once (the
// store keeps the parsed catalog for the process) and then creates the
// database; each iteration makes a new file and removes it after.
#include "tarsis/Catalog.h"
#include "tarsis/SqliteStore.h"
#include "testing/AnchoredReporter.h"
#include "testing/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = testsupport::AnchoredReporter::Clock;

const std::string& catalogText()
{
    static const std::string text = testsupport::readFile(CATALOG_CSV);
    if (text.empty())
        throw std::runtime_error("cannot read " CATALOG_CSV);
    return text;
}

// New database files in a folder of the benchmark's own.
class Databases {
public:
    std::string next()
    {
        return (m_folder / ("tarsis" + std::to_string(++m_count) + ".db")).string();
    }

    // The bytes of the database and its write-ahead log, then removes them.
    static double remove(const std::string& path)
    {
        double bytes = 0;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::filesystem::path file = path + suffix;
            std::error_code error;
            if (std::string_view(suffix) != "-shm" && std::filesystem::exists(file, error))
                bytes += static_cast<double>(std::filesystem::file_size(file, error));
            std::filesystem::remove(file, error);
        }
        return bytes;
    }

private:
    const testsupport::TemporaryFolder m_folder{"tarsis-init-bench"};
    int m_count = 0;
};

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const std::string& sql)
{
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// The statements that make the store's schema, as a new database holds
// them, and the schema version row.
const std::vector<std::string>& storeSchema()
{
    static const std::vector<std::string> schema = [] {
        Databases databases;
        const std::string path = databases.next();
        tarsis::openSqliteStore(path, tarsis::OpenMode::CreateIfMissing).reset();
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
        std::vector<std::string> statements;
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL", -1, &st,
                                 nullptr),
              db, "schema");
        while (sqlite3_step(st) == SQLITE_ROW)
            statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        check(sqlite3_prepare_v2(db, "SELECT version FROM schema_info", -1, &st, nullptr), db,
              "version");
        check(sqlite3_step(st), db, "version");
        statements.push_back("INSERT INTO schema_info (version) VALUES (" +
                             std::to_string(sqlite3_column_int(st, 0)) + ")");
        sqlite3_finalize(st);
        sqlite3_close(db);
        Databases::remove(path);
        return statements;
    }();
    return schema;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos;) {
        out.push_back(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    out.push_back(line);
    return out;
}

// Calls row(fields) for every shape and machine line of the catalog text,
// the anchor's way: split at line ends and commas, nothing checked.
template <class Row>
void splitCatalog(Row row)
{
    std::string_view text = catalogText();
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line[0] != '#')
            row(fields(line));
    }
}

// The anchor: the same schema and rows without the storage layer.
void bareInit(const std::string& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          db, "open");
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = FULL");
    exec(db, "BEGIN");
    for (const std::string& sql : storeSchema())
        exec(db, sql);
    sqlite3_stmt* shape = nullptr;
    sqlite3_stmt* machine = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO shapes (section, description, name, units, depth,"
                             " web_thickness, flange_width, flange_thickness, surface, weight)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &shape, nullptr),
          db, "shape insert");
    check(sqlite3_prepare_v2(db, "INSERT INTO machines (name, description) VALUES (?, ?)", -1,
                             &machine, nullptr),
          db, "machine insert");
    splitCatalog([&](const std::vector<std::string_view>& f) {
        sqlite3_stmt* st = f[0] == "shape" ? shape : machine;
        for (std::size_t i = 1; i < f.size(); ++i) {
            if (st == shape && i >= 5) {
                const std::string number(f[i]);
                sqlite3_bind_double(st, static_cast<int>(i), std::strtod(number.c_str(), nullptr));
            } else {
                sqlite3_bind_text(st, static_cast<int>(i), f[i].data(),
                                  static_cast<int>(f[i].size()), SQLITE_TRANSIENT);
            }
        }
        check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    });
    sqlite3_finalize(shape);
    sqlite3_finalize(machine);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The parse alone, against the anchor's split with the numbers read.
void BM_ParseCatalog(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tarsis::parseCatalog(catalogText(), "catalog.csv"));
}
BENCHMARK(BM_ParseCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplitCatalog(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0;
        splitCatalog([&](const std::vector<std::string_view>& f) {
            for (std::size_t i = 5; f[0] == "shape" && i < f.size(); ++i)
                sum += std::strtod(std::string(f[i]).c_str(), nullptr);
        });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SplitCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TarsisInit(benchmark::State& state)
{
    Databases databases;
    double bytes = 0;
    for (auto _ : state) {
        const std::string path = databases.next();
        benchmark::DoNotOptimize(tarsis::parseCatalog(catalogText(), "catalog.csv"));
        tarsis::openSqliteStore(path, tarsis::OpenMode::CreateIfMissing).reset();
        state.PauseTiming();
        bytes = Databases::remove(path);
        state.ResumeTiming();
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_TarsisInit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_BareInit(benchmark::State& state)
{
    Databases databases;
    storeSchema();
    double bytes = 0;
    for (auto _ : state) {
        const std::string path = databases.next();
        bareInit(path);
        state.PauseTiming();
        bytes = Databases::remove(path);
        state.ResumeTiming();
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_BareInit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::anchoredMain(argc, argv, Clock::Real, [](auto& reporter, auto&) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n");
        reporter.printRatio("catalog parse", "BM_ParseCatalog", "BM_SplitCatalog", 1);
        reporter.printRatio("tarsis init, wall", "BM_TarsisInit", "BM_BareInit", 1);
        const auto cpu = reporter.median("BM_TarsisInit", Clock::Cpu);
        const auto anchorCpu = reporter.median("BM_BareInit", Clock::Cpu);
        if (cpu && anchorCpu)
            std::printf("%-36s %10.2f us   anchor %-28s %10.2f us   ratio %7.1f\n",
                        "tarsis init, CPU", *cpu * 1e6, "BM_BareInit", *anchorCpu * 1e6,
                        *cpu / *anchorCpu);
        if (const auto bytes = reporter.counter("BM_TarsisInit", "bytes"))
            std::printf("new database: %.0f bytes (anchor %.0f)\n", *bytes,
                        reporter.counter("BM_BareInit", "bytes").value_or(0));
    });
}
