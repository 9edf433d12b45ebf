// The window designs' stored pictures, drawn by code at start-up.
// (Interface fixed by the player; the drawings live in design.cpp.)
#pragma once
#include "rt/image.h"

namespace art {

rt::Image notice_screen();         // 500 x 350, the stage before the first background
rt::Image message_skin_stored();   // 500 x 130, the message window's first skin
rt::Image side_menu();             // 125 x 485, brick wall behind the menu items
rt::Image contact_picture();       // 105 x 89, "E-mail はこちら"
rt::Image select_face();           // 300 x 50, choice box and side-button face
rt::Image quit_dialog();           // 200 x 130, "ゲームを終了しますか？"
rt::Image dialog_button_face();    // 57 x 25, flat gold
rt::Image landscape_800();         // 800 x 350, the background copy's stored landscape
rt::Image reveal_stored();         // 500 x 350
rt::Image char_stored();           // 200 x 350 figure on black
rt::Image char_stored_mask();      // 200 x 350 mask
rt::Image overlay_stored();        // 500 x 350
rt::Image overlay_stored_mask();   // 500 x 350
rt::Image monster_stored();        // 128 x 128
rt::Image day_plate_stored();      // 200 x 64

}  // namespace art
