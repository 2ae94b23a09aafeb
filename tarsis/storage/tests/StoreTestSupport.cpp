// Test helpers; see StoreTestSupport.h.
#include "StoreTestSupport.h"

#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarsis::testing {

namespace {

// Opens an existing file only (read-write, without the create flag), so a missing file fails the
// test instead of leaving an empty database behind. On failure the test is marked failed but the
// handle is still returned and used. The busy timeout makes this connection wait up to 10 seconds
// for another connection's lock before giving up.
sqlite3* openRaw(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
    }
    sqlite3_busy_timeout(db, 10000);
    return db;
}

} // namespace

void execSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = openRaw(path);
    // sqlite3_exec hands back its message in memory the caller frees with sqlite3_free; "?" stands
    // in when it gives none.
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Reads only the first row's first column. No row, or a NULL value, leaves the answer "", which
// pageCount and other callers that parse numbers then fail on.
std::string querySql(const std::string& path, const std::string& sql)
{
    sqlite3* db = openRaw(path);
    sqlite3_stmt* st = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    } else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

// BEGIN IMMEDIATE takes the write lock at once rather than at the first write, so any other
// connection's save waits for the busy timeout and then fails as busy, while reading stays
// possible.
WriteLock::WriteLock(const std::string& path) : m_db(openRaw(path))
{
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot lock " << path << ": " << sqlite3_errmsg(m_db);
}

WriteLock::~WriteLock()
{
    // Ends the transaction before the connection closes.
    release();
    sqlite3_close(m_db);
}

