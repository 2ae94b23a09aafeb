// The recording parts: plain C++ objects of the part model's two part
// interfaces that log every call a reader makes (CallLog), keep what the
// puts stored, and can be told to fail a call. RecordingPart is an
// ICADPart, RecordingPart2 an ICADPart2 (which the DSTV reader fills with
// pattern operations). Reference counted without deleting themselves: the
// test owns the object, holds its first reference and checks that the
// count comes back to it.
//
//   convertertest::RecordingPart part;
//   reader.ReadPart(...);                      // handed part through its creator
//   EXPECT_EQ(part.operations(), (std::vector<std::string>{"SetWebHole(4, 0.5, 0.25, 0, RD, 0)"}));
//   EXPECT_EQ(part.strings["Mark"], "B12");
//   EXPECT_EQ(part.references(), 1u);
//
// Header-only; the test links the component runtime (comrt).
#pragma once

#include "convertertest/CallLog.h"

#include "halcyra/HalcyraLib.h"

#include "com/Bstr.h"
#include "com/CodePage.h"

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace convertertest {

// A hole or mark the part holds, its arguments as numbers (tool sizes,
// shape and orientation for holes only).
struct RecordedOperation {
    std::string call;
    double x = 0;
    double u = 0;
    double toolSize1 = 0;
    double toolSize2 = 0;
    std::string toolShape;
    int orientation = 0;

    // Prints all six arguments even for a mark, whose tool fields are zero and whose shape is
    // empty; for example "SetWebMark(1, 2, 0, 0, , 0)". GoogleTest uses this to show the values
    // when an expectation fails.
    friend std::ostream& operator<<(std::ostream& out, const RecordedOperation& op)
    {
        return out << op.call << "(" << op.x << ", " << op.u << ", " << op.toolSize1 << ", "
                   << op.toolSize2 << ", " << op.toolShape << ", " << op.orientation << ")";
    }
};

// What a part interface's string getters do with the string *pVal holds
// on entry: ICADPart's overwrite it, ICADPart2's free it.
enum class IncomingString { Overwritten, Freed };

// What the recording parts share: the reference count the test checks,
// the calls both part interfaces have, and the texts ("JobId", "Group",
// "Mark", "Section", "SectionDescription", "Grade"), quantity and length
// as last put, which the getters answer.
template <class Interface, IncomingString incoming>
class RecordingPartBase : public Interface, public CallLog {
public:
    // Keyed by the property name without "put_", such as "Mark". An entry is set only by a put
    // that succeeded.
    std::map<std::string, std::string> strings;
    LONG quantity = 0;
    double length = 0;

    // Starts at 1 for the test's own reference. After the reader has run, a count above 1 means it
    // kept a reference it did not release.
    ULONG references() const { return m_refs; }

    // Release only counts down and never deletes the object.
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; } // the test owns the object

    // Each getter answers the last string put for its name. A get is not logged and cannot be made
    // to fail.
    HRESULT get_JobId(BSTR* pVal) override { return getString("JobId", pVal); }
    HRESULT put_JobId(BSTR v) override { return putString("JobId", v); }
    HRESULT get_Group(BSTR* pVal) override { return getString("Group", pVal); }
    HRESULT put_Group(BSTR v) override { return putString("Group", v); }
    HRESULT get_Mark(BSTR* pVal) override { return getString("Mark", pVal); }
    HRESULT put_Mark(BSTR v) override { return putString("Mark", v); }
    HRESULT get_Section(BSTR* pVal) override { return getString("Section", pVal); }
    HRESULT put_Section(BSTR v) override { return putString("Section", v); }
    HRESULT get_SectionDescription(BSTR* pVal) override
    {
        return getString("SectionDescription", pVal);
    }
    HRESULT put_SectionDescription(BSTR v) override { return putString("SectionDescription", v); }
    HRESULT put_Quantity(LONG v) override
    {
        // The value is kept only when record answers S_OK. A failed put is still logged but leaves
        // the earlier value in place.
        const HRESULT hr = record("put_Quantity", {integer(v)});
        if (hr == S_OK)
            quantity = v;
        return hr;
    }
    HRESULT put_Length(double v) override
    {
        const HRESULT hr = record("put_Length", {v});
        if (hr == S_OK)
            length = v;
        return hr;
    }
    // Saving and the metric setting are only logged. isOperation excludes SetMetric, so it never
    // appears among the operations.
    HRESULT SaveToTarsis() override { return record("SaveToTarsis"); }
    HRESULT SetMetric(INT v) override { return record("SetMetric", {integer(v)}); }

protected:
    // QueryInterface answering riid with this object when it is one of iids.
    HRESULT answer(REFIID riid, void** ppv, std::initializer_list<const IID*> iids)
    {
        // A null ppv is E_POINTER. Otherwise *ppv is cleared first, so a refused interface leaves
        // the caller holding null.
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        for (const IID* iid : iids)
            if (riid == *iid) {
                *ppv = static_cast<Interface*>(this);
                // A successful answer adds a reference, as COM requires. The caller must release
                // it, or references() stays above 1.
                AddRef();
                return S_OK;
            }
        return E_NOINTERFACE;
    }

    HRESULT putString(const std::string& name, BSTR value)
    {
        // The BSTR is read into a narrow string and logged as the one argument of "put_<name>".
        // For example, put_Mark with "B12" logs call "put_Mark" and, on S_OK, sets strings["Mark"]
        // to "B12".
        const std::string stored = narrowFromBstr(value);
        const HRESULT hr = record("put_" + name, {stored});
        if (hr == S_OK)
            strings[name] = stored;
        return hr;
    }
    HRESULT getString(const std::string& name, BSTR* pVal)
    {
        // A null pVal is the only error a getter reports.
        if (!pVal)
            return E_POINTER;
        // incoming is fixed by the template argument, so each class takes only one branch. The
        // ICADPart2 part frees the caller's earlier string before replacing it; the ICADPart part
        // leaves it to the caller.
        if (incoming == IncomingString::Freed)
            SysFreeString(*pVal);
        *pVal = bstrFromNarrow(strings[name]);
        return S_OK;
    }

private:
    // The reference the test holds by owning the object.
    ULONG m_refs = 1;
};

