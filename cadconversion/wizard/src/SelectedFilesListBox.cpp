// CSelectedFilesListBox: entries added and the selected ones removed.
#include "wizard/SelectedFilesListBox.h"

// Keeps m_entries in step with the rows the list box shows, so both hold the same paths in the
// same order.
int CSelectedFilesListBox::AddString(LPCSTR text)
{
    // An entry is kept only when the list accepted the string, meaning a zero or positive index. A
    // failed add leaves m_entries as it was.
    const int index = CListBoxExtent::AddString(text);
    if (index >= 0)
        m_entries.emplace_back(text);
    return index;
}

void CSelectedFilesListBox::RemoveSelected()
{
    // Zero selections, or LB_ERR from a single-selection list, means there is nothing to remove.
    const int count = GetSelCount();
    if (count <= 0)
        return;
    std::vector<INT> selected(static_cast<std::size_t>(count));
    const int got = GetSelItems(count, selected.data());
    // Goes from the last selected index to the first, so each deletion leaves the lower indices
    // still to be handled in place. For example, with {0, 1} selected, row 1 goes first and then
    // row 0.
    for (int i = got - 1; i >= 0; --i) {
        const INT index = selected[static_cast<std::size_t>(i)];
        // m_entries loses an entry only when the row was really deleted, which keeps the two the
        // same length.
        if (DeleteString(static_cast<UINT>(index)) != LB_ERR)
            m_entries.erase(m_entries.begin() + index);
    }
}

// The entries go with the window.
void CSelectedFilesListBox::OnDestroy()
{
    m_entries.clear();
    CListBoxExtent::OnDestroy();
}

void CSelectedFilesListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Delete removes the selected rows before the base class sees the key.
    if (nChar == VK_DELETE)
        RemoveSelected();
    CListBoxExtent::OnKeyDown(nChar, nRepCnt, nFlags);
}
