// What the conversion page shows: the entries of its file list, the entry
// being converted, each entry's mark ("     Complete", "     Error") and the
// current job, group and mark. The worker hands each change over without
// waiting for the user-interface thread, which shows the changes in order,
// a frame's worth at a time, so that neither thread sets the other's pace.
// The page's list is filled the same way: many thousand entries (each one
// measured for the list's extent) are listed over several frames rather
// than in one long event, and a run's changes, handed over after the fill
// began, are shown once the list is whole, so each finds its entry.
#pragma once

#include "wizard/ListBoxExtent.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class ConversionDisplay {
public:
    // The user-interface thread's share of one hand-over: at most this long
    // at a time, so that it stays free for the user's input and painting.
    static constexpr std::chrono::milliseconds kBudget{4};

    // User-interface side: drops what waits and lists the entries, which
    // must stay unchanged until the next fill or clear. Posts `wake` to the
    // page unless a hand-over is already on its way, as each call does.
    void fill(const std::vector<std::string>* entries);
    // Worker side.
    void select(int index);
    // The entry's text becomes text, and the list's extent widens to it.
    void mark(int index, std::string text);
    void show(std::string job, std::string group, std::string mark);
    void setPage(HWND page, UINT wake);

    // User-interface side: lists the entries still to be listed, then shows
    // the waiting changes on the page's list and texts, until they are all
    // shown (true) or the budget is spent (false). Of several selections or
    // current texts waiting, only the last is shown.
    bool apply(CListBoxExtent& list, std::chrono::steady_clock::duration budget);
    // Drops what still waits (the page is going).
    void clear();

private:
    struct Change {
        enum class Kind { Select, Mark, Show } kind;
        int index = 0;
        std::string text; // Mark: the entry's text; Show: the job
        std::string group;
        std::string mark;
    };
    void hand(Change change);
    // Posts the wake unless one is on its way.
    void wake(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    const std::vector<std::string>* m_fill = nullptr; // the entries to list
    std::size_t m_filled = 0;                         // of which listed
    std::deque<Change> m_changes;
    int m_selects = 0; // Select changes waiting
    int m_shows = 0;   // Show changes waiting
    bool m_woken = false;
    HWND m_page = nullptr;
    UINT m_wake = 0;
};
