// The real-world input files of the build's samples folder (the CMake
// setting CADCONV_SAMPLES_DIR), for the tests and benchmarks that read
// them; link testsupport_samples. A test skips when the folder is absent,
// saying which folder it looked for and the setting that names it:
//
//   const std::filesystem::path samples = testsupport::samplesFolder("dstv");
//   if (!std::filesystem::is_directory(samples))
//       GTEST_SKIP() << testsupport::noSamples(samples);
#pragma once

#ifndef CADCONV_SAMPLES_DIR
#error "testing/Samples.h needs the samples folder: link testsupport_samples"
#endif

#include <filesystem>
#include <string>

namespace testsupport {

// The samples folder, or its subfolder of that name.
inline std::filesystem::path samplesFolder(const std::filesystem::path& subfolder = {})
{
    const std::filesystem::path folder = CADCONV_SAMPLES_DIR;
    return subfolder.empty() ? folder : folder / subfolder;
}

// Why there is nothing to read when folder is not there.
inline std::string noSamples(const std::filesystem::path& folder)
{
    return "no samples folder " + folder.string() +
           ": the real-world files are read from the folder that the CMake setting "
           "CADCONV_SAMPLES_DIR names (now " CADCONV_SAMPLES_DIR ")";
}

} // namespace testsupport
