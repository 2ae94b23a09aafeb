// CCADPart2: the part with pattern operations behind coclass CADPart2,
// filled by the DSTV part reader. Each operation keeps its own reference
// plane, which the save sends before it; there are no side checks.
//
// Registered as "Both" but not thread-safe: each part is created, filled
// and saved on one thread. Plain reference counts; not aggregatable.
#pragma once

#include "RefPlane.h"
#include "Resource.h"
#include "TarsisServers.h"
#include "TarsisSession.h"

#include "halcyra/HalcyraLib.h"
#include "halcyra/ListTmplt.h"
#include "halcyra/StencilOperation.h"
#include "halcyra/ToolOperationWithRefPlane.h"

#include "com/ComBstr.h"
#include "com/ComPtr.h"
#include "com/server/CoClass.h"
#include "com/server/Module.h"

// CComSingleThreadModel gives the object non-interlocked reference counts. ISupportErrorInfoImpl
// answers that ICADPart2, and no other interface, reports its failures through the error object.
class CCADPart2 : public CComObjectRootEx<CComSingleThreadModel>,
                  public CComCoClass<CCADPart2, &CLSID_CADPart2>,
                  public ICADPart2,
                  public ISupportErrorInfoImpl<&IID_ICADPart2> {
public:
    // The constructor body adds nothing visible here; the fields take their default member
    // initializers. m_session is taken from TarsisSession::ofThisThread() at construction, so the
    // part holds the session of the thread that created it.
    CCADPart2();

    // Registration runs the registry script in resource IDR_CADPART2. DECLARE_NOT_AGGREGATABLE
    // makes creation with an outer unknown fail with CLASS_E_NOAGGREGATION. The COM map below lets
    // QueryInterface hand out only ICADPart2 and ISupportErrorInfo, besides IUnknown.
    DECLARE_REGISTRY_RESOURCEID(IDR_CADPART2)
    DECLARE_NOT_AGGREGATABLE(CCADPart2)

    BEGIN_COM_MAP(CCADPart2)
        COM_INTERFACE_ENTRY(ICADPart2)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // Releases the writer and deletes every record, before the destructor.
    void FinalRelease();

    // ICADPart2
    HRESULT get_JobId(BSTR* pVal) override;
    HRESULT put_JobId(BSTR newVal) override;
    HRESULT get_Group(BSTR* pVal) override;
    HRESULT put_Group(BSTR newVal) override;
    HRESULT get_Mark(BSTR* pVal) override;
    HRESULT put_Mark(BSTR newVal) override;
    HRESULT get_Quantity(LONG* pVal) override;
    HRESULT put_Quantity(LONG newVal) override;
    HRESULT get_Length(double* pVal) override;
    HRESULT put_Length(double newVal) override;
    HRESULT get_Section(BSTR* pVal) override;
    HRESULT put_Section(BSTR newVal) override;
    HRESULT get_SectionDescription(BSTR* pVal) override;
    HRESULT put_SectionDescription(BSTR newVal) override;
    // The code parameters differ in type between faces: the web variant takes its direction,
    // operation type and front/back codes as unsigned char, the flange variants as signed char,
    // and appendOperation takes plain char for all of them.
    HRESULT SetWebOperation(double dStartX, double dStartU, unsigned char cDirectionX,
                            unsigned char cDirectionU, unsigned char cPatternType, double dRise,
                            double dRun, double dX, double dU, LONG nNumX, double dXInc, LONG nNumU,
                            double dUInc, unsigned char cOperationType, unsigned char cFrontBack,
                            double dToolSize1, double dToolSize2, BSTR bstrToolType,
                            LONG nToolOrientation) override;
    // Same parameters, in the same order, as SetWebOperation, with signed char for the direction,
    // operation type and front/back codes.
    HRESULT SetTopFlangeOperation(double dStartX, double dStartU, signed char cDirectionX,
                                  signed char cDirectionU, unsigned char cPatternType, double dRise,
                                  double dRun, double dX, double dU, LONG nNumX, double dXInc,
                                  LONG nNumU, double dUInc, signed char cOperationType,
                                  signed char cFrontBack, double dToolSize1, double dToolSize2,
                                  BSTR bstrToolType, LONG nToolOrientation) override;
    HRESULT SetBottomFlangeOperation(double dStartX, double dStartU, signed char cDirectionX,
                                     signed char cDirectionU, unsigned char cPatternType,
                                     double dRise, double dRun, double dX, double dU, LONG nNumX,
                                     double dXInc, LONG nNumU, double dUInc,
                                     signed char cOperationType, signed char cFrontBack,
                                     double dToolSize1, double dToolSize2, BSTR bstrToolType,
                                     LONG nToolOrientation) override;
    // SaveToTarsis takes no arguments. It works from what the properties and set methods have
    // stored on the part, and its steps are the private writeToTarsis and send methods declared
    // below.
    HRESULT SaveToTarsis() override;
    HRESULT get_Grade(BSTR* pVal) override;
    HRESULT put_Grade(BSTR newVal) override;
    HRESULT SetWebStencil(double dXPosition, double dUPosition, BSTR bstrText) override;
    HRESULT SetTFStencil(double dXPosition, double dUPosition, BSTR bstrText) override;
    HRESULT SetBFStencil(double dXPosition, double dUPosition, BSTR bstrText) override;
    // The flag is a plain INT rather than a VARIANT_BOOL; the type library names it bTrue.
    HRESULT SetMetric(INT bTrue) override;
    // Each Ex variant takes the same parameters as its plain counterpart, plus
    // nToolMeasuringSystem at the end, which lines up with the last LONG parameter of
    // appendOperation.
    HRESULT SetWebOperationEx(double dStartX, double dStartU, unsigned char cDirectionX,
                              unsigned char cDirectionU, unsigned char cPatternType, double dRise,
                              double dRun, double dX, double dU, LONG nNumX, double dXInc,
                              LONG nNumU, double dUInc, unsigned char cOperationType,
                              unsigned char cFrontBack, double dToolSize1, double dToolSize2,
                              BSTR bstrToolType, LONG nToolOrientation,
                              LONG nToolMeasuringSystem) override;
    HRESULT SetTopFlangeOperationEx(double dStartX, double dStartU, signed char cDirectionX,
                                    signed char cDirectionU, unsigned char cPatternType,
                                    double dRise, double dRun, double dX, double dU, LONG nNumX,
                                    double dXInc, LONG nNumU, double dUInc,
                                    signed char cOperationType, signed char cFrontBack,
                                    double dToolSize1, double dToolSize2, BSTR bstrToolType,
                                    LONG nToolOrientation, LONG nToolMeasuringSystem) override;
    HRESULT SetBottomFlangeOperationEx(double dStartX, double dStartU, signed char cDirectionX,
                                       signed char cDirectionU, unsigned char cPatternType,
                                       double dRise, double dRun, double dX, double dU, LONG nNumX,
                                       double dXInc, LONG nNumU, double dUInc,
                                       signed char cOperationType, signed char cFrontBack,
                                       double dToolSize1, double dToolSize2, BSTR bstrToolType,
                                       LONG nToolOrientation, LONG nToolMeasuringSystem) override;

private:
    // Face says which of the three faces an operation belongs to. sendOperations and sendOperation
    // take it alongside the records, because the records are kept in one list per face and do not
    // carry a face themselves.
    enum class Face { Web, TopFlange, BottomFlange };

    // Rounds dX to 1/64 and appends the operation to the list.
    static HRESULT appendOperation(CListTmplt<CToolOperationWithRefPlane>& list, double dStartX,
                                   double dStartU, char cDirectionX, char cDirectionU,
                                   char cPatternType, double dRise, double dRun, double dX,
                                   double dU, LONG nNumX, double dXInc, LONG nNumU, double dUInc,
                                   char cOperationType, char cFrontBack, double dToolSize1,
                                   double dToolSize2, BSTR bstrToolType, LONG nToolOrientation,
                                   LONG nToolMeasuringSystem);
    // Like appendOperation, appendStencil is static and touches only the list it is given, so one
    // function serves the web, top flange and bottom flange stencil lists.
    static HRESULT appendStencil(CListTmplt<CStencilOperation>& list, double dXPosition,
                                 double dUPosition, BSTR bstrText);

    // The save's steps.
    void writeToTarsis();
    // refPlane is taken by non-const reference, so sendOperations can change the caller's plane as
    // well as read it.
    void sendOperations(CRefPlane& refPlane, Face face,
                        CListTmplt<CToolOperationWithRefPlane>& operations);
    void sendOperation(Face face, CToolOperationWithRefPlane& operation);
    // The DISPID argument picks the member each stencil is sent through, which lets one method
    // handle all three stencil lists.
    void sendStencils(CListTmplt<CStencilOperation>& stencils, DISPID stencil);

    // The thread's shared servers (the writer of the last save is also
    // kept in PartWriter).
    std::shared_ptr<TarsisSession> m_session = TarsisSession::ofThisThread();
    // PartWriter is a counted pointer that FinalRelease releases, so the part's hold on the writer
    // ends with the part's final release.
    ComPtrT<ITarsisPartWriter> PartWriter;
    CComBSTR JobId;
    CComBSTR Group;
    CComBSTR Mark;
    double Length = 0;
    CComBSTR Section;
    CComBSTR SectionDescription;
    LONG Quantity = 0;
    CComBSTR Grade;
    // MeasuringSystem starts at kMeasuringSystemInch, so unless something changes it, a new part
    // carries the inch value.
    LONG MeasuringSystem = kMeasuringSystemInch;
    // The part owns every record in these lists.
    CListTmplt<CToolOperationWithRefPlane> WebOperations;
    // Top and bottom flange operations are kept apart from the web's, one list per Face value.
    CListTmplt<CToolOperationWithRefPlane> TopFlangeOperations;
    CListTmplt<CToolOperationWithRefPlane> BottomFlangeOperations;
    // Stencils are kept apart from the operations, again one list per face, as CStencilOperation
    // records rather than CToolOperationWithRefPlane records.
    CListTmplt<CStencilOperation> WebStencils;
    CListTmplt<CStencilOperation> TopFlangeStencils;
    CListTmplt<CStencilOperation> BottomFlangeStencils;
};
