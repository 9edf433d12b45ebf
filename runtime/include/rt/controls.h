// The window control model: forms and the controls on them, platform-free.
// Places and sizes are pixels kept as the code computes them (fractions
// included) and rounded only when drawn.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/color.h"
#include "rt/image.h"
#include "rt/text.h"

namespace rt {

class App;
class Timer;
class Form;

struct MouseArgs {
    int button = 0;
    int shift = 0;
    double x = 0;  // inside the control, pixels
    double y = 0;
    int clicks = 1;  // on a press: 2 for a double click, 3 for a triple one
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    Rect unite(const Rect& o) const;
    Rect intersect(const Rect& o) const;
};

// Rounds a place to the whole pixel it is drawn at (halves go up).
int pixel_round(double v);

class Control {
public:
    Control(Form& form, Control* container, std::string name, int index = -1);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    Control* container() const { return container_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }

    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void set_left(double v);
    void set_top(double v);
    void set_width(double v);
    void set_height(double v);
    void move(double l, double t);
    void move(double l, double t, double w, double h);

    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool enabled() const { return enabled_; }
    void set_enabled(bool v);
    // A work surface keeps its place, size, visibility and retained image and
    // serves as a copy source, but is never composed onto the screen and
    // never takes the pointer, wherever it is parked.
    bool work_surface() const { return work_surface_; }
    void set_work_surface(bool w);

    // Stacking: children later in the list lie above earlier ones.
    const std::vector<Control*>& children() const { return children_; }
    void bring_to_front();

    // Border width (0 none, 1 flat, 2 3-D); the drawing area lies inside it.
    virtual int border() const { return 0; }
    double inner_width() const { return width_ - 2 * border(); }
    double inner_height() const { return height_ - 2 * border(); }

    // Place of the outer top-left corner in the form, and whether the control
    // is composed onto the form: it and every container up to the form are
    // visible and none of them is a work surface.
    double abs_left() const;
    double abs_top() const;
    Rect abs_rect() const;
    bool shown_on_form() const;

    std::function<void()> on_click;
    std::function<void(const MouseArgs&)> on_mouse_move;
    std::function<void(const MouseArgs&)> on_mouse_down;

    void invalidate();
    // Draws the control (and its children) into the form image; (ox, oy) is
    // the control's outer top-left in that image, clip the visible area.
    void paint_tree(Image& target, int ox, int oy, const Rect& clip) const;
    virtual void paint(Image& target, int ox, int oy, const Rect& clip) const = 0;
    // Whether painting the control sets every pixel of r (in the form).
    virtual bool covers(const Rect& /*r*/) const { return false; }

    // Built-in input of a control that takes the keyboard focus (the text
    // box). The window previews keys before them; a press on the control
    // gives it the focus and holds the pointer for it until the release.
    virtual bool takes_focus() const { return false; }
    virtual void focus_changed(bool /*has*/) {}
    virtual void key_down(int /*keycode*/, int /*shift*/) {}
    virtual void text_typed(std::string_view /*utf8*/) {}
    virtual void mouse_down(const MouseArgs&) {}
    virtual void mouse_drag(const MouseArgs&) {}

private:
    friend class Form;
    Form& form_;
    Control* container_;
    std::string name_;
    int index_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool work_surface_ = false;
    std::vector<Control*> children_;
};

// A picture box with a retained image: every copy and print goes into the
// image; refresh() puts it on the screen at once.
class PictureBox : public Control {
public:
    PictureBox(Form& form, Control* container, std::string name, int index = -1);

    int border() const override { return border_; }
    void set_border(int b);
    bool autosize() const { return autosize_; }
    void set_autosize(bool a) { autosize_ = a; }

    Color backcolor() const { return backcolor_; }
    void set_backcolor(Color c);
    Color forecolor() const { return forecolor_; }
    void set_forecolor(Color c) { forecolor_ = c; }
    TextStyle font;
    double current_x = 0;
    double current_y = 0;

