// DXFFile: the pair reads and the numbers of values.
#include "DXFFile.h"

#include "DXFNumbers.h"

#include <cstring>
#include <string_view>

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";

// The line read into *line, trimmed; false at the end of the file.
bool readTrimmed(CTextFile& file, CBreakString* line)
{
    if (!file.ReadLine(line))
        return false;
    line->TrimWhiteSpace();
    return true;
}

bool isComment(const CString& line)
{
    return line.GetAt(0) == '*' && line.GetAt(1) == '*';
}

// The group code a line's first word gives: its digits as a number,
// kNoCode for anything else (a word longer than any code included).
int codeOf(std::string_view word)
{
    if (word.empty() || word.size() > 9)
        return DXFFile::kNoCode;
    int code = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return DXFFile::kNoCode;
        code = code * 10 + (c - '0');
    }
    return code;
}

} // namespace

bool DXFFile::ReadPair()
{
    do {
        if (!readTrimmed(m_file, &m_codeLine))
            return false;
    } while (isComment(m_codeLine));
    const int line = m_file.GetLineNumber();
    if (!readTrimmed(m_file, &m_value))
        return false;
    m_nCode = codeOf(FirstWord(m_codeLine));
    m_nCodeLine = line;
    return true;
}

std::string_view DXFFile::ValueWord() const
{
    return FirstWord(m_value);
}

double DXFFile::ValueNumber() const
{
    return LeadingNumber(m_value);
}

bool DXFFile::AtEnd() const
{
    return m_file.GetPosition() == m_file.GetFileLength();
}

void DXFFile::ReturnTo(ULONGLONG position)
{
    m_file.Seek(static_cast<LONGLONG>(position) - static_cast<LONGLONG>(m_file.GetPosition()),
                CFile::current);
}

bool DXFFile::IsBinary()
{
    constexpr UINT length = sizeof kBinarySentinel - 1;
    char start[length] = {};
    const UINT read = m_file.Read(start, length);
    m_file.Seek(-static_cast<LONGLONG>(read), CFile::current);
    return read == length && std::memcmp(start, kBinarySentinel, length) == 0;
}
