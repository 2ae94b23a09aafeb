// The fixture of the reader's tests (the converters' reader fixture): a
// reader whose parts are RecordingParts, and a builder for the ST header.
#pragma once

#include "DSTVPartReader.h"

#include "convertertest/ReaderFixture.h"
#include "convertertest/RecordingPart.h"

#include "com/Bstr.h"

#include <optional>
#include <string>

// The 24 ST fields, in millimetres where they are lengths.
struct StHeader {
    // The defaults form one complete W12X26 header. A test overwrites only the fields it examines,
    // as ProfileNames does with profile, height, flange width and web thickness.
    std::string order = "J100";
    std::string drawing = "D7";
    std::string phase = "G2";
    std::string piece = "B12";
    std::string grade = "A992";
    std::string quantity = "3";
    std::string profile = "W12X26";
    std::string code = "I";
    std::string length = "6000";
    std::string height = "310";
    std::string flangeWidth = "165";
    std::string flangeThickness = "9.7";
    std::string webThickness = "5.8";
    std::string radius = "8.9";

    // Writes "ST", then each of the 14 fields on its own line indented by two spaces, in the order
    // of the list. Ten fixed lines follow, giving the 24 fields.
    std::string text() const
    {
        std::string st = "ST\n";
        for (const std::string* field :
             {&order, &drawing, &phase, &piece, &grade, &quantity, &profile, &code, &length,
              &height, &flangeWidth, &flangeThickness, &webThickness, &radius})
            st += "  " + *field + "\n";
        // The remaining ten fields are the same for every header this builder makes.
        st += "  38.7\n  1.2\n  0\n  0\n  0\n  0\n  -\n  -\n  -\n  -\n";
        return st;
    }
};

// Chooses which DSTVPartReader entry read() calls.
enum class ReadVariant { Standard, SDS6_336, SDSEarlyVersions };

using RecordingPart = convertertest::RecordingPart2;
using RecordedOperation = convertertest::RecordedPatternOperation;
using ReadResult = convertertest::ReadResult<RecordingPart>;

class ReaderTest : public convertertest::ReaderFixture<RecordingPart> {
protected:
    ReaderTest() : ReaderFixture("lunkett-reader") {}

    void SetUp() override
    {
        ReaderFixture::SetUp();
        // The reader is built after the base SetUp so that it can take the base's partCreator(),
        // which makes every part it reads a RecordingPart.
        m_reader.emplace(partCreator());
    }
    // Destroys the reader by emptying m_reader.
    void dropReader() override { m_reader.reset(); }

    // Every test file is named "part.nc1" unless a name is given; answers the path that the base
    // fixture wrote.
    std::string writeFile(const std::string& content, const std::string& name = "part.nc1")
    {
        return ReaderFixture::writeFile(content, name);
    }

    HRESULT setFile(const std::string& path, std::string* text = nullptr)
    {
        return setFileOf(*m_reader, path, text);
    }

    ReadResult read(ReadVariant variant = ReadVariant::Standard, LONG bIsMetric = 0,
                    LONG bIsToolMetric = 0)
    {
        switch (variant) {
        case ReadVariant::SDS6_336:
            return readWith(*m_reader, &DSTVPartReader::ReadPartSDS6_336, bIsMetric, bIsToolMetric);
        case ReadVariant::SDSEarlyVersions:
            return readWith(*m_reader, &DSTVPartReader::ReadPartSDSEarlyVersions, bIsMetric,
                            bIsToolMetric);
        // Standard breaks out of the switch to the ReadPart call below, so every path of the
        // function returns.
        case ReadVariant::Standard:
            break;
        }
        return readWith(*m_reader, &DSTVPartReader::ReadPart, bIsMetric, bIsToolMetric);
    }

    // Writes the file, sets it and reads one part.
    ReadResult convert(const std::string& content, ReadVariant variant = ReadVariant::Standard,
                       LONG bIsMetric = 0, LONG bIsToolMetric = 0)
    {
        // EXPECT rather than ASSERT: a failed setFile is recorded, but the read still runs and its
        // result is returned.
        EXPECT_EQ(setFile(writeFile(content)), S_OK);
        return read(variant, bIsMetric, bIsToolMetric);
    }

    // Held in an optional so it is constructed only in SetUp, once partCreator() is available, and
    // can be destroyed early through dropReader.
    std::optional<DSTVPartReader> m_reader;
};

// Converts millimetres to inches, since one inch is 25.4 mm: 254 * kMm is 10.
inline constexpr double kMm = 1 / 25.4;
