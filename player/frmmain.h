// The main game window: the stage, the message window, the side menu, the
// choice box, the quit dialog, the work surfaces, the music control and the
// five timers, with the story state they work on. Its procedures live in one
// source file per concern (script.cpp, stage.cpp, transitions.cpp, ...).
// The names are those of the story's original program; README.md in this
// folder says what each means.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "player/store.h"
#include "rt/app.h"
#include "rt/controls.h"
#include "rt/decoded_ahead.h"

namespace player {

// State shared with the start-up screen.
struct Module1 {
    uint8_t fastpc = 0;  // 1 on a fast machine: fine transitions
};

inline constexpr rt::Color kMenuNormal = 0x00400000;           // side-menu items
inline constexpr rt::Color kMenuHighlight = rt::SYS_WINDOW;    // system colour 5
inline constexpr rt::Color selcolor = rt::rgb(200, 20, 20);    // highlighted option
inline constexpr uint8_t goodscore = 90;
inline constexpr int resumeindex = 9;
inline constexpr double cutwait_seconds = 0.3;
inline const char* const kContactText = "story@example.org";

// Draws the window design's stored pictures and opens the main window's
// fonts ahead of it; it finds the pictures ready while the result is held.
// The start-up window does this while it waits, so that the hand-over does not.
std::vector<rt::Picture> prepare_main_window();

class Frmmain : public rt::Form {
public:
    Frmmain(rt::App& app, Module1& module);

    Module1& module;

    // ---- controls, bottom of the stack first ----
    rt::PictureBox& Picture1;   // the stage, 504 x 354 outside
    rt::PictureBox& Picture2;   // the message window
    rt::Label& Label1;          // the message text; enabled = the step switch
    rt::PictureBox& Picbrack;   // black strip source, parked above the top edge
    rt::PictureBox& Picture3;   // the side menu
    rt::PictureBox& Picture4;   // the contact picture
    rt::TextBox& Text1;         // the contact text
    std::array<rt::Label*, 4> Label2;      // "終了", "６４０X４８０", "８００Ｘ６００", "ＭＢ"
    std::array<rt::Button*, 2> Command1;   // "つづきから", "データ消去"
    rt::Button& Command2;       // below the side menu's visible area: takes the focus
    rt::PictureBox& Picselect;  // the choice box
    rt::Label& lblselect1;
    rt::Label& lblselect2;
    rt::PictureBox& picmemchar;  // incoming background of the interlaced reveal
    rt::PictureBox& Picdialog;   // the quit dialog
    std::array<rt::Button*, 2> Command3;   // "はい", "いいえ"
    // Hidden work surfaces.
    rt::PictureBox& picmemdc;   // the background copy
    rt::PictureBox& Picchar;
    rt::PictureBox& Piccharm;
    rt::PictureBox& Pickouka;
    rt::PictureBox& Pickoukam;
    rt::PictureBox& Picmonster;
    rt::PictureBox& Picday;

    rt::MMControl MMControl1;
    rt::Timer Timer1;         // black wipe, 50 ms
    rt::Timer Timer2;         // dark slide, 300 ms
    rt::Timer tmrmovedisp;    // stage shake, 1 ms
    rt::Timer tmrscroolback;  // horizontal pan, 100 ms
    rt::Timer tmrscroolund;   // vertical pan, 100 ms

    ScenarioStore Form1;  // the scenario store

    // ---- story state ----
    uint8_t backn = 0;
    uint8_t filen = 0;
    rt::ustring selectcases1;
    rt::ustring selectcases2;
    // picture tables
    std::array<rt::Picture, 11> charpic{};
    std::array<rt::Picture, 11> charmask{};
    std::array<rt::Picture, 11> koukapic{};
    std::array<rt::Picture, 11> koukamask{};
    std::array<rt::Picture, 30> backpic{};
    std::array<rt::Picture, 10> srbackpic{};
    std::array<rt::Picture, 6> monsterpic{};
    rt::ustring strmess;
    rt::ustring nowmidf;
    int16_t savedenabled = 0;  // -1 true, 0 false
    uint8_t midloop = 0;
    uint8_t menuhover = 0;
    uint8_t koukando = 0;
    std::array<uint8_t, 10> furagu{};
    uint8_t selectmode = 0;
    uint8_t selectstep = 0;

