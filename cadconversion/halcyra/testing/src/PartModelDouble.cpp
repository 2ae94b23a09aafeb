// The part-model double's module (convertertest/PartModelDouble.h): one
// class object per part-model class, each making its objects with the
// maker the loading program set. The module stays loaded as long as the
// program: the maker is the program's.
#include "convertertest/PartModelDouble.h"

#include "com/Interfaces.h"

#define PART_MODEL_DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

convertertest::PartModelMaker& maker()
{
    static convertertest::PartModelMaker make;
    return make;
}

// A class object of static duration: its reference count is not kept.
class ClassObject final : public IClassFactory {
public:
    explicit constexpr ClassObject(const CLSID& clsid) : m_clsid(clsid) {}

    const CLSID& clsid() const { return m_clsid; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        if (!maker())
            return CO_E_NOTINITIALIZED;
        IUnknown* object = nullptr;
        HRESULT hr = maker()(m_clsid, &object);
        if (FAILED(hr))
            return hr;
        if (!object)
            return E_POINTER;
        hr = object->QueryInterface(riid, ppvObject);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CLSID m_clsid;
};

ClassObject g_classObjects[] = {ClassObject(CLSID_CADPart), ClassObject(CLSID_CADPart2),
                                ClassObject(CLSID_CADMult)};

} // namespace

PART_MODEL_DOUBLE_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (ClassObject& classObject : g_classObjects)
        if (classObject.clsid() == rclsid)
            return classObject.QueryInterface(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

PART_MODEL_DOUBLE_EXPORT HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}

PART_MODEL_DOUBLE_EXPORT void setPartModelMaker(const convertertest::PartModelMaker* make)
{
    maker() = make ? *make : convertertest::PartModelMaker();
}
