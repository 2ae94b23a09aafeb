// Page 1: converter discovery through the converter category, the choice
// of converter by class ID and the mult check on leaving the page.
#include "wizard/SelectCadConversionFormatPP.h"

#include "wizard/ComPointers.h"
#include "wizard/ProgramEnd.h"
#include "wizard/Resource.h"
#include "wizard/SelectJobGroupPP.h"

#include "com/Bstr.h"
#include "com/CodePage.h"
#include "com/Guid.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ULONG kBatchSize = 12;

// A failure of the categories manager itself, told apart from a failure of
// one converter.
struct CategoriesManagerFailure {
    HRESULT hr;
};

// Why a converter class cannot be listed: its class ID, the failure's own
// description (for a module that cannot be loaded the runtime names the
// module and the loader's reason) and the HRESULT.
std::string unusableConverter(const CLSID& clsid, const _com_error& error)
{
    const _bstr_t description = error.Description();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(error.Error()));
    return guidToString(clsid) + ": " +
           (description.length() ? static_cast<const char*>(description) : error.ErrorMessage()) +
           " (" + code + ")";
}

} // namespace

CSelectCadConversionFormatPP::CSelectCadConversionFormatPP() : CPropertyPage(IDD_SELECT_FORMAT) {}

void CSelectCadConversionFormatPP::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_FORMAT, m_formats);
    DDX_CBIndex(pDX, IDC_FORMAT, nFormatIndex);
    DDX_Check(pDX, IDC_METRIC, bIsMetric);
    DDX_Check(pDX, IDC_TOOL_METRIC, bIsToolMetric);
}

BOOL CSelectCadConversionFormatPP::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    DiscoverConverters();
    return TRUE;
}

// Lists every class of the converter category by its conversion name, the
// class ID kept as the entry's data. A class that cannot be created or
// named is left out and said, with the converters that can be used: one
// broken installation must not take the others with it. The program cannot
// work without a converter, so when none can be listed it ends after its
// message (with a non-zero exit status, so that a calling script sees it).
void CSelectCadConversionFormatPP::DiscoverConverters()
{
    std::vector<std::string> listed;
    std::vector<std::string> unusable;
    try {
        CComPtr<ICatInformation> categories;
        if (const HRESULT hr = categories.CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr,
                                                           CLSCTX_INPROC_SERVER);
            FAILED(hr))
            throw CategoriesManagerFailure{hr};
        CATID implemented[] = {CATID_VelmoraCadConversion};
        CATID required[] = {GUID_NULL};
        CComPtr<IEnumGUID> classes;
        if (const HRESULT hr =
                categories->EnumClassesOfCategories(1, implemented, 1, required, &classes);
            hr != S_OK || !classes) {
            // A registry that cannot be read says so after the message, with
            // its file and line, so that nobody goes to install converters.
            IErrorInfo* info = nullptr;
            GetErrorInfo(0, &info);
            const _com_error error(hr, info);
            const _bstr_t why = error.Description();
            // The system's own text ("\nOn"): keep it so.
            std::string message =
                "There are no CAD Conversion Components Installed\nOn this Computer";
            if (why.length())
                message += std::string("\n") + static_cast<const char*>(why);
            MessageBox(message.c_str());
            endProgram(1);
        }
        CLSID batch[kBatchSize];
        ULONG fetched = 0;
        bool first = true;
        do {
            fetched = 0;
            if (const HRESULT hr = classes->Next(kBatchSize, batch, &fetched); FAILED(hr))
                throw CategoriesManagerFailure{hr};
            if (first && fetched == 0) {
                MessageBox("There are no CAD Conversion Components Installed\non this Computer");
                endProgram(1);
            }
            first = false;
            for (ULONG i = 0; i < fetched; ++i) {
                try {
                    std::string name = converterName(batch[i]);
                    const int index = m_formats.AddString(name.c_str());
                    m_formats.SetItemData(index, reinterpret_cast<DWORD_PTR>(new CLSID(batch[i])));
                    listed.push_back(std::move(name));
                } catch (const _com_error& error) {
                    unusable.push_back(unusableConverter(batch[i], error));
                }
            }
        } while (fetched == kBatchSize);
    } catch (const CategoriesManagerFailure&) {
        MessageBox("Standard Component Category Manager Failure\nThis program will TERMINATE");
        endProgram(1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillfen: converter discovery failed: %s\n", e.what());
        endProgram(1);
    }
    if (!unusable.empty()) {
        std::string message = listed.empty() ? "No CAD Conversion Component can be used:"
                                             : "Some CAD Conversion Components cannot be used:";
        for (const std::string& why : unusable)
            message += "\n" + why;
        if (listed.empty()) {
            MessageBox((message + "\nThis program will TERMINATE").c_str());
            endProgram(1);
        }
        message += "\n\nThe converters that can be used:";
        for (const std::string& name : listed)
            message += "\n" + name;
        MessageBox(message.c_str());
    }
    UpdateData(FALSE);
}

