/*
 * Runs the start-up as a chain of timed stages: Timer2 widens the line, Timer1 raises the title,
 * and Timer3 counts event passes and then calls hand_over. Each handler turns its own timer off,
 * and the first two switch on the next. Work posted after the title slide fills design and tables,
 * and hand_over moves tables into the main window.
 */
#include "startup/frmrogo.h"

#include <string>

namespace startup {

// Members are built in the header's declaration order, so Picture1 must stay declared ahead of
// Line1 and Label2, which take its address as their container.
Frmrogo::Frmrogo(rt::App& app, player::Module1& m)
    : rt::Form(app, "Frmrogo"),
      module(m),
      Label1(add<rt::Label>(nullptr, "Label1")),
      Picture1(add<rt::PictureBox>(nullptr, "Picture1")),
      Line1(add<rt::Line>(&Picture1, "Line1")),
      Label2(add<rt::Label>(&Picture1, "Label2")),
      Timer2(app, "Timer2", 50),
      Timer1(app, "Timer1", 100),
      Timer3(app, "Timer3", 3000) {
    caption = "ヴェルトラ投稿用作品";
    set_backcolor(0x00000000);
    const rt::ScreenInfo scr = app.screen();
    resize(7440 / scr.twips_per_pixel_x, 3885 / scr.twips_per_pixel_y);

    Picture1.set_backcolor(0x00000000);
    Picture1.move(40, 128, 430, 73);
    Label2.move(24, 40, 377, 33);
    Label2.set_transparent(true);
    Label2.set_forecolor(0x000000FF);
    Label2.set_caption("NOW  DATA  LOADING......");
    Line1.color = 0x00FF0000;
    Line1.line_width = 5;
    Line1.set_points(215, 0, 215, 0);
    Label1.move(64, 136, 393, 49);
    Label1.set_transparent(true);
    Label1.set_forecolor(0x00FF0000);

    Timer2.on_tick = [this] { Timer2_Timer(); };
    Timer1.on_tick = [this] { Timer1_Timer(); };
    Timer3.on_tick = [this] { Timer3_Timer(); };
    Timer2.set_enabled(true);
}

void Frmrogo::Form_Load() {
    const rt::ScreenInfo scr = app().screen();
    Line1.set_points(215, Line1.y1, 215, Line1.y2);
    Label2.set_font_size(15);
    Label1.set_font_size(30);
    Label1.set_caption(" VELTRA投稿用作品");
    resize(7530 / scr.twips_per_pixel_x, height());
    resize(width(), 3095 / scr.twips_per_pixel_y);
    center_on_screen();
    Label1.set_left(width() / 2 - Label1.width() / 2);
    Picture1.set_left(width() / 2 - Picture1.width() / 2);
    Line1.set_points(Picture1.width() / 2, Line1.y1, Picture1.width() / 2, Line1.y2);
    // A twip is 1/1440 inch, so 12 per pixel means 120 dpi; the usual 96 dpi gives 15.
    if (scr.twips_per_pixel_x == 12.0) {
        app().message_box("windowsが大きいフォントで起動されてます\r\nコントロールパネルで\r\n小さいフォントに設定し再起動してください",
                          "storyplayer", nullptr);
        app().end_program(0);
    }
    Timer2.set_enabled(true);
}

void Frmrogo::Timer2_Timer() {
    Line1.set_points(Line1.x1 - 5, Line1.y1, Line1.x2 + 5, Line1.y2);
    // Starting from 215, the 39th tick gives 20, which does not yet stop the growth; the 40th
    // gives 15 and does, after about two seconds.
    if (Line1.x1 < 20) {
        Timer2.set_enabled(false);
        Timer1.set_enabled(true);
    }
}

void Frmrogo::Timer1_Timer() {
    Label1.set_top(Label1.top() - 4);
    // From 136 in steps of 4, the twelfth tick reaches 88 and ends the slide.
    if (Label1.top() < 90) {
        Timer1.set_enabled(false);
        Label2.set_caption("ＣＰＵの処理速度を調べています・・・・");
        Timer3.set_enabled(true);
        // Three idle seconds: time to draw the main window's pictures and
        // decode its tables' files, once the message is on the screen.
        app().post([this] {
            design = player::prepare_main_window();
            tables = player::Frmmain::decode_tables_ahead();
        });
    }
}

void Frmrogo::Timer3_Timer() {
    // The count below lasts as long as this timer's interval, so left enabled it would come due
    // again during do_events.
    Timer3.set_enabled(false);
    probecount = 0;
    // Whole microseconds, so three seconds are exactly three seconds.
    const int64_t start = app().now_us();
    while (app().now_us() - start < 3'000'000) {
        probecount += 1;
        Label2.set_caption(std::to_string(probecount));
        app().do_events();
    }
    // The threshold is 800 passes a second over three seconds; exactly 2400 already counts as
    // fast.
    if (probecount < 2400) {
        module.fastpc = 0;
        Label2.set_caption(" DATE LOADING WITH DRAW HIGHT");
    } else {
        module.fastpc = 1;
        Label2.set_caption(" DATE LOADING.....");
    }
    hand_over();
}

void Frmrogo::hand_over() {
    app().do_events();
    // That pass may fall inside the same display frame as the last count;
    // the result text must be on the screen while the main window loads.
    app().repaint_dirty(true);
    main = &app().create_form<player::Frmmain>(module);
    // The tables must be in place before load, which uses them.
    main->pictures_ahead = std::move(tables);
    main->load();
    unload();
    main->show();
}

}  // namespace startup
