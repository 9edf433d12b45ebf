// The start-up window: refuses large display fonts, plays the line-and-title
// animation, measures the machine's speed and hands over to the main window.
#pragma once
#include <cstdint>

#include "player/frmmain.h"
#include "rt/app.h"
#include "rt/controls.h"

namespace startup {

class Frmrogo : public rt::Form {
public:
    Frmrogo(rt::App& app, player::Module1& module);

    player::Module1& module;
    rt::Label& Label1;      // the title, behind the box until it rises
    rt::PictureBox& Picture1;
    rt::Line& Line1;
    rt::Label& Label2;      // the status text
    rt::Timer Timer2;       // line growth, 50 ms
    rt::Timer Timer1;       // title slide, 100 ms
    rt::Timer Timer3;       // speed probe, 3000 ms

    int64_t probecount = 0;
    // The main window once handed over.
    player::Frmmain* main = nullptr;
    // The main window's stored pictures, drawn while the window waits for
    // the probe and held until the main window has them.
    std::vector<rt::Picture> design;
    // The main window's table pictures, decoded in the same wait; its load
    // step still loads each in its turn, and fails where a file fails.
    rt::DecodedAhead tables;

    void Form_Load() override;
    void Timer2_Timer();
    void Timer1_Timer();
    void Timer3_Timer();
    // From the result text to the main window shown: the probe's last steps.
    void hand_over();
};

}  // namespace startup
