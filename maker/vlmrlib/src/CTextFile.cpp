// CTextFile: the read buffer, line counting across seeks, and the line,
// token and number reads.
//
// Invariant while open: the descriptor stands at m_bufferStart +
// m_bufferLength, and the position is m_bufferStart + m_bufferPos.
#include "vlmrlib/CTextFile.h"

#include "TextRules.h"

#include "vlmrexcept/CvmException.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Bytes as 0..255, so they never collide with -1, which is the end mark of peek and the no-byte
// mark of m_previous and m_beforeBuffer.
int byteOf(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace

// At least one byte, so fill can always make progress.
CTextFile::CTextFile(std::size_t bufferSize)
    : m_buffer(std::max<std::size_t>(bufferSize, 1)), m_data(m_buffer.data())
{
}

CTextFile::~CTextFile() = default;

BOOL CTextFile::Open(const char* fileName, UINT openFlags)
{
    // The memory fields are cleared first so that resetState, which runs even when the open fails,
    // points m_data at the buffer.
    m_memory = nullptr;
    m_memoryLength = 0;
    BOOL opened = CFile::Open(fileName, openFlags);
    resetState();
    if (opened)
        skipByteOrderMark();
    return opened;
}

BOOL CTextFile::OpenBytes(const char* fileName, const char* bytes, std::size_t length)
{
    CFile::Close();
    setFileName(fileName);
    m_memory = nullptr;
    m_memoryLength = 0;
    // Null bytes with a length are refused, leaving neither a file nor memory, so every read acts
    // as the end.
    if (!bytes && length > 0) {
        resetState();
        return FALSE;
    }
    static const char kNoBytes = 0;
    // Null with zero length still needs a non-null m_memory, since that is what marks memory mode
    // here; it opens as an empty text.
    m_memory = bytes ? bytes : &kNoBytes;
    m_memoryLength = length;
    resetState();
    skipByteOrderMark();
    return TRUE;
}

void CTextFile::Close()
{
    // m_lineAtPos and m_previous are left alone, so GetLineNumber still names where reading
    // stopped when a failure text is built after Close.
    CFile::Close();
    m_memory = nullptr;
    m_memoryLength = 0;
    m_data = m_buffer.data();
    m_textStart = 0;
    m_bufferStart = 0;
    m_bufferLength = 0;
    m_bufferPos = 0;
}

ULONGLONG CTextFile::GetLength() const
{
    return m_memory ? m_memoryLength : CFile::GetLength();
}

// In memory the whole content is the buffer.
void CTextFile::resetState()
{
    m_data = m_memory ? m_memory : m_buffer.data();
    m_textStart = 0;
    m_bufferStart = 0;
    m_bufferLength = m_memory ? m_memoryLength : 0;
    m_bufferPos = 0;
    m_beforeBuffer = -1;
    m_lineAtPos = 1;
    m_previous = -1;
}

void CTextFile::restart()
{
    // The mark is looked for again, since resetState clears m_textStart.
    if (!m_memory)
        CFile::Seek(0, begin);
    resetState();
    skipByteOrderMark();
}

// Right after resetState: moves past a byte-order mark without counting it.
void CTextFile::skipByteOrderMark()
{
    static constexpr char kByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};
    constexpr std::size_t kLength = sizeof kByteOrderMark;
    char head[kLength];
    std::size_t n = 0;
    // Buffers of one or two bytes cannot hold the mark, so they read it straight from the
    // descriptor and seek back to 0. The invariant holds because m_bufferLength is still 0.
    const bool buffered = m_memory || m_buffer.size() >= kLength;
    if (buffered) {
        fill();
        n = std::min(kLength, m_bufferLength);
        std::memcpy(head, m_data, n);
    } else {
        n = CFile::Read(head, static_cast<UINT>(kLength));
        CFile::Seek(0, begin);
    }
    // Fewer than three bytes, as in "\xEF\xBB", is text rather than a mark.
    if (n != kLength || std::memcmp(head, kByteOrderMark, kLength) != 0)
        return;
    // moveTo never goes below m_textStart. The mark's bytes pass without counting, which changes
    // nothing since none of them is a line end, and m_previous stays -1.
    m_textStart = kLength;
    if (buffered) {
        m_bufferPos = kLength;
    } else {
        CFile::Seek(static_cast<LONGLONG>(kLength), begin);
        // m_bufferStart moves with the descriptor, so the position is 3 while the buffer is empty.
        m_bufferStart = kLength;
    }
}

