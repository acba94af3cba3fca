// The candle scene in SFML: the background as a sprite, the puffs as one vertex array drawn
// additively. The peer stillpoint's renderer is held against.
#include <SFML/Graphics.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/peers/peer.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_sfml ART_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    sf::RenderWindow win(sf::VideoMode(peer::kW, peer::kH), "peer", sf::Style::Titlebar | sf::Style::Close);
    // With vertical sync off the loop is not held to the display's refresh.
    win.setVerticalSyncEnabled(false);
    sf::Texture bg_tex, puff_tex;
    if (!bg_tex.loadFromFile(dir + "/bg.png") || !puff_tex.loadFromFile(dir + "/puff.png")) return 1;
    bg_tex.setSmooth(true);
    puff_tex.setSmooth(true);
    sf::Sprite bg(bg_tex);
    sf::VertexArray va(sf::Triangles);
    sf::RenderStates add(sf::BlendAdd);
    // The states keep only a pointer, so the texture has to outlive every draw that uses them.
    add.texture = &puff_tex;
    peer::Flame flame;
    double first = -1, cpu0 = 0;
    const int warm = peer::warm_frames(), n = peer::measured_frames();
    const float tw = static_cast<float>(puff_tex.getSize().x), th = static_cast<float>(puff_tex.getSize().y);
    for (int f = 0; f < warm + n; ++f) {
        // The reading excludes loading and the warm-up frames, matching the n frames that report
        // divides by.
        if (f == warm) cpu0 = peer::cpu_seconds();
        sf::Event e;
        // Events are drained and dropped; a close request does not end the run, only the frame
        // count does.
        while (win.pollEvent(e)) {
        }
        flame.step();
        va.clear();
        for (const peer::Puff& p : flame.puffs()) {
            const peer::Corners c = peer::corners(p);
            // SFML takes texture coordinates in pixels by default, hence the texture's own size in
            // place of 1.
            const float us[4] = {0, tw, tw, 0}, vs[4] = {0, 0, th, th};
            sf::Vertex q[4];
            for (int k = 0; k < 4; ++k) q[k] = sf::Vertex({c.x[k], c.y[k]}, sf::Color(p.r, p.g, p.b, p.a), {us[k], vs[k]});
            // A plain triangle list has no indices, so corners 0 and 2 are appended twice: six
            // vertices a puff, 5,940 for 990 puffs.
            for (int k : {0, 1, 2, 0, 2, 3}) va.append(q[k]);
        }
        win.clear(sf::Color::Black);
        win.draw(bg);
        win.draw(va, add);
        win.display();
        if (first < 0) first = peer::ms_since_exec();
    }
    peer::report("sfml", first, peer::cpu_seconds() - cpu0, n);
    return 0;
}
