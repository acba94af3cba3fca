/*
 * Draws the session background stretched over the whole view, looking its sprite up only on the
 * first draw.
 */
#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"

namespace app {

void session_bg::on_draw(rt::Draw& d) {
    static const rt::SpriteId bg = rt::spr("spr_session_bg");
    const GlobalState& g = G();
    d.sprite_stretched(bg, 0, g.view_x, g.view_y, g.view_w, g.view_h);
}

RT_REGISTER(session_bg)

}  // namespace app
