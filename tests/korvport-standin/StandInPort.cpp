/*
 * Answers late-bound calls with whatever result the registry holds for the printer named in the
 * argument. Invoke passes each call to Call inside a guard against C++ exceptions; Call checks the
 * arguments, records the query, reads the answer and turns it into a status, an automation
 * exception or a VARIANT. Each object also counts towards the references that keep the DLL loaded,
 * from its constructor to its destructor.
 */
#include "tests/korvport-standin/StandInPort.h"

#include <string>

#include "tests/korvport-standin/StandInAnswers.h"
#include "tests/korvport-standin/StandInServer.h"

namespace {

constexpr DISPID kQueryPrinterFolderId = 40;

HRESULT RaiseException(const PrinterAnswer& answer, EXCEPINFO* exception) {
    // The caller may pass no structure and still gets DISP_E_EXCEPTION. Otherwise the strings
    // allocated here become the caller's to free.
    if (exception != nullptr) {
        *exception = EXCEPINFO();
        exception->bstrSource = SysAllocString(L"KorvPort.Port");
        if (!answer.description.empty()) {
            exception->bstrDescription = SysAllocStringLen(
                answer.description.data(), static_cast<UINT>(answer.description.size()));
        }
        exception->scode = answer.status;
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

StandInPort::StandInPort() {
    AddServerReference();
    CountObjectCreated();
}

StandInPort::~StandInPort() {
    CountObjectReleased();
    // The server reference goes last, so that DllCanUnloadNow can't answer S_OK while the release
    // is still being recorded.
    ReleaseServerReference();
}

HRESULT StandInPort::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG StandInPort::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG StandInPort::Release() {
    // The count is kept in a local because references_ is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT StandInPort::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT StandInPort::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT StandInPort::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    // No name is ever resolved, so a caller has to know the dispatch id beforehand.
    for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT StandInPort::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters,
                            VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
    return WithoutExceptions(
        [&] { return Call(id, iid, flags, parameters, result, exception, badArgument); });
}

HRESULT StandInPort::Call(DISPID id, REFIID iid, WORD flags, DISPPARAMS* parameters,
                          VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
    // Only the call the real port object is known to take.
    if (id != kQueryPrinterFolderId || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (parameters == nullptr || parameters->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (parameters->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (V_VT(&parameters->rgvarg[0]) != VT_BSTR) {
        if (badArgument != nullptr) *badArgument = 0;
        return DISP_E_TYPEMISMATCH;
    }

    const BSTR name = V_BSTR(&parameters->rgvarg[0]);
    // A null BSTR counts as an empty name. Taking the length from SysStringLen keeps zeros inside
    // the name.
    const std::wstring printerName(name != nullptr ? name : L"", SysStringLen(name));
    // Recording comes before the answer is read, so queries that are set to fail are counted, but
    // calls rejected by the checks above are not.
    RecordQuery(printerName);
    const PrinterAnswer answer = ReadPrinterAnswer(printerName);

    // These two kinds return before result is looked at, so they fail even for a caller that wants
    // no result.
    switch (answer.kind) {
        case AnswerKind::Exception:
            return RaiseException(answer, exception);
        case AnswerKind::Failure:
            return answer.status;
        default:
            break;
    }
    if (result == nullptr) return S_OK;
    // VariantInit only marks the variant empty and frees nothing it held before.
    VariantInit(result);
    switch (answer.kind) {
        case AnswerKind::NullText:
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = nullptr;
            break;
        case AnswerKind::Dispatch:
            V_VT(result) = VT_DISPATCH;
            // The new object's first reference passes to the caller, and the object adds one to
            // the Created count.
            V_DISPATCH(result) = new StandInPort();
            break;
        case AnswerKind::Error:
            V_VT(result) = VT_ERROR;
            // The call itself still returns S_OK here; the error code travels inside the variant.
            V_ERROR(result) = answer.status;
            break;
        default:
            V_VT(result) = VT_BSTR;
            V_BSTR(result) =
                SysAllocStringLen(answer.folder.data(), static_cast<UINT>(answer.folder.size()));
            if (V_BSTR(result) == nullptr) return E_OUTOFMEMORY;
            break;
    }
    return S_OK;
}
