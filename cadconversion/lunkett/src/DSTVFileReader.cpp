// DSTVFileReader: the line reader and the failure report of the DSTV
// readers.
#include "DSTVFileReader.h"

#include "vlmrexcept/CvmException.h"

#include <cstddef>

// Lines are read into m_readLine, whose storage is reused, and only the
// trimmed text is copied into *line.
BOOL DSTVFileReader::ReadNCLine(CBreakString* line)
{
    while (m_NCFile.ReadLine(&m_readLine)) {
        const char* text = m_readLine;
        const auto length = static_cast<std::size_t>(m_readLine.GetLength());
        std::size_t first = 0, end = length;
        while (first < end && CString::IsWhiteSpace(text[first]))
            ++first;
        while (end > first && CString::IsWhiteSpace(text[end - 1]))
            --end;
        if (end - first >= 2 && text[first] == '*' && text[first + 1] == '*')
            continue;
        line->SetString(text + first, static_cast<int>(end - first));
        return TRUE;
    }
    return FALSE;
}

CString DSTVFileReader::inFlightFailureText() const
{
    try {
        throw;
    } catch (const CUnexpectedException& error) {
        return m_NCFile.WithFileAndLine(error.GetMessage() + CString("Unexpected Exception"));
    } catch (...) {
        HRESULT hr = E_CONVERT_READ;
        return m_NCFile.ReadFailureText(&hr);
    }
}
