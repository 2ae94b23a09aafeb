// What the bar converter's two dialogs share: texts between controls and
// BSTRs, the bar file's name shown whole (or cut in the middle where it
// cannot be), the topmost placement at 400, 300, and carrying a failure of
// a handler (which runs on the GUI thread) back to the thread that called
// DoModal.
#pragma once

#include "ui/AxDialog.h"

#include "com/ComBstr.h"
#include "vlmrlib/CString.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace multdialog {

inline CComBSTR itemText(const CWindow& dialog, int id)
{
    const CWindow item = dialog.GetDlgItem(id);
    std::string text(static_cast<std::size_t>(item.GetWindowTextLength()) + 1, '\0');
    item.GetWindowText(text.data(), static_cast<int>(text.size()));
    return CComBSTR(text.c_str());
}

inline void setItemText(CWindow& dialog, int id, BSTR text)
{
    dialog.SetDlgItemText(id, CString(static_cast<const OLECHAR*>(text)));
}

// The bar file's name in static control id: whole when it fits the
// control, else cut in the middle with "...", in its folders where that is
// enough, so that the file's own name stays whole.
void setFileNameText(CWindow& dialog, int id, BSTR fileName);

// text cut in the middle to the longest form that fits (fits answers
// whether a text does): the front of the folders, "...", and the last "/"
// with the file's own name; when even the shortest such form does not fit,
// as much of the front and of the end of text as does, around "...".
// Never cuts inside a UTF-8 character.
std::string elideMiddle(const std::string& text,
                        const std::function<bool(const std::string&)>& fits);

// Topmost at screen position 400, 300 with the dialog's own size, shown.
inline void placeTopmost(CWindow& dialog)
{
    dialog.SetWindowPos(HWND_TOPMOST, 400, 300, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

// A handler catches into it and ends the dialog; DoModal rethrows on the
// caller's thread, as if the handler had run there.
class HandlerFailure {
public:
    void catchCurrent() { m_failure = std::current_exception(); }
    void rethrowIfAny()
    {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    std::exception_ptr m_failure;
};

} // namespace multdialog
