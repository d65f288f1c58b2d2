// The raster and SVG surfaces: filled shapes, lines and stb_easy_font's text.
#include "vista/lienzo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// stb_easy_font is all static functions, and the picture uses two of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

#include "comun/error.h"

namespace {

std::string Hex(Color c) {
    // Room for the '#', six digits and the closing null: 250, 250, 247 becomes #fafaf7.
    char t[8];
    std::snprintf(t, sizeof t, "#%02x%02x%02x", c.r, c.g, c.b);
    return t;
}

std::string N(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", v);
    return t;
}

// stb_easy_font's glyphs as quads: 4 vertices of 16 bytes each (x, y, z, colour).
struct Cuadros {
    // Each vertex takes four floats, so a quad takes 16; the fourth holds the colour's bytes and
    // is not a number to read.
    std::vector<float> v;
    int n = 0;
};

Cuadros Glifos(const std::string& texto) {
    Cuadros c;
    // In floats: 70 quads of 4 vertices of 4 floats are 1120 a character, so three characters get
    // 3360 + 64.
    c.v.resize(texto.size() * 70 * 4 * 4 + 64); // at most about 70 quads a character
    std::string copia = texto;
    // The library wants a writable char pointer, hence the copy, and the buffer's size in bytes.
    // It returns the number of quads; the null colour is harmless because Texto paints with its
    // own.
    c.n = stb_easy_font_print(0, 0, copia.data(), nullptr, c.v.data(),
                              int(c.v.size() * sizeof(float)));
    return c;
}

} // namespace

double AnchoDeTexto(const std::string& texto, int escala) {
    // This measures stb_easy_font's glyphs; SVG text uses the viewer's monospace font, so there
    // the width is only an estimate.
    std::string copia = texto;
    return double(stb_easy_font_width(copia.data())) * escala;
}

LienzoPng::LienzoPng(int ancho, int alto, Color fondo)
    : ancho_(ancho), alto_(alto), rgb_(std::size_t(ancho) * alto * 3) {
    for (std::size_t p = 0; p < rgb_.size(); p += 3) {
        rgb_[p] = fondo.r;
        rgb_[p + 1] = fondo.g;
        rgb_[p + 2] = fondo.b;
    }
}

void LienzoPng::Poner(int x, int y, Color c) {
    // Shapes may run past the picture's edge: what falls outside is dropped here.
    if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) return;
    uint8_t* p = &rgb_[(std::size_t(y) * ancho_ + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
}

Color LienzoPng::Pixel(int x, int y) const {
    // Unlike Poner this does not test the position, so x and y must lie within the picture.
    const uint8_t* p = &rgb_[(std::size_t(y) * ancho_ + x) * 3];
    return {p[0], p[1], p[2]};
}

// Pixel (px, py) is covered when its centre (px + 0.5, py + 0.5) lies inside the shape.
void LienzoPng::Rectangulo(double x, double y, double ancho, double alto, Color c) {
    // The first pixel is the one whose centre is at or past the edge, and the last bound is
    // excluded, so rectangles that share an edge neither overlap nor leave a gap. From 10 with
    // width 3 it fills 10 to 12; with width 0.4 it fills none.
    int x0 = int(std::ceil(x - 0.5)), x1 = int(std::ceil(x + ancho - 0.5));
    int y0 = int(std::ceil(y - 0.5)), y1 = int(std::ceil(y + alto - 0.5));
    for (int py = std::max(0, y0); py < std::min(alto_, y1); ++py)
        for (int px = std::max(0, x0); px < std::min(ancho_, x1); ++px) Poner(px, py, c);
}

void LienzoPng::Triangulo(const double (&x)[3], const double (&y)[3], Color c) {
    // Twice the signed area; its sign tells which way the corners turn, so either order is
    // accepted.
    double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0) return;
    int x0 = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
    int x1 = std::min(ancho_ - 1, int(std::ceil(std::max({x[0], x[1], x[2]}))));
    int y0 = std::max(0, int(std::floor(std::min({y[0], y[1], y[2]}))));
    int y1 = std::min(alto_ - 1, int(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            double cx = px + 0.5, cy = py + 0.5;
            bool dentro = true;
            for (int a = 0; a < 3 && dentro; ++a) {
                int b = (a + 1) % 3;
                // The centre is inside when it lies on the same side of all three edges. A centre
                // right on an edge counts, so neighbouring triangles leave no gap and the later
                // one wins there.
                double cruce = (x[b] - x[a]) * (cy - y[a]) - (cx - x[a]) * (y[b] - y[a]);
                dentro = area > 0 ? cruce >= 0 : cruce <= 0;
            }
            if (dentro) Poner(px, py, c);
        }
}

void LienzoPng::Linea(double x0, double y0, double x1, double y1, double grosor, Color c) {
    double largo = std::hypot(x1 - x0, y1 - y0);
    // Squares are stamped at most half a pixel apart: a length of 10 takes 20 steps and 21
    // squares. At least one step avoids dividing by zero and lets a line without length leave a
    // square.
    int pasos = std::max(1, int(std::ceil(largo * 2)));
    double r = grosor / 2;
    for (int s = 0; s <= pasos; ++s) {
        double t = double(s) / pasos;
        Rectangulo(x0 + (x1 - x0) * t - r, y0 + (y1 - y0) * t - r, grosor, grosor, c);
    }
}

void LienzoPng::Texto(double x, double y, const std::string& texto, int escala, Color c) {
    Cuadros g = Glifos(texto);
    for (int q = 0; q < g.n; ++q) {
        const float* v = &g.v[std::size_t(q) * 16];
        double qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9]; // corners 0 and 2
        Rectangulo(x + qx0 * escala, y + qy0 * escala, (qx1 - qx0) * escala, (qy1 - qy0) * escala,
                   c);
    }
}

