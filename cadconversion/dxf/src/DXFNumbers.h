// The numbers of a drawing's texts: the group values and the numbers inside
// the PART_INFO text and the tool block names.
#pragma once

#include "vlmrlib/CBreakString.h"

// The leading decimal number of text's first word (digits with an optional
// sign, point and exponent; no "inf", "nan" or hex), 0 when there is none
// or it is out of range.
double LeadingNumber(const CString& text);

// The leading integer of text, taken off its front as
// CBreakString::BreakInteger does, which throws CNumericConversionException
// when there is none; digits that do not fit 32 bits throw it with
// "Number out of range" and the number.
int BreakInteger(CBreakString* text);
