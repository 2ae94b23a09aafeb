// DSTVFileReader: what the DSTV part and bar readers share beyond the
// converters' ReaderFile (the file, SetFile, the failure reports): the line
// reader that skips "**" comments, and the report of the DSTV readers'
// one exception of their own kind. Used on one thread at a time.
#pragma once

#include "halcyra/ReaderFile.h"

#include "com/Types.h"
#include "vlmrlib/CBreakString.h"
#include "vlmrlib/CString.h"

class DSTVFileReader {
public:
    DSTVFileReader(const DSTVFileReader&) = delete;
    DSTVFileReader& operator=(const DSTVFileReader&) = delete;

    // Closes an open file and opens the named one: S_OK, or
    // E_CONVERT_FILE_OPEN (another failure for what is not a file's fault)
    // with *errorText.
    HRESULT SetFile(BSTR bstrFilename, CString* errorText)
    {
        return m_NCFile.SetFile(bstrFilename, errorText);
    }

    // 0 opened, 1 failed; an open file is closed first.
    int OpenNCFile(BSTR bstrFilename) { return m_NCFile.OpenReaderFile(bstrFilename); }
    // 0; closes the file when it is open.
    int CloseNCFile() { return m_NCFile.CloseReaderFile(); }
    // The next line that is not a "**" comment, trimmed at both ends.
    // Non-zero when a line was read; at the end of the file 0 and *line is
    // left unchanged.
    BOOL ReadNCLine(CBreakString* line);

protected:
    // texts: the reader's, whose read texts differ between the part and the
    // bar reader.
    explicit DSTVFileReader(const ReaderTexts& texts) : m_NCFile(texts) {}
    ~DSTVFileReader() = default;

    // Called inside a catch block: the report of the exception in flight
    // (ReaderFile::ReadFailureText, and CUnexpectedException's message
    // followed by "Unexpected Exception"), ending with the file and line.
    CString inFlightFailureText() const;

    ReaderFile m_NCFile; // with its open flag

private:
    CBreakString m_readLine; // ReadNCLine's own line
};
