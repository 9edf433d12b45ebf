/*
 * Keeps a tree of controls per form and paints it into the form's frame image. A change to a
 * control's looks or place marks its rectangle through Control::invalidate, and Form joins these
 * into one dirty rectangle. Form::compose takes that rectangle and paints the controls back to
 * front, each child clipped to the inside of its container. The order of the child lists is the
 * stacking order, which painting reads forwards and hit testing backwards. Focus is a single
 * pointer in the form, dropped by key_control once its control is hidden or disabled.
 */
#include "rt/controls.h"

#include <algorithm>
#include <cmath>

#include "control_paint.h"
#include "rt/app.h"

namespace rt {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, so moving something by
// whole pixels never changes how it rounds.
int pixel_round(double v) { return int(std::floor(v + 0.5)); }

// The bounding box of both. An empty rectangle adds nothing; otherwise a cleared dirty area of {0,
// 0, 0, 0} would stretch every union to the origin.
Rect Rect::unite(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that merely touch share no pixel and give {}: columns 0 to 9 and 10 to 19 have x1 ==
// x0 == 10.
Rect Rect::intersect(const Rect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- Control ----

Control::Control(Form& form, Control* container, std::string name, int index)
    : form_(form), container_(container), name_(std::move(name)), index_(index) {}

// The single setters hand the other values on unchanged, so the early return, the repainting and
// the image fit in move() serve them all.
void Control::set_left(double v) { move(v, top_, width_, height_); }
void Control::set_top(double v) { move(left_, v, width_, height_); }
void Control::set_width(double v) { move(left_, top_, v, height_); }
void Control::set_height(double v) { move(left_, top_, width_, v); }
void Control::move(double l, double t) { move(l, t, width_, height_); }

// The old area is marked before the fields change and the new one after; with one call missing,
// the control would leave a trace behind or not appear in its new place. Children need no update,
// as their absolute position is worked out from the container each time.
void Control::move(double l, double t, double w, double h) {
    if (l == left_ && t == top_ && w == width_ && h == height_) return;
    invalidate();
    bool resized = w != width_ || h != height_;
    left_ = l;
    top_ = t;
    width_ = std::max(0.0, w);
    height_ = std::max(0.0, h);
    if (resized) {
        // The image has to follow the new size before the second invalidate. Moving without
        // resizing skips this and keeps what was drawn.
        if (auto* pb = dynamic_cast<PictureBox*>(this)) pb->fit_image();
    }
    invalidate();
}

// invalidate() does nothing for a hidden control, so the first call serves hiding and the second
// showing. key_control() is called for its side effect; it looks at the containers as well, so
// hiding a container also takes the focus from a control inside it.
void Control::set_visible(bool v) {
    if (v == visible_) return;
    invalidate();
    visible_ = v;
    invalidate();
    if (!v) form_.key_control();  // a hidden control gives up the focus
}

void Control::set_work_surface(bool w) {
    if (w == work_surface_) return;
    invalidate();
    work_surface_ = w;
    invalidate();
}

// Being enabled does not affect whether the control is shown, so one invalidate() is enough here.
void Control::set_enabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    invalidate();
    if (!v) form_.key_control();
}

// The last entry of a list is painted last and so lies on top. Only the order among siblings
// changes; a control never rises above its container's own siblings this way.
void Control::bring_to_front() {
    auto& list = container_ ? container_->children_ : form_.children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
        list.erase(it);
        list.push_back(this);
    }
    invalidate();
}

// Positions count from inside the container's border: left 5 in a container at 10 with a border of
// 2 gives 17.
double Control::abs_left() const {
    return container_ ? container_->abs_left() + container_->border() + left_ : left_;
}
double Control::abs_top() const {
    return container_ ? container_->abs_top() + container_->border() + top_ : top_;
}

// Both edges are rounded and the size is their difference, so neighbours that share an edge leave
// no gap or overlap. Left 10.4 and width 5.3 give x 10 and right edge 16, thus 6 pixels, where
// rounding the width alone would give 5.
Rect Control::abs_rect() const {
    int x = pixel_round(abs_left()), y = pixel_round(abs_top());
    return {x, y, pixel_round(abs_left() + width_) - x, pixel_round(abs_top() + height_) - y};
}

// One hidden container or work surface anywhere up the chain is enough to keep the control off the
// form.
bool Control::shown_on_form() const {
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_ || c->work_surface_) return false;
    return true;
}

void Control::invalidate() {
    if (shown_on_form()) form_.invalidate(abs_rect());
}

