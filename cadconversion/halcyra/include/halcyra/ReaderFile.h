// ReaderFile: what every converter's reader does with its file, once. The
// text file the reader owns between SetFile and the end of the file, with
// its open flag; SetFile and its texts; tokens and numbers read as "a token
// (a number), or CUnexpectedEOF at the end of the file"; the "File Name:"
// and "Line:" that end every failure text; and the report of the exception
// that ends a read (ReadFailureText, the catch ladder). What the reader
// reports it says with its own server's texts (ReaderTexts).
//
//   ReaderFile m_file{kMyTexts};
//   HRESULT SetFile(BSTR name, CString* text) { return m_file.SetFile(name, text); }
//   ... } catch (...) { HRESULT hr; *text = m_file.ReadFailureText(&hr); return hr; }
//
// Used on one thread at a time. Header-only; the reader links vlmrlib and
// vlmrexcept (and halcyra_interfaces).
#pragma once

#include "halcyra/ConverterServer.h"
#include "halcyra/HalcyraLib.h"

#include "com/ComError.h"
#include "vlmrexcept/CvmException.h"
#include "vlmrlib/CString.h"
#include "vlmrlib/CTextFile.h"
#include "vlmrlib/FileAndLine.h"

#include <utility>

// A string of the reading server's table and the literal that stands in
// for it when it cannot be loaded; id 0: the literal alone.
struct ServerString {
    UINT id;
    const char* fallback;
};

// The texts with which a reader reports its failures, from its server's
// string table, and the two rules in which the servers' reports differ.
struct ReaderTexts {
    // The server's string load.
    CString (*load)(UINT id, const char* fallback);
    // SetFile: the open failure ("<text> <name>"); a COM error, after its
    // message; anything else.
    ServerString fileOpenFailure;
    ServerString comErrorSetFile;
    ServerString unexpectedSetFile;
    // "File Name:" and "Line:".
    ServerString fileName;
    ServerString line;
    // A read: CNumericConversionException and CUnexpectedEOF, after the
    // exception's message; a COM error, after its message; anything else.
    ServerString numeric;
    ServerString endOfFile;
    ServerString comErrorReading;
    ServerString unexpectedRead;
    // The HRESULT of a COM error in SetFile; 0: the COM error's own.
    HRESULT setFileComErrorResult = 0;
    // A COM error that ends a read is reported as anything else is.
    bool comErrorReadIsUnexpected = false;
};

// The ids of a server's reader texts in its string table.
struct ReaderStringIds {
    UINT fileOpenFailure;
    UINT comErrorSetFile;
    UINT unexpectedSetFile;
    UINT fileName;
    UINT line;
    UINT numeric;
    UINT endOfFile;
    UINT comErrorReading;
    UINT unexpectedRead;
};

// A server's reader texts, with the literals that stand in for its strings
// when they cannot be loaded, the same for every server. They differ from
// the tables' texts in places ("Open File Error", "Reading Part"): both are
// the system's own.
constexpr ReaderTexts readerTexts(CString (*load)(UINT, const char*), const ReaderStringIds& ids)
{
    return {load,
            {ids.fileOpenFailure, "Open File Error"},
            {ids.comErrorSetFile, "Com Error in Set File"},
            {ids.unexpectedSetFile, "Unexpected Error Setting File"},
            {ids.fileName, "File Name:"},
            {ids.line, "Line:"},
            {ids.numeric, "Numeric Conversion Error while Reading Part"},
            {ids.endOfFile, "Unexpected EOF while reading part"},
            {ids.comErrorReading, "Com Error while reading part"},
            {ids.unexpectedRead, "Unexpected Error while reading part"}};
}

class ReaderFile : public CTextFile {
public:
    explicit ReaderFile(const ReaderTexts& texts) : m_texts(texts) {}
    ReaderFile(const ReaderFile&) = delete;
    ReaderFile& operator=(const ReaderFile&) = delete;
    ~ReaderFile() override { CloseReaderFile(); }

    // 0 opened, 1 not; an open file is closed first. A name with a NUL
    // inside is refused: it would open the file its front part names.
    int OpenReaderFile(BSTR bstrFilename)
    {
        CloseReaderFile();
        if (holdsNul(bstrFilename))
            return 1;
        if (!Open(CString(static_cast<const OLECHAR*>(bstrFilename)), 0))
            return 1;
        m_bFileOpen = 1; // the text file skips a byte-order mark itself
        return 0;
    }
    // Bytes in memory read as the content of a file of that name
    // (CTextFile::OpenBytes), open as a file is.
    void OpenReaderBytes(const char* fileName, const char* bytes, std::size_t length)
    {
        CloseReaderFile();
        m_bFileOpen = OpenBytes(fileName, bytes, length) ? 1 : 0;
    }
    // 0; closes the file when it is open. Its name and line stay for the
    // reports.
    int CloseReaderFile()
    {
        if (m_bFileOpen) {
            Close();
            m_bFileOpen = 0;
        }
        return 0;
    }
    bool IsReaderFileOpen() const { return m_bFileOpen != 0; }

