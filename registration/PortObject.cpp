/*
 * Creates the port object from its ProgID, keeps its IDispatch and calls one method on it by a
 * fixed dispatch id. Create has to succeed before QueryPrinterFolder, which otherwise raises
 * AutomationFailure with E_POINTER. COM must already be initialised on the calling thread.
 */
#include "registration/PortObject.h"

#include <ole2.h>

#include "windows/AutomationFailure.h"
#include "windows/DispatchCall.h"

namespace {

constexpr wchar_t kPortProgId[] = L"KorvPort.Port";
constexpr DISPID kQueryPrinterFolderId = 40;

HRESULT CreatePortInstance(const CLSID& classId, ComPtr<IUnknown>& object) {
    constexpr DWORD kAnyServer =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
    HRESULT status = CoCreateInstance(classId, nullptr, kAnyServer, IID_IUnknown, PutVoid(object));
    // Systems without remote activation refuse the whole request.
    if (status == E_INVALIDARG) {
        // Only E_INVALIDARG leads to this second try; other failures go back to the caller at
        // once.
        status = CoCreateInstance(classId, nullptr, kAnyServer & ~CLSCTX_REMOTE_SERVER,
                                  IID_IUnknown, PutVoid(object));
    }
    return status;
}

}  // namespace

bool PortObject::Create() {
    // The former object goes first, so every failure below leaves nothing held.
    Release();
    CLSID classId;
    if (FAILED(CLSIDFromProgID(kPortProgId, &classId))) return false;

    ComPtr<IUnknown> object;
    if (FAILED(CreatePortInstance(classId, object)) || !object) return false;
    // The object was asked for as IUnknown so that it can be put into its running state before its
    // IDispatch is requested.
    if (FAILED(OleRun(object.Get()))) return false;

    ComPtr<IDispatch> dispatch;
    if (FAILED(object.Get()->QueryInterface(IID_IDispatch, PutVoid(dispatch))) || !dispatch) {
        return false;
    }
    dispatch_ = std::move(dispatch);
    return true;
}

std::string PortObject::QueryPrinterFolder(const std::string& printerName) {
    if (!dispatch_) throw AutomationFailure(E_POINTER);

    const UniqueBstr name = MakeBstr(printerName, ThreadLocaleCodePage());
    VARIANTARG argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_BSTR;
    // The argument borrows the string that name owns: it is not cleared here, and name has to
    // outlive the call.
    V_BSTR(&argument) = name.Get();

    VariantValue result;
    InvokeMethod(*dispatch_.Get(), kQueryPrinterFolderId, &argument, 1, result);
    return VariantToText(result, CP_ACP);
}
