// DXFFile: a DXF drawing's text file as the reader reads it, pair by pair:
// a group code line, then its value line, both trimmed at both ends. The
// code is the number its line begins with. A line beginning with "**"
// where a code is expected is a comment and passed over; a value keeps its
// text as it stands, whatever it begins with ("**SEE NOTE 3" is a text).
// Also the test for binary drawings, the numbers of the values and the
// "File Name:"/"Line:" text that every failure report ends with. A UTF-8
// byte-order mark at the start is skipped when the file is opened. Used
// on one thread at a time.
#pragma once

#include "OstraneStrings.h"

#include "halcyra/ReaderFile.h"

#include "com/Types.h"
#include "vlmrlib/CBreakString.h"

#include <string_view>

class DXFFile {
public:
    DXFFile() = default;
    DXFFile(const DXFFile&) = delete;
    DXFFile& operator=(const DXFFile&) = delete;

    // Closes an open file and opens the named one (ReaderFile::SetFile):
    // S_OK, or a failing HRESULT with *errorText set.
    HRESULT SetFile(BSTR bstrFilename, CString* errorText)
    {
        return m_file.SetFile(bstrFilename, errorText);
    }
    // Closes the file when it is open; its name and line stay for reports.
    void Close() { m_file.CloseReaderFile(); }

    // The next pair. False at the end of the file, also when a code has no
    // value line after it; the pair last read then stays.
    bool ReadPair();

    // The pair last read: its code (kNoCode when its first word is no
    // number of digits), the line the code stands on, and the value line.
    static constexpr int kNoCode = -1;
    int Code() const { return m_nCode; }
    int CodeLine() const { return m_nCodeLine; }
    const CBreakString& Value() const { return m_value; }
    // The value's first word.
    std::string_view ValueWord() const;
    // The leading decimal number of the value's first word (LeadingNumber
    // of DXFNumbers.h).
    double ValueNumber() const;

    // No byte left (also for a closed file).
    bool AtEnd() const;
    ULONGLONG GetPosition() const { return m_file.GetPosition(); }
    // Back (or on) to a position remembered with GetPosition, by a seek
    // from the current position.
    void ReturnTo(ULONGLONG position);
    void SeekToEnd() { m_file.SeekToEnd(); }

    // The file starts with the sentinel of binary DXF; the position is kept.
    bool IsBinary();

    // Number of the line last read (1 before any read): after a pair, its
    // value's line.
    int GetLineNumber() const { return m_file.GetLineNumber(); }
    // A failure's whole report: text, then "\r\nFile Name:<name>\r\nLine:<line>"
    // (0: the line last read).
    CString WithFileAndLine(const CString& text, int line) const
    {
        return m_file.WithFileAndLine(text, line);
    }
    // Called inside a catch block: the report of the exception in flight
    // that ends a read (ReaderFile::ReadFailureText), naming the line.
    CString ReadFailureText(HRESULT* hr, int line) const
    {
        return m_file.ReadFailureText(hr, line);
    }

private:
    ReaderFile m_file{kOstraneReaderTexts};
    // The pair last read; the buffers serve every read.
    CBreakString m_codeLine;
    CBreakString m_value;
    int m_nCode = kNoCode;
    int m_nCodeLine = 0;
};

// The first word of text, which is trimmed.
inline std::string_view FirstWord(const CString& text)
{
    const std::string_view line(text, static_cast<std::size_t>(text.GetLength()));
    return line.substr(0, line.find_first_of(" \t\r\n\f"));
}
