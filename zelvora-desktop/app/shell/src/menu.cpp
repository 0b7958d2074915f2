/*
 * Works out which edit entries a menu offers for a spot on the page, and gives each entry two
 * texts: a label with a mnemonic mark, and a plain name used in a one-line note.
 */
#include "zelvora/shell/menu.h"

namespace zelvora::shell {

std::vector<EditAction> menu_actions(const MenuSpot& spot) {
  std::vector<EditAction> out;
  // Outside editable content Copy is the only entry offered, whatever the other flags say.
  if (!spot.editable) {
    if (spot.can_copy) out.push_back(EditAction::Copy);
    return out;
  }
  if (spot.can_cut) out.push_back(EditAction::Cut);
  if (spot.can_copy) out.push_back(EditAction::Copy);
  if (spot.can_paste) out.push_back(EditAction::Paste);
  if (spot.can_select_all) out.push_back(EditAction::SelectAll);
  return out;
}

std::string_view menu_label(EditAction a) {
  switch (a) {
    case EditAction::Cut: return "Cu&t";
    case EditAction::Copy: return "&Copy";
    case EditAction::Paste: return "&Paste";
    case EditAction::SelectAll: return "Select &All";
  }
  return "";
}

std::string_view menu_name(EditAction a) {
  switch (a) {
    case EditAction::Cut: return "Cut";
    case EditAction::Copy: return "Copy";
    case EditAction::Paste: return "Paste";
    case EditAction::SelectAll: return "Select All";
  }
  return "";
}

std::string menu_note(const std::vector<EditAction>& actions) {
  std::string out = "menu:";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // Cut and Copy give "menu: Cut, Copy"; an empty list leaves just "menu:".
    out += i ? ", " : " ";
    out += menu_name(actions[i]);
  }
  return out;
}

}  // namespace zelvora::shell
