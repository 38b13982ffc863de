/*
 * Decodes the bytes of an extended dialog template into a DialogTemplate by walking them once from
 * front to back. A Reader holds the position and a failure flag that is never cleared, so the
 * decoding function can take field after field and test the flag only between controls and at the
 * end. The order of the reads is the format itself: moving one shifts everything after it.
 */
#include "tests/settings/DialogTemplateReader.h"

#include <cstring>

namespace {

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }

    template <typename T>
    T Take() {
        T value{};
        // On a short read the position stays put and zero comes back. With 3 bytes left a DWORD
        // fails; a WORD after it would still be read, but ok_ stays false and the result is
        // dropped.
        if (pos_ + sizeof(T) > bytes_.size()) {
            ok_ = false;
            return value;
        }
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;
    }

    std::wstring TakeText() {
        std::wstring text;
        while (ok_) {
            const auto c = Take<WORD>();
            if (c == 0) break;
            text.push_back(static_cast<wchar_t>(c));
        }
        return text;
    }

    // A name or a number: 0xFFFF then the number, else zero-ended text.
    std::wstring TakeNameOrNumber(WORD& number) {
        number = 0;
        // Peeks without consuming, so that text is left whole for TakeText. The bytes FF FF 80 00
        // give number 0x80 and an empty string.
        if (pos_ + 2 <= bytes_.size() && bytes_[pos_] == '\xFF' && bytes_[pos_ + 1] == '\xFF') {
            Take<WORD>();
            number = Take<WORD>();
            return std::wstring();
        }
        return TakeText();
    }

    // Rounds up, counted from the start of the bytes: 26 becomes 28, and 28 stays.
    void AlignTo4() { pos_ = (pos_ + 3) & ~static_cast<std::size_t>(3); }
    void Skip(std::size_t count) {
        if (pos_ + count > bytes_.size()) ok_ = false;
        pos_ += count;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

std::string ClassName(WORD number, const std::wstring& name) {
    if (number == 0) return std::string(name.begin(), name.end());
    switch (number) {
        case 0x80:
            return "BUTTON";
        case 0x81:
            return "EDIT";
        case 0x82:
            return "STATIC";
        case 0x83:
            return "LISTBOX";
        case 0x84:
            return "SCROLLBAR";
        case 0x85:
            return "COMBOBOX";
        default:
            return "#" + std::to_string(number);
    }
}

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(std::string_view bytes) {
    Reader in(bytes);
    if (in.Take<WORD>() != 1 || in.Take<WORD>() != 0xFFFF) return std::nullopt;
    DialogTemplate dialog;
    dialog.helpId = in.Take<DWORD>();
    dialog.exStyle = in.Take<DWORD>();
    dialog.style = in.Take<DWORD>();
    const WORD count = in.Take<WORD>();
    dialog.x = in.Take<short>();
    dialog.y = in.Take<short>();
    dialog.cx = in.Take<short>();
    dialog.cy = in.Take<short>();
    WORD number = 0;
    dialog.menu = in.TakeNameOrNumber(number);
    if (number != 0) dialog.menu = L"#" + std::to_wstring(number);
    dialog.windowClass = in.TakeNameOrNumber(number);
    if (number != 0) dialog.windowClass = L"#" + std::to_wstring(number);
    dialog.caption = in.TakeText();
    // The font fields are in the bytes only with this style bit; reading them without it would eat
    // into the first control.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.Take<WORD>();
        dialog.weight = in.Take<WORD>();
        dialog.italic = in.Take<BYTE>();
        dialog.charset = in.Take<BYTE>();
        dialog.typeface = in.TakeText();
    }
    for (WORD i = 0; i < count && in.ok(); ++i) {
        in.AlignTo4();
        DialogTemplateItem item;
        item.helpId = in.Take<DWORD>();
        item.exStyle = in.Take<DWORD>();
        item.style = in.Take<DWORD>();
        item.x = in.Take<short>();
        item.y = in.Take<short>();
        item.cx = in.Take<short>();
        item.cy = in.Take<short>();
        // Keeps the low 16 bits as a signed number, so 0xFFFF and 0xFFFFFFFF both become -1.
        item.id = static_cast<short>(static_cast<WORD>(in.Take<DWORD>()));
        const std::wstring className = in.TakeNameOrNumber(number);
        item.windowClass = ClassName(number, className);
        item.text = in.TakeNameOrNumber(number);
        in.Skip(in.Take<WORD>());  // creation data
        dialog.items.push_back(item);
    }
    if (!in.ok()) return std::nullopt;
    return dialog;
}