// Checks only this control's own flags, since the walk down from the form has already stopped at
// any hidden container. The control paints before its children, which are cut to the inside of its
// border.
void Control::paint_tree(Image& target, const Rect& clip) const {
    if (!visible_ || work_surface_) return;
    Rect r = abs_rect();
    Rect c = clip.intersect(r);
    if (c.empty()) return;
    paint(target, r.x, r.y, c);
    Rect inner{r.x + border(), r.y + border(), r.w - 2 * border(), r.h - 2 * border()};
    Rect cc = c.intersect(inner);
    if (cc.empty()) return;
    for (const Control* ch : children_) ch->paint_tree(target, cc);
}

void fill_clipped(Image& t, const Rect& r, const Rect& clip, uint32_t px) {
    Rect c = r.intersect(clip).intersect({0, 0, t.w, t.h});
    t.fill_rect(c.x, c.y, c.w, c.h, px);
}

void draw_border(Image& t, const Rect& r, int border, const Rect& clip) {
    if (border == 1) {
        fill_clipped(t, {r.x, r.y, r.w, 1}, clip, scheme::frame);
        fill_clipped(t, {r.x, r.y + r.h - 1, r.w, 1}, clip, scheme::frame);
        fill_clipped(t, {r.x, r.y, 1, r.h}, clip, scheme::frame);
        fill_clipped(t, {r.x + r.w - 1, r.y, 1, r.h}, clip, scheme::frame);
    } else if (border >= 2) {
        // Sunken 3-D edge: shadow and dark shadow top-left, light bottom-right.
        auto lines = [&](const Rect& c) {
            // Later lines win where they cross: the top right and bottom left corners end up in
            // the highlight colour, and the inner ring's corners in the light one.
            fill_clipped(t, {r.x, r.y, r.w, 1}, c, scheme::shadow);
            fill_clipped(t, {r.x, r.y, 1, r.h}, c, scheme::shadow);
            fill_clipped(t, {r.x, r.y + r.h - 1, r.w, 1}, c, scheme::highlight);
            fill_clipped(t, {r.x + r.w - 1, r.y, 1, r.h}, c, scheme::highlight);
            fill_clipped(t, {r.x + 1, r.y + 1, r.w - 2, 1}, c, scheme::dark_shadow);
            fill_clipped(t, {r.x + 1, r.y + 1, 1, r.h - 2}, c, scheme::dark_shadow);
            fill_clipped(t, {r.x + 1, r.y + r.h - 2, r.w - 2, 1}, c, scheme::light);
            fill_clipped(t, {r.x + r.w - 2, r.y + 1, 1, r.h - 2}, c, scheme::light);
        };
        const int mid_y = r.y + 2, mid_h = r.h - 4;
        // Under 4 pixels wide the left and right columns would overlap, and with 4 rows or fewer
        // there is no middle. The plain lines then draw everything, in their own order.
        if (r.w < 4 || mid_h <= 0) {
            lines(clip);
            return;
        }
        lines(clip.intersect({r.x, r.y, r.w, 2}));
        // For a height of 20, the two calls draw rows 0 to 1 and 18 to 19, and the loop below sets
        // the 16 rows between.
        lines(clip.intersect({r.x, mid_y + mid_h, r.w, 2}));
        // Between the edge lines each row has two pixels a side, set in one
        // pass over the rows: four passes of a column each would fetch every
        // row's ends four times.
        const Rect m = clip.intersect({r.x, mid_y, r.w, mid_h}).intersect({0, 0, t.w, t.h});
        if (m.empty()) return;
        // The loop writes straight into the row, so each column is tested against m, which is
        // already cut to the image.
        auto put = [&](uint32_t* row, int x, uint32_t px) {
            if (x >= m.x && x < m.x + m.w) row[x] = px;
        };
        for (int y = m.y; y < m.y + m.h; ++y) {
            uint32_t* row = t.row(y);
            put(row, r.x, scheme::shadow);
            put(row, r.x + r.w - 1, scheme::highlight);
            put(row, r.x + 1, scheme::dark_shadow);
            put(row, r.x + r.w - 2, scheme::light);
        }
    }
}

