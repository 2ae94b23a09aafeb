// The grammar of tool block names and their size numbers.
#include "ToolName.h"

#include "DXFNumbers.h"
#include "DXFReadError.h"

#include <cmath>

namespace {

// Shared by a zero divisor and by a separator other than "-" or "_".
constexpr const char* kSizeError = "Could not extract Double from tool name";

[[noreturn]] void fail(const char* text)
{
    // At::Text makes the report name the line of the block name.
    throw DXFReadError{E_CONVERT_READ, text, DXFReadError::At::Text};
}

int breakDivisor(CBreakString* text)
{
    const int divisor = BreakInteger(text);
    // A zero divisor is refused instead of giving an infinite size.
    if (divisor == 0)
        fail(kSizeError);
    return divisor;
}

} // namespace

int FoldOrientation(int degrees)
{
    // % keeps the dividend's sign, leaving -359..359; 270 then becomes -90 and -270 becomes 90.
    degrees %= 360;
    if (degrees > 179)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return degrees;
}

int RotationDegrees(double rotation)
{
    if (!std::isfinite(rotation))
        return 0;
    // A rotation of 270.7 truncates to 270 and folds to -90.
    return FoldOrientation(static_cast<int>(std::trunc(std::fmod(rotation, 360.0))));
}

double ToolSizeNumber(CBreakString text)
{
    const int whole = BreakInteger(&text);
    const CString separator = text.Break(1);
    // Example "1-3/4": whole 1, numerator 3, "/" dropped, divisor 4, giving 1.75.
    if (separator == "-") {
        // Fewer than three characters cannot hold N/D, so "1-" alone gives 1.
        if (text.GetLength() < 3)
            return whole;
        const int numerator = BreakInteger(&text);
        text.Break(1);
        return whole + static_cast<double>(numerator) / breakDivisor(&text);
    }
    if (separator == "_")
        return static_cast<double>(whole) / breakDivisor(&text);
    fail(kSizeError);
}

DXFTool ParseToolName(const CString& blockName, double insertRotation)
{
    DXFTool tool;
    // R is tested before S, so a name holding both is round.
    if (blockName.Find('R') >= 0) {
        tool.shape = "RD";
        tool.size1 = ToolSizeNumber(blockName);
        return tool;
    }
    if (blockName.Find('S') < 0)
        fail("Unknown Tool Name");

    tool.shape = "SL";
    int cross = blockName.Find('X');
    if (cross < 0)
        cross = blockName.Find('x');
    if (cross < 0)
        fail("Unknown Slot Tool Name");
    const CString firstSize = blockName.Left(cross);
    CBreakString rest = blockName.Mid(cross + 1);
    int slot = rest.Find('S');
    if (slot < 0)
        slot = rest.Find('s');
    if (slot < 0)
        fail("Unknown Slot Tool Name");
    const CString secondSize = rest.Left(slot);
    // Drops the S and the one character after it, so "13_16X1-1/2S 45" leaves "45".
    rest = rest.Mid(slot + 2);
    if (!rest.IsEmpty()) {
        tool.orientation = FoldOrientation(BreakInteger(&rest));
    }
    try {
        tool.size1 = ToolSizeNumber(firstSize);
    } catch (const DXFReadError&) {
        fail("Unknown Slot Tool Name in get Diameter");
    }
    tool.size2 = ToolSizeNumber(secondSize);
    // An orientation written as 0 also takes the insert's rotation.
    if (tool.orientation == 0)
        tool.orientation = RotationDegrees(insertRotation);
    return tool;
}
