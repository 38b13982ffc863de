/*
 * Decodes an extended dialog template from raw bytes into a DialogTemplate. Reader keeps a
 * position and a failure flag that stays set: after the first read past the end, each later Take
 * gives zero and moves nothing. ReadDialogTemplate can therefore take field after field and ask
 * once at the end whether all went well. Nothing names a field's offset, so the order of the calls
 * is the format and must not change.
 */
#include "windows/DialogTemplate.h"

#include <cstring>

namespace {

// Little-endian fields, as the resource compilers write them on every
// machine the program runs on.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }

    template <typename T>
    T Take() {
        T value{};
        // pos_ never exceeds the size, so the subtraction cannot wrap.
        if (!ok_ || bytes_.size() - pos_ < sizeof(T)) {
            ok_ = false;
            return value;
        }
        // Copied rather than cast, since pos_ may not be aligned for T.
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;
    }

    std::u16string TakeText() {
        std::u16string text;
        while (ok_) {
            const auto c = Take<std::uint16_t>();
            // A Take that fails gives 0 as well, so text without an end also leaves the loop.
            if (c == 0) break;
            text.push_back(static_cast<char16_t>(c));
        }
        return text;
    }

    // A name or a number: 0xFFFF then the number, else zero-ended text.
    std::u16string TakeNameOrNumber(std::uint16_t& number) {
        number = 0;
        // Only a peek: without the marker nothing is consumed, and TakeText reads from the same
        // place.
        if (bytes_.size() - pos_ >= 2 && bytes_[pos_] == '\xFF' && bytes_[pos_ + 1] == '\xFF') {
            Take<std::uint16_t>();
            number = Take<std::uint16_t>();
            return std::u16string();
        }
        return TakeText();
    }

    // Counted from the start of the bytes. The outer remainder turns 4 into 0: position 26 skips
    // 2, position 28 none.
    void AlignTo4() { Skip((4 - pos_ % 4) % 4); }
    void Skip(std::size_t count) {
        if (!ok_ || bytes_.size() - pos_ < count) {
            ok_ = false;
            return;
        }
        pos_ += count;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

std::u16string Numbered(std::uint16_t number) {
    const std::string digits = std::to_string(number);
    return u"#" + std::u16string(digits.begin(), digits.end());
}

std::string ClassName(std::uint16_t number, const std::u16string& name) {
    switch (number) {
        case 0:
            return std::string(name.begin(), name.end());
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
    // These two words mark the extended format; a template in the older one is refused.
    if (in.Take<std::uint16_t>() != 1 || in.Take<std::uint16_t>() != 0xFFFF) return std::nullopt;
    DialogTemplate dialog;
    dialog.helpId = in.Take<std::uint32_t>();
    dialog.exStyle = in.Take<std::uint32_t>();
    dialog.style = in.Take<std::uint32_t>();
    const auto count = in.Take<std::uint16_t>();
    dialog.x = in.Take<std::int16_t>();
    dialog.y = in.Take<std::int16_t>();
    dialog.cx = in.Take<std::int16_t>();
    dialog.cy = in.Take<std::int16_t>();
    std::uint16_t number = 0;
    dialog.menu = in.TakeNameOrNumber(number);
    if (number != 0) dialog.menu = Numbered(number);
    dialog.windowClass = in.TakeNameOrNumber(number);
    if (number != 0) dialog.windowClass = Numbered(number);
    dialog.caption = in.TakeText();
    // Without this style bit the font fields are absent and the items follow the caption.
    if (dialog.style & kDialogStyleSetFont) {
        dialog.pointSize = in.Take<std::uint16_t>();
        dialog.weight = in.Take<std::uint16_t>();
        dialog.italic = in.Take<std::uint8_t>();
        dialog.charset = in.Take<std::uint8_t>();
        dialog.typeface = in.TakeText();
    }
    // On cut data ok() ends the loop early, where count alone could add up to 65535 zeroed items.
    for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
        in.AlignTo4();
        DialogTemplateItem item;
        item.helpId = in.Take<std::uint32_t>();
        item.exStyle = in.Take<std::uint32_t>();
        item.style = in.Take<std::uint32_t>();
        item.x = in.Take<std::int16_t>();
        item.y = in.Take<std::int16_t>();
        item.cx = in.Take<std::int16_t>();
        item.cy = in.Take<std::int16_t>();
        // Keeps the low 16 bits, read as signed: 0xFFFFFFFF becomes -1.
        item.id = static_cast<std::int16_t>(static_cast<std::uint16_t>(in.Take<std::uint32_t>()));
        const std::u16string className = in.TakeNameOrNumber(number);
        item.windowClass = ClassName(number, className);
        item.text = in.TakeNameOrNumber(number);
        // The inner Take runs first and steps over the length itself, then Skip passes that many
        // bytes.
        in.Skip(in.Take<std::uint16_t>());  // creation data
        dialog.items.push_back(item);
    }
    if (!in.ok()) return std::nullopt;
    return dialog;
}