    // The picture last put in (shared, not copied), or null.
    const Picture& picture() const { return picture_; }
    // Replaces the retained image with the picture (sized to it when
    // autosize is on; else drawn at (0, 0) over the background colour).
    void set_picture(Picture p);
    // The retained image for drawing into: a picture that fills the box is
    // shared until the first drawing, which then takes its own copy.
    Image& image();
    const Image& image() const { return pixels(); }
    // The retained image for reading (as a copy source); never copies.
    const Image& pixels() const { return shared_ ? *shared_ : image_; }

    // A copy of the retained image, as a picture.
    Picture snapshot() const;
    // One line of text at (current_x, current_y) in the forecolor, no fill.
    void print(std::string_view utf8);
    // Puts the retained image on the screen now.
    void refresh();

    void paint(Image& target, int ox, int oy, const Rect& clip) const override;
    bool covers(const Rect& r) const override;

private:
    friend class Control;
    void fit_image();
    void rebuild_image(int w, int h);
    int border_ = 0;
    bool autosize_ = false;
    Color backcolor_ = SYS_BUTTON_FACE_BG;
    Color forecolor_ = SYS_WINDOW_TEXT;
    Picture picture_;
    Image image_;
    Picture shared_;  // set while the retained image is the picture itself
};

enum class Align { Left, Center, Right };

class Label : public Control {
public:
    Label(Form& form, Control* container, std::string name, int index = -1);
    const std::string& caption() const { return caption_; }
    void set_caption(std::string utf8);
    Color forecolor() const { return forecolor_; }
    void set_forecolor(Color c);
    Color backcolor() const { return backcolor_; }
    void set_backcolor(Color c);
    bool transparent() const { return transparent_; }
    void set_transparent(bool t);
    Align align = Align::Left;
    TextStyle font() const { return font_; }
    void set_font_size(double pt);
    void set_font_bold(bool b);

    void paint(Image& target, int ox, int oy, const Rect& clip) const override;

private:
    // The caption's lines that a box of this size shows, wrapped again only
    // after a change of caption, font or size.
    const std::vector<std::string>& lines(int width, int height) const;
    std::string caption_;
    Color forecolor_ = SYS_WINDOW_TEXT;
    Color backcolor_ = SYS_BUTTON_FACE_BG;
    bool transparent_ = false;
    TextStyle font_;
    mutable std::vector<std::string> lines_;
    mutable int lines_width_ = -1;  // -1: not wrapped since the last change
    mutable size_t lines_max_ = 0;
};

// A push button with an optional face picture (the classic graphical style).
class Button : public Control {
public:
    Button(Form& form, Control* container, std::string name, int index = -1);
    const std::string& caption() const { return caption_; }
    void set_caption(std::string utf8);
    void set_face(Picture p);
    TextStyle font() const { return font_; }
    void set_font_size(double pt);
    void set_font_bold(bool b);
    void set_focus();
    bool has_focus() const;

    void paint(Image& target, int ox, int oy, const Rect& clip) const override;

private:
    std::string caption_;
    Picture face_;
    TextStyle font_;
};

// A one-line text box: a caret that blinks while the box has the keyboard
// focus, typing, selection by keys and pointer, the desktop clipboard, and
// text that scrolls sideways when it is longer than the box.
class TextBox : public Control {
public:
    TextBox(Form& form, Control* container, std::string name, int index = -1);
    ~TextBox() override;
    int border() const override { return 2; }
    const std::string& text() const { return text_; }
    // Replaces the text; the caret goes to the start, nothing is selected.
    void set_text(std::string utf8);
    TextStyle font;

    // Caret, selection and scroll place count characters; the selection
    // runs between the anchor and the caret.
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    std::string selected_text() const;
    void select(size_t anchor, size_t caret);
    // The first character in view.
    size_t first_visible() const { return first_; }
    // The caret's column inside the box's drawing area, and whether the
    // blink shows it now.
    int caret_x() const;
    bool caret_visible() const { return caret_on_ && has_focus(); }
    void set_focus();
    bool has_focus() const;
    static constexpr int kBlinkMs = 530;

