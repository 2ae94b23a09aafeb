// CCMultNameDlg: the machine name dialog's handlers.
#include "MultNameDlg.h"

#include "com/ComError.h"

CCMultNameDlg::CCMultNameDlg(ICADMult* mult, BSTR machineName, BSTR fileName)
    : m_pMult(mult), m_bstrMachineName(static_cast<LPCOLESTR>(machineName)),
      m_bstrFileName(static_cast<LPCOLESTR>(fileName))
{
}

INT_PTR CCMultNameDlg::DoModal(HWND hWndParent)
{
    const INT_PTR result = CAxDialogImpl<CCMultNameDlg>::DoModal(hWndParent);
    // The failure is rethrown only after the base DoModal has returned, so it never passes through
    // the dialog's message loop.
    m_failure.rethrowIfAny();
    return result;
}

LRESULT CCMultNameDlg::OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    CAxDialogImpl<CCMultNameDlg>::OnInitDialog(msg, wParam, lParam, bHandled);
    multdialog::setItemText(*this, IDC_MACHINE_NAME, m_bstrMachineName);
    multdialog::setFileNameText(*this, IDC_MULT_FILE_NAME, m_bstrFileName);
    multdialog::placeTopmost(*this);
    return 1;
}

LRESULT CCMultNameDlg::OnOK(WORD, WORD, HWND, BOOL&)
{
    try {
        // The entered name is kept first, so with no mult the dialog still ends with the new name.
        m_bstrMachineName = multdialog::itemText(*this, IDC_NEW_MACHINE_NAME);
        if (!m_pMult) {
            EndDialog(IDOK);
            return 0;
        }
        HRESULT hr = m_pMult->put_Machine(m_bstrMachineName);
        if (FAILED(hr))
            _com_issue_errorex(hr, m_pMult.GetInterfacePtr(), IID_ICADMult);
        // The mult frees the name and hands it back when the machine is
        // unknown. S_FALSE alone also means unknown: an empty name is no
        // way past the check.
        hr = m_pMult->CheckMachine(&m_bstrMachineName);
        if (FAILED(hr))
            _com_issue_errorex(hr, m_pMult.GetInterfacePtr(), IID_ICADMult);
        // An unknown machine keeps the dialog open and shows the returned name in the disabled
        // machine field, so the user can enter another.
        if (hr == S_FALSE || m_bstrMachineName.Length() != 0) {
            multdialog::setItemText(*this, IDC_MACHINE_NAME, m_bstrMachineName);
            return 0;
        }
        EndDialog(IDOK);
    } catch (...) {
        // A failure ends the dialog with IDCANCEL; DoModal then rethrows it, so the caller never
        // sees that result.
        m_failure.catchCurrent();
        EndDialog(IDCANCEL);
    }
    return 0;
}

LRESULT CCMultNameDlg::OnCancel(WORD, WORD, HWND, BOOL&)
{
    EndDialog(IDCANCEL);
    return 0;
}
