// CCADMult: properties, pieces, the Tarsis queries and the save.
#include "CADMult.h"

#include "OwnedRecords.h"
#include "Properties.h"
#include "QuantityRange.h"
#include "SaveGuard.h"
#include "TarsisCall.h"

#include <new>

using namespace tarsis_mult_writer;

// Holds one mult: its fields are set through the properties, and its pieces are appended by
// AddPart into MultParts, which owns them. The three queries each create a fresh Tarsis mult
// writer through queryWriter, make one call and map its answer to S_OK or S_FALSE. SaveToTarsis
// checks every quantity first; writeToTarsis then sends CreateMult, one AddMultPart per piece and
// SaveMult, through the member writer MultWriter. All Tarsis work runs inside guarded, so
// exceptions become HRESULTs and error texts. FinalRelease deletes the pieces before the object
// goes away.
CCADMult::CCADMult()
    : JobId(u""), Group(u""), Mark(u""), Section(u""), SectionDescription(u""), Grade(u"")
{
}

void CCADMult::FinalRelease()
{
    // The list owns each piece that AddPart appended, so they are deleted here and nowhere else.
    deleteRecords(MultParts);
}

template <class Body>
HRESULT CCADMult::guarded(const char16_t* pszFallback, Body&& body)
{
    // Every guarded method passes the same interface id and the same second line of advice, so
    // only the first-line fallback text differs from one method to the next.
    return guardedSave<CCADMult>(IID_ICADMult, pszFallback,
                                 "\r\nAdd the Shape thru Tarsis and reconvert the mult",
                                 std::forward<Body>(body));
}

ComPtrT<ITarsisMultWriter> CCADMult::queryWriter()
{
    ComPtrT<ITarsisMultWriter> writer;
    // The writer runs as a local server. A query gets a writer of its own, while the save keeps
    // its writer in MultWriter.
    writer.CreateInstance(CLSID_TarsisMultWriter, nullptr, CLSCTX_LOCAL_SERVER);
    return writer;
}

HRESULT CCADMult::get_JobId(BSTR* pVal)
{
    return getBstrProperty(JobId, pVal);
}
HRESULT CCADMult::put_JobId(BSTR newVal)
{
    return putBstrProperty(JobId, newVal);
}
HRESULT CCADMult::get_Group(BSTR* pVal)
{
    return getBstrProperty(Group, pVal);
}
HRESULT CCADMult::put_Group(BSTR newVal)
{
    return putBstrProperty(Group, newVal);
}
HRESULT CCADMult::get_Mark(BSTR* pVal)
{
    return getBstrProperty(Mark, pVal);
}
HRESULT CCADMult::put_Mark(BSTR newVal)
{
    return putBstrProperty(Mark, newVal);
}
HRESULT CCADMult::get_Section(BSTR* pVal)
{
    return getBstrProperty(Section, pVal);
}
HRESULT CCADMult::put_Section(BSTR newVal)
{
    return putBstrProperty(Section, newVal);
}
HRESULT CCADMult::get_SectionDescription(BSTR* pVal)
{
    return getBstrProperty(SectionDescription, pVal);
}
HRESULT CCADMult::put_SectionDescription(BSTR newVal)
{
    return putBstrProperty(SectionDescription, newVal);
}
HRESULT CCADMult::get_Grade(BSTR* pVal)
{
    return getBstrProperty(Grade, pVal);
}
HRESULT CCADMult::put_Grade(BSTR newVal)
{
    return putBstrProperty(Grade, newVal);
}
HRESULT CCADMult::get_Machine(BSTR* pVal)
{
    return getBstrProperty(Machine, pVal);
}
HRESULT CCADMult::put_Machine(BSTR newVal)
{
    return putBstrProperty(Machine, newVal);
}

HRESULT CCADMult::get_Quantity(LONG* pVal)
{
    return getNumberProperty(Quantity, pVal);
}

HRESULT CCADMult::put_Quantity(LONG newVal)
{
    // Any value is stored here; quantities are range-checked only when SaveToTarsis runs.
    Quantity = newVal;
    return S_OK;
}

HRESULT CCADMult::get_Length(double* pVal)
{
    return getNumberProperty(Length, pVal);
}

HRESULT CCADMult::put_Length(double newVal)
{
    Length = newVal;
    return S_OK;
}

HRESULT CCADMult::get_Kerf(double* pVal)
{
    return getNumberProperty(Kerf, pVal);
}

HRESULT CCADMult::put_Kerf(double newVal)
{
    Kerf = newVal;
    return S_OK;
}

HRESULT CCADMult::SetMetric(INT bTrue)
{
    // Any non-zero argument selects metric: SetMetric(2) is metric, and only SetMetric(0) is inch.
    MeasuringSystem = bTrue ? kMeasuringSystemMetric : kMeasuringSystemInch;
    return S_OK;
}

