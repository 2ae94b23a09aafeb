// ConversionDisplay: the conversion page's list and texts, filled and
// changed a frame's worth at a time on the user-interface thread.
#include "wizard/ConversionDisplay.h"

#include "wizard/Resource.h"

void ConversionDisplay::setPage(HWND page, UINT wake)
{
    // The page and message are guarded because worker threads read them in wake. No message is
    // posted until a page is set.
    std::lock_guard lock(m_mutex);
    m_page = page;
    m_wake = wake;
}

void ConversionDisplay::fill(const std::vector<std::string>* entries)
{
    std::unique_lock lock(m_mutex);
    // A new fill drops every queued change and count, so nothing from an earlier run lands on the
    // new list. Entries are read through the pointer, so the vector must outlive the fill until
    // clear or the next fill.
    m_changes.clear();
    m_selects = 0;
    m_shows = 0;
    m_fill = entries;
    m_filled = 0;
    m_woken = false; // the page's window may be new: a wake of an old one is lost
    wake(lock);
}

void ConversionDisplay::select(int index)
{
    hand({Change::Kind::Select, index, {}, {}, {}});
}

void ConversionDisplay::mark(int index, std::string text)
{
    hand({Change::Kind::Mark, index, std::move(text), {}, {}});
}

void ConversionDisplay::show(std::string job, std::string group, std::string mark)
{
    hand({Change::Kind::Show, 0, std::move(job), std::move(group), std::move(mark)});
}

void ConversionDisplay::hand(Change change)
{
    std::unique_lock lock(m_mutex);
    // The counts let apply skip all but the newest queued select and show. For example, with three
    // selects waiting only the third reaches SetCurSel. Marks are never skipped, because each one
    // changes its own entry.
    m_selects += change.kind == Change::Kind::Select;
    m_shows += change.kind == Change::Kind::Show;
    m_changes.push_back(std::move(change));
    wake(lock);
}

// Posted without the lock held.
void ConversionDisplay::wake(std::unique_lock<std::mutex>& lock)
{
    // At most one wake message is outstanding: a burst of hand calls posts once, until apply
    // empties the queue.
    if (m_woken || !m_page)
        return;
    m_woken = true;
    const HWND page = m_page;
    const UINT message = m_wake;
    lock.unlock();
    ::PostMessage(page, message, 0, 0);
}

bool ConversionDisplay::apply(CListBoxExtent& list, std::chrono::steady_clock::duration budget)
{
    // Fill entries go first, then changes in order. The clock is checked before each step, so once
    // the budget is spent the call returns false and the rest waits for the next call.
    const auto until = std::chrono::steady_clock::now() + budget;
    for (;;) {
        Change change;
        bool last = false; // the last of its kind waiting
        {
            std::unique_lock lock(m_mutex);
            if (m_fill && m_filled < m_fill->size()) {
                if (std::chrono::steady_clock::now() >= until)
                    return false;
                const std::string& entry = (*m_fill)[m_filled++];
                // The lock is released during the window call so that workers handing changes are
                // not held up by it.
                lock.unlock();
                list.AddString(entry.c_str());
                continue;
            }
            if (m_changes.empty()) {
                // The flag is cleared only when nothing is left, so the next hand posts a fresh
                // wake.
                m_woken = false;
                return true;
            }
            if (std::chrono::steady_clock::now() >= until)
                return false;
            change = std::move(m_changes.front());
            m_changes.pop_front();
            if (change.kind == Change::Kind::Select)
                last = --m_selects == 0;
            else if (change.kind == Change::Kind::Show)
                last = --m_shows == 0;
        }
        switch (change.kind) {
        case Change::Kind::Select:
            if (last)
                list.SetCurSel(change.index);
            break;
        case Change::Kind::Show:
            if (last) {
                const HWND page = ::GetParent(list.m_hWnd);
                ::SetDlgItemText(page, IDC_CURRENT_JOB, change.text.c_str());
                ::SetDlgItemText(page, IDC_CURRENT_GROUP, change.group.c_str());
                ::SetDlgItemText(page, IDC_CURRENT_MARK, change.mark.c_str());
            }
            break;
        case Change::Kind::Mark:
            // The marked text goes in before the old entry, which then goes.
            if (change.index < 0 || change.index >= list.GetCount())
                break;
            // For index 2, the new text becomes entry 2, the old entry moves to 3 and is deleted,
            // and the count stays the same.
            list.InsertString(change.index, change.text.c_str());
            list.DeleteString(static_cast<UINT>(change.index + 1));
            break;
        }
    }
}

void ConversionDisplay::clear()
{
    std::lock_guard lock(m_mutex);
    m_changes.clear();
    m_selects = 0;
    m_shows = 0;
    // Dropping the pointer keeps a later apply from reading a vector that may since have been
    // freed.
    m_fill = nullptr;
    m_filled = 0;
    m_woken = false;
}
