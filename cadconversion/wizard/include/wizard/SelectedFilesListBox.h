// CSelectedFilesListBox: page 4's file list, whose selected entries the
// Delete key removes. It keeps its entries' texts beside the list, so that
// handing on many thousand files reads no window.
#pragma once

#include "wizard/ListBoxExtent.h"

#include <string>
#include <vector>

class CSelectedFilesListBox : public CListBoxExtent {
public:
    // Appends an entry, the extent widened first.
    int AddString(LPCSTR text);
    // Removes the selected entries; the others keep their order.
    void RemoveSelected();
    // The entries' texts, in list order.
    const std::vector<std::string>& Entries() const { return m_entries; }

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnDestroy() override;

private:
    std::vector<std::string> m_entries;
};