// Nothing is checked or sent; out of memory appends nothing.
HRESULT CCADMult::AddPart(BSTR bstrJob, BSTR bstrGroup, BSTR bstrMark, INT nQuantity)
{
    try {
        // The quantity is stored unchecked here as well. If allocation throws, the list is left as
        // it was, because nothing was appended.
        appendRecord(MultParts,
                     std::make_unique<CMultPart>(bstrJob, bstrGroup, bstrMark, nQuantity));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CCADMult::GetMultSectionAndDescription(BSTR bstrJob, BSTR bstrGroup, BSTR bstrMark,
                                               BSTR* pbstrSection, BSTR* pbstrDesctp)
{
    // Both out pointers are checked before any writer is created, so a null pointer costs no call
    // to Tarsis.
    if (!pbstrSection || !pbstrDesctp)
        return E_POINTER;
    return guarded(u"Com Error while GetMultSectionAndDescription", [&] {
        const ComPtrT<ITarsisMultWriter> writer = queryWriter();
        checkTarsisResult(invokeTarsis(writer, tarsis_mult_writer::GetMultSectionAndDescription,
                                       {argBstr(bstrJob), argBstr(bstrGroup), argBstr(bstrMark),
                                        argBstrOut(pbstrSection), argBstrOut(pbstrDesctp)}));
        return S_OK;
    });
}

// The writer answers 0 (known) or 1 (not there); a negative answer is a
// failure of the database (damaged, missing, read-only, full or busy) and
// is reported with its HRESULT and the database's text, never taken for a
// machine that is not known.
HRESULT CCADMult::CheckMachine(BSTR* pbstrMachineName)
{
    if (!pbstrMachineName)
        return E_POINTER;
    // The string the caller passes in is freed, so it must be null or a BSTR that the caller owns.
    // On S_OK the out value stays null.
    SysFreeString(*pbstrMachineName);
    *pbstrMachineName = nullptr;
    // The system's own text names GetMultSectionAndDescription here: keep it so.
    return guarded(u"Com Error while GetMultSectionAndDescription", [&] {
        const ComPtrT<ITarsisMultWriter> writer = queryWriter();
        const LONG answer =
            invokeTarsis(writer, tarsis_mult_writer::CheckMachine, {argBstr(Machine)});
        checkTarsisResult(answer);
        if (answer == 0)
            return S_OK;
        *pbstrMachineName = Machine.Copy();
        // Copy also returns null when Machine itself is null. Only a non-null machine whose copy
        // comes back null counts as out of memory.
        if (Machine.m_str && !*pbstrMachineName)
            _com_issue_error(E_OUTOFMEMORY);
        // S_FALSE tells the caller that the machine is unknown, and the out string names that
        // machine.
        return S_FALSE;
    });
}

HRESULT CCADMult::CheckParts(LONG*, BSTR**, BSTR**, BSTR**)
{
    return guarded(u"Com Error while SaveToTarsis", [] { return S_OK; });
}

// As CheckMachine: 0 known, a positive answer not there, a negative one a
// failure of the database.
HRESULT CCADMult::CheckPart(BSTR bstrJob, BSTR bstrGroup, BSTR bstrMark)
{
    // The system's own text names GetMultSectionAndDescription here: keep it so.
    return guarded(u"Com Error while GetMultSectionAndDescription", [&] {
        const ComPtrT<ITarsisMultWriter> writer = queryWriter();
        const LONG answer = invokeTarsis(writer, tarsis_mult_writer::CheckPart,
                                         {argBstr(bstrJob), argBstr(bstrGroup), argBstr(bstrMark)});
        checkTarsisResult(answer);
        // Every positive answer maps to S_FALSE, so 1 and 5 both mean the part is not there.
        return answer == 0 ? S_OK : S_FALSE;
    });
}

// A quantity the database cannot hold, the mult's or a piece's, is refused
// before anything is sent.
HRESULT CCADMult::SaveToTarsis()
{
    return guarded(u"Com Error while SaveToTarsis", [this] {
        // The mult's quantity is checked first, then each piece in list order. Only the first
        // refusal is reported, and it is reported before any writer exists.
        if (const auto refusal = quantityRefusal(JobId, Group, Mark, Quantity))
            return Error(refusal->c_str(), IID_ICADMult, DISP_E_OVERFLOW);
        for (auto* pos = MultParts.GetHeadPosition(); pos;) {
            const CMultPart* piece = MultParts.GetNext(pos);
            if (const auto refusal =
                    pieceQuantityRefusal(piece->Job, piece->Group, piece->Mark, piece->Quantity))
                return Error(refusal->c_str(), IID_ICADMult, DISP_E_OVERFLOW);
        }
        writeToTarsis();
        return S_OK;
    });
}

// The mark is cut to its first nine characters and the grade emptied, and
// the mult keeps both changes.
void CCADMult::writeToTarsis()
{
    // The old writer is released before a new one is created, so each save starts on a fresh
    // writer. That writer is then held until the object is destroyed.
    MultWriter = nullptr;
    MultWriter.CreateInstance(CLSID_TarsisMultWriter, nullptr, CLSCTX_LOCAL_SERVER);
    // A 12-character mark such as ABCDEFGHIJKL is sent as ABCDEFGHI. A later get_Mark returns the
    // shortened mark.
    if (Mark.Length() > kMaxMarkLength)
        Mark = CComBSTR(static_cast<int>(kMaxMarkLength), Mark.m_str);
    Grade = u"";

    CComBSTR empty(u"");
    checkTarsisResult(invokeTarsis(MultWriter, CreateMult,
                                   {argBstr(JobId), argBstr(Group), argBstr(Mark), argI2(1),
                                    argI2(static_cast<SHORT>(Quantity)), argR8(Length), argR8(Kerf),
                                    argBstr(Section), argBstr(SectionDescription), argBstr(Grade),
                                    argBstr(Machine), argBstr(empty), argBstr(empty),
                                    argI2(static_cast<SHORT>(MeasuringSystem))}));

    auto* pos = MultParts.GetHeadPosition();
    // The pieces are sent in AddPart order, after CreateMult and before SaveMult, which closes the
    // sequence.
    while (pos) {
        CMultPart* piece = MultParts.GetNext(pos);
        checkTarsisResult(invokeTarsis(MultWriter, AddMultPart,
                                       {argBstr(piece->Job), argBstr(piece->Group),
                                        argBstr(piece->Mark), argI4(piece->Quantity)}));
    }

    checkTarsisResult(invokeTarsis(MultWriter, SaveMult, {}));
}
