// The application object: start-up, the help path and the sheet's run.
#include "wizard/QuillfenApp.h"

#include "wizard/CadConversionPropSheet.h"
#include "wizard/HelpViewer.h"
#include "wizard/Resource.h"

#include "com/server/Resources.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

BOOL CQuillfenApp::InitInstance()
{
    if (!AfxOleInit()) {
        char text[256];
        LoadString(nullptr, IDS_OLE_INIT_FAILED, text, sizeof text);
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    AfxEnableControlContainer();

    // The framework's help path with the compiled help extension.
    std::string help = m_pszHelpFilePath ? m_pszHelpFilePath : "";
    // Everything from the last dot on is replaced. For example, "QUILLFEN.HLP" becomes
    // "QUILLFEN.CHM". A path with no dot is kept as it is.
    if (const std::size_t dot = help.rfind('.'); dot != std::string::npos)
        help.replace(dot, std::string::npos, ".CHM");
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = strdup(help.c_str());

    SetRegistryKey("Velmora");

    auto sheet = std::make_unique<CCadConversionPropSheet>("Cad Conversion");
    m_pMainWnd = sheet.get();
    // The sheet opens again each time it returns IDOK. Returning FALSE then ends the program
    // without entering a message loop.
    while (sheet->DoModal() == IDOK) {
    }
    m_pMainWnd = nullptr;
    return FALSE;
}

void CQuillfenApp::WinHelp(DWORD_PTR, UINT)
{
    ShowHelp();
}

void CQuillfenApp::ShowHelp()
{
    // The application's help always opens the program's own file, not the stored path that the
    // sheet uses.
    if (const std::string help = programHelpFile(); !help.empty())
        openHelpFile(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, help);
}
