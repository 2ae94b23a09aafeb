// The bar file's name in the dialogs, cut in the middle where it must be.
#include "MultDialogSupport.h"

namespace multdialog {
namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first n bytes of text, n moved back to the start of a character.
std::string front(const std::string& text, std::size_t n)
{
    while (n > 0 && n < text.size() && isContinuationByte(text[n]))
        --n;
    return text.substr(0, n);
}

// The last n bytes of text, n made smaller to start at a character.
std::string back(const std::string& text, std::size_t n)
{
    std::size_t from = text.size() - n;
    while (from < text.size() && isContinuationByte(text[from]))
        ++from;
    return text.substr(from);
}

} // namespace

std::string elideMiddle(const std::string& text,
                        const std::function<bool(const std::string&)>& fits)
{
    constexpr const char* kCut = "...";
    if (fits(text))
        return text;
    // The folders give way first: front of the path, "...", "/name".
    const std::size_t slash = text.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string name = text.substr(slash);
        for (std::size_t kept = slash; kept > 0; --kept) {
            const std::string shown = front(text, kept) + kCut + name;
            if (fits(shown))
                return shown;
        }
    }
    // Then the name itself, from its middle.
    for (std::size_t kept = text.size(); kept > 0; --kept) {
        const std::string shown = front(text, kept / 2) + kCut + back(text, kept - kept / 2);
        if (fits(shown))
            return shown;
    }
    return kCut;
}

void setFileNameText(CWindow& dialog, int id, BSTR fileName)
{
    const CString narrow(static_cast<const OLECHAR*>(fileName));
    const std::string name(narrow, static_cast<std::size_t>(narrow.GetLength()));
    const HWND control = ::GetDlgItem(dialog, id);
    RECT client{};
    ::GetClientRect(control, &client);
    const LONG width = client.right - client.left;
    const HDC dc = ::GetDC(control);
    if (!dc) {
        dialog.SetDlgItemText(id, name.c_str());
        return;
    }
    HGDIOBJ previous = nullptr;
    if (const auto font = reinterpret_cast<HGDIOBJ>(::SendMessage(control, WM_GETFONT, 0, 0)))
        previous = ::SelectObject(dc, font);
    const std::string shown = elideMiddle(name, [&](const std::string& text) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx <= width;
    });
    if (previous)
        ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    dialog.SetDlgItemText(id, shown.c_str());
}

} // namespace multdialog
