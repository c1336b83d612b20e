/*
 * Checks and converts the printer screen's tabs. ComprobarPestannas validates every tab before a
 * save, and RegistroDesdePestanna then turns each tab into a ClassConfigImpresora, reading numbers
 * with LeerEntero16 and LeerDecimalComa. The CampoNumero tables drive both the number checks and
 * their messages, choosing driver or ESC/POS fields by the tab's type. The key filters and
 * DecimalConComa keep the decimal comma the screen shows, while the record holds plain numbers.
 */
#include "settings/PantallaImpresora.h"

#include <QLocale>

#include <limits>

using namespace Qt::StringLiterals;

QString TextoNingunaImpresora() {
    return u"-- Ninguna --"_s;
}

bool TieneImpresora(const QString& nombre) {
    return !nombre.isEmpty() && nombre != TextoNingunaImpresora();
}

QString TituloPestanna(int numero) {
    // Printer 7's title has no space: 6 gives "Impresora 6" but 7 gives "Impresora7". Every
    // message uses this same title.
    return numero == 7 ? u"Impresora7"_s : u"Impresora %1"_s.arg(numero);
}

std::optional<qint16> LeerEntero16(const QString& texto) {
    bool ok = false;
    const int valor = texto.toInt(&ok);
    // Leading or trailing spaces reject the text even though toInt accepts them. Empty text fails
    // toInt, and anything outside -32768..32767 is refused, so "40000" gives nothing.
    if (!ok || texto.trimmed() != texto || valor < std::numeric_limits<qint16>::min() ||
        valor > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return qint16(valor);
}

std::optional<double> LeerDecimalComa(const QString& texto) {
    // A full stop is refused outright, so "3.8" cannot pass. The comma is swapped for a full stop
    // and parsed with the C locale, so "3,8448" gives 3.8448 whatever the system locale.
    if (texto.isEmpty() || texto.contains(u'.')) {
        return std::nullopt;
    }
    bool ok = false;
    QString conPunto = texto;
    conPunto.replace(u',', u'.');
    const double valor = QLocale::c().toDouble(conPunto, &ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

QString DecimalConComa(double valor) {
    // Uses the shortest digits that read back exactly, in fixed notation, then a comma: 3.8448
    // prints "3,8448" and 0.5 prints "0,5".
    return QLocale::c().toString(valor, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
}

namespace {

struct CampoNumero {
    // A pointer to one of the tab's text members, read through tab.*campo, so a single loop can
    // check every field.
    const QString ValoresPestanna::*campo;
    const char16_t* etiqueta;
};

// The whole-number fields each print type stores, in the order they appear on the tab.
const QList<CampoNumero> CamposComunes = {
    {&ValoresPestanna::copiasAceptado, u"Nº Copias Pedido Aceptado"},
    {&ValoresPestanna::copiasRechazado, u"Nº Copias Pedido Rechazado"},
};
const QList<CampoNumero> CamposDriver = {
    {&ValoresPestanna::anchoPapel, u"Ancho papel (mm)"},
    {&ValoresPestanna::tamannoPeque, u"Tamaño fuente pequeña"},
    {&ValoresPestanna::tamannoGrande, u"Tamaño fuente grande"},
    {&ValoresPestanna::margenLineas, u"Margen entre líneas (twips)"},
    {&ValoresPestanna::inicioX, u"Inicio X (twips)"},
    {&ValoresPestanna::inicioY, u"Inicio Y (twips)"},
};
const QList<CampoNumero> CamposESCPOS = {
    {&ValoresPestanna::numColumnas, u"Nº de columnas"},
};

QString MensajeEntero(const char16_t* etiqueta, int numero) {
    return u"El campo \"%1\" de la pestaña \"%2\" debe ser un número entero entre 0 y %3"_s.arg(
        QString::fromUtf16(etiqueta), TituloPestanna(numero),
        QString::number(std::numeric_limits<qint16>::max()));
}

std::optional<QString> ComprobarNumeros(const ValoresPestanna& tab, int numero) {
    QList<CampoNumero> campos = CamposComunes;
    // Any type other than "DW" checks the ESC/POS column count. Tabs only reach here when they
    // have a printer, after the pairing pass in ComprobarPestannas has found every tab with a
    // printer to have a type.
    campos += tab.tipo == u"DW"_s ? CamposDriver : CamposESCPOS;
    for (const CampoNumero& c : campos) {
        const std::optional<qint16> valor = LeerEntero16(tab.*c.campo);
        // Negatives are refused even though LeerEntero16 accepts them, so the accepted range is
        // 0..32767.
        if (!valor || *valor < 0) {
            return MensajeEntero(c.etiqueta, numero);
        }
    }
    // The pickup copies may stay empty (not set); anything typed must be a number.
    if (!tab.copiasAceptadoRecoger.isEmpty()) {
        const std::optional<qint16> valor = LeerEntero16(tab.copiasAceptadoRecoger);
        if (!valor || *valor < 0) {
            return MensajeEntero(u"A Recoger", numero);
        }
    }
    if (tab.tipo == u"DW"_s && !LeerDecimalComa(tab.factorFuente)) {
        return u"El campo \"Factor Fuente\" de la pestaña \"%1\" debe ser un número, con coma "
               "decimal (por ejemplo 3,8448)"_s.arg(TituloPestanna(numero));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ComprobarPestannas(const QList<ValoresPestanna>& tabs) {
    // The first pass checks the printer/type pairing on every tab before any number is examined. A
    // missing type on tab 5 is therefore reported ahead of a bad number on tab 1.
    for (int i = 0; i < tabs.size(); ++i) {
        const ValoresPestanna& tab = tabs.at(i);
        const bool impresora = TieneImpresora(tab.nombre);
        if (impresora && tab.tipo.isEmpty()) {
            return u"Debe seleccionar Tipo de impresión para la Impresora "_s + tab.nombre;
        }
        if (!impresora && !tab.tipo.isEmpty()) {
            // Messages count tabs from 1: tabs[0] is printer 1.
            return u"Debe seleccionar una Impresora "_s + QString::number(i + 1);
        }
    }
    for (int i = 0; i < tabs.size(); ++i) {
        if (TieneImpresora(tabs.at(i).nombre)) {
            if (auto fallo = ComprobarNumeros(tabs.at(i), i + 1)) {
                return fallo;
            }
        }
    }
    return std::nullopt;
}

QString SeparadorDriver(const QString& guardado) {
    return guardado.isEmpty() ? QString(42, u'-') : guardado;
}

QString SeparadorESCPOS(const QString& guardado, int columnas) {
    const QChar caracter = guardado.isEmpty() ? u'-' : guardado.at(0);
    // A negative column count gives an empty line instead of failing. With "=" kept and 32
    // columns, the result is 32 equals signs.
    return QString(qMax(0, columnas), caracter);
}

ClassConfigImpresora RegistroDesdePestanna(const ClassConfigImpresora& a, int numero,
                                           const ValoresPestanna& tab) {
    // Starts from a default record; only the fields listed below are carried over from a.
    ClassConfigImpresora r;
    r.SaltoLineaOpciones = a.SaltoLineaOpciones;
    r.MostrarSeparadorProductos = a.MostrarSeparadorProductos;
    r.NombreImpresoraGrande = a.NombreImpresoraGrande;
    r.ProductosYComentariosGrande = a.ProductosYComentariosGrande;
    r.ProductosYComentariosMayus = a.ProductosYComentariosMayus;
    r.DatosClienteCocina = a.DatosClienteCocina;
    r.DatosClienteYEnvioGrande = a.DatosClienteYEnvioGrande;
    r.NumLineasBlancoInicio = a.NumLineasBlancoInicio;
    r.NumLineasBlancoFinal = a.NumLineasBlancoFinal;
    r.NumPedidoYFormaenvFinal = a.NumPedidoYFormaenvFinal;
    r.MostrarPreciosProdCocina = a.MostrarPreciosProdCocina;
    r.MostrarTotalBruto = a.MostrarTotalBruto;
    r.MostrarHoraEntrega = a.MostrarHoraEntrega;
    // The kitchen filters carry over only for printers 2 and up, so printer 1 always gets their
    // defaults.
    if (numero >= 2) {
        r.CategoriasIds = a.CategoriasIds;
        r.ProductosExcepIds = a.ProductosExcepIds;
        r.ProductosIds = a.ProductosIds;
        r.FormaEnvio = a.FormaEnvio;
        r.MostrarNombreImpresora = a.MostrarNombreImpresora;
    }
    // A tab without a printer keeps only the copied display options: its filters are cleared and
    // no name, type or print settings are set.
    if (!TieneImpresora(tab.nombre)) {
        r.CategoriasIds.clear();
        r.FormaEnvio = 0;
        r.MostrarNombreImpresora = false;
        return r;
    }
    r.NombreImpresora = tab.nombre;
    r.NumeroCopiasAceptado = LeerEntero16(tab.copiasAceptado).value_or(0);
    // Empty means "not set" and is stored as -1. After ComprobarPestannas passes, the value_or
    // fallbacks are never used.
    r.NumeroCopiasAceptadoRecoger = tab.copiasAceptadoRecoger.isEmpty()
                                        ? qint16(-1)
                                        : LeerEntero16(tab.copiasAceptadoRecoger).value_or(-1);
    r.NumeroCopiasRechazado = LeerEntero16(tab.copiasRechazado).value_or(0);
    r.ReemplazarCaracEsp = tab.reempCEsp;
    r.ReemplazarCaracEscPosPC858 = tab.pc858;
    // Printer 1 is never saved as a kitchen printer, even when its box is ticked.
    r.Cocina = numero >= 2 && tab.cocina;
    if (tab.tipo == u"DW"_s) {
        r.TipoImpresion = u"DW"_s;
        r.SeparadorLineas = SeparadorDriver(a.SeparadorLineas);
        // A kept size of 0 becomes 4.
        r.TamannoFuenteSeparador = a.TamannoFuenteSeparador == 0 ? 4 : a.TamannoFuenteSeparador;
        r.AnchoPapel = LeerEntero16(tab.anchoPapel).value_or(0);
        r.Font = tab.fuente;
        r.FactorFuente = LeerDecimalComa(tab.factorFuente).value_or(0.0);
        r.TamannoFuentePequenna = LeerEntero16(tab.tamannoPeque).value_or(0);
        r.TamannoFuenteGrande = LeerEntero16(tab.tamannoGrande).value_or(0);
        r.MargenEntreLineas = LeerEntero16(tab.margenLineas).value_or(0);
        r.InicioX = LeerEntero16(tab.inicioX).value_or(0);
        r.InicioY = LeerEntero16(tab.inicioY).value_or(0);
    } else {
        r.TipoImpresion = u"EP"_s;
        r.EPNumColumnas = LeerEntero16(tab.numColumnas).value_or(0);
        // Computed after EPNumColumnas so that the separator matches the printer's width.
        r.SeparadorLineas = SeparadorESCPOS(a.SeparadorLineas, r.EPNumColumnas);
        r.EPConexion = tab.conexion;
        r.EPComInicializar = tab.inicializar;
        r.EPComConfigCaracteres = tab.configCaracteres;
        r.EPComDobleAltoActivar = tab.actDobleAlto;
        r.EPComDobleAltoDesact = tab.desactDobleAlto;
        r.EPComSubirYCotarPapel = tab.cortarPapel;
        r.EPComSubirLineas = tab.subirLineas;
        r.EPComExtrasFin = tab.extrasFin;
    }
    return r;
}

bool FiltrarTeclaEntero(QChar tecla) {
    // Code 8 is Backspace.
    return (tecla >= u'0' && tecla <= u'9') || tecla.unicode() == 8;
}

std::optional<QChar> FiltrarTeclaDecimal(const QString& textoActual, QChar tecla) {
    if (FiltrarTeclaEntero(tecla)) {
        return tecla;
    }
    // Both the full stop and the comma arrive as a comma, and only one comma is allowed: typing
    // '.' into "3,8" is dropped.
    if (tecla == u'.' || tecla == u',') {
        if (textoActual.contains(u',')) {
            return std::nullopt;
        }
        return QChar(u',');
    }
    return std::nullopt;
}