namespace {

void blit_clipped(Image& t, int x, int y, const Image& src, const Rect& clip) {
    Rect c = clip.intersect({x, y, src.w, src.h}).intersect({0, 0, t.w, t.h});
    if (c.empty()) return;
    // The source offset skips what the clip cut away: an image placed at x -5 and clipped at 0 is
    // read from its column 5.
    bitblt(t, c.x, c.y, c.w, c.h, src, c.x - x, c.y - y, Rop::Copy);
}

void draw_lines(Image& t, const Rect& box, const std::vector<std::string>& lines, const TextStyle& st,
                Align align, uint32_t px, const Rect& clip, int dx = 0, int dy = 0) {
    int lh = line_height(st);
    int y = box.y - lh;
    // Starts one line too high because the loop adds the line height first; that way skipped lines
    // still move y on.
    for (const auto& line : lines) {
        y += lh;
        // Lines wholly above or below the clip draw nothing (a glyph reaches
        // at most a line below its own).
        if (y >= clip.y + clip.h) break;
        if (y + 2 * lh <= clip.y) continue;
        int x = box.x;
        if (align != Align::Left) {
            int w = measure_text(line, st).w;
            x = align == Align::Center ? box.x + (box.w - w) / 2 : box.x + box.w - w;
        }
        draw_text(t, x + dx, y + dy, line, st, px, clip.x, clip.y, clip.w, clip.h);
    }
}

}  // namespace

// ---- PictureBox ----

PictureBox::PictureBox(Form& form, Control* container, std::string name, int index)
    : Control(form, container, std::move(name), index) {}

// The border takes room from the inside, so the image may need another size. If it does, whatever
// was drawn on it is lost.
void PictureBox::set_border(int b) {
    invalidate();
    border_ = b;
    fit_image();
    invalidate();
}

void PictureBox::set_backcolor(Color c) {
    backcolor_ = c;
    // Like the classic control: a new background colour clears the image.
    if (!shared_) {
        image_.fill(to_pixel(c));
        if (picture_) bitblt(image_, 0, 0, picture_->w, picture_->h, *picture_, 0, 0, Rop::Copy);
    }
    invalidate();
}

// Gives an image that may be drawn on. A shared picture is first copied into image_ in unpacked
// form, so drawing never reaches the picture others may hold; paint() and covers() read through
// pixels() and leave the sharing alone.
Image& PictureBox::image() {
    if (shared_) {
        image_ = shared_->unpacked();
        shared_.reset();
    }
    return image_;
}

void PictureBox::fit_image() {
    int w = std::max(0, pixel_round(inner_width()));
    int h = std::max(0, pixel_round(inner_height()));
    if (w == pixels().w && h == pixels().h) return;
    rebuild_image(w, h);
}

void PictureBox::rebuild_image(int w, int h) {
    // A picture of exactly the inner size is shared instead of copied, and image_ is emptied to
    // free its pixels. Any other size gets a fresh background with the picture at the top left.
    if (picture_ && picture_->w == w && picture_->h == h) {
        shared_ = picture_;
        image_ = Image();
        return;
    }
    shared_.reset();
    image_ = Image(w, h, to_pixel(backcolor_));
    if (picture_) bitblt(image_, 0, 0, picture_->w, picture_->h, *picture_, 0, 0, Rop::Copy);
}

// With a border of 2, a picture of 100 by 50 makes an autosized box 104 by 54.
void PictureBox::set_picture(Picture p) {
    picture_ = std::move(p);
    if (autosize_ && picture_) {
        invalidate();
        double w = picture_->w + 2 * border_, h = picture_->h + 2 * border_;
        if (w != width() || h != height()) move(left(), top(), w, h);
    }
    // Rebuilds even when the size stayed the same: fit_image() would return early then and the old
    // picture would remain.
    rebuild_image(std::max(0, pixel_round(inner_width())), std::max(0, pixel_round(inner_height())));
    invalidate();
}

// Costs a copy only when the image is the box's own; later drawing does not change the result in
// either case.
Picture PictureBox::snapshot() const { return shared_ ? shared_ : std::make_shared<const Image>(image_); }

void PictureBox::print(std::string_view utf8) {
    draw_text(image(), pixel_round(current_x), pixel_round(current_y), utf8, font, to_pixel(forecolor_));
    current_y += line_height(font);
    current_x = 0;
    invalidate();
}

void PictureBox::refresh() { form().app().present_now(*this); }

