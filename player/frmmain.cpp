// The main window: its controls as the design lays them out, the load step,
// the unload step and the two layouts.
#include "player/frmmain.h"

#include <memory>

#include "art/design.h"

namespace player {

namespace {

// The design's stored pictures, drawn when a window needs them and held
// packed, like loaded pictures. Windows alive at the same time share them; a
// picture goes once no surface holds it.
rt::Picture design(rt::Image (*make)()) {
    // One entry per drawing function, found again by the function's address. The pointer to the
    // picture is weak, so an entry outlives its picture without keeping it in memory.
    struct Entry {
        rt::Image (*make)();
        std::weak_ptr<const rt::Image> pic;
    };
    static std::vector<Entry> cache;
    for (auto& e : cache)
        if (e.make == make) {
            // lock() takes a share at once, so the picture cannot go between the test and the
            // return.
            if (auto p = e.pic.lock()) return p;
            // The earlier picture has gone. It is drawn again into the same entry, so the list
            // never holds two entries for one function.
            auto p = std::make_shared<const rt::Image>(make().packed());
            e.pic = p;
            return p;
        }
    auto p = std::make_shared<const rt::Image>(make().packed());
    // The cache itself keeps nothing alive: p is the only owner here, and the picture is freed as
    // soon as the caller drops what it gets.
    cache.push_back({make, p});
    return p;
}

template <class T>
T& place(T& c, double l, double t, double w, double h) {
    c.move(l, t, w, h);
    return c;
}

// This helper and the two below run from the constructor's initializer list, when later members of
// f do not exist yet. They may therefore call add on f but must not touch its other controls.
rt::PictureBox& box(Frmmain& f, rt::Control* parent, const char* name, double l, double t, double w, double h,
                    int border, bool autosize, bool visible) {
    auto& p = f.add<rt::PictureBox>(parent, name);
    p.set_border(border);
    p.set_autosize(autosize);
    p.set_visible(visible);
    place(p, l, t, w, h);
    return p;
}

// An index of -1 marks a control that stands alone. Members of a group such as Label2 pass 0
// upwards, matching their place in the array.
rt::Label& label(Frmmain& f, rt::Control* parent, const char* name, int index, double l, double t, double w,
                 double h, const char* caption, rt::Color color) {
    auto& lb = f.add<rt::Label>(parent, name, index);
    place(lb, l, t, w, h);
    lb.set_transparent(true);
    lb.set_caption(caption);
    lb.set_forecolor(color);
    return lb;
}

rt::Button& button(Frmmain& f, rt::Control* parent, const char* name, int index, double l, double t, double w,
                   double h, const char* caption) {
    auto& b = f.add<rt::Button>(parent, name, index);
    place(b, l, t, w, h);
    b.set_caption(caption);
    return b;
}

}  // namespace

// Draws ahead of time each picture the constructor asks design() for. The returned vector is what
// keeps them alive: the caller must hold it until the window is built, or the constructor draws
// them again. A picture added to the constructor belongs in this list too, otherwise it is drawn
// only during construction.
std::vector<rt::Picture> prepare_main_window() {
    std::vector<rt::Picture> held;
    for (auto make : {art::notice_screen, art::message_skin_stored, art::side_menu, art::contact_picture,
                      art::select_face, art::reveal_stored, art::quit_dialog, art::dialog_button_face,
                      art::landscape_800, art::char_stored, art::char_stored_mask, art::overlay_stored,
                      art::overlay_stored_mask, art::monster_stored, art::day_plate_stored})
        held.push_back(design(make));
    // The results are dropped; the calls matter only for work done early. Sizes 12, 15, 20 and 10
    // are those Form_Load gives the labels and the Command1 buttons.
    for (rt::TextStyle st : {rt::TextStyle{12}, rt::TextStyle{15}, rt::TextStyle{20}, rt::TextStyle{10, true}, rt::TextStyle{}})
        rt::line_height(st);
    return held;
}

// Members are built in the order the class declares them, not the order written here. A box must
// be declared before the controls that take its address as parent: Picture2 before Label1,
// Picture3 before Picture4, and Picture4 before Text1.
Frmmain::Frmmain(rt::App& app, Module1& m)
    : rt::Form(app, "Frmmain"),
      module(m),
      Picture1(box(*this, nullptr, "Picture1", 80, 24, 504, 354, 2, false, true)),
      Picture2(box(*this, nullptr, "Picture2", 80, 392, 502, 132, 1, false, true)),
      Label1(label(*this, &Picture2, "Label1", -1, 40, 32, 425, 65, "please  click  here!! or hit space key!!",
                   0x00FFFFFF)),
      Picbrack(box(*this, nullptr, "Picbrack", 48, -28, 500, 21, 0, false, true)),
      Picture3(box(*this, nullptr, "Picture3", 592, 24, 125, 485, 0, true, true)),
      Picture4(box(*this, &Picture3, "Picture4", 8, 8, 105, 89, 0, false, true)),
      Text1(add<rt::TextBox>(&Picture4, "Text1")),
      Label2{&label(*this, &Picture3, "Label2", 0, 0, 288, 121, 33, "終了", kMenuNormal),
             &label(*this, &Picture3, "Label2", 1, 0, 168, 121, 33, "６４０X４８０", kMenuNormal),
             &label(*this, &Picture3, "Label2", 2, 0, 208, 121, 33, "８００Ｘ６００", kMenuNormal),
             &label(*this, &Picture3, "Label2", 3, 0, 120, 121, 33, "ＭＢ", kMenuNormal)},
      Command1{&button(*this, &Picture3, "Command1", 0, 12, 376, 105, 25, "つづきから"),
               &button(*this, &Picture3, "Command1", 1, 12, 408, 105, 25, "データ消去")},
      Command2(button(*this, &Picture3, "Command2", -1, 72, 500, 25, 17, "Command2")),
      Picselect(box(*this, nullptr, "Picselect", 600, 32, 9, 9, 0, false, false)),
      lblselect1(label(*this, &Picselect, "lblselect1", -1, 0, 0, 105, 25, "　せんたく１", rt::SYS_WINDOW_TEXT)),
      lblselect2(label(*this, &Picselect, "lblselect2", -1, 8, 40, 89, 25, "　せんたく２", rt::SYS_WINDOW_TEXT)),
      picmemchar(box(*this, nullptr, "picmemchar", 1210, 40, 500, 350, 0, false, true)),
      Picdialog(box(*this, nullptr, "Picdialog", 728, 376, 200, 130, 0, true, false)),
      Command3{&button(*this, &Picdialog, "Command3", 0, 24, 80, 57, 25, "はい"),
               &button(*this, &Picdialog, "Command3", 1, 88, 80, 57, 25, "いいえ")},
      picmemdc(box(*this, nullptr, "picmemdc", 720, -152, 800, 350, 0, true, false)),
      Picchar(box(*this, nullptr, "Picchar", -184, 32, 202, 352, 1, true, false)),
      Piccharm(box(*this, nullptr, "Piccharm", -184, 0, 202, 352, 1, true, false)),
      Pickouka(box(*this, nullptr, "Pickouka", 712, 0, 504, 354, 2, true, false)),
      Pickoukam(box(*this, nullptr, "Pickoukam", 712, 72, 504, 354, 2, true, false)),
      Picmonster(box(*this, nullptr, "Picmonster", 728, 256, 128, 128, 0, true, false)),
      Picday(box(*this, nullptr, "Picday", 720, 280, 200, 64, 0, true, false)),
      MMControl1(app),
      Timer1(app, "Timer1", 50),
      Timer2(app, "Timer2", 300),
      tmrmovedisp(app, "tmrmovedisp", 1),
      tmrscroolback(app, "tmrscroolback", 100),
      tmrscroolund(app, "tmrscroolund", 100) {
    caption = "Form1";
    set_backcolor(0x00000000);
    // The key handler hangs on the form, not on a control, so the form has to see keys whichever
    // control has the focus.
    key_preview = true;
    resize(729, 522);

    Picture1.set_backcolor(rt::SYS_INACTIVE_BORDER);
    Picture1.set_forecolor(0x00FFFFFF);
    Picture1.set_picture(design(art::notice_screen));
    Picture2.set_picture(design(art::message_skin_stored));
    Picbrack.set_backcolor(0x00000000);
    Picture3.set_picture(design(art::side_menu));
    Picture4.set_picture(design(art::contact_picture));
    // Text1 is the one control added without a place in the initializer list, so it gets it here.
    place(Text1, 0, 64, 105, 18);
    Text1.hide();
    for (auto* l : Label2) l->align = rt::Align::Center;
    for (auto* b : Command1) b->set_face(design(art::select_face));
    Picselect.set_picture(design(art::select_face));
    picmemchar.set_picture(design(art::reveal_stored));
    Picdialog.set_picture(design(art::quit_dialog));
    for (auto* b : Command3) b->set_face(design(art::dialog_button_face));
    picmemdc.set_picture(design(art::landscape_800));
    Picchar.set_picture(design(art::char_stored));
    Piccharm.set_picture(design(art::char_stored_mask));
    Pickouka.set_picture(design(art::overlay_stored));
    Pickoukam.set_picture(design(art::overlay_stored_mask));
    Picmonster.set_picture(design(art::monster_stored));
    Picday.set_backcolor(0x00FFFFFF);
    Picday.set_picture(design(art::day_plate_stored));
    // The surfaces that feed the stage are drawn into and copied from, never
    // shown: parked beyond an edge they would otherwise lie over the side
    // menu on wide screens.
    for (rt::PictureBox* s : {&Picbrack, &picmemchar, &picmemdc, &Picchar, &Piccharm, &Pickouka, &Pickoukam,
                              &Picmonster, &Picday})
        s->set_work_surface(true);

    // Comes last, since the handlers reach controls that must all exist by then.
    wire_events();
}

// Connects controls, timers and the music control to their handlers. Each lambda keeps a bare
// pointer to this window, so the window must stay at its address for as long as events can arrive.
void Frmmain::wire_events() {
    Label1.on_click = [this] { Label1_Click(); };
    on_key_up = [this](int code, int shift) { Form_KeyUp(int16_t(code), int16_t(shift)); };
    // No event is wired for the mouse leaving a label, so the highlight goes when the mouse next
    // moves over one of these surfaces. Each of them gets its own copy of the lambda.
    auto clear = [this](const rt::MouseArgs&) { clear_highlight(); };
    on_mouse_move = clear;
    Picture1.on_mouse_move = clear;
    Picture3.on_mouse_move = clear;
    Picture4.on_mouse_move = clear;
    // i is captured by value: a reference would dangle once the loop has ended.
    for (int16_t i = 0; i < 4; ++i) {
        Label2[i]->on_click = [this, i] { Label2_Click(i); };
        Label2[i]->on_mouse_move = [this, i](const rt::MouseArgs&) { Label2_MouseMove(i); };
    }
    for (int16_t i = 0; i < 2; ++i) {
        Command1[i]->on_click = [this, i] { Command1_Click(i); };
        Command3[i]->on_click = [this, i] { Command3_Click(i); };
    }
    Picture4.on_click = [this] { Picture4_Click(); };
    lblselect1.on_click = [this] { lblselect1_Click(); };
    lblselect2.on_click = [this] { lblselect2_Click(); };
    lblselect1.on_mouse_move = [this](const rt::MouseArgs&) { lblselect1_MouseMove(); };
    lblselect2.on_mouse_move = [this](const rt::MouseArgs&) { lblselect2_MouseMove(); };
    Timer1.on_tick = [this] { Timer1_Timer(); };
    Timer2.on_tick = [this] { Timer2_Timer(); };
    tmrmovedisp.on_tick = [this] { tmrmovedisp_Timer(); };
    tmrscroolback.on_tick = [this] { tmrscroolback_Timer(); };
    tmrscroolund.on_tick = [this] { tmrscroolund_Timer(); };
    MMControl1.on_done = [this](int code) { MMControl1_Done(code); };
}

// Names the current script place as text, or gives an empty string when there is none.
std::string Frmmain::location() const {
    // Checked first because the store has no such slot to ask for a cursor or a file name.
    if (filen >= ScenarioStore::kSlots) return "chapter " + std::to_string(filen);
    // Nothing read yet (the load step): no script place to name.
    if (Form1.cursor(filen) < 0) return {};
    return Form1.file_name(filen) + ", chapter " + std::to_string(filen) + ", line " +
           std::to_string(Form1.cursor(filen));
}

// Sets the starting state, lays the window out for the screen and loads the script. Picture1 is
// placed first because the other positions are worked out from it.
void Frmmain::Form_Load() {
    rt::ScreenInfo scr = app().screen();
    // The screen's size in twips, as the layout arithmetic expects it.
    const float S = float(scr.width * scr.twips_per_pixel_x);
    const float H = float(scr.height * scr.twips_per_pixel_y);

    koukando = 0;
    menuhover = 255;
    midloop = 1;
    // 0 means no choice box is open, so Form_KeyUp treats Space as a click on Label1; dispselect
    // sets it to 1.
    selectmode = 0;
    Command1[0]->set_font_size(10);
    Command1[1]->set_font_size(10);
    Command1[0]->set_font_bold(true);
    Command1[1]->set_font_bold(true);
    set_maximized(true);
    // Dividing by 15 turns twips back into pixels at 15 twips per pixel. The stage goes 50 left of
    // centre, with the side menu to its right: on a screen 1024 wide and a stage 504 wide, 512 -
    // 252 - 50 = 210.
    Picture1.set_left(S / 15.0f / 2.0f - float(Picture1.width()) / 2.0f - 50.0f);
    // This is the screen height in pixels, so both character surfaces start just below the bottom
    // edge: at 768 on a screen 768 high.
    Picchar.set_top(H / 15.0f);
    Piccharm.set_top(H / 15.0f);
    Picture2.set_left(Picture1.left());
    Picture2.set_top(float(Picture1.height()) + float(Picture1.top()) + 20.0f);
    // With the stage at 210 and 504 wide, the menu starts at 504 + 210 + 30 = 744.
    Picture3.set_left(float(Picture1.width()) + float(Picture1.left()) + 30.0f);
    Picture3.set_top(Picture1.top());
    Label2[0]->set_font_size(20);
    Label2[1]->set_font_size(15);
    Label2[2]->set_font_size(15);
    Label2[3]->set_font_size(20);
    // The closed choice box waits at the side menu's corner, so this must follow the menu's move.
    // dispselect works out a new place on each opening.
    Picselect.set_top(Picture3.top());
    Picselect.set_left(Picture3.left());
    // A chapter file that does not decode raises a type mismatch here, and the rest of this step
    // does not run.
    Form1.load("scenario");
    filen = 0;
    fill_tables();
    Label1.set_font_size(12);
    for (int i = 1; i <= 9; ++i) furagu[i] = 0;
    // dispselect adds this to the box's width until it reaches 300, in 100 steps of 3 or 50 of 6.
    // It must stay above zero or that loop never ends.
    selectstep = module.fastpc != 0 ? 3 : 6;
}

// Cancel is not written, so the caller's value stands.
void Frmmain::Form_Unload(int16_t& /*Cancel*/) {
    // Files are opened and closed within single operations, so none is open here.
}

// Repeats Form_Load's placing of the three main boxes and reads the screen size afresh. It also
// sets the stage's top back to 24, which layout_small changes to 2.
void Frmmain::layout_large() {
    const rt::ScreenInfo scr = app().screen();
    const float S = float(scr.width * scr.twips_per_pixel_x);
    Picture1.set_top(24);
    Picture1.set_left(S / 15.0f / 2.0f - float(Picture1.width()) / 2.0f - 50.0f);
    Picture2.set_left(Picture1.left());
    Picture2.set_top(float(Picture1.height()) + float(Picture1.top()) + 20.0f);
    Picture3.set_left(float(Picture1.width()) + float(Picture1.left()) + 30.0f);
    Picture3.set_top(Picture1.top());
}

// Packs the boxes into the top left corner without gaps. With a stage of 504 by 354, the message
// box starts at 354 + 2 = 356 and the menu at 2 + 504 = 506. The stage moves first, as both sums
// read its new place.
void Frmmain::layout_small() {
    Picture1.set_top(2);
    Picture1.set_left(2);
    Picture2.set_top(float(Picture1.height()) + float(Picture1.top()));
    Picture2.set_left(2);
    Picture3.set_top(Picture1.top());
    Picture3.set_left(float(Picture1.left()) + float(Picture1.width()));
}

}  // namespace player
