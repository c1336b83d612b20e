#pragma once

// Colours of the new-order window's blinking, as RGB components (no widget types here).
struct ColorRgb {
    int rojo = 0;
    int verde = 0;
    int azul = 0;

    friend bool operator==(const ColorRgb&, const ColorRgb&) = default;
};

inline constexpr ColorRgb BlancoParpadeo{255, 255, 255};

// The alert colour for a blink intensity I (0 to 254): RGB(255, G, I) with
// G = I * 125 / 255 + 130 rounded to the nearest integer, ties to the even one.
ColorRgb ColorAlerta(int intensidad);