bool CTextFile::fill()
{
    if (m_bufferPos < m_bufferLength)
        return true;
    if (m_memory || !isOpen())
        return false;
    // The dropped block's last byte is kept so that a backward seek to the new block's first byte
    // can still tell whether an LF there pairs with a CR before it.
    if (m_bufferLength > 0)
        m_beforeBuffer = byteOf(m_buffer[m_bufferLength - 1]);
    // Advancing by the old length keeps the descriptor at m_bufferStart + m_bufferLength.
    m_bufferStart += m_bufferLength;
    m_bufferPos = 0;
    m_bufferLength = CFile::Read(
        m_buffer.data(), static_cast<UINT>(std::min<std::size_t>(m_buffer.size(), UINT_MAX)));
    return m_bufferLength > 0;
}

int CTextFile::peek()
{
    return fill() ? byteOf(m_data[m_bufferPos]) : -1;
}

void CTextFile::take()
{
    // Call this only after fill or peek has found a byte.
    count(m_data[m_bufferPos++]);
}

void CTextFile::count(char c)
{
    // A CR always opens a line, and an LF opens one only when it does not follow a CR, so CR LF
    // counts once. m_lineAtPos is the line of the next byte: for "a\r\nb" it becomes 2 at the CR
    // and stays 2 at the LF.
    if (c == '\r' || (c == '\n' && m_previous != '\r'))
        ++m_lineAtPos;
    m_previous = byteOf(c);
}

void CTextFile::countSpan(const char* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        count(bytes[i]);
}

void CTextFile::advance(ULONGLONG n)
{
    while (n > 0 && fill()) {
        std::size_t step =
            static_cast<std::size_t>(std::min<ULONGLONG>(n, m_bufferLength - m_bufferPos));
        countSpan(m_data + m_bufferPos, step);
        m_bufferPos += step;
        n -= step;
    }
}

void CTextFile::moveTo(ULONGLONG target)
{
    // Targets below m_textStart land on it, so a byte-order mark is never read back as text.
    target = std::max(target, m_textStart);
    ULONGLONG position = GetPosition();
    if (target >= position) {
        advance(target - position);
        return;
    }
    // Line ends before the buffer cannot be uncounted from what is held, so reading restarts at
    // the text's start and counts forward to the target.
    if (target < m_bufferStart) {
        restart();
        advance(target - GetPosition());
        return;
    }
    // Back inside the buffer: uncount the line ends between target and here.
    std::size_t from = static_cast<std::size_t>(target - m_bufferStart);
    // The byte just before target decides whether an LF at target was counted; at the buffer's
    // first byte that byte is m_beforeBuffer. For "ab\r\ncd" held whole, going from 6 back to 2
    // uncounts the CR but not its LF, so m_lineAtPos goes from 2 to 1 and m_previous becomes 'b'.
    int before = from > 0 ? byteOf(m_data[from - 1]) : m_beforeBuffer;
    int previous = before;
    for (std::size_t i = from; i < m_bufferPos; ++i) {
        char c = m_data[i];
        if (c == '\r' || (c == '\n' && previous != '\r'))
            --m_lineAtPos;
        previous = byteOf(c);
    }
    m_previous = before;
    m_bufferPos = from;
}

ULONGLONG CTextFile::Seek(LONGLONG offset, UINT from)
{
    if (!textOpen())
        return 0;
    auto length = static_cast<LONGLONG>(GetLength());
    LONGLONG base = from == current ? static_cast<LONGLONG>(GetPosition())
                    : from == end   ? length
                                    : 0;
    LONGLONG target = 0;
    // An overflowing sum lands at the end for a forward offset and is refused for a backward one.
    if (__builtin_add_overflow(base, offset, &target))
        target = offset > 0 ? length : -1;
    // A negative target moves nothing, and one past the end stops at the end: Seek(100, begin) on
    // an 8-byte file gives 8.
    if (target >= 0)
        moveTo(static_cast<ULONGLONG>(std::min(target, length)));
    return GetPosition();
}

ULONGLONG CTextFile::GetPosition() const
{
    // Positions count from the file's first byte, mark included, so the first text byte after a
    // mark is at 3.
    return textOpen() ? m_bufferStart + m_bufferPos : 0;
}

UINT CTextFile::Read(void* buffer, UINT count)
{
    if (!buffer)
        return 0;
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    // Copies block by block, refilling and counting line ends as it goes. It returns fewer than
    // count at the end.
    while (done < count && fill()) {
        std::size_t step = std::min<std::size_t>(count - done, m_bufferLength - m_bufferPos);
        const char* from = m_data + m_bufferPos;
        std::memcpy(out + done, from, step);
        countSpan(from, step);
        m_bufferPos += step;
        done += static_cast<UINT>(step);
    }
    return done;
}

