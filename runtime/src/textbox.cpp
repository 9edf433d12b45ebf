// The one-line text box: editing, caret, selection, clipboard, sideways
// scrolling and its drawing.
#include <algorithm>
#include <climits>

#include "control_paint.h"
#include "rt/app.h"
#include "rt/controls.h"

namespace rt {

namespace {

// Classic key codes and shift bits.
constexpr int kBack = 8, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kInsert = 45, kDelete = 46;
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;

constexpr uint32_t kHighlight = kSystemPixels[13];  // the scheme's selection colours
constexpr uint32_t kHighlightText = kSystemPixels[14];

// No run of more characters than this fits the box, so measuring and
// drawing stop there whatever the length of the text.
constexpr size_t kSpan = 400;

bool is_word(char32_t c) {
    if (c < 128) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return c != U'\u3000' && !(c >= U'\u3001' && c <= U'\u3003');  // ideographic space, comma, full stop
}

// What a one-line box keeps of pasted or typed text: the first line, and
// no control characters.
ustring one_line(std::u32string_view s) {
    ustring out;
    for (char32_t c : s) {
        if (c == U'\r' || c == U'\n') break;
        if (c < 0x20 || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

TextBox::TextBox(Form& form, Control* container, std::string name, int index)
    : Control(form, container, std::move(name), index),
      blink_(std::make_unique<Timer>(form.app(), "caret", kBlinkMs)) {
    blink_->on_tick = [this] {
        if (this->form().key_control() != this) {
            blink_->set_enabled(false);
            return;
        }
        caret_on_ = !caret_on_;
        invalidate();
    };
}

// The form goes with its controls (its unload has dropped the focus).
TextBox::~TextBox() = default;

void TextBox::set_text(std::string utf8) {
    chars_ = from_utf8(utf8);
    caret_ = anchor_ = first_ = 0;
    changed();
}

std::string TextBox::selected_text() const {
    const size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    return to_utf8(std::u32string_view(chars_).substr(lo, hi - lo));
}

void TextBox::select(size_t anchor, size_t caret) {
    anchor_ = std::min(anchor, chars_.size());
    move_caret(std::min(caret, chars_.size()), true);
}

void TextBox::set_focus() {
    if (shown_on_form() && enabled()) form().set_focus(this);
}

bool TextBox::has_focus() const { return form().focused() == this; }

int TextBox::caret_x() const { return 1 + width_of(first_, caret_); }

// ---- geometry ----

int TextBox::width_of(size_t from, size_t to) const {
    if (to <= from) return 0;
    if (to - from > kSpan) return INT_MAX / 2;
    return measure_text(to_utf8(std::u32string_view(chars_).substr(from, to - from)), font).w;
}

// Columns for text in the drawing area: one of margin on the left, and the
// caret's own column after the last character.
int TextBox::room() const { return std::max(0, abs_rect().w - 2 * border() - 2); }

// One past the last character in view, the last one perhaps in part.
size_t TextBox::view_end() const {
    const size_t end = std::min(chars_.size(), first_ + kSpan);
    const std::string span = to_utf8(std::u32string_view(chars_).substr(first_, end - first_));
    return std::min(end, first_ + text_service().fit(span, font, room()) + 1);
}

// The character boundary nearest to x (drawing-area pixels). Beyond the
// left or right edge it is the first boundary out of view, so a drag there
// scrolls the text.
size_t TextBox::index_at(double x) const {
    const double tx = x - 1;
    if (tx < 0) return first_ > 0 && x < 0 ? first_ - 1 : first_;
    const size_t end = view_end();
    int prev = 0;
    for (size_t i = first_ + 1; i <= end; ++i) {
        const int w = width_of(first_, i);
        if (tx < (prev + w) / 2.0) return i - 1;
        prev = w;
    }
    return end;
}

void TextBox::scroll_to_caret() {
    const int room_px = room();
    if (first_ > chars_.size()) first_ = chars_.size();
    if (caret_ < first_) {
        first_ = caret_;
    } else if (width_of(first_, caret_) > room_px) {
        size_t f = caret_;
        while (f > first_ && width_of(f - 1, caret_) <= room_px) --f;
        first_ = f;
    }
    // No blank room at the right while text lies hidden to the left.
    while (first_ > 0 && width_of(first_ - 1, chars_.size()) <= room_px) --first_;
}

// ---- editing ----

void TextBox::changed() {
    text_ = to_utf8(chars_);
    scroll_to_caret();
    wake_caret();
    invalidate();
}

void TextBox::move_caret(size_t to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = to;
    scroll_to_caret();
    wake_caret();
    invalidate();
}

void TextBox::replace_selection(std::u32string_view with) {
    const size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    chars_.replace(lo, hi - lo, with);
    caret_ = anchor_ = lo + with.size();
    changed();
}

void TextBox::copy() const {
    if (anchor_ != caret_) form().app().backend().set_clipboard_text(selected_text());
}

void TextBox::paste() {
    const ustring s = one_line(from_utf8(form().app().backend().clipboard_text()));
    if (!s.empty()) replace_selection(s);
}

void TextBox::text_typed(std::string_view utf8) {
    const ustring s = one_line(from_utf8(utf8));
    if (!s.empty()) replace_selection(s);
}

void TextBox::key_down(int keycode, int shift) {
    if (shift & kAlt) return;  // Alt combinations (AltGr among them) type, or are the window's
    const bool sh = shift & kShift, ctrl = shift & kCtrl;
    const size_t len = chars_.size();
    const size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    auto word_left = [&](size_t i) {
        while (i > 0 && !is_word(chars_[i - 1])) --i;
        while (i > 0 && is_word(chars_[i - 1])) --i;
        return i;
    };
    auto word_right = [&](size_t i) {
        while (i < len && is_word(chars_[i])) ++i;
        while (i < len && !is_word(chars_[i])) ++i;
        return i;
    };
    switch (keycode) {
        case kLeft:
            if (ctrl)
                move_caret(word_left(caret_), sh);
            else
                move_caret(!sh && lo != hi ? lo : caret_ > 0 ? caret_ - 1 : 0, sh);
            break;
        case kRight:
            if (ctrl)
                move_caret(word_right(caret_), sh);
            else
                move_caret(!sh && lo != hi ? hi : std::min(len, caret_ + 1), sh);
            break;
        case kHome: move_caret(0, sh); break;
        case kEnd: move_caret(len, sh); break;
        case kBack:
            if (lo == hi && caret_ > 0) anchor_ = ctrl ? word_left(caret_) : caret_ - 1;
            replace_selection({});
            break;
        case kDelete:
            if (sh && !ctrl) {  // Shift+Delete cuts
                copy();
            } else if (lo == hi && caret_ < len) {
                anchor_ = ctrl ? word_right(caret_) : caret_ + 1;
            }
            replace_selection({});
            break;
        case kInsert:
            if (ctrl && !sh) copy();
            if (sh && !ctrl) paste();
            break;
        case 'A':
            if (ctrl) select(0, len);
            break;
        case 'C':
            if (ctrl) copy();
            break;
        case 'X':
            if (ctrl) {
                copy();
                replace_selection({});
            }
            break;
        case 'V':
            if (ctrl) paste();
            break;
        default: break;
    }
}

void TextBox::mouse_down(const MouseArgs& a) {
    dragging_ = false;
    if (a.button != 1) return;  // only the left button edits the selection
    dragging_ = a.clicks < 2;
    if (a.clicks >= 2)
        select(0, chars_.size());
    else
        move_caret(index_at(a.x), a.shift & kShift);
}

void TextBox::mouse_drag(const MouseArgs& a) {
    if (dragging_) move_caret(index_at(a.x), true);
}

// ---- focus and caret ----

void TextBox::focus_changed(bool has) {
    caret_on_ = has;
    blink_->set_enabled(false);
    blink_->set_enabled(has);
    form().app().backend().text_input(form(), abs_rect(), has);
    if (!has) dragging_ = false;
    invalidate();
}

// The caret shows at once after each change and blinks on from there.
void TextBox::wake_caret() {
    if (!has_focus()) return;
    caret_on_ = true;
    blink_->set_enabled(false);
    blink_->set_enabled(true);
}

// ---- drawing ----

void TextBox::paint(Image& t, int ox, int oy, const Rect& clip) const {
    const Rect r{ox, oy, abs_rect().w, abs_rect().h};
    draw_border(t, r, border(), clip);
    const Rect inner{r.x + border(), r.y + border(), r.w - 2 * border(), r.h - 2 * border()};
    const Rect c = clip.intersect(inner);
    if (c.empty()) return;
    fill_clipped(t, inner, c, scheme::window);
    const size_t end = view_end();
    const std::string shown = to_utf8(std::u32string_view(chars_).substr(first_, end - first_));
    const int x0 = inner.x + 1;
    draw_text(t, x0, inner.y, shown, font, scheme::window_text, c.x, c.y, c.w, c.h);
    if (!has_focus()) return;  // selection and caret belong to the focus
    const size_t lo = std::clamp(std::min(anchor_, caret_), first_, end);
    const size_t hi = std::clamp(std::max(anchor_, caret_), first_, end);
    if (lo < hi) {
        const int sx = x0 + width_of(first_, lo);
        const Rect sel = Rect{sx, inner.y, x0 + width_of(first_, hi) - sx, inner.h}.intersect(c);
        if (!sel.empty()) {
            fill_clipped(t, sel, sel, kHighlight);
            draw_text(t, x0, inner.y, shown, font, kHighlightText, sel.x, sel.y, sel.w, sel.h);
        }
    }
    if (caret_on_) {
        // The classic caret inverts one column.
        const Rect col = Rect{x0 + width_of(first_, caret_), inner.y + 1, 1, inner.h - 2}.intersect(c).intersect({0, 0, t.w, t.h});
        for (int y = col.y; y < col.y + col.h; ++y)
            for (int x = col.x; x < col.x + col.w; ++x) t.row(y)[x] ^= 0xFFFFFF;
    }
}

}  // namespace rt
