#include "player/store.h"

namespace player {

void ScenarioStore::load(const std::filesystem::path& dir) { dir_ = dir; }
void ScenarioStore::set_lines(int slot, std::vector<rt::ustring> lines) { lines_[slot] = std::move(lines); }
void ScenarioStore::ReadStr(uint8_t filen, rt::ustring& mess) {}
void ScenarioStore::set_cursor(int slot, int value) {}
int16_t ScenarioStore::cursor(int slot) const { return cursor_[slot]; }
const std::vector<rt::ustring>& ScenarioStore::lines(int slot) const { return lines_[slot]; }
std::string ScenarioStore::file_name(int slot) const { return {}; }

}  // namespace player