// The plain part.
class RecordingPart final : public RecordingPartBase<ICADPart, IncomingString::Overwritten> {
public:
    // Forgets the calls and what they stored (not the failures).
    void clear()
    {
        // Only the log is emptied. Whatever CallLog keeps about calls it is told to fail is left
        // as it is.
        log.clear();
        strings.clear();
        quantity = 0;
        length = 0;
    }

    // The holes, marks and stencils the part holds (the calls that added
    // one and did not fail), as text.
    std::vector<std::string> operations() const
    {
        // Walks the log in call order. It keeps each successful Set call other than SetMetric,
        // including stencils, in the text form CallLog gives it, which matches the example in the
        // header.
        std::vector<std::string> found;
        for (const RecordedCall& call : log)
            if (call.succeeded() && isOperation(call.name))
                found.push_back(call.text());
        return found;
    }
    // The holes and marks the part holds, their arguments as numbers.
    std::vector<RecordedOperation> holesAndMarks() const
    {
        std::vector<RecordedOperation> found;
        for (const RecordedCall& call : log) {
            // Failed calls, calls that are not operations, and stencils (any name containing
            // "Stencil") are skipped. A stencil has a text where a hole has tool sizes, so it does
            // not fit RecordedOperation.
            if (!call.succeeded() || !isOperation(call.name) ||
                call.name.find("Stencil") != std::string::npos)
                continue;
            // Marks are logged with two arguments, holes with six, and the Ex forms with seven.
            // The seventh argument is not carried into RecordedOperation.
            if (call.arguments.size() == 2)
                found.push_back({call.name, call.number(0), call.number(1), 0, 0, "", 0});
            else
                found.push_back({call.name, call.number(0), call.number(1), call.number(2),
                                 call.number(3), call.text(4), static_cast<int>(call.number(5))});
        }
        return found;
    }

