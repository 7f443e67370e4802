// Where the window and its frames may go: the trainer's own pages only, so no
// other page ever runs beside the command bridge.
#pragma once
#include <string_view>

enum class Navigation { load, refuse, open_outside };

// A navigation to `uri` in the window or one of its frames, with `own_origin` the
// origin the page is served under ("drone://localhost"). The page's own addresses
// load, and so do blob: addresses made by the page (its CSV exports are handed to
// the web view that way); a web address the user clicked opens in the desktop's
// browser; everything else stays where it is.
Navigation judge_navigation(std::string_view uri, std::string_view own_origin, bool user_gesture);
