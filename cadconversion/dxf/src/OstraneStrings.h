// The string table of the DXF converter server and the load with a
// stand-in literal.
#pragma once

#include "halcyra/ReaderFile.h"

#include "vlmrlib/CString.h"

enum OstraneStringId : UINT {
    IDS_FILE_OPEN_FAILURE = 101,
    IDS_UNEXPECTED_EOF = 102,
    IDS_NUMERIC_CONVERSION = 103,
    IDS_FILE_NAME = 104,
    IDS_LINE = 105,
    IDS_UNEXPECTED_SET_FILE_ERROR = 114,
    IDS_COM_ERROR_SET_FILE = 117,
};

// String id of the server's table, or fallback when it cannot be loaded
// (loadServerString). Defined beside the table, so that whatever loads a
// string also carries the table.
CString loadOstraneString(UINT id, const char* fallback);

// The texts of the reader's failures. A COM error that ends a read (a part
// call that failed) is reported as anything else is, "Unexpected Error",
// and one in SetFile with E_FAIL: the system's own rules, keep them so.
inline constexpr ReaderTexts kOstraneReaderTexts = [] {
    ReaderTexts texts =
        readerTexts(loadOstraneString,
                    {IDS_FILE_OPEN_FAILURE, IDS_COM_ERROR_SET_FILE, IDS_UNEXPECTED_SET_FILE_ERROR,
                     IDS_FILE_NAME, IDS_LINE, IDS_NUMERIC_CONVERSION, IDS_UNEXPECTED_EOF, 0, 0});
    texts.unexpectedRead.fallback = "Unexpected Error";
    texts.setFileComErrorResult = E_FAIL;
    texts.comErrorReadIsUnexpected = true;
    return texts;
}();