    // IDispatch is answered, but its members below report no type information and E_NOTIMPL. A
    // reader that calls through dispatch gets nothing back.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return answer(riid, ppv, {&IID_IUnknown, &IID_IDispatch, &IID_ICADPart});
    }

    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // Every hole setter goes through hole, which logs the arguments in parameter order. Only the
    // face in the call name differs.
    HRESULT SetWebHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetWebHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetWebMark(double x, double u) override { return mark("SetWebMark", x, u); }
    HRESULT SetWebHiddenMark(double x, double u) override { return mark("SetWebHiddenMark", x, u); }
    HRESULT SetTFNearHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetTFNearHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetTFFarHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetTFFarHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetTFNearFarHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetTFNearFarHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetTFNearMark(double x, double u) override { return mark("SetTFNearMark", x, u); }
    HRESULT SetTFFarMark(double x, double u) override { return mark("SetTFFarMark", x, u); }
    HRESULT SetTFNearFarMark(double x, double u) override { return mark("SetTFNearFarMark", x, u); }
    HRESULT SetBFNearHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetBFNearHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetBFFarHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetBFFarHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetBFNearFarHole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetBFNearFarHole", x, u, s1, s2, shape, o);
    }
    HRESULT SetBFNearMark(double x, double u) override { return mark("SetBFNearMark", x, u); }
    HRESULT SetBFFarMark(double x, double u) override { return mark("SetBFFarMark", x, u); }
    HRESULT SetBFNearFarMark(double x, double u) override { return mark("SetBFNearFarMark", x, u); }
    // A stencil logs its position and its text. It takes no tool arguments, so it goes straight to
    // record.
    HRESULT SetWebStencil(double x, double u, BSTR t) override
    {
        return record("SetWebStencil", {x, u, text(t)});
    }
    HRESULT SetTFStencil(double x, double u, BSTR t) override
    {
        return record("SetTFStencil", {x, u, text(t)});
    }
    HRESULT SetBFStencil(double x, double u, BSTR t) override
    {
        return record("SetBFStencil", {x, u, text(t)});
    }
    HRESULT SetWeb2Hole(double x, double u, double s1, double s2, BSTR shape, INT o) override
    {
        return hole("SetWeb2Hole", x, u, s1, s2, shape, o);
    }
    HRESULT SetWebHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                         INT m) override
    {
        // The Ex forms log the same six arguments as the plain form and append m as a seventh.
        return hole("SetWebHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetTFNearHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                            INT m) override
    {
        return hole("SetTFNearHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetTFFarHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                           INT m) override
    {
        return hole("SetTFFarHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetTFNearFarHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                               INT m) override
    {
        return hole("SetTFNearFarHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetBFNearHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                            INT m) override
    {
        return hole("SetBFNearHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetBFFarHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                           INT m) override
    {
        return hole("SetBFFarHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetBFNearFarHoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                               INT m) override
    {
        return hole("SetBFNearFarHoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }
    HRESULT SetWeb2HoleEx(double x, double u, double s1, double s2, BSTR shape, INT o,
                          INT m) override
    {
        return hole("SetWeb2HoleEx", x, u, s1, s2, shape, o, {integer(m)});
    }

private:
    // A hole, mark or stencil setter (SetMetric is none).
    static bool isOperation(const std::string& name)
    {
        // rfind with position 0 is a prefix test. "SetWebHole" and "SetBFStencil" pass;
        // "SetMetric", "SaveToTarsis" and "put_Mark" do not.
        return name.rfind("Set", 0) == 0 && name != "SetMetric";
    }

    HRESULT hole(const char* name, double x, double u, double s1, double s2, BSTR shape, INT o,
                 std::vector<Argument> more = {})
    {
        // holesAndMarks reads the arguments by position: x, u, s1, s2, shape, orientation, then
        // any extras. Changing this order would break it.
        std::vector<Argument> arguments{x, u, s1, s2, text(shape), integer(o)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return record(name, std::move(arguments));
    }
    // A mark logs only its position, which is why holesAndMarks recognises it by having two
    // arguments.
    HRESULT mark(const char* name, double x, double u) { return record(name, {x, u}); }
};

// An operation the pattern part holds: the reference plane and the grid of
// positions as the reader passed them.
struct RecordedPatternOperation {
    // Not logged; set from the method that was called.
    char face; // 'W' web, 'T' top flange, 'B' bottom flange
    // When false, toolMeasuringSystem is 0, since the plain forms have no such parameter.
    bool ex;   // the Ex form, with toolMeasuringSystem
    double startX, startU;
    char directionX, directionU, patternType;
    double rise, run, x, u;
    LONG numX;
    double xInc;
    LONG numU;
    double uInc;
    char operationType, frontBack;
    double toolSize1, toolSize2;
    std::string toolType;
    LONG orientation;
    LONG toolMeasuringSystem;
};

// A stencil the pattern part holds.
struct RecordedStencil {
    char face;
    double x, u;
    std::string text;
};

// The part with pattern operations; besides the log it keeps its
// operations and stencils in order, their arguments as passed.
class RecordingPart2 final : public RecordingPartBase<ICADPart2, IncomingString::Freed> {
public:
    // The operations, in call order, of the calls that succeeded. A failed call is in the log
    // only.
    std::vector<RecordedPatternOperation> operations;
    std::vector<RecordedStencil> stencils;

    // Unlike RecordingPart, this class refuses IDispatch.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return answer(riid, ppv, {&IID_IUnknown, &IID_ICADPart2});
    }

    // Answers the last quantity put successfully, 0 if none. The get is not logged.
    HRESULT get_Quantity(LONG* pVal) override
    {
        if (!pVal)
            return E_POINTER;
        *pVal = quantity;
        return S_OK;
    }
    // Answers the last length put successfully, 0 if none. The get is not logged.
    HRESULT get_Length(double* pVal) override
    {
        if (!pVal)
            return E_POINTER;
        *pVal = length;
        return S_OK;
    }
    HRESULT get_Grade(BSTR* pVal) override { return getString("Grade", pVal); }
    HRESULT put_Grade(BSTR v) override { return putString("Grade", v); }

    HRESULT SetWebOperation(double a, double b, unsigned char c, unsigned char d, unsigned char e,
                            double f, double g, double h, double i, LONG j, double k, LONG l,
                            double m, unsigned char n, unsigned char o, double p, double q, BSTR r,
                            LONG s) override
    {
        // The parameters fill RecordedPatternOperation in its field order after the face and the
        // Ex flag. The char casts bring the web's unsigned char and the flanges' signed char
        // arguments to the same char fields, and the last field is 0.
        return operation("SetWebOperation",
                         {'W', false, a, b, char(c), char(d), char(e), f, g, h,
                          i,   j,     k, l, m,       char(n), char(o), p, q, narrowFromBstr(r),
                          s,   0});
    }
    HRESULT SetTopFlangeOperation(double a, double b, signed char c, signed char d, unsigned char e,
                                  double f, double g, double h, double i, LONG j, double k, LONG l,
                                  double m, signed char n, signed char o, double p, double q,
                                  BSTR r, LONG s) override
    {
        return operation("SetTopFlangeOperation",
                         {'T', false, a, b, char(c), char(d), char(e), f, g, h,
                          i,   j,     k, l, m,       char(n), char(o), p, q, narrowFromBstr(r),
                          s,   0});
    }
    HRESULT SetBottomFlangeOperation(double a, double b, signed char c, signed char d,
                                     unsigned char e, double f, double g, double h, double i,
                                     LONG j, double k, LONG l, double m, signed char n,
                                     signed char o, double p, double q, BSTR r, LONG s) override
    {
        return operation("SetBottomFlangeOperation",
                         {'B', false, a, b, char(c), char(d), char(e), f, g, h,
                          i,   j,     k, l, m,       char(n), char(o), p, q, narrowFromBstr(r),
                          s,   0});
    }
    // The face goes into RecordedStencil but not into the log, where only the call name shows it.
    HRESULT SetWebStencil(double x, double u, BSTR t) override
    {
        return stencil("SetWebStencil", {'W', x, u, narrowFromBstr(t)});
    }
    HRESULT SetTFStencil(double x, double u, BSTR t) override
    {
        return stencil("SetTFStencil", {'T', x, u, narrowFromBstr(t)});
    }
    HRESULT SetBFStencil(double x, double u, BSTR t) override
    {
        return stencil("SetBFStencil", {'B', x, u, narrowFromBstr(t)});
    }
    HRESULT SetWebOperationEx(double a, double b, unsigned char c, unsigned char d, unsigned char e,
                              double f, double g, double h, double i, LONG j, double k, LONG l,
                              double m, unsigned char n, unsigned char o, double p, double q,
                              BSTR r, LONG s, LONG t) override
    {
        // t becomes toolMeasuringSystem; the other arguments are placed exactly as in the plain
        // form.
        return operation("SetWebOperationEx",
                         {'W', true, a, b, char(c), char(d), char(e), f, g, h,
                          i,   j,    k, l, m,       char(n), char(o), p, q, narrowFromBstr(r),
                          s,   t});
    }
    HRESULT SetTopFlangeOperationEx(double a, double b, signed char c, signed char d,
                                    unsigned char e, double f, double g, double h, double i, LONG j,
                                    double k, LONG l, double m, signed char n, signed char o,
                                    double p, double q, BSTR r, LONG s, LONG t) override
    {
        return operation("SetTopFlangeOperationEx",
                         {'T', true, a, b, char(c), char(d), char(e), f, g, h,
                          i,   j,    k, l, m,       char(n), char(o), p, q, narrowFromBstr(r),
                          s,   t});
    }
    HRESULT SetBottomFlangeOperationEx(double a, double b, signed char c, signed char d,
                                       unsigned char e, double f, double g, double h, double i,
                                       LONG j, double k, LONG l, double m, signed char n,
                                       signed char o, double p, double q, BSTR r, LONG s,
                                       LONG t) override
    {
        return operation("SetBottomFlangeOperationEx",
                         {'B', true, a, b, char(c), char(d), char(e), f, g, h,
                          i,   j,    k, l, m,       char(n), char(o), p, q, narrowFromBstr(r),
                          s,   t});
    }

private:
    HRESULT operation(const char* name, RecordedPatternOperation op)
    {
        // Logs the 20 arguments the reader passed, leaving out face and ex, which the call name
        // carries. The single characters are logged as one-letter strings, and the counts,
        // orientation and measuring system as integers.
        const HRESULT hr = record(name, {op.startX,
                                         op.startU,
                                         std::string(1, op.directionX),
                                         std::string(1, op.directionU),
                                         std::string(1, op.patternType),
                                         op.rise,
                                         op.run,
                                         op.x,
                                         op.u,
                                         integer(op.numX),
                                         op.xInc,
                                         integer(op.numU),
                                         op.uInc,
                                         std::string(1, op.operationType),
                                         std::string(1, op.frontBack),
                                         op.toolSize1,
                                         op.toolSize2,
                                         op.toolType,
                                         integer(op.orientation),
                                         integer(op.toolMeasuringSystem)});
        // An operation is kept only when the call did not fail, so operations and the successful
        // log entries stay in the same order.
        if (hr == S_OK)
            operations.push_back(std::move(op));
        return hr;
    }
    HRESULT stencil(const char* name, RecordedStencil stencil)
    {
        // Logs x, u and the text. The stencil is kept only on S_OK, like the operations.
        const HRESULT hr = record(name, {stencil.x, stencil.u, stencil.text});
        if (hr == S_OK)
            stencils.push_back(std::move(stencil));
        return hr;
    }
};

} // namespace convertertest
