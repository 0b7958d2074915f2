#pragma once
// What the web view's right-click menu may offer. The engine's own menu navigates, reloads and saves
// the program's page; the window keeps only the editing actions, where the engine offers them.
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::shell {

enum class EditAction { Cut, Copy, Paste, SelectAll };

// The place that was right-clicked, as the engine describes it.
struct MenuSpot {
  bool editable = false;  // a text field or the text area
  bool can_cut = false, can_copy = false, can_paste = false, can_select_all = false;
};

// The actions the menu shows there, in order; empty means no menu at all. Outside a text field only
// Copy of a selection is offered.
std::vector<EditAction> menu_actions(const MenuSpot& spot);

// The label with its mnemonic marked by "&", and the plain name.
std::string_view menu_label(EditAction a);
std::string_view menu_name(EditAction a);
// "menu: Cut, Copy" ("menu:" for none), the line the test log gets for a right-click.
std::string menu_note(const std::vector<EditAction>& actions);

}  // namespace zelvora::shell