std::string LienzoPng::Png() const {
    std::string bytes;
    // A lambda without captures converts to the C callback the library takes, so the string
    // reaches it through the context pointer.
    auto anadir = [](void* destino, void* datos, int n) {
        static_cast<std::string*>(destino)->append(static_cast<const char*>(datos), std::size_t(n));
    };
    if (!stbi_write_png_to_func(anadir, &bytes, ancho_, alto_, 3, rgb_.data(), ancho_ * 3))
        throw ErrorTerreno("no se puede codificar la imagen PNG");
    return bytes;
}

LienzoSvg::LienzoSvg(int ancho, int alto, Color fondo) {
    texto_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(ancho) +
             "\" height=\"" + std::to_string(alto) + "\" viewBox=\"0 0 " + std::to_string(ancho) +
             " " + std::to_string(alto) + "\" shape-rendering=\"crispEdges\">\n";
    // The background goes first because SVG paints later shapes over earlier ones. The svg element
    // stays open until Documento closes its copy of the text.
    Rectangulo(0, 0, ancho, alto, fondo);
}

void LienzoSvg::Rectangulo(double x, double y, double ancho, double alto, Color c) {
    texto_ += "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(ancho) + "\" height=\"" +
              N(alto) + "\" fill=\"" + Hex(c) + "\"/>\n";
}

void LienzoSvg::Triangulo(const double (&x)[3], const double (&y)[3], Color c) {
    // The thin stroke in the fill's own colour covers the hairlines that smoothing can leave
    // between neighbouring triangles.
    texto_ += "<polygon points=\"" + N(x[0]) + "," + N(y[0]) + " " + N(x[1]) + "," + N(y[1]) + " " +
              N(x[2]) + "," + N(y[2]) + "\" fill=\"" + Hex(c) + "\" stroke=\"" + Hex(c) +
              "\" stroke-width=\"0.3\"/>\n";
}

void LienzoSvg::Linea(double x0, double y0, double x1, double y1, double grosor, Color c) {
    // SVG ends a line flat at its end points by default, while the PNG's squares reach half the
    // thickness beyond them.
    texto_ += "<line x1=\"" + N(x0) + "\" y1=\"" + N(y0) + "\" x2=\"" + N(x1) + "\" y2=\"" + N(y1) +
              "\" stroke=\"" + Hex(c) + "\" stroke-width=\"" + N(grosor) + "\"/>\n";
}

void LienzoSvg::Texto(double x, double y, const std::string& texto, int escala, Color c) {
    std::string seguro;
    for (char ch : texto) {
        if (ch == '<')
            seguro += "&lt;";
        else if (ch == '>')
            seguro += "&gt;";
        else if (ch == '&')
            seguro += "&amp;";
        else if (static_cast<unsigned char>(ch) >= 0x20)
            seguro += ch;
    }
    // SVG places text by its baseline, not its top: at y = 10 and escala 2 the baseline is 22 and
    // the font size 16.
    texto_ += "<text x=\"" + N(x) + "\" y=\"" + N(y + 6.0 * escala) +
              "\" font-family=\"monospace\" font-size=\"" + N(8.0 * escala) + "\" fill=\"" +
              Hex(c) + "\">" + seguro + "</text>\n";
}
