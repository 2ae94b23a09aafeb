// ShapeSizeRecordReader: the three dimension numbers and the shape size
// text of the Ambrel and Tolvin records.
#include "recordconverters/ShapeSizeRecordReader.h"

#include "recordconverters/InchText.h"

#include <utility>

ShapeSizeRecordReader::ShapeSizeRecordReader(const Format& format, PartCreator createPart)
    : RecordReader(format, std::move(createPart))
{
}

// Reads three numbers in file order as d1, d2 and d3, then hands them with the section to
// BuildShapeSize; the returned description is the only result of the read.
CString ShapeSizeRecordReader::ReadSectionDescription(const CString& section)
{
    const double d1 = m_File.RequireDouble();
    const double d2 = m_File.RequireDouble();
    const double d3 = m_File.RequireDouble();
    CString description;
    BuildShapeSize(section, d1, d2, d3, &description);
    return description;
}

int ShapeSizeRecordReader::BuildShapeSize(const CString& section, double d1, double d2, double d3,
                                          CString* description)
{
    using namespace inchtext;
    // The match is exact, so a section with trailing blanks falls to the last case. "FB" puts d3
    // before d1. "PL" joins d3 and d1 with "X" using delimited fractions. "C" and "MC" write d2 as
    // a delimited decimal.
    if (section == "L")
        *description = fractionNoDelimits(d1) + fractionNoDelimits(d2) + fractionNoDelimits(d3);
    else if (section == "FB")
        *description = fractionNoDelimits(d3) + fractionNoDelimits(d1);
    else if (section == "PL")
        *description = fraction(d3) + "X" + fraction(d1);
    else if (section == "C" || section == "MC")
        *description = fractionNoDelimits(d1) + decimal(d2);
    else
        *description = fractionNoDelimits(d1) + decimalNoDelimits(d2);
    // The answer is 0 for every section, so callers cannot tell the cases apart from it.
    return 0;
}