// The conversion name of a class created as IVLMRConvert; a _com_error
// with the failure's error info when it cannot be created or named.
std::string CSelectCadConversionFormatPP::converterName(const CLSID& clsid)
{
    IVLMRConvertPtr converter;
    SetErrorInfo(0, nullptr); // what is read after a failure is this creation's
    if (const HRESULT hr = converter.CreateInstance(clsid); FAILED(hr)) {
        IErrorInfo* info = nullptr;
        GetErrorInfo(0, &info);
        throw _com_error(hr, info);
    }
    BSTR name = nullptr;
    if (const HRESULT hr = converter->get_ConversionName(&name); FAILED(hr))
        _com_issue_errorex(hr, converter, IID_IVLMRConvert);
    const _bstr_t owned(name, false);
    return owned.length() ? static_cast<const char*>(owned) : "";
}

BOOL CSelectCadConversionFormatPP::OnSetActive()
{
    UpdateData(FALSE);
    ::SendMessage(::GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

// A converter that answers IVLMRMultConvert reads mult files, which carry
// no job and group: page 2 then asks for both.
LRESULT CSelectCadConversionFormatPP::OnWizardNext()
{
    UpdateData(TRUE);
    GUID clsid = GUID_NULL;
    GetSelectedCLSID(clsid);
    CComPtr<IVLMRMultConvert> mult;
    mult.CoCreateInstance(clsid, nullptr, CLSCTX_ALL);
    const bool partConverter = !mult;
    mult.Release();
    if (pJobGroupPage) {
        pJobGroupPage->SetJobSourceForConverter(partConverter);
        pJobGroupPage->SetGroupSourceForConverter(partConverter);
    }
    return CPropertyPage::OnWizardNext();
}

void CSelectCadConversionFormatPP::OnDestroy()
{
    while (m_formats.m_hWnd && m_formats.GetCount() > 0) {
        delete reinterpret_cast<CLSID*>(m_formats.GetItemData(0));
        m_formats.DeleteString(0);
    }
    CPropertyPage::OnDestroy();
}

void CSelectCadConversionFormatPP::GetSelectedCLSID(GUID& clsid)
{
    if (!m_hWnd)
        return;
    UpdateData(TRUE);
    if (nFormatIndex < 0 || nFormatIndex >= m_formats.GetCount())
        return;
    clsid = *reinterpret_cast<const CLSID*>(m_formats.GetItemData(nFormatIndex));
}

void CSelectCadConversionFormatPP::GetSelectedCLSIDString(std::string& text)
{
    GUID clsid = GUID_NULL;
    GetSelectedCLSID(clsid);
    LPOLESTR wide = nullptr;
    if (SUCCEEDED(StringFromCLSID(clsid, &wide))) {
        text = narrowFromWide(wide);
        CoTaskMemFree(wide);
    }
}

void CSelectCadConversionFormatPP::SetSelectedCLSIDString(const std::string& text)
{
    nFormatIndex = -1;
    if (!m_hWnd)
        return;
    CLSID clsid{};
    const std::u16string wide = wideFromNarrow(text);
    if (SUCCEEDED(CLSIDFromString(wide.c_str(), &clsid)))
        for (int i = 0; i < m_formats.GetCount(); ++i)
            if (*reinterpret_cast<const CLSID*>(m_formats.GetItemData(i)) == clsid) {
                nFormatIndex = i;
                break;
            }
    UpdateData(FALSE);
}
