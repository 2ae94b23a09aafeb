// The wizard sheet: pages in order, settings loaded when the sheet opens
// and saved when it is cancelled, and the sheet's help.
#include "wizard/CadConversionPropSheet.h"

#include "wizard/HelpViewer.h"
#include "wizard/Resource.h"
#include "wizard/WizardSettings.h"

#include "com/server/Resources.h"

#include <cstdlib>
#include <cstring>

// The pages are added in wizard order. The format page gets the job and group page so that it can
// set that page's sources on Next. The convert page gets the sheet so that its activation can pull
// every setting through CopySettingsToConvertPage.
CCadConversionPropSheet::CCadConversionPropSheet(LPCSTR pszCaption, CWnd* pParentWnd,
                                                 UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    AddPage(&m_formatPage);
    AddPage(&m_jobGroupPage);
    AddPage(&m_logFilePage);
    AddPage(&m_filesPage);
    AddPage(&m_convertPage);
    m_formatPage.pJobGroupPage = &m_jobGroupPage;
    m_convertPage.pSheet = this;
    m_psh.dwFlags |= PSH_WIZARD;
    // Cancel goes through OnCancel, so a running conversion is asked about and the settings are
    // saved before the sheet ends.
    ON_COMMAND(IDCANCEL, &CCadConversionPropSheet::OnCancel);
}

BOOL CCadConversionPropSheet::OnInitDialog()
{
    // The settings are loaded only after the base call, because SetSelectedCLSIDString picks an
    // entry only once the format page's window exists.
    const BOOL result = CPropertySheet::OnInitDialog();
    LoadSettings();
    return result;
}

namespace {

void replaceHelpPath(CWinApp& app, const std::string& path)
{
    // The path is heap memory owned by the application, allocated with strdup here and in
    // InitInstance, so it is freed with free before being replaced.
    std::free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup(path.c_str());
}

} // namespace

void CCadConversionPropSheet::LoadSettings()
{
    CWinApp& app = *AfxGetApp();
    const WizardSettings s = WizardSettings::load(app);
    if (s.helpFile != (app.m_pszHelpFilePath ? app.m_pszHelpFilePath : ""))
        replaceHelpPath(app, s.helpFile);
    m_formatPage.SetSelectedCLSIDString(s.clsid);
    m_jobGroupPage.SetUseJobId(s.useJobId);
    m_jobGroupPage.SetJobId(s.jobId);
    m_jobGroupPage.SetUseGroup(s.useGroup);
    m_jobGroupPage.SetGroup(s.group);
    m_logFilePage.SetUseLogFile(s.useLogFile);
    m_logFilePage.SetLogFile(s.logFile);
    // A damaged or unreadable registry is said, not taken for "no settings".
    if (const std::string why = app.TakeProfileFailure(); !why.empty())
        MessageBox(("The wizard's settings could not be read, so it starts with its "
                    "defaults:\n" +
                    why)
                       .c_str());
}

// Each page's current value is read back, mirroring LoadSettings field by field. The help path is
// saved too, because ShowHelp may have replaced it.
void CCadConversionPropSheet::SaveSettings()
{
    CWinApp& app = *AfxGetApp();
    WizardSettings s;
    m_formatPage.GetSelectedCLSIDString(s.clsid);
    s.useJobId = m_jobGroupPage.GetUseJobId();
    s.jobId = m_jobGroupPage.GetJobId();
    s.useGroup = m_jobGroupPage.GetUseGroup();
    s.group = m_jobGroupPage.GetGroup();
    s.useLogFile = m_logFilePage.GetUseLogFile();
    s.logFile = m_logFilePage.GetLogFile();
    s.helpFile = app.m_pszHelpFilePath ? app.m_pszHelpFilePath : "";
    s.save(app);
    if (const std::string why = app.TakeProfileFailure(); !why.empty())
        MessageBox(("The wizard's settings could not be kept:\n" + why).c_str());
}

// Runs from the convert page's OnSetActive each time that page shows, so choices changed after
// going Back reach the next run. When no converter is chosen the class ID stays GUID_NULL, which
// OnConvert refuses. The file list is moved rather than copied.
void CCadConversionPropSheet::CopySettingsToConvertPage()
{
    std::vector<std::string> files;
    m_filesPage.GetFileList(files);
    GUID clsid = GUID_NULL;
    m_formatPage.GetSelectedCLSID(clsid);
    bIsMetric = m_formatPage.IsMetric();
    bIsToolMetric = m_formatPage.IsToolMetric();
    m_convertPage.SetConverter(clsid);
    m_convertPage.SetJob(m_jobGroupPage.GetUseJobId(), m_jobGroupPage.GetJobId());
    m_convertPage.SetGroup(m_jobGroupPage.GetUseGroup(), m_jobGroupPage.GetGroup());
    m_convertPage.SetLog(m_logFilePage.GetUseLogFile(), m_logFilePage.GetLogFile());
    m_convertPage.SetFileList(std::move(files));
    m_convertPage.SetMetric(bIsMetric, bIsToolMetric);
}

void CCadConversionPropSheet::OnCancel()
{
    // On any page but the convert page, Cancel always ends the sheet. QueryCancelConversion
    // returns true when no worker exists or it has finished. Otherwise it pauses the worker and
    // asks the user, and No keeps the sheet open.
    if (GetActivePage() != &m_convertPage || m_convertPage.QueryCancelConversion()) {
        SaveSettings();
        EndDialog(0);
    }
}

// The framework's help data and command are ignored: every help request shows the same help file.
void CCadConversionPropSheet::WinHelp(DWORD_PTR, UINT)
{
    ShowHelp();
}

void CCadConversionPropSheet::ShowHelp()
{
    CWinApp& app = *AfxGetApp();
    std::string path = app.m_pszHelpFilePath ? app.m_pszHelpFilePath : "";
    // A help file that is gone (the folder of an earlier build or install
    // was removed) gives way to the program's own, which is kept from now on.
    if (!helpFileExists(path))
        if (const std::string own = programHelpFile(); helpFileExists(own)) {
            path = own;
            replaceHelpPath(app, path);
        }
    // Each failed open asks whether to look for the file. A question that cannot be loaded, or No,
    // ends the loop. A browsed file becomes the application's help path before it is tried. A
    // cancelled browse leaves the path empty and stops.
    while (!openHelpFile(m_hWnd, path)) {
        char question[256];
        if (LoadString(nullptr, IDS_HELP_NOT_FOUND, question, sizeof question) == 0 ||
            AfxMessageBox(question, MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return;
        BrowseForHelpFile(path);
        replaceHelpPath(app, path);
        if (path.empty())
            return;
    }
}

void CCadConversionPropSheet::BrowseForHelpFile(std::string& path)
{
    // The path is cleared first so that a cancelled dialog leaves it empty, which ShowHelp takes
    // as the user giving up.
    path.clear();
    CFileDialog dialog(TRUE, ".chm", nullptr,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "HTML Help Files (*.chm) | *.chm||", this);
    if (dialog.DoModal() == IDOK)
        path = dialog.GetPathName();
}
