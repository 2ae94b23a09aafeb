// The file-and-line end of reader failure texts.
#include "vlmrlib/FileAndLine.h"

#include "TextRules.h"

#include <string>
#include <string_view>

CString FileAndLineText(const CTextFile& file, const char* fileNameLabel, const char* lineLabel)
{
    // Uses the name and line number kept by the file, which still hold after Close.
    return FileAndLineText(file.GetFileName(), file.GetLineNumber(), fileNameLabel, lineLabel);
}

CString FileAndLineText(const CString& fileName, int line, const char* fileNameLabel,
                        const char* lineLabel)
{
    CString number;
    number.Format("%d", line);
    return CString(fileNameLabel) + fileName + "\r\n" + lineLabel + number;
}

CString AppendFileAndLine(const CString& text, const CTextFile& file, const char* fileNameLabel,
                          const char* lineLabel)
{
    const CString suffix = "\r\n" + FileAndLineText(file, fileNameLabel, lineLabel);
    const std::string_view whole(text, static_cast<std::size_t>(text.GetLength()));
    const std::string_view end(suffix, static_cast<std::size_t>(suffix.GetLength()));
    // Compared by length, not as C strings. Only the suffix for the current line and these labels
    // counts, so a text ending with an older line number gets the new suffix added.
    if (whole.size() >= end.size() && whole.substr(whole.size() - end.size()) == end)
        return text;
    return text + suffix;
}

CString ShownText(const CString& text)
{
    // Copied with its length, so a NUL in the middle is shown as '?' instead of cutting the text
    // short.
    std::string shown(text, static_cast<std::size_t>(text.GetLength()));
    for (char& c : shown)
        c = vlmr_detail::shownChar(c);
    return CString(shown.data(), static_cast<int>(shown.size()));
}