void WriteLock::release()
{
    // The result is ignored, so a second COMMIT, as when the destructor follows an explicit
    // release, fails without effect.
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

namespace {

// Shared with limitSize, which reads it on whatever thread opens a connection; hence atomic.
std::atomic<long long> g_maxPages{0};

// Runs as an auto-extension on each connection opened while registered. It sets that connection's
// max_page_count and returns SQLITE_OK so the open goes on.
int limitSize(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(g_maxPages.load());
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

// sqlite3_auto_extension takes a plain void(*)() pointer, so the entry point is cast to that type;
// registering and cancelling pass the same pointer, which cancel must match.
void (*limitSizeEntry())()
{
    return reinterpret_cast<void (*)()>(&limitSize);
}

} // namespace

DatabaseSizeLimit::DatabaseSizeLimit(long long maxPages)
{
    // Set before registering, so the first connection opened afterwards already sees the limit.
    // Connections opened before this object keep no limit.
    g_maxPages = maxPages;
    sqlite3_auto_extension(limitSizeEntry());
}

DatabaseSizeLimit::~DatabaseSizeLimit()
{
    // Only connections opened from now on go unlimited; those opened while it lived keep their
    // max_page_count.
    sqlite3_cancel_auto_extension(limitSizeEntry());
}

long long pageCount(const std::string& path)
{
    return std::stoll(querySql(path, "PRAGMA page_count"));
}

namespace {

// Sets or clears the immutable attribute; false where it cannot be set.
bool setImmutable(const std::string& path, bool on)
{
    // The flag ioctls need a descriptor; a read-only open is enough for them, and O_NONBLOCK keeps
    // the open from waiting on a special file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so that only the immutable bit changes and the file's other
    // attributes are written back as they were.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : m_path(path)
{
    ::chmod(path.c_str(), 0444);
    // Mode bits do not stop root, so for root only the immutable attribute makes writes fail;
    // where it cannot be set, works() reports false and the test skips.
    if (::geteuid() == 0)
        m_immutable = setImmutable(path, true);
}

ReadOnlyFile::~ReadOnlyFile()
{
    // The attribute is cleared first because an immutable file refuses chmod as well. The mode
    // returns to 0644 whatever it was before.
    if (m_immutable)
        setImmutable(m_path, false);
    ::chmod(m_path.c_str(), 0644);
}

bool ReadOnlyFile::works() const
{
    // Tries a real write open: a refusal means the file is read-only for this process now.
    int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd < 0;
}

PartRecord samplePart(const PartKey& key, int operationCount)
{
    // Entries are one plane first, then the operations, with a further plane after every fifth
    // operation. With operationCount 200: 1 + 200 + 40 (i = 4, 9, ..., 199) = 241 entries, the
    // size the full-disk test checks; the default 6 gives 1 + 6 + 1 = 8.
    PartRecord part;
    PartHeader& h = part.header;
    h.key = key;
    h.quantity = 3;
    h.length = 240.5;
    h.shape = {"W", "1226"};
    h.grade = "A992";
    h.text1 = "first";
    h.number = 70000;
    h.text2 = "second";
    h.text3 = "third";
    h.measuringSystem = 0;
    h.partKind = 1;
    part.entries.push_back(RefPlane{0, 3.245, 0, 0, "+", "-", "A"});
    const Face faces[] = {Face::Web,  Face::TFNear,    Face::BFFar,
                          Face::Web2, Face::TFNearFar, Face::BFNear};
    for (int i = 0; i < operationCount; ++i) {
        Operation op;
        op.face = faces[i % 6];
        op.x = 10.0 + i;
        op.u = 1.5 + i / 4.0;
        // Kinds cycle Hole, Mark, HiddenMark, Stencil by i % 4. HiddenMark always lands on the web
        // and Stencil on TF or the web, so only holes and marks follow the six-face cycle.
        switch (i % 4) {
        case 0:
            op.kind = OperationKind::Hole;
            op.numX = 1;
            op.numU = 1;
            op.toolSize1 = 0.8125;
            op.toolShape = "RD";
            // Holes at i = 4, 12, 20, ... carry a tool measuring system of their own; other holes
            // take the part's.
            if (i % 8 == 4)
                op.toolMeasuringSystem = 2;
            break;
        case 1:
            op.kind = OperationKind::Mark;
            op.xInc = 2;
            op.uInc = 0.5;
            op.numX = 2;
            op.numU = 3;
            break;
        case 2:
            op.kind = OperationKind::HiddenMark;
            op.face = Face::Web;
            op.numX = 1;
            op.numU = 1;
            break;
        default:
            op.kind = OperationKind::Stencil;
            op.face = i % 3 == 0 ? Face::TF : Face::Web;
            op.text = "S";
            op.text += std::to_string(i);
            break;
        }
        part.entries.push_back(op);
        if (i % 5 == 4)
            part.entries.push_back(RefPlane{0, 0, 0, 0, "+", "+", "B"});
    }
    return part;
}

namespace {

// The exit code of a child that could not set itself up.
constexpr int kCannotRun = 77;

// Runs setUp and then body in a child process; a setUp that fails makes
// the outcome skipped with the reason given.
ChildOutcome inChild(const std::function<bool()>& setUp, const std::function<int()>& body,
                     const std::string& reason)
{
    // Flushed before the fork so buffered output is not written once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return {-1, "no child process can be made"};
    if (child == 0) {
        // 77 means setUp failed and the parent reports a skip. A body answering 77 is turned into
        // 1 so it cannot pass for a skip, and a body that throws answers 1 after printing the
        // message.
        int code = kCannotRun;
        if (setUp()) {
            try {
                code = body();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                code = 1;
            }
            code = code == kCannotRun ? 1 : code;
        }
        // _exit skips the test framework's exit handlers in the child, and it does not flush
        // stdio, hence the flush before it.
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    // A child killed by a signal, or a lost wait, gives exit code -1 with no skip reason, so the
    // test fails rather than skips.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return {-1, ""};
    if (WEXITSTATUS(status) == kCannotRun)
        return {-1, reason};
    return {WEXITSTATUS(status), ""};
}

} // namespace

ChildOutcome onFileSystemOfItsOwn(const std::filesystem::path& folder, const std::string& size,
                                  const std::function<int()>& body)
{
    auto setUp = [&] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        // A user namespace is added when not root so that an unprivileged process gets the right
        // to mount inside it.
        if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
            return false;
        if (uid != 0) {
            // Writing "deny" to setgroups has to come before gid_map for an unprivileged process.
            // Both maps send the process's own ids to themselves, so files it creates keep its
            // real owner.
            testsupport::writeFile("/proc/self/setgroups", "deny");
            testsupport::writeFile("/proc/self/uid_map",
                                   std::to_string(uid) + " " + std::to_string(uid) + " 1");
            testsupport::writeFile("/proc/self/gid_map",
                                   std::to_string(gid) + " " + std::to_string(gid) + " 1");
        }
        const std::string options = "size=" + size;
        // Making every mount private first keeps the tmpfs from propagating to the parent's
        // namespace; the tmpfs then covers folder with the given size.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    };
    return inChild(setUp, body,
                   "no file system of its own can be mounted here (mount namespaces refused)");
}

bool remountReadOnly(const std::filesystem::path& folder)
{
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

std::int64_t fillFileSystem(const std::filesystem::path& folder, std::int64_t leaveFree)
{
    const std::string filler = (folder / "filler").string();
    // Appends to any filler already there.
    const int fd = ::open(filler.c_str(), O_CREAT | O_WRONLY | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const std::string block(4096, 'f');
    // Writes 4 KB blocks until a write fails, normally when the file system is full.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    struct stat info {};
    ::fstat(fd, &info);
    // Truncating gives back about leaveFree bytes; block rounding can make the actual free space
    // differ, which is why the answer is measured by statvfs rather than assumed. On failing to
    // open it answers -1.
    if (leaveFree > 0)
        ::ftruncate(fd, std::max<off_t>(0, info.st_size - static_cast<off_t>(leaveFree)));
    ::close(fd);
    struct statvfs disk {};
    ::statvfs(folder.c_str(), &disk);
    return static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
}

ChildOutcome asUser(uid_t uid, gid_t gid, const std::function<int()>& body)
{
    if (geteuid() != 0)
        return {-1, "only root may run a child as another user"};
    // The order matters: once setuid drops root, the process can no longer change its groups or
    // group.
    auto setUp = [&] { return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0; };
    return inChild(setUp, body, "the child cannot become user " + std::to_string(uid));
}

std::vector<std::string> filesWithOwners(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code form leaves the list empty for a missing folder instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        files.push_back(entry.path().filename().string() + ":" + std::to_string(info.st_uid));
    }
    // Sorted so a test compares against a fixed list whatever the directory order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace tarsis::testing
