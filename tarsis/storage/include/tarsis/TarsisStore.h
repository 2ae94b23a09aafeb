// The storage interface of the Tarsis database. The servers and the tool use
// only this; SQLite is one implementation (SqliteStore.h), and a server
// database can be added beside it.
//
// Every method either does all it says or throws StoreError and leaves the
// database as it was. An object is used by one thread at a time.
#pragma once

#include "tarsis/Records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarsis {

struct StoreCounts {
    std::int64_t shapes = 0;
    std::int64_t machines = 0;
    std::int64_t parts = 0;
    std::int64_t mults = 0;
};

class TarsisStore {
public:
    virtual ~TarsisStore() = default;

    // Where the data lives, for messages.
    virtual std::string location() const = 0;

    // Reads all of the stored data and throws StoreError Damaged, with what
    // is wrong, when any of it is damaged. Slow on a large database: made on
    // request, never by the other methods, which report damage they meet.
    virtual void checkIntegrity() = 0;

    // Throws StoreError ReadOnly, with the text a save would get, when this
    // store can look at the database but not write it.
    virtual void requireWritable() = 0;

    virtual StoreCounts counts() = 0;

    // Writes the part and all its entries in one transaction, replacing a
    // stored part with the same job, group and mark. A part without a job
    // or a mark is refused (requireKey).
    virtual void savePart(const PartRecord& part) = 0;
    virtual std::optional<PartRecord> findPart(const PartKey& key) = 0;
    // The shape of a stored part, without reading its operations.
    virtual std::optional<ShapeKey> findPartShape(const PartKey& key) = 0;
    // Hands each stored part to visit, one at a time, ordered by job, group
    // and mark; all jobs when job is not given. operationCount is counted
    // only when countOperations (else 0): it reads every operation.
    virtual void visitParts(const std::optional<std::string>& job, bool countOperations,
                            const std::function<void(const PartSummary&)>& visit) = 0;
    // visitParts, gathered.
    std::vector<PartSummary> listParts(const std::optional<std::string>& job)
    {
        std::vector<PartSummary> parts;
        visitParts(job, true, [&](const PartSummary& part) { parts.push_back(part); });
        return parts;
    }

    // As savePart, for a mult and its pieces; a piece without a job or a
    // mark is refused. The mult's own key may be empty: the bar files carry
    // no job for it.
    virtual void saveMult(const MultRecord& mult) = 0;
    virtual std::optional<MultRecord> findMult(const PartKey& key) = 0;
    virtual std::vector<MultSummary> listMults() = 0;

    // Shape and machine names compare without regard to case.
    virtual std::optional<ShapeRecord> findShape(const ShapeKey& key) = 0;
    virtual std::vector<ShapeRecord> listShapes() = 0;   // by section, then description
    virtual void addShape(const ShapeRecord& shape) = 0; // Conflict when the key exists
    virtual void removeShape(const ShapeKey& key) = 0;   // NotFound when it does not

    virtual bool machineExists(std::string_view name) = 0;
    virtual std::vector<MachineRecord> listMachines() = 0;     // by name
    virtual void addMachine(const MachineRecord& machine) = 0; // Conflict when it exists
    virtual void removeMachine(std::string_view name) = 0;     // NotFound when it does not
};

} // namespace tarsis
