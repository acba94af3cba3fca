// Where things land on the output: screen units -> drawing surface -> display -> output pixels.
// The output is the window's pixels (desktop) or the display itself (screenshots).
#pragma once

#include <algorithm>

#include "platform/render.hpp"

namespace platform {

struct Mapping {
    // display pixels -> output pixels: uniform fit, centred
    double dx0 = 0, dy0 = 0, ds = 1;
    // screen units -> display pixels
    double vx = 0, vy = 0;    // view origin, screen units
    double ax0 = 0, ay0 = 0;  // the app's area inside the display, display pixels
    double kx = 1, ky = 1;    // display pixels per screen unit
    double app_w = 0, app_h = 0;  // the app's area, display pixels

    static Mapping make(const FrameView& fv, int out_w, int out_h) {
        Mapping m;
        const double dw = std::max(1, fv.display_w), dh = std::max(1, fv.display_h);
        m.ds = std::min(out_w / dw, out_h / dh);
        m.dx0 = (out_w - dw * m.ds) / 2;
        m.dy0 = (out_h - dh * m.ds) / 2;
        const double sw = fv.surface_w > 0 ? fv.surface_w : dw;
        const double sh = fv.surface_h > 0 ? fv.surface_h : dh;
        // A landscape display shows the portrait surface whole, centred between bars;
        // otherwise the surface fills the display.
        double sx = dw / sw, sy = dh / sh;
        if (dw > dh) sx = sy = std::min(sx, sy);
        m.app_w = sw * sx;
        m.app_h = sh * sy;
        m.ax0 = (dw - m.app_w) / 2;
        m.ay0 = (dh - m.app_h) / 2;
        const double vw = fv.view.w > 0 ? fv.view.w : 960, vh = fv.view.h > 0 ? fv.view.h : 1440;
        m.vx = fv.view.x;
        m.vy = fv.view.y;
        m.kx = m.app_w / vw;
        m.ky = m.app_h / vh;
        return m;
    }

    // Display pixels as the screen units: what is drawn over the whole display.
    static Mapping display(const FrameView& fv, int out_w, int out_h) {
        Mapping m = make(fv, out_w, out_h);
        m.vx = m.vy = m.ax0 = m.ay0 = 0;
        m.kx = m.ky = 1;
        m.app_w = std::max(1, fv.display_w);
        m.app_h = std::max(1, fv.display_h);
        return m;
    }

    // Display pixels -> output pixels.
    double disp_x(double px) const { return dx0 + px * ds; }
    double disp_y(double py) const { return dy0 + py * ds; }
    // Screen units -> output pixels.
    double out_x(double x) const { return disp_x(ax0 + (x - vx) * kx); }
    double out_y(double y) const { return disp_y(ay0 + (y - vy) * ky); }
    // Output pixels per screen unit.
    double sx() const { return kx * ds; }
    double sy() const { return ky * ds; }
    // Output pixels -> screen units (mouse as finger).
    double to_screen_x(double ox) const { return vx + ((ox - dx0) / ds - ax0) / kx; }
    double to_screen_y(double oy) const { return vy + ((oy - dy0) / ds - ay0) / ky; }
};

}  // namespace platform
