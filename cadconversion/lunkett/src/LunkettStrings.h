// The string table of the DSTV converter server and the load with a
// stand-in literal.
#pragma once

#include "halcyra/ReaderFile.h"

#include "vlmrlib/CString.h"

enum LunkettStringId : UINT {
    IDS_FILE_OPEN_FAILURE = 101,
    IDS_UNEXPECTED_EOF = 102,
    IDS_NUMERIC_CONVERSION = 103,
    IDS_FILE_NAME = 104,
    IDS_LINE = 105,
    IDS_UNEXPECTED_READ_ERROR = 106,
    IDS_UNEXPECTED_SET_FILE_ERROR = 114,
    IDS_COM_ERROR_READING = 115,
    IDS_COM_ERROR_SET_FILE = 117,
};

// String id of the server's table, or fallback when it cannot be loaded
// (loadServerString). Defined beside the table, so that whatever loads a
// string also carries the table.
CString loadLunkettString(UINT id, const char* fallback);

// The texts of the part reader's failures, and of the bar reader's, which
// loads the same strings with literals of its own. The system's own
// fallbacks ("Reading Part", "Reading Mult", "Open File Error"): keep them
// so.
inline constexpr ReaderTexts kDSTVPartReaderTexts{
    loadLunkettString,
    {IDS_FILE_OPEN_FAILURE, "Open File Error"},
    {IDS_COM_ERROR_SET_FILE, "Com Error in Set File"},
    {IDS_UNEXPECTED_SET_FILE_ERROR, "Unexpected Error Setting File"},
    {IDS_FILE_NAME, "File Name:"},
    {IDS_LINE, "Line:"},
    {IDS_NUMERIC_CONVERSION, "Numeric Conversion Error while Reading Part"},
    {IDS_UNEXPECTED_EOF, "Unexpected EOF while reading part"},
    {IDS_COM_ERROR_READING, "Com Error while reading part"},
    {IDS_UNEXPECTED_READ_ERROR, "Unexpected Error while reading part"}};
inline constexpr ReaderTexts kDSTVMultReaderTexts{
    loadLunkettString,
    {IDS_FILE_OPEN_FAILURE, "Open File Error"},
    {IDS_COM_ERROR_SET_FILE, "Com Error in Set File"},
    {IDS_UNEXPECTED_SET_FILE_ERROR, "Unexpected Error Setting File"},
    {IDS_FILE_NAME, "File Name:"},
    {IDS_LINE, "Line:"},
    {IDS_NUMERIC_CONVERSION, "Numeric Conversion Error while Reading Mult"},
    {IDS_UNEXPECTED_EOF, "Unexpected EOF while reading mult"},
    {IDS_COM_ERROR_READING, "Com Error while reading mult"},
    {IDS_UNEXPECTED_READ_ERROR, "Unexpected Error while reading mult"}};
