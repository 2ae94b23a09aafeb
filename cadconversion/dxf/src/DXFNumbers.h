// The numbers of a drawing's texts: the group values and the length of the
// PART_INFO text.
#pragma once

#include "vlmrlib/CBreakString.h"

// The leading decimal number of text's first word (digits with an optional
// sign, point and exponent; no "inf", "nan" or hex), 0 when there is none
// or it is out of range.
double LeadingNumber(const CString& text);