void PictureBox::paint(Image& t, int ox, int oy, const Rect& clip) const {
    Rect r{ox, oy, abs_rect().w, abs_rect().h};
    Rect inner{ox + border_, oy + border_, r.w - 2 * border_, r.h - 2 * border_};
    const Image& img = pixels();
    const Rect c = clip.intersect(inner);
    if (!c.empty()) {
        // The background shows only where the image does not reach.
        if (img.w < inner.w || img.h < inner.h) fill_clipped(t, inner, c, to_pixel(backcolor_));
        blit_clipped(t, inner.x, inner.y, img, c);
    }
    draw_border(t, r, border_, clip);
}

// Lets compose() skip everything below this control, so it may be true only if r lies wholly
// inside the box and the image fills the interior. A false answer costs just some extra painting.
bool PictureBox::covers(const Rect& r) const {
    Rect a = abs_rect();
    int inner_w = a.w - 2 * border_, inner_h = a.h - 2 * border_;
    return pixels().w >= inner_w && pixels().h >= inner_h && a.intersect(r).w == r.w && a.intersect(r).h == r.h;
}

// ---- Label ----

Label::Label(Form& form, Control* container, std::string name, int index)
    : Control(form, container, std::move(name), index) {}

void Label::set_caption(std::string utf8) {
    if (utf8 == caption_) return;
    caption_ = std::move(utf8);
    // Marks the wrapped lines as stale. lines() compares only width and line count, so a new text
    // or font would go unnoticed without this.
    lines_width_ = -1;
    invalidate();
}
void Label::set_forecolor(Color c) {
    forecolor_ = c;
    invalidate();
}
void Label::set_backcolor(Color c) {
    backcolor_ = c;
    invalidate();
}
void Label::set_transparent(bool t) {
    transparent_ = t;
    invalidate();
}
void Label::set_font_size(double pt) {
    font_.size_pt = pt;
    lines_width_ = -1;
    invalidate();
}
void Label::set_font_bold(bool b) {
    font_.bold = b;
    lines_width_ = -1;
    invalidate();
}

const std::vector<std::string>& Label::lines(int width, int height) const {
    // Lines that start below the bottom edge never show.
    const int lh = line_height(font_);
    // Height 30 with lines of 13 gives 29 / 13 + 1 = 3, for the lines starting at 0, 13 and 26;
    // height 26 gives 2. A line height of 0 must not reach the division.
    const size_t max_lines = lh > 0 ? size_t(std::max(0, height - 1)) / size_t(lh) + 1 : SIZE_MAX;
    if (width != lines_width_ || max_lines != lines_max_) {
        lines_ = wrap_text(caption_, font_, width, max_lines);
        lines_width_ = width;
        lines_max_ = max_lines;
    }
    return lines_;
}

void Label::paint(Image& t, int ox, int oy, const Rect& clip) const {
    Rect r{ox, oy, abs_rect().w, abs_rect().h};
    if (!transparent_) fill_clipped(t, r, clip, to_pixel(backcolor_));
    const auto& lines = this->lines(r.w, r.h);
    if (enabled()) {
        draw_lines(t, r, lines, font_, align, to_pixel(forecolor_), clip);
    } else {
        // The classic disabled look: an embossed grey.
        draw_lines(t, r, lines, font_, align, scheme::highlight, clip, 1, 1);
        draw_lines(t, r, lines, font_, align, scheme::gray_text, clip);
    }
}

// ---- Button ----

Button::Button(Form& form, Control* container, std::string name, int index)
    : Control(form, container, std::move(name), index) {}

void Button::set_caption(std::string utf8) {
    caption_ = std::move(utf8);
    invalidate();
}
void Button::set_face(Picture p) {
    face_ = std::move(p);
    invalidate();
}
void Button::set_font_size(double pt) {
    font_.size_pt = pt;
    invalidate();
}
void Button::set_font_bold(bool b) {
    font_.bold = b;
    invalidate();
}
void Button::set_focus() {
    form().set_focus(this);
    invalidate();
}
bool Button::has_focus() const { return form().focused() == this; }

