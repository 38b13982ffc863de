/*
 * Calls an automation object's method through IDispatch and turns a failing status into a thrown
 * AutomationFailure. InvokeMethod leaves the result in the caller's VariantValue, which
 * VariantToText can then coerce to text. ExceptionInfo collects the error details of one call and
 * frees their strings however the call is left.
 */
#include "windows/DispatchCall.h"

#include <algorithm>
#include <vector>

#include "windows/AutomationFailure.h"

namespace {

// The strings an object hands over in EXCEPINFO belong to the caller.
class ExceptionInfo {
public:
    ExceptionInfo() : info_() {}
    ~ExceptionInfo() {
        SysFreeString(info_.bstrSource);
        SysFreeString(info_.bstrDescription);
        SysFreeString(info_.bstrHelpFile);
    }
    // A copy would free the same strings a second time.
    ExceptionInfo(const ExceptionInfo&) = delete;
    ExceptionInfo& operator=(const ExceptionInfo&) = delete;

    EXCEPINFO* Get() { return &info_; }

    AutomationFailure ToFailure() {
        // An object may postpone filling in the details, so its callback has to run before scode
        // and the description are read.
        if (info_.pfnDeferredFillIn != nullptr) {
            info_.pfnDeferredFillIn(&info_);
            info_.pfnDeferredFillIn = nullptr;
        }
        const HRESULT status = info_.scode != 0 ? info_.scode : DISP_E_EXCEPTION;
        return AutomationFailure(status, BstrToText(info_.bstrDescription, CP_ACP));
    }

private:
    EXCEPINFO info_;
};

}  // namespace

void InvokeMethod(IDispatch& object, DISPID id, const VARIANTARG* arguments, UINT count,
                  VariantValue& result) {
    // IDispatch takes the arguments last one first.
    std::vector<VARIANTARG> reversed(arguments, arguments + count);
    std::reverse(reversed.begin(), reversed.end());
    DISPPARAMS parameters = {};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = count;

    ExceptionInfo exception;
    UINT badArgument = 0;
    // Invoke treats the result as output only, so a value left from an earlier call is released
    // first.
    VariantClear(result.Get());
    const HRESULT status = object.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters,
                                         result.Get(), exception.Get(), &badArgument);
    if (status == DISP_E_EXCEPTION) throw exception.ToFailure();
    if (FAILED(status)) throw AutomationFailure(status);
}

std::string VariantToText(VariantValue& value, UINT codePage) {
    // Source and destination are the same, so after success the caller's value is itself a BSTR.
    const HRESULT status = VariantChangeType(value.Get(), value.Get(), 0, VT_BSTR);
    if (FAILED(status)) throw AutomationFailure(status);
    return BstrToText(V_BSTR(value.Get()), codePage);
}
