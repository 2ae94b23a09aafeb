// The numbers of a drawing's texts.
#include "DXFNumbers.h"

#include "vlmrexcept/CvmException.h"

#include <algorithm>
#include <string>
#include <string_view>

double LeadingNumber(const CString& text)
{
    CBreakString word;
    // The first word is broken off a temporary built from text, so the caller's text is left as it
    // was.
    CBreakString(text).BreakText(&word);
    double value = 0;
    try {
        word.BreakDouble(&value);
    } catch (const CNumericConversionException&) {
        return 0;
    }
    return value;
}

int BreakInteger(CBreakString* text)
{
    int value = 0;
    try {
        text->BreakInteger(&value);
    } catch (const CNumericConversionException&) {
        // The break says "Not an integer" of digits too many for 32 bits
        // as well: name what they are.
        std::string_view rest(*text, static_cast<std::size_t>(text->GetLength()));
        // The leading blanks are skipped. For an all-blank rest, find_first_not_of gives npos and
        // min clamps it to the size, leaving an empty view.
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n\f")));
        const std::size_t sign = !rest.empty() && (rest[0] == '+' || rest[0] == '-') ? 1 : 0;
        const std::size_t end = std::min(rest.size(), rest.find_first_not_of("0123456789", sign));
        // No digit after the optional sign means the text really is no integer, so the original
        // exception is rethrown. For "-99999999999,x": sign is 1 and end is 12, so the digits are
        // quoted.
        if (end == sign)
            throw;
        // The quote is capped at 40 characters. A 50-digit number shows its first 40 followed by
        // "...".
        constexpr std::size_t kQuoted = 40;
        CNumericConversionException error;
        error.SetMessage(("Number out of range: \"" +
                          std::string(rest.substr(0, std::min(end, kQuoted))) +
                          (end > kQuoted ? "...\". " : "\". "))
                             .c_str());
        throw error;
    }
    return value;
}
