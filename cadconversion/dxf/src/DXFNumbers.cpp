// The numbers of a drawing's texts.
#include "DXFNumbers.h"

#include "vlmrexcept/CvmException.h"

double LeadingNumber(const CString& text)
{
    CBreakString word;
    CBreakString(text).BreakText(&word);
    double value = 0;
    try {
        word.BreakDouble(&value);
    } catch (const CNumericConversionException&) {
        return 0;
    }
    return value;
}
