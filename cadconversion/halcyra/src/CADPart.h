// CCADPart: the plain part object behind coclass CADPart. Converters fill
// it through ICADPart, one call per value or operation; SaveToTarsis then
// checks the section and its sides and writes it through the Tarsis part
// writer. Filling converts, rounds and checks nothing.
//
// Single-threaded apartment: one thread at a time, plain reference counts.
#pragma once

#include "Resource.h"
#include "TarsisServers.h"
#include "TarsisSession.h"

#include "halcyra/HalcyraLib.h"
#include "halcyra/ListTmplt.h"
#include "halcyra/MarkOperation.h"
#include "halcyra/StencilOperation.h"
#include "halcyra/ToolOperation.h"

#include "com/ComBstr.h"
#include "com/ComPtr.h"
#include "com/server/CoClass.h"
#include "com/server/DispatchImpl.h"
#include "com/server/Module.h"

// One object serves both ICADPart and ICADPartSupplemental1 as dual interfaces. IDispatch resolves
// to the ICADPart implementation, and error info is declared for IID_ICADPart only.
class CCADPart : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CCADPart, &CLSID_CADPart>,
                 public ISupportErrorInfoImpl<&IID_ICADPart>,
                 public IDispatchImpl<ICADPart, &IID_ICADPart, &LIBID_HALCYRALib, 1, 0>,
                 public IDispatchImpl<ICADPartSupplemental1, &IID_ICADPartSupplemental1,
                                      &LIBID_HALCYRALib, 1, 0> {
public:
    // Every CComBSTR field starts null, the numbers take their defaults, and m_session takes this
    // thread's session.
    CCADPart() = default;

    // Registration comes from the IDR_CADPART resource.
    DECLARE_REGISTRY_RESOURCEID(IDR_CADPART)

    BEGIN_COM_MAP(CCADPart)
        COM_INTERFACE_ENTRY(ICADPart)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY2(IDispatch, ICADPart)
        COM_INTERFACE_ENTRY(ICADPartSupplemental1)
    END_COM_MAP()

    // Deletes every record, before the destructor.
    void FinalRelease();

    // ICADPart
    HRESULT get_JobId(BSTR* pbstrVal) override;
    // Each string setter goes through putString, which stores a copy of the caller's string.
    HRESULT put_JobId(BSTR newVal) override;
    HRESULT get_Group(BSTR* pbstrVal) override;
    HRESULT put_Group(BSTR newVal) override;
    HRESULT get_Mark(BSTR* pbstrVal) override;
    HRESULT put_Mark(BSTR newVal) override;
    HRESULT get_Section(BSTR* pbstrVal) override;
    HRESULT put_Section(BSTR newVal) override;
    HRESULT get_SectionDescription(BSTR* pbstrVal) override;
    HRESULT put_SectionDescription(BSTR newVal) override;
    // Quantity and Length have setters only on this interface.
    HRESULT put_Quantity(LONG newVal) override;
    HRESULT put_Length(double newVal) override;
    // The plain hole setters record the tool in inches; each one has an Ex form that takes the
    // tool's system.
    HRESULT SetWebHole(double dXPosition, double dUPosition, double dToolSize1, double dToolSize2,
                       BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetWebMark(double dXPosition, double dUPosition) override;
    HRESULT SetWebHiddenMark(double dXPosition, double dUPosition) override;
    HRESULT SetTFNearHole(double dXPosition, double dUPosition, double dToolSize1,
                          double dToolSize2, BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetTFFarHole(double dXPosition, double dUPosition, double dToolSize1, double dToolSize2,
                         BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetTFNearFarHole(double dXPosition, double dUPosition, double dToolSize1,
                             double dToolSize2, BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetTFNearMark(double dXPosition, double dUPosition) override;
    HRESULT SetTFFarMark(double dXPosition, double dUPosition) override;
    HRESULT SetTFNearFarMark(double dXPosition, double dUPosition) override;
    HRESULT SetBFNearHole(double dXPosition, double dUPosition, double dToolSize1,
                          double dToolSize2, BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetBFFarHole(double dXPosition, double dUPosition, double dToolSize1, double dToolSize2,
                         BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetBFNearFarHole(double dXPosition, double dUPosition, double dToolSize1,
                             double dToolSize2, BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetBFNearMark(double dXPosition, double dUPosition) override;
    HRESULT SetBFFarMark(double dXPosition, double dUPosition) override;
    HRESULT SetBFNearFarMark(double dXPosition, double dUPosition) override;
    // Can be called again: a save does not clear the lists, and each save normalises the tools in
    // place once more.
    HRESULT SaveToTarsis() override;
    HRESULT SetWebStencil(double dXPosition, double dUPosition, BSTR bstrText) override;
    HRESULT SetTFStencil(double dXPosition, double dUPosition, BSTR bstrText) override;
    HRESULT SetBFStencil(double dXPosition, double dUPosition, BSTR bstrText) override;
    // Sets MeasuringSystem, as put_MeasuringSystem also does; the last call wins.
    HRESULT SetMetric(INT bTrue) override;
    HRESULT SetWeb2Hole(double dXPosition, double dUPosition, double dToolSize1, double dToolSize2,
                        BSTR bstrToolShape, INT nOrientation) override;
    HRESULT SetWebHoleEx(double dXPosition, double dUPosition, double dToolSize1, double dToolSize2,
                         BSTR bstrToolShape, INT nOrientation, INT nMeasuringSystem) override;
    HRESULT SetTFNearHoleEx(double dXPosition, double dUPosition, double dToolSize1,
                            double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                            INT nMeasuringSystem) override;
    HRESULT SetTFFarHoleEx(double dXPosition, double dUPosition, double dToolSize1,
                           double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                           INT nMeasuringSystem) override;
    HRESULT SetTFNearFarHoleEx(double dXPosition, double dUPosition, double dToolSize1,
                               double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                               INT nMeasuringSystem) override;
    HRESULT SetBFNearHoleEx(double dXPosition, double dUPosition, double dToolSize1,
                            double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                            INT nMeasuringSystem) override;
    HRESULT SetBFFarHoleEx(double dXPosition, double dUPosition, double dToolSize1,
                           double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                           INT nMeasuringSystem) override;
    HRESULT SetBFNearFarHoleEx(double dXPosition, double dUPosition, double dToolSize1,
                               double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                               INT nMeasuringSystem) override;
    HRESULT SetWeb2HoleEx(double dXPosition, double dUPosition, double dToolSize1,
                          double dToolSize2, BSTR bstrToolShape, INT nOrientation,
                          INT nMeasuringSystem) override;

    // ICADPartSupplemental1
    HRESULT put_Grade(BSTR newVal) override;
    // Stores any SHORT without checking it against the two measuring-system constants.
    HRESULT put_MeasuringSystem(SHORT newVal) override;
    HRESULT put_RemarksA(BSTR newVal) override;
    HRESULT put_RemarksB(BSTR newVal) override;

private:
    // What a method loads for its error report.
    struct ErrorText {
        // The string resource ID loaded for the report.
        UINT nID;
        // The text passed to comErrorText together with nID.
        const char16_t* pszFallback;
    };

    // Reports a COM error raised in a method, against ICADPart.
    static HRESULT reportComError(const _com_error& error, ErrorText text);
    // Copies a string field out to the caller.
    HRESULT getString(const CComBSTR& field, BSTR* pbstrVal, ErrorText text);
    // Replaces a string field with a copy of newVal.
    HRESULT putString(CComBSTR& field, BSTR newVal, ErrorText text);
    // Appends one record to a list. A COM error is answered with a report, a failed allocation
    // with E_OUTOFMEMORY.
    HRESULT appendHole(CListTmplt<CToolOperation>& list, ErrorText text, double dXPosition,
                       double dUPosition, double dToolSize1, double dToolSize2, BSTR bstrToolShape,
                       INT nOrientation, INT nMeasuringSystem);
    HRESULT appendMark(CListTmplt<CMarkOperation>& list, ErrorText text, double dXPosition,
                       double dUPosition);
    HRESULT appendStencil(CListTmplt<CStencilOperation>& list, ErrorText text, double dXPosition,
                          double dUPosition, BSTR bstrText);

    // The save's steps.
    void writeToTarsis();
    // Each sends every record of one list with the given writer calls; PartWriter must already be
    // set by writeToTarsis.
    void sendHoles(CListTmplt<CToolOperation>& holes, DISPID plain, DISPID ex);
    void sendMarks(CListTmplt<CMarkOperation>& marks, DISPID mark);
    void sendStencils(CListTmplt<CStencilOperation>& stencils, DISPID stencil);

    // The thread's shared servers (the writer of the last save is also
    // kept in PartWriter).
    std::shared_ptr<TarsisSession> m_session = TarsisSession::ofThisThread();
    // Replaced at the start of each save, kept afterwards and released in FinalRelease.
    ComPtrT<ITarsisPartWriter> PartWriter;
    // Job, group and mark name the part in CreatePart and in the undefined-shape message.
    CComBSTR JobId;
    CComBSTR Group;
    CComBSTR Mark;
    // Sent to CreatePart as given.
    double Length = 0.0;
    // Decides whether the shape is looked up, which flange sides are forbidden and where the
    // flange planes lie.
    CComBSTR Section;
    CComBSTR SectionDescription;
    // Narrowed to SHORT for CreatePart.
    LONG Quantity = 0;
    CComBSTR Grade;    // stored, never sent
    CComBSTR RemarksA; // stored, never sent
    CComBSTR RemarksB; // stored, never sent
    // SetMetric leaves kMeasuringSystemInch or kMeasuringSystemMetric here; put_MeasuringSystem
    // can store any SHORT.
    LONG MeasuringSystem = kMeasuringSystemInch;

    // The part owns every record in these lists.
    CListTmplt<CToolOperation> Web2Holes; // the second web of a tube
    // The web lists are all sent under one shared plane at the origin.
    CListTmplt<CToolOperation> WebHoles;
    CListTmplt<CMarkOperation> WebMarks;
    CListTmplt<CMarkOperation> WebHiddenMarks;
    // Each flange side keeps its holes and marks apart. At save a side is refused when either list
    // has records and the section forbids that side.
    CListTmplt<CToolOperation> TFNearHoles;
    CListTmplt<CMarkOperation> TFNearMarks;
    CListTmplt<CToolOperation> TFFarHoles;
    CListTmplt<CMarkOperation> TFFarMarks;
    CListTmplt<CToolOperation> TFNearFarHoles;
    CListTmplt<CMarkOperation> TFNearFarMarks;
    CListTmplt<CToolOperation> BFNearHoles;
    CListTmplt<CMarkOperation> BFNearMarks;
    CListTmplt<CToolOperation> BFFarHoles;
    CListTmplt<CMarkOperation> BFFarMarks;
    CListTmplt<CToolOperation> BFNearFarHoles;
    CListTmplt<CMarkOperation> BFNearFarMarks;
    // Stencils are kept per face, not per side.
    CListTmplt<CStencilOperation> WebStencils;
    CListTmplt<CStencilOperation> TFStencils;
    CListTmplt<CStencilOperation> BFStencils;
};