void Button::paint(Image& t, int ox, int oy, const Rect& clip) const {
    Rect r{ox, oy, abs_rect().w, abs_rect().h};
    fill_clipped(t, r, clip, scheme::face);
    Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    Rect ic = clip.intersect(inner);
    // A face larger than the button gets a negative offset and is cut evenly on both sides by ic,
    // which keeps it off the edge lines.
    if (face_ && !ic.empty()) blit_clipped(t, r.x + (r.w - face_->w) / 2, r.y + (r.h - face_->h) / 2, *face_, ic);
    // Raised 3-D edge.
    fill_clipped(t, {r.x, r.y, r.w, 1}, clip, scheme::highlight);
    fill_clipped(t, {r.x, r.y, 1, r.h}, clip, scheme::highlight);
    // Drawn after the highlight, so the dark lines own the top right and bottom left corners.
    fill_clipped(t, {r.x, r.y + r.h - 1, r.w, 1}, clip, scheme::dark_shadow);
    fill_clipped(t, {r.x + r.w - 1, r.y, 1, r.h}, clip, scheme::dark_shadow);
    fill_clipped(t, {r.x + 1, r.y + r.h - 2, r.w - 2, 1}, clip, scheme::shadow);
    fill_clipped(t, {r.x + r.w - 2, r.y + 1, 1, r.h - 2}, clip, scheme::shadow);
    int lh = line_height(font_);
    Rect box{r.x, r.y + (r.h - lh) / 2, r.w, lh};
    draw_lines(t, box, {caption_}, font_, Align::Center, enabled() ? scheme::button_text : scheme::gray_text, ic);
}

// ---- Line ----

Line::Line(Form& form, Control* container, std::string name, int index)
    : Control(form, container, std::move(name), index) {}

void Line::set_points(double ax1, double ay1, double ax2, double ay2) {
    x1 = ax1;
    y1 = ay1;
    x2 = ax2;
    y2 = ay2;
    double half = line_width / 2.0;
    // The control's box is the line's bounding box grown by half the pen on each side: (10, 20) to
    // (30, 20) with width 2 gives left 9, top 19, width 22, height 2. It serves invalidating and
    // clipping, while paint() works from the points.
    move(std::min(x1, x2) - half, std::min(y1, y2) - half, std::abs(x2 - x1) + line_width,
         std::abs(y2 - y1) + line_width);
}

void Line::paint(Image& t, int, int, const Rect& clip) const {
    // Stamps a square pen along the line.
    double bx = container() ? container()->abs_left() + container()->border() : 0;
    double by = container() ? container()->abs_top() + container()->border() : 0;
    double dx = x2 - x1, dy = y2 - y1;
    // One step per pixel of the longer axis, so stamps never lie more than a pixel apart along it.
    // The minimum of 1 keeps a line of length zero from dividing by zero.
    int steps = std::max(1, int(std::ceil(std::max(std::abs(dx), std::abs(dy)))));
    int half = line_width / 2;
    uint32_t px = to_pixel(color);
    for (int i = 0; i <= steps; ++i) {
        int cx = pixel_round(bx + x1 + dx * i / steps), cy = pixel_round(by + y1 + dy * i / steps);
        fill_clipped(t, {cx - half, cy - half, line_width, line_width}, clip, px);
    }
}

// ---- Timer ----

Timer::Timer(App& app, std::string name, int interval_ms) : app_(app), name_(std::move(name)), interval_(interval_ms) {
    // The app gets a plain pointer, which the destructor takes back, so the app has to outlive the
    // timer.
    app_.add_timer(this);
}
Timer::~Timer() { app_.remove_timer(this); }

void Timer::set_interval(int ms) {
    interval_ = ms;
    if (enabled_) app_.timer_enabled(this);
}

void Timer::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Only switching on is reported to the app; switching off just clears the flag.
    if (on) app_.timer_enabled(this);
}

// ---- Form ----

Form::Form(App& app, std::string name) : app_(app), name_(std::move(name)) {}
Form::~Form() {
    // A form that goes while shown takes its frame back from its window.
    if (visible_) app_.backend().form_hidden(*this);
}

// owned_ keeps the control alive, while the child lists hold plain pointers in stacking order. A
// new control lands on top of its siblings.
void Form::attach(std::unique_ptr<Control> c) {
    Control* raw = c.get();
    if (raw->container_)
        raw->container_->children_.push_back(raw);
    else
        children_.push_back(raw);
    owned_.push_back(std::move(c));
}

void Form::move(double l, double t) {
    left_ = l;
    top_ = t;
    app_.backend().form_moved(*this);
}

void Form::resize(double w, double h) {
    width_ = w;
    height_ = h;
    int iw = std::max(1, pixel_round(w)), ih = std::max(1, pixel_round(h));
    // The frame is replaced only if its size in whole pixels changes; 640.2 to 640.4 keeps it.
    // invalidate_all() has to follow, as it takes its extent from the frame.
    if (iw != frame_.w || ih != frame_.h) frame_ = Image(iw, ih, to_pixel(backcolor_));
    invalidate_all();
    app_.backend().form_moved(*this);
}

