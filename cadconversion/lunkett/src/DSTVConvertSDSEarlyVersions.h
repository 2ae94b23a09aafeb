// CDSTVConvertSDSEarlyVersions: the DSTV part converter for the SDS
// versions before 6.336 (aggregatable, answers IDispatch as its own dual
// interface).
#pragma once

#include "DSTVPartConverter.h"

// The template arguments match those of the other part converters except for the IDs and the last
// one, DSTVPartReader::ReadPartSDSEarlyVersions, which is the reader method used for parts from
// SDS versions before 6.336.
class CDSTVConvertSDSEarlyVersions
    : public DSTVPartConverter<
          CDSTVConvertSDSEarlyVersions, &CLSID_DSTVConvertSDSEarlyVersions,
          IDispatchImpl<IDSTVConvertSDSEarlyVersions, &IID_IDSTVConvertSDSEarlyVersions,
                        &LIBID_LUNKETTLib, 1, 0>,
          &IID_IDSTVConvertSDSEarlyVersions, &DSTVPartReader::ReadPartSDSEarlyVersions> {
public:
    static constexpr const char* kConversionName = "DSTV For SDS Early Versions";

    // ATL registers this class from the registry script resource 122; each converter class has its
    // own resource, and the others use 101, 120 and 121.
    DECLARE_REGISTRY_RESOURCEID(122)

    BEGIN_COM_MAP(CDSTVConvertSDSEarlyVersions)
        COM_INTERFACE_ENTRY(IDSTVConvertSDSEarlyVersions)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY2(IDispatch, IDSTVConvertSDSEarlyVersions)
        COM_INTERFACE_ENTRY(IVLMRConvert)
    END_COM_MAP()

    BEGIN_CATEGORY_MAP(CDSTVConvertSDSEarlyVersions)
        IMPLEMENTED_CATEGORY(CATID_VelmoraCadConversion)
    END_CATEGORY_MAP()
};
