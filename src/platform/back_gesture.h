// The system's back for the game. On the desktop it is the Escape key (and a
// phone's back key), which the window feeds as a back request. In a browser
// it is the page's history: the game keeps a few entries of its own on top of
// the page's, so the phone's back gesture or the browser's back button steps
// down one of them and reaches the game as a back request, instead of
// leaving the page. Browsers honour such entries only for a page the player
// has touched, so the entries used up are put back at the player's next
// touch or key (a page that has not been touched since cannot add any).
#pragma once

namespace ink::BackGesture {

// Browser: adds the game's entries and starts listening to the page's back.
// Elsewhere it does nothing. Safe to call more than once.
void Install();
// Feeds the back requests that arrived since the last call (Input::FeedBack).
void Poll();

}  // namespace ink::BackGesture