void Form::center_on_screen() {
    ScreenInfo s = app_.screen();
    move((s.width - width_) / 2, (s.height - height_) / 2);
}

void Form::set_maximized(bool m) {
    maximized_ = m;
    if (m) {
        ScreenInfo s = app_.screen();
        // Set directly, so that resize() reports position and size to the backend in one call.
        // Turning maximized off leaves both as they are.
        left_ = 0;
        top_ = 0;
        resize(s.width, s.height);
    }
}

void Form::set_backcolor(Color c) {
    backcolor_ = c;
    invalidate_all();
}

void Form::show() {
    if (!loaded_) load();
    visible_ = true;
    invalidate_all();
    app_.backend().form_shown(*this);
}

void Form::hide() {
    if (focused_ && focused_->takes_focus()) set_focus(nullptr);
    visible_ = false;
    app_.backend().form_hidden(*this);
}

void Form::load() {
    if (loaded_) return;
    // Set before the handler runs, so a Form_Load that calls show() does not load the form again.
    loaded_ = true;
    Form_Load();
}

// The handler can refuse by setting cancel, which leaves the form as it was, still loaded. After
// an unload, the next show() runs Form_Load again.
void Form::unload() {
    int16_t cancel = 0;
    if (loaded_) Form_Unload(cancel);
    if (cancel) return;
    hide();
    loaded_ = false;
    app_.form_unloaded(*this);
}

void Form::set_focus(Control* c) {
    if (c == focused_) return;
    Control* old = focused_;
    focused_ = c;
    if (old) old->focus_changed(false);
    // The old control's handler may itself have moved the focus, so c is told only if it still
    // holds it.
    if (c && focused_ == c) c->focus_changed(true);
}

// A focused control that takes no keys gives null but stays focused; one that is hidden or
// disabled loses the focus here.
Control* Form::key_control() {
    if (!focused_ || !focused_->takes_focus()) return nullptr;
    if (!focused_->shown_on_form() || !focused_->enabled()) {
        set_focus(nullptr);
        return nullptr;
    }
    return focused_;
}

namespace {
// Goes from the topmost control down. A point on a container's border belongs to the container,
// even if a child extends beneath it, just as painting clips children there.
Control* hit_in(const std::vector<Control*>& list, double x, double y) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Control* c = *it;
        // Hidden and disabled controls and work surfaces (with all they
        // contain) let the pointer through to whatever lies below them.
        if (!c->visible() || !c->enabled() || c->work_surface() || dynamic_cast<Line*>(c)) continue;
        Rect r = c->abs_rect();
        if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) {
            Rect inner{r.x + c->border(), r.y + c->border(), r.w - 2 * c->border(), r.h - 2 * c->border()};
            if (x >= inner.x && y >= inner.y && x < inner.x + inner.w && y < inner.y + inner.h)
                if (Control* child = hit_in(c->children(), x, y)) return child;
            return c;
        }
    }
    return nullptr;
}
}  // namespace

Control* Form::hit_test(double x, double y) const { return hit_in(children_, x, y); }

// A single rectangle holds all changes, so two small ones far apart cost the area between: 10 by
// 10 at (0, 0) and at (90, 90) become 100 by 100.
void Form::invalidate(const Rect& r) { dirty_ = dirty_.unite(r.intersect({0, 0, frame_.w, frame_.h})); }
void Form::invalidate_all() { dirty_ = {0, 0, frame_.w, frame_.h}; }

Rect Form::compose() {
    Rect r = dirty_;
    // Cleared before painting, so an area invalidated meanwhile is kept for the next call.
    dirty_ = {};
    return compose(r);
}

Rect Form::compose(const Rect& r) {
    Rect clip = r.intersect({0, 0, frame_.w, frame_.h});
    if (clip.empty()) return clip;
    // Start from the topmost control that paints every pixel of the area
    // (a stage refresh): what lies below it would only be painted over.
    size_t first = 0;
    bool covered = false;
    for (size_t i = children_.size(); i-- > 0;) {
        const Control* c = children_[i];
        if (c->shown_on_form() && c->covers(clip)) {
            first = i;
            covered = true;
            break;
        }
    }
    // first is 0 both when nothing covers the area and when the bottom control does; the flag
    // tells these apart.
    if (!covered) frame_.fill_rect(clip.x, clip.y, clip.w, clip.h, to_pixel(backcolor_));
    for (size_t i = first; i < children_.size(); ++i) children_[i]->paint_tree(frame_, clip);
    return clip;
}

}  // namespace rt
