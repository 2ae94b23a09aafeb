// CBreakString: the front-consuming word, number and path operations.
#include "vlmrlib/CBreakString.h"

#include "TextRules.h"

#include "vlmrexcept/CvmException.h"

#include <string_view>

namespace {

// Shared by BreakInteger and BreakDouble: skips leading white space, lets scan measure the number
// at the front, and erases that white space and the number together only after parse accepts it.
// Any failure throws before the erase, so the text stays as it was. For "  -3.25e2,x", start is 2,
// scanDouble gives 7, and the text becomes ",x".
template <class T, class Scan, class Parse>
void breakNumber(std::string& text, T* value, Scan scan, Parse parse, const char* kind)
{
    std::size_t start = 0;
    while (start < text.size() && vlmr_detail::isWhiteSpace(text[start]))
        ++start;
    std::string_view rest = std::string_view(text).substr(start);
    std::size_t length = scan(rest);
    T parsed{};
    if (length == 0 || !parse(rest.substr(0, length), &parsed)) {
        // A number the type cannot hold says so, as no number does.
        CNumericConversionException error;
        // No number at all gets the caller's kind. A number that scan accepted but parse refused
        // lies outside the type's range. quotedWord quotes the whole first word, not just the
        // scanned part, so "-2147483649 x" reports "-2147483649".
        error.SetMessage((std::string(length == 0 ? kind : "Number out of range: ") +
                          vlmr_detail::quotedWord(rest) + ". ")
                             .c_str());
        throw error;
    }
    // A null value still consumes the number.
    if (value)
        *value = parsed;
    text.erase(0, start + length);
}

} // namespace

CBreakString& CBreakString::operator=(const CString& text)
{
    CString::operator=(text);
    return *this;
}

CBreakString& CBreakString::operator=(const char* text)
{
    CString::operator=(text);
    return *this;
}

CBreakString& CBreakString::TrimWhiteSpace()
{
    TrimRight();
    TrimLeft();
    return *this;
}

// One erase takes the word and the white space on either side of it.
BOOL CBreakString::BreakText(CString* word)
{
    std::size_t start = 0;
    while (start < m_text.size() && vlmr_detail::isWhiteSpace(m_text[start]))
        ++start;
    std::size_t end = start;
    while (end < m_text.size() && !vlmr_detail::isWhiteSpace(m_text[end]))
        ++end;
    // When the word is this string itself, the text simply becomes the word, and there is no rest
    // to keep.
    if (word == this) {
        m_text = m_text.substr(start, end - start);
        return end > start ? TRUE : FALSE;
    }
    // The word is set before the erase because its bytes lie in m_text. An empty or all-white text
    // gives an empty word and FALSE.
    if (word)
        word->SetString(m_text.data() + start, static_cast<int>(end - start));
    std::size_t next = end;
    while (next < m_text.size() && vlmr_detail::isWhiteSpace(m_text[next]))
        ++next;
    m_text.erase(0, next);
    return end > start ? TRUE : FALSE;
}

void CBreakString::BreakInteger(int* value)
{
    breakNumber(m_text, value, vlmr_detail::scanInteger, vlmr_detail::parseInteger,
                "Not an integer: ");
}

void CBreakString::BreakDouble(double* value)
{
    breakNumber(m_text, value, vlmr_detail::scanDouble, vlmr_detail::parseDouble, "Not a number: ");
}

CString CBreakString::Break(int count)
{
    CString front = Left(count);
    // The erase takes exactly what Left returned, so a negative count or one past the end cannot
    // cut outside the text.
    m_text.erase(0, static_cast<std::size_t>(front.GetLength()));
    return front;
}

int CBreakString::FindDelimit(const char* delimit) const
{
    // A null or empty delimiter is a miss (-1) without a search.
    return delimit && *delimit ? Find(delimit) : -1;
}

CString CBreakString::ConvertPath(CString* text)
{
    if (!text)
        return CString();
    std::string_view path(*text, static_cast<std::size_t>(text->GetLength()));
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    // Trailing separators go first, so "parts/B12/" yields "B12" rather than an empty name, and a
    // text of only separators ends empty. The result is written back into *text and also returned.
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    std::size_t cut = path.find_last_of("/\\");
    if (cut != std::string_view::npos)
        path.remove_prefix(cut + 1);
    *text = CString(path.data(), static_cast<int>(path.size()));
    return *text;
}