    bool takes_focus() const override { return true; }
    void focus_changed(bool has) override;
    void key_down(int keycode, int shift) override;
    void text_typed(std::string_view utf8) override;
    void mouse_down(const MouseArgs& a) override;
    void mouse_drag(const MouseArgs& a) override;
    void paint(Image& target, int ox, int oy, const Rect& clip) const override;

private:
    int width_of(size_t from, size_t to) const;
    int room() const;
    size_t view_end() const;
    size_t index_at(double x) const;
    void move_caret(size_t to, bool extend);
    void replace_selection(std::u32string_view with);
    void copy() const;
    void paste();
    void changed();
    void scroll_to_caret();
    void wake_caret();
    ustring chars_;
    std::string text_;
    size_t caret_ = 0, anchor_ = 0, first_ = 0;
    bool caret_on_ = false;
    bool dragging_ = false;  // a single press: moves extend the selection
    std::unique_ptr<Timer> blink_;
};

// A line between two points of its container's drawing area.
class Line : public Control {
public:
    Line(Form& form, Control* container, std::string name, int index = -1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void set_points(double ax1, double ay1, double ax2, double ay2);
    Color color = 0;
    int line_width = 1;
    void paint(Image& target, int ox, int oy, const Rect& clip) const override;
};

// A periodic timer whose ticks are events of the one UI thread.
class Timer {
public:
    Timer(App& app, std::string name, int interval_ms);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    void set_interval(int ms);
    bool enabled() const { return enabled_; }
    // Switching a running timer on again leaves it running as it was.
    void set_enabled(bool on);
    std::function<void()> on_tick;

private:
    friend class App;
    App& app_;
    std::string name_;
    int interval_;
    bool enabled_ = false;
    int64_t deadline_us_ = 0;
};

class Form {
public:
    Form(App& app, std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    App& app() const { return app_; }
    const std::string& name() const { return name_; }
    std::string caption;

    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void move(double l, double t);
    void resize(double w, double h);
    // Centres the form on the screen by its current size.
    void center_on_screen();
    bool maximized() const { return maximized_; }
    void set_maximized(bool m);
    Color backcolor() const { return backcolor_; }
    void set_backcolor(Color c);
    bool key_preview = false;

    bool visible() const { return visible_; }
    void show();
    void hide();
    bool loaded() const { return loaded_; }
    // Runs the load step once (Form_Load).
    void load();
    // Runs the unload step and takes the form off the screen.
    void unload();

    template <class T, class... A>
    T& add(Control* container, A&&... args) {
        auto c = std::make_unique<T>(*this, container, std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    const std::vector<Control*>& children() const { return children_; }
    Control* focused() const { return focused_; }
    void set_focus(Control* c);
    // The focused control when it takes keys and can have them now (shown
    // and enabled); a focus that cannot is given up.
    Control* key_control();

    // Topmost visible, enabled control under a point of the form (pixels), or null.
    Control* hit_test(double x, double y) const;

    virtual void Form_Load() {}
    virtual void Form_Unload(int16_t& /*cancel*/) {}
    std::function<void(int keycode, int shift)> on_key_up;
    std::function<void(int keycode, int shift)> on_key_down;
    std::function<void(const MouseArgs&)> on_mouse_move;
    std::function<void()> on_click;

    // The composed image of the whole form, as last painted.
    const Image& framebuffer() const { return frame_; }
    // The frame's pixels, for a back end that lends them the window's own
    // screen buffer (and takes it back before the buffer goes).
    Pixels& frame_pixels() { return frame_.px; }
    void invalidate(const Rect& r);
    void invalidate_all();
    bool dirty() const { return !dirty_.empty(); }
    bool dirty_everywhere() const { return dirty_.x <= 0 && dirty_.y <= 0 && dirty_.w >= frame_.w && dirty_.h >= frame_.h; }
    // Recomposes the dirty part (or the rect) into the framebuffer and returns it.
    Rect compose();
    Rect compose(const Rect& r);

private:
    friend class Control;
    void attach(std::unique_ptr<Control> c);
    App& app_;
    std::string name_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool maximized_ = false;
    Color backcolor_ = SYS_BUTTON_FACE_BG;
    bool visible_ = false;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Control>> owned_;
    std::vector<Control*> children_;
    Control* focused_ = nullptr;
    Image frame_;
    Rect dirty_;
};

}  // namespace rt
