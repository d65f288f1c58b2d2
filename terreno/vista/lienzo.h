// Drawing surfaces of the picture: a raster written as PNG, and SVG text. The picture is drawn
// once through this interface, so both files show the same thing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Color {
    uint8_t r, g, b;
    bool operator==(const Color&) const = default;
};

class Lienzo {
  public:
    virtual ~Lienzo() = default;
    virtual void Rectangulo(double x, double y, double ancho, double alto, Color c) = 0;
    virtual void Triangulo(const double (&x)[3], const double (&y)[3], Color c) = 0;
    virtual void Linea(double x0, double y0, double x1, double y1, double grosor, Color c) = 0;
    // ASCII text, its top-left corner at (x, y); escala 1 is 7 pixels a line.
    virtual void Texto(double x, double y, const std::string& texto, int escala, Color c) = 0;
};

// The width of a text drawn at escala, in pixels.
double AnchoDeTexto(const std::string& texto, int escala);

class LienzoPng : public Lienzo {
  public:
    LienzoPng(int ancho, int alto, Color fondo);
    void Rectangulo(double x, double y, double ancho, double alto, Color c) override;
    void Triangulo(const double (&x)[3], const double (&y)[3], Color c) override;
    void Linea(double x0, double y0, double x1, double y1, double grosor, Color c) override;
    void Texto(double x, double y, const std::string& texto, int escala, Color c) override;
    // The picture as PNG bytes.
    std::string Png() const;
    Color Pixel(int x, int y) const;

  private:
    void Poner(int x, int y, Color c);
    int ancho_, alto_;
    std::vector<uint8_t> rgb_;
};

class LienzoSvg : public Lienzo {
  public:
    LienzoSvg(int ancho, int alto, Color fondo);
    void Rectangulo(double x, double y, double ancho, double alto, Color c) override;
    void Triangulo(const double (&x)[3], const double (&y)[3], Color c) override;
    void Linea(double x0, double y0, double x1, double y1, double grosor, Color c) override;
    void Texto(double x, double y, const std::string& texto, int escala, Color c) override;
    std::string Documento() const { return texto_ + "</svg>\n"; }

  private:
    std::string texto_;
};