    // ---- procedure-static counters ----
    int16_t wipey = 0;
    int16_t darkx = 0;
    uint8_t shakecount = 0;
    int16_t panx = 0;
    int16_t pany = 0;
    uint8_t messskin = 0;
    uint8_t lasthover = 0;
    uint8_t mailshown = 0;

    // ---- window set-up and layouts ----
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;
    void layout_large();  // "８００Ｘ６００"
    void layout_small();  // "６４０X４８０"

    // ---- scenario reading and the script step ----
    void ReadStr(uint8_t& file, rt::ustring& mess);
    void Label1_Click();
    void cutwait();
    // "scenario/03.txt, chapter 3, line 12" for error messages.
    std::string location() const;

    // ---- story commands ----
    void dofuragu(const rt::ustring& fdate);
    void howend();
    void endans();
    void dispuso();

    // ---- choice box ----
    void dispselect();
    void lblselect1_Click();
    void lblselect2_Click();
    void lblselect1_MouseMove();
    void lblselect2_MouseMove();
    void Form_KeyUp(int16_t KeyCode, int16_t Shift);

    // ---- stage ----
    void dispchar(const rt::Picture& pic, const rt::Picture& mask, int16_t x);
    void dispmonster(const rt::Picture& pic);
    void dispkouka(const rt::Picture& kdate, const rt::Picture& kmdate);
    void dispaday(const rt::ustring& comment);
    void disphaikei(const rt::ustring& side);
    void stage_snapshot();  // the background copy takes the stage's image

    // ---- picture tables and assets ----
    void fill_tables();
    // One load of the load step: the file and the table slot it fills.
    struct TableLoad {
        std::string path;
        rt::Picture& (*slot)(Frmmain&, int);
        int index;
        bool packed = true;  // figures drawn over masks stay at a word a pixel
    };
    // The load step's 70 loads, in their order.
    static std::vector<TableLoad> table_loads();
    // The table pictures decoded now, for a load step to come; the load step
    // takes them from `pictures_ahead` where their files are unchanged.
    static rt::DecodedAhead decode_tables_ahead();
    rt::DecodedAhead pictures_ahead;
    // Loads "kiv\name.bmp" through the asset-name rules (53 / 481 on failure).
    rt::Picture load_picture(const std::string& path, bool packed = true);

    // ---- background transitions ----
    void show_background();
    void Timer1_Timer();
    void dankuro();
    void Timer2_Timer();
    void dispbitp();
    void dispbchange();
    void dispbchangel();

    // ---- battle blackout and stage motion ----
    void startbattle();
    void startbattlelow();
    void tmrmovedisp_Timer();
    void tmrscroolback_Timer();
    void tmrscroolund_Timer();

    // ---- music and sounds ----
    void dispmid(const rt::ustring& lmidf);
    void MMControl1_Done(int NotifyCode);
    void sndPlaySoundA(const std::string& path, int flags);
    void sndPlaySoundA(const rt::ustring& path, int flags);

    // ---- save file ----
    void savedate();
    void erasedate();
    void Command1_Click(int16_t Index);

    // ---- side menu and quit dialog ----
    void Label2_Click(int16_t Index);
    void Label2_MouseMove(int16_t Index);
    void clear_highlight();  // Form_, Picture1_, Picture3_, Picture4_MouseMove
    void Picture4_Click();
    void Command3_Click(int16_t Index);

private:
    void wire_events();
    void step();           // one script step; Label1_Click runs the chain
    bool stepping_ = false;  // a chain runs: the step it hands on to comes next
    bool again_ = false;
    // Names the script place in error messages while this window lives; last
    // of the members, so it goes first and never outlives what it reads.
    rt::LocationProvider where_{[this] { return location(); }};
};

}  // namespace player
