#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>

// One printer's settings as the backend keeps them (an element of "configimpresoras"). A fresh
// record prints nothing: every text empty, every number 0, every flag false.
struct ClassConfigImpresora {
    QString TipoImpresion;   // "DW" printer driver, "EP" raw ESC/POS; anything else prints nothing
    QString NombreImpresora; // URL-decoded when loaded
    qint16 NumeroCopiasAceptado = 0;
    qint16 NumeroCopiasAceptadoRecoger = 0; // negative: not set, NumeroCopiasAceptado applies
    qint16 NumeroCopiasRechazado = 0;
    qint16 AnchoPapel = 0;
    QString Font;
    double FactorFuente = 0.0;
    qint16 TamannoFuentePequenna = 0;
    qint16 TamannoFuenteGrande = 0;
    qint16 TamannoFuenteSeparador = 0;
    QString SeparadorLineas;
    qint16 MargenEntreLineas = 0;
    qint16 InicioX = 0;
    qint16 InicioY = 0;
    QString EPConexion;
    qint16 EPNumColumnas = 0;
    // Commands: decimal byte values separated by ",", e.g. "27,64".
    QString EPComInicializar;
    QString EPComDobleAltoActivar;
    QString EPComDobleAltoDesact;
    QString EPComSubirYCotarPapel;
    QString EPComConfigCaracteres;
    QString EPComSubirLineas;
    QString EPComExtrasFin;
    bool Cocina = false;
    // Id lists: decimal ids separated by "," without blanks; empty is an empty list.
    QString CategoriasIds;
    QString ProductosExcepIds;
    QString ProductosIds;
    qint16 FormaEnvio = 0; // 0 all orders, 1 home delivery only, 2 pickup only
    bool MostrarNombreImpresora = false;
    bool ReemplazarCaracEsp = false;
    bool ReemplazarCaracEscPosPC858 = false;
    bool SaltoLineaOpciones = false;
    bool NombreImpresoraGrande = false;
    bool ProductosYComentariosGrande = false;
    bool DatosClienteYEnvioGrande = false;
    bool ProductosYComentariosMayus = false;
    bool DatosClienteCocina = false;
    qint16 NumLineasBlancoInicio = 0;
    qint16 NumLineasBlancoFinal = 0;
    qint16 NumPedidoYFormaenvFinal = 0;
    bool MostrarPreciosProdCocina = false;
    bool MostrarSeparadorProductos = false;
    bool MostrarTotalBruto = false;
    bool MostrarHoraEntrega = false;

    friend bool operator==(const ClassConfigImpresora&, const ClassConfigImpresora&) = default;
};

// The ten printer slots, numbered 1 to 10 as the backend numbers them; slot 1 is the main ticket
// printer. Indexing is 1-based: tabla[1] is slot 1. A number outside 1 to 10 is a programming
// error and throws std::out_of_range rather than touching memory it does not own.
class TablaImpresoras {
public:
    static constexpr int NumeroSlots = 10;

    static bool EsNumeroValido(qint64 numero) { return numero >= 1 && numero <= NumeroSlots; }

    ClassConfigImpresora& operator[](int numero) { return registros.at(Indice(numero)); }
    const ClassConfigImpresora& operator[](int numero) const {
        return registros.at(Indice(numero));
    }

    // Every slot back to a fresh record.
    void Vaciar() { registros.fill(ClassConfigImpresora{}); }

    // Slots in order, 1 to 10.
    auto begin() { return registros.begin(); }
    auto end() { return registros.end(); }
    auto begin() const { return registros.begin(); }
    auto end() const { return registros.end(); }

    friend bool operator==(const TablaImpresoras&, const TablaImpresoras&) = default;

private:
    static std::size_t Indice(int numero) { return static_cast<std::size_t>(numero - 1); }

    std::array<ClassConfigImpresora, NumeroSlots> registros{};
};