    // Closes an open file and opens the named one: S_OK; else a failing
    // HRESULT and its text in *errorText, which names the file.
    HRESULT SetFile(BSTR bstrFilename, CString* errorText)
    {
        errorText->Empty();
        try {
            if (OpenReaderFile(bstrFilename) == 0)
                return S_OK;
            *errorText = LoadedText(m_texts.fileOpenFailure) + " " + nameOf(bstrFilename);
            return E_CONVERT_FILE_OPEN;
        } catch (const _com_error& error) {
            *errorText = comErrorText(error, LoadedText(m_texts.comErrorSetFile)) + "\r\n" +
                         LoadedText(m_texts.fileName) + nameOf(bstrFilename);
            return m_texts.setFileComErrorResult ? m_texts.setFileComErrorResult : error.Error();
        } catch (...) {
            *errorText = LoadedText(m_texts.unexpectedSetFile) + "\r\n" +
                         LoadedText(m_texts.fileName) + nameOf(bstrFilename);
            return E_UNEXPECTED;
        }
    }

    // The next white-space delimited token into *token: non-zero; at the
    // end of the file 0, with *token empty.
    BOOL ReadToken(CString* token)
    {
        token->Empty();
        CString read;
        if (!ReadToDelimit(&read))
            return FALSE;
        *token = std::move(read);
        return TRUE;
    }
    // The next token, or number; CUnexpectedEOF at the end of the file.
    CString RequireToken()
    {
        CString token;
        if (!ReadToDelimit(&token))
            throw CUnexpectedEOF();
        return token;
    }
    int RequireInteger()
    {
        int value = 0;
        if (!ReadInteger(&value))
            throw CUnexpectedEOF();
        return value;
    }
    double RequireDouble()
    {
        double value = 0;
        if (!ReadDouble(&value))
            throw CUnexpectedEOF();
        return value;
    }

    // "File Name:<name>\r\nLine:<number>" of the line (0: the line being
    // read).
    CString FileAndLineText(int line = 0) const
    {
        return ::FileAndLineText(GetFileName(), line > 0 ? line : GetLineNumber(),
                                 LoadedText(m_texts.fileName), LoadedText(m_texts.line));
    }
    // text, then "\r\n" and FileAndLineText(line); a text that ends with
    // them already (an end-of-file report names them itself) as it is, and
    // text alone before any file was named.
    CString WithFileAndLine(const CString& text, int line = 0) const
    {
        if (GetFileName().IsEmpty())
            return text;
        if (line > 0)
            return text + "\r\n" + FileAndLineText(line);
        return AppendFileAndLine(text, *this, LoadedText(m_texts.fileName),
                                 LoadedText(m_texts.line));
    }

    // Called inside a catch block: the report of the exception in flight
    // that ends a read, WithFileAndLine(line), and its HRESULT in *hr:
    //   CNumericConversionException  its message, then numeric    E_CONVERT_NUMERIC
    //   CUnexpectedEOF               its message, then endOfFile  E_CONVERT_UNEXPECTED_EOF
    //   _com_error                   comErrorText(comErrorReading) the COM error's own
    //   anything else                unexpectedRead               E_UNEXPECTED
    CString ReadFailureText(HRESULT* hr, int line = 0) const
    {
        try {
            throw;
        } catch (const CNumericConversionException& error) {
            *hr = E_CONVERT_NUMERIC;
            return WithFileAndLine(error.GetMessage() + LoadedText(m_texts.numeric), line);
        } catch (const CUnexpectedEOF& error) {
            *hr = E_CONVERT_UNEXPECTED_EOF;
            return WithFileAndLine(error.GetMessage() + LoadedText(m_texts.endOfFile), line);
        } catch (const _com_error& error) {
            if (!m_texts.comErrorReadIsUnexpected) {
                *hr = error.Error();
                return WithFileAndLine(comErrorText(error, LoadedText(m_texts.comErrorReading)),
                                       line);
            }
        } catch (...) {
        }
        *hr = E_UNEXPECTED;
        return WithFileAndLine(LoadedText(m_texts.unexpectedRead), line);
    }

    // A text of the server's table.
    CString LoadedText(const ServerString& string) const
    {
        return string.id ? m_texts.load(string.id, string.fallback) : CString(string.fallback);
    }

private:
    static CString nameOf(BSTR bstrFilename)
    {
        return CString(static_cast<const OLECHAR*>(bstrFilename));
    }

    const ReaderTexts m_texts;
    int m_bFileOpen = 0;
};
