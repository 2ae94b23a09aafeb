// Opening a compiled help file in the help window.
#pragma once

#include "ui/WinUser.h"

#include <string>

// Shows the help file's default topic; false when it cannot be opened.
bool openHelpFile(HWND owner, const std::string& path);
// Whether the file that openHelpFile would open for path exists.
bool helpFileExists(const std::string& path);
// The program's own help file, "Quillfen.chm" beside the program; empty
// when its name cannot be loaded.
std::string programHelpFile();