void CTextFile::Write(const void* buffer, UINT count)
{
    if (!isOpen() || !buffer)
        return;
    // The descriptor may run ahead of the read position by the unread buffer, so it is moved back
    // to the read position before writing.
    ULONGLONG at = GetPosition();
    CFile::Seek(static_cast<LONGLONG>(at), begin);
    CFile::Write(buffer, count);
    ULONGLONG now = CFile::GetPosition();
    // Only the bytes actually written are counted.
    countSpan(static_cast<const char*>(buffer),
              static_cast<std::size_t>(std::min<ULONGLONG>(now - at, count)));
    // The buffer is dropped so the next read starts after the written bytes. m_beforeBuffer takes
    // the last byte seen so that a later backward seek pairs an LF with a written CR.
    m_bufferStart = now;
    m_bufferLength = 0;
    m_bufferPos = 0;
    m_beforeBuffer = m_previous;
}

// The line goes straight into *line, whose storage is reused.
BOOL CTextFile::ReadLine(CBreakString* line)
{
    // Without this step that LF would come back as an empty line.
    if (peek() == '\n' && m_previous == '\r')
        take(); // the second half of a CR LF whose CR was read on its own
    // At the end, FALSE leaves *line as it was; the line is cleared only once one follows.
    if (peek() < 0)
        return FALSE;
    CBreakString unused;
    CBreakString& text = line ? *line : unused;
    text.Empty();
    while (fill()) {
        const char* first = m_data + m_bufferPos;
        const char* last = m_data + m_bufferLength;
        const char* stop = std::find_if(first, last, isLineEnd);
        // Each run free of line ends is appended whole. m_previous is set directly, because
        // counting those bytes would change nothing else.
        text.Append(first, static_cast<int>(std::min<std::ptrdiff_t>(stop - first, INT_MAX)));
        if (stop != first)
            m_previous = byteOf(stop[-1]);
        m_bufferPos += static_cast<std::size_t>(stop - first);
        if (stop != last) {
            char ending = *stop;
            take();
            // The LF of a CR LF may lie in the next block; peek refills the buffer to find it.
            if (ending == '\r' && peek() == '\n')
                take();
            break;
        }
    }
    // A last line without an end still counts as a line.
    return TRUE;
}

int CTextFile::PeekByte()
{
    return peek();
}

void CTextFile::SkipWhiteSpace()
{
    for (int c = peek(); c >= 0 && vlmr_detail::isWhiteSpace(static_cast<char>(c)); c = peek())
        take();
}

BOOL CTextFile::ReadToDelimit(CString* token)
{
    SkipWhiteSpace();
    if (peek() < 0)
        return FALSE;
    std::string text;
    while (fill()) {
        const char* first = m_data + m_bufferPos;
        const char* last = m_data + m_bufferLength;
        // Stops before the first white-space byte and leaves it unread, so a Read right after a
        // token starts at that byte.
        const char* stop = std::find_if(first, last, vlmr_detail::isWhiteSpace);
        text.append(first, stop);
        if (stop != first)
            m_previous = byteOf(stop[-1]);
        m_bufferPos += static_cast<std::size_t>(stop - first);
        if (stop != last)
            break;
    }
    // The token is written only once it is whole, even when it was split across refills. At the
    // end it is left untouched.
    if (token)
        *token =
            CString(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
    return TRUE;
}

template <class T, class Scan, class Parse>
BOOL CTextFile::readNumber(T* value, Scan scan, Parse parse, const char* kind)
{
    CString token;
    if (!ReadToDelimit(&token))
        return FALSE;
    std::string_view text(token, static_cast<std::size_t>(token.GetLength()));
    T parsed{};
    // The whole token must be a number: "12.5" scans as an integer of 2 bytes out of 4 and is
    // refused, where BreakInteger would take 12. The token is consumed even when this throws, so
    // GetLineNumber names its line.
    const bool number = scan(text) == text.size();
    if (!number || !parse(text, &parsed)) {
        CNumericConversionException error;
        // The token alone: the reader's report names the file and the line.
        // A number the type cannot hold says so.
        std::string message =
            (number ? "Number out of range: " : kind) + vlmr_detail::quotedWord(text) + ". ";
        error.SetMessage(message.c_str());
        throw error;
    }
    if (value)
        *value = parsed;
    return TRUE;
}

BOOL CTextFile::ReadInteger(int* value)
{
    return readNumber(value, vlmr_detail::scanInteger, vlmr_detail::parseInteger,
                      "Not an integer: ");
}

BOOL CTextFile::ReadDouble(double* value)
{
    return readNumber(value, vlmr_detail::scanDouble, vlmr_detail::parseDouble, "Not a number: ");
}

int CTextFile::GetLineNumber() const
{
    // Right after a line end, m_lineAtPos already names the next line. Subtracting one keeps a
    // line's own end on that line, so after ReadLine the number is that of the line just read.
    std::int64_t line = (m_previous == '\r' || m_previous == '\n') ? m_lineAtPos - 1 : m_lineAtPos;
    return static_cast<int>(std::min<std::int64_t>(line, INT_MAX));
}
