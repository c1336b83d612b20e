// ticket-escpos: the bytes one printer slot of a configuration would receive for an order,
// written to the standard output. See README.md.

#include "core/CargarConfigImpresoras.h"
#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/ConversionConfig.h"
#include "core/Json.h"
#include "core/Pedido.h"
#include "core/Texto1252.h"
#include "core/TextoURL.h"
#include "orders/LeerPedido.h"
#include "platform/Dialogos.h"
#include "platform/PuertoImpresora.h"
#include "platform/Reloj.h"
#include "printing/ImprimirCancelacion.h"
#include "printing/ImprimirPedido.h"
#include "printing/TicketClienteDriver.h"
#include "printing/TicketCocina.h"
#include "printing/TicketCocinaDriver.h"
#include "printing/TicketPrueba.h"
#include "printing/ui/PaginaImpresoraQt.h"
#include "reports/ResumenVentas.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMap>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Larger files are no configuration or order.
constexpr qint64 MaximoArchivo = 32 * 1024 * 1024;

// Printed unchanged by --ayuda. The checks in main and in the functions it calls are what enforce
// these rules; this text only describes them.
const char16_t Ayuda[] =
    uR"(Uso: ticket-escpos --config CONFIG.json --impresora N --pedido PEDIDO.txt
                    --ticket cliente|cocina|cancelacion|prueba|pedido
                    [--ahora 2022-08-05T09:07:03] [--pdf SALIDA.pdf]
     ticket-escpos --config CONFIG.json --impresora N --ticket resumen
                    --opcion 0|1|2|4|5 --totales TOTALES.json [--pdf SALIDA.pdf]

Escribe en la salida estándar los bytes ESC/POS que recibiría la impresora N (1 a 10)
de la configuración, sin abrir su puerto (EPConexion no se usa). Con --pdf, la impresora
debe ser de tipo "DW" y el ticket se dibuja como lo dibujaría el controlador de la
impresora, en un archivo PDF (sin papel ni impresora).

  --config     respuesta de configuración tal como la envía el servidor (claves generales
               y "configimpresoras").
  --impresora  número de la impresora en "configimpresoras"; debe ser de tipo "EP".
  --pedido     texto de pedido tal como lo devuelve la consulta de pedidos ("#...#");
               no hace falta con --ticket prueba.
  --ticket     cliente      ticket de cliente, una copia;
               cocina       ticket de cocina, una copia (nada si no le toca ningún producto);
               cancelacion  aviso de cancelación, como lo imprime el programa (solo
                            impresoras de cocina a las que les tocaba parte del pedido);
               prueba       ticket de prueba de la impresora;
               pedido       todas las copias que imprimiría al responder el pedido, según
                            su estado y su forma de entrega;
               resumen      resumen de ventas con los totales de --totales (no hace falta
                            --pedido).
  --opcion     informe del resumen: 0 hoy, 1 ayer, 2 por fechas, 4 última sesión hoy,
               5 última sesión ayer (0 si no se indica).
  --totales    respuesta de totales de ventas tal como la envía el servidor (JSON).
  --pdf        dibuja el ticket (cliente, cocina, cancelacion o resumen) de una impresora
               "DW" en este archivo PDF en lugar de escribir bytes.
  --ahora      fecha y hora de los tickets (AAAA-MM-DDTHH:MM:SS); la actual si no se indica.
  --ayuda      muestra este texto.

Los archivos se leen como el programa lee las respuestas del servidor (Windows-1252,
con la reparación de UTF-8). Un dato erróneo termina con estado distinto de 0 y un
mensaje en la salida de errores; lo ya escrito en la salida estándar es lo que la
impresora habría recibido hasta el fallo.
)";

void Error(const QString& texto) {
    // qPrintable converts to the local 8-bit encoding and adds the line break, so each error is
    // one line on stderr.
    std::fputs(qPrintable(texto + u'\n'), stderr);
}

// The bytes of every ticket in the order they are sent, instead of a port.
class PuertoSalida final : public PuertoImpresora {
public:
    // Ignores the destination name. Each ticket's bytes are written and flushed as soon as they
    // are sent, so after a later failure stdout holds exactly what went out before it. It never
    // reports an error.
    ErrorEjecucion Enviar(const QString&, const QByteArray& bytes) override {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
        return {};
    }
};

// A failed ticket's box becomes a line on stderr and a non-zero exit status.
class DialogosError final : public Dialogos {
public:
    // Nobody can answer a box in this tool, so every box is written to stderr and marked as shown.
    // Yes/no questions get No and other boxes get Aceptar. main turns mostrados into exit status
    // 1.
    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo botones, IconoDialogo,
                             const QString&) override {
        Error(texto);
        mostrados = true;
        return botones == BotonesDialogo::SiNo || botones == BotonesDialogo::SiNoCancelar
                   ? RespuestaDialogo::No
                   : RespuestaDialogo::Aceptar;
    }
    void Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
               const QString& titulo, const QObject* contexto,
               std::function<void(RespuestaDialogo)> alCerrar) override {
        // Asynchronous boxes get the same answer Mostrar gives, passed to ResponderDespues with
        // the caller's context and callback.
        ResponderDespues(contexto, std::move(alCerrar), Mostrar(texto, botones, icono, titulo));
    }
    bool mostrados = false;
};

// Returns one fixed moment, either --ahora or the time at start, so every ticket of a run carries
// the same date and time.
class RelojDado final : public Reloj {
public:
    explicit RelojDado(QDateTime momento) : momento_(std::move(momento)) {}
    QDateTime Ahora() const override { return momento_; }

private:
    QDateTime momento_;
};

std::optional<QString> LeerArchivo(const QString& ruta, const QString& que) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        Error(u"No se puede leer "_s + que + u" "_s + ruta + u": "_s + archivo.errorString());
        return std::nullopt;
    }
    // Reads at most one byte past the limit, which shows a file is too large without reading all
    // of it. A file of exactly 32 MiB passes; one byte more fails.
    const QByteArray bytes = archivo.read(MaximoArchivo + 1);
    if (bytes.size() > MaximoArchivo) {
        Error(u"El archivo "_s + ruta + u" es demasiado grande."_s);
        return std::nullopt;
    }
    // Always decoded as Windows-1252; callers that parse JSON then apply CorregirUTF8.
    return DesdeWindows1252(bytes);
}

// The general settings and the printer table, converted as the configuration download does.
bool LeerConfiguracion(const QString& ruta, ConfigGeneral& config, TablaImpresoras& tabla) {
    const std::optional<QString> texto = LeerArchivo(ruta, u"la configuración"_s);
    if (!texto) {
        return false;
    }
    // ParsearJSON returning null or something that is not an object both count as an invalid
    // configuration.
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(*texto));
    if (!raiz || !raiz->EsObjeto()) {
        Error(u"La configuración "_s + ruta + u" no es un objeto JSON."_s);
        return false;
    }
    std::optional<ErrorConversion> error;
    for (const QString& clave : ClavesConfigGeneral()) {
        // The assignment inside the condition stops the loop at the first failing key, so only
        // that key's error is reported. The printer checks run only when every general key was
        // read.
        if ((error = LeerClaveConfigGeneral(*raiz, clave, config))) {
            break;
        }
    }
    if (!error) {
        error = ComprobarConfigImpresoras(*raiz);
    }
    if (!error) {
        error = CargarConfigImpresoras(raiz->Item(u"configimpresoras"_s), tabla);
    }
    if (error) {
        Error(error->Descripcion());
        return false;
    }
    return true;
}

bool LeerPedidoArchivo(const QString& ruta, const ConfigGeneral& config, Pedido& pedido) {
    std::optional<QString> texto = LeerArchivo(ruta, u"el pedido"_s);
    if (!texto) {
        return false;
    }
    // An editor's final line break is not part of the order text.
    while (texto->endsWith(u'\n') || texto->endsWith(u'\r')) {
        // Removes every trailing CR and LF, so "#...#\r\n" loses both.
        texto->chop(1);
    }
    // Checked after trimming, so only line breaks at the very end are tolerated.
    if (!EsTextoPedido(*texto)) {
        Error(u"El archivo "_s + ruta +
              u" no contiene un pedido: debe empezar y terminar por \"#\", sin saltos de línea."_s);
        return false;
    }
    // The order is read against the configuration's general settings, so reading it depends on the
    // configuration having loaded first.
    const LecturaPedido lectura = LeerPedido(*texto, config, pedido);
    if (lectura.error.HayError()) {
        Error(MensajeErrorEjecucion(lectura.error));
        return false;
    }
    return true;
}

// Drawing a PDF needs fonts, which need a GUI application; without a display it runs offscreen.
std::unique_ptr<QCoreApplication> CrearAplicacion(int& argc, char* argv[]) {
    // Looks at the raw argv because Qt's argument list needs the application, which is not created
    // yet. "offscreen" is set only when no platform or display variable is set, so the user's own
    // choice wins.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--pdf") == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
                qEnvironmentVariableIsEmpty("DISPLAY") &&
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            return std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The totals of a summary, read as the desk reads the backend's answer.
std::optional<TotalesVentas> LeerTotalesArchivo(const QString& ruta) {
    const std::optional<QString> texto = LeerArchivo(ruta, u"los totales"_s);
    if (!texto) {
        return std::nullopt;
    }
    // Applies the same UTF-8 repair as the configuration before reading the totals.
    std::optional<TotalesVentas> totales = LeerTotales(CorregirUTF8(*texto));
    if (!totales) {
        Error(u"Los totales "_s + ruta + u" no son un objeto JSON con totales."_s);
    }
    return totales;
}

// The driver ticket of the slot drawn into a PDF file.
int DibujarPdf(const QString& ticket, const ClassConfigImpresora& impresora, const Pedido& pedido,
               const ConfigGeneral& config, const Reloj& reloj,
               const std::optional<QList<LineaResumen>>& resumen, const QString& salida) {
    // Returns 2 for a ticket kind with no drawing (prueba or pedido), 1 when nothing is printed or
    // the replay fails, and 0 once the PDF is written. resumen is set only for the resumen ticket.
    std::optional<PaginaGrabada> pagina;
    if (ticket == u"cliente"_s) {
        pagina = TicketClienteDriver(impresora, pedido, config, reloj);
    } else if (ticket == u"cocina"_s) {
        pagina = TicketCocinaDriver(impresora, pedido, reloj);
    } else if (ticket == u"cancelacion"_s) {
        pagina = TicketCancelacionDriver(impresora, pedido, reloj);
    } else if (ticket == u"resumen"_s && resumen) {
        pagina = ResumenVentasDriver(impresora, *resumen);
    } else {
        Error(u"Con --pdf, indique --ticket cliente, cocina, cancelacion o resumen."_s);
        return 2;
    }
    // An empty page means the slot gets nothing, such as a kitchen slot with none of the order's
    // products.
    if (!pagina) {
        Error(u"La impresora no imprime nada para este pedido: no se ha escrito ningún PDF."_s);
        return 1;
    }
    PaginaImpresoraQt destino;
    // The destination file is chosen before the recorded page is replayed into it.
    destino.EscribirEnArchivoPdf(salida);
    const ErrorEjecucion error = ReproducirPagina(*pagina, destino);
    if (error.HayError()) {
        Error(MensajeFalloTicket(error, impresora.NombreImpresora));
        return 1;
    }
    return 0;
}

} // namespace

// Exits with 2 for a usage error, 1 for bad data or a failed ticket, and 0 otherwise. Order of
// work: options, then configuration, order or totals, then one of three outputs (a PDF, the
// summary's bytes, or the desk's ticket calls on PuertoSalida).
int main(int argc, char* argv[]) {
    // Created first: QCoreApplication::arguments below needs an application to exist.
    const std::unique_ptr<QCoreApplication> app = CrearAplicacion(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    const QStringList claves = {u"--config"_s, u"--impresora"_s, u"--pedido"_s,  u"--ticket"_s,
                                u"--ahora"_s,  u"--opcion"_s,    u"--totales"_s, u"--pdf"_s};
    QMap<QString, QString> valores;
    // Every listed option takes the next argument as its value, and a repeated option keeps its
    // last value. --ayuda wins only if no unknown option or missing value comes before it.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& opcion = argumentos.at(i);
        if (opcion == u"--ayuda"_s) {
            std::fputs(qPrintable(QString::fromUtf16(Ayuda)), stdout);
            return 0;
        }
        if (!claves.contains(opcion)) {
            Error(u"Opción desconocida: "_s + opcion + u". Use --ayuda para ver las opciones."_s);
            return 2;
        }
        if (i + 1 >= argumentos.size()) {
            Error(u"Falta el valor de "_s + opcion + u'.');
            return 2;
        }
        // The pre-increment consumes the value. For "--impresora 3", "3" is stored and the loop
        // resumes after it.
        valores.insert(opcion, argumentos.at(++i));
    }

    const QString ticket = valores.value(u"--ticket"_s);
    const QStringList tickets = {u"cliente"_s, u"cocina"_s, u"cancelacion"_s,
                                 u"prueba"_s,  u"pedido"_s, u"resumen"_s};
    // A missing --ticket reads as an empty string and fails here.
    if (!tickets.contains(ticket)) {
        Error(u"Indique --ticket cliente, cocina, cancelacion, prueba, pedido o resumen."_s);
        return 2;
    }
    const bool esResumen = ticket == u"resumen"_s;
    const bool pdf = valores.contains(u"--pdf"_s);
    for (const QString& clave : {u"--config"_s, u"--impresora"_s}) {
        if (!valores.contains(clave)) {
            Error(u"Falta la opción "_s + clave + u". Use --ayuda para ver las opciones."_s);
            return 2;
        }
    }
    if (ticket != u"prueba"_s && !esResumen && !valores.contains(u"--pedido"_s)) {
        Error(u"Falta la opción --pedido (todos los tickets salvo el de prueba y el resumen la "
              "necesitan)."_s);
        return 2;
    }
    if (esResumen && !valores.contains(u"--totales"_s)) {
        Error(u"Falta la opción --totales (el resumen la necesita)."_s);
        return 2;
    }
    bool valido = false;
    // --opcion defaults to "0" and is checked even when the ticket is not a summary, so "--opcion
    // 3" fails for any ticket.
    const int opcion = valores.value(u"--opcion"_s, u"0"_s).toInt(&valido);
    if (!valido || !QList<int>{0, 1, 2, 4, 5}.contains(opcion)) {
        Error(u"La opción del resumen debe ser 0, 1, 2, 4 o 5: "_s + valores.value(u"--opcion"_s));
        return 2;
    }
    const int numero = valores.value(u"--impresora"_s).toInt(&valido);
    // The range itself is TablaImpresoras::EsNumeroValido's; the message states it as 1 to 10.
    if (!valido || !TablaImpresoras::EsNumeroValido(numero)) {
        Error(u"La impresora debe ser un número de 1 a 10: "_s + valores.value(u"--impresora"_s));
        return 2;
    }
    QDateTime ahora = QDateTime::currentDateTime();
    if (valores.contains(u"--ahora"_s)) {
        // The value must be valid ISO date-time text, e.g. "2022-08-05T09:07:03"; anything invalid
        // ends with status 2.
        ahora = QDateTime::fromString(valores.value(u"--ahora"_s), Qt::ISODate);
        if (!ahora.isValid()) {
            Error(u"Fecha y hora no válidas (AAAA-MM-DDTHH:MM:SS): "_s +
                  valores.value(u"--ahora"_s));
            return 2;
        }
    }

    ConfigGeneral config;
    TablaImpresoras tabla;
    if (!LeerConfiguracion(valores.value(u"--config"_s), config, tabla)) {
        return 1;
    }
    const ClassConfigImpresora& impresora = tabla[numero];
    // An empty type means the slot has no printer. Otherwise the slot must be "DW" with --pdf and
    // "EP" without it, so a "DW" slot without --pdf fails with 1.
    if (impresora.TipoImpresion != (pdf ? u"DW"_s : u"EP"_s)) {
        Error(impresora.TipoImpresion.isEmpty()
                  ? u"La configuración no tiene ninguna impresora %1."_s.arg(numero)
              : pdf ? u"La impresora %1 no es de controlador (\"DW\"): su tipo de impresión es "
                      "\"%2\"."_s.arg(QString::number(numero), impresora.TipoImpresion)
                    : u"La impresora %1 no es ESC/POS: su tipo de impresión es \"%2\"."_s.arg(
                          QString::number(numero), impresora.TipoImpresion));
        return 1;
    }
    Pedido pedido;
    // prueba and resumen leave pedido default-built, as the help text says they need no order.
    if (ticket != u"prueba"_s && !esResumen &&
        !LeerPedidoArchivo(valores.value(u"--pedido"_s), config, pedido)) {
        return 1;
    }
    std::optional<QList<LineaResumen>> resumen;
    if (esResumen) {
        const std::optional<TotalesVentas> totales =
            LeerTotalesArchivo(valores.value(u"--totales"_s));
        if (!totales) {
            return 1;
        }
        // The summary lines depend on the report option and on the fixed moment, so --ahora also
        // decides which dates "hoy" and "ayer" mean.
        resumen = LineasResumen(*totales, opcion, ahora);
    }

    RelojDado reloj(ahora);
    if (pdf) {
        return DibujarPdf(ticket, impresora, pedido, config, reloj, resumen,
                          valores.value(u"--pdf"_s));
    }
    if (resumen) {
        const ResumenESCPOS bytes = ResumenVentasESCPOS(impresora, *resumen);
        // The bytes are written before the error is checked, so stdout holds whatever was built up
        // to the failure.
        std::fwrite(bytes.bytes.constData(), 1, static_cast<size_t>(bytes.bytes.size()), stdout);
        std::fflush(stdout);
        if (bytes.error.HayError()) {
            Error(MensajeFalloResumen(bytes.error));
            return 1;
        }
        return 0;
    }

    PuertoSalida puerto;
    DialogosError dialogos;
    const EntornoTicket entorno{puerto, reloj, dialogos};
    // The dispatches of the desk, on a table that holds this slot only.
    TablaImpresoras soloEsta;
    // Every other slot stays default-built, so the desk's dispatch for cancellations and whole
    // orders can only print through this one.
    soloEsta[numero] = impresora;
    const TrabajoImpresion trabajo{pedido, config, entorno};
    if (ticket == u"cliente"_s) {
        // Cliente, cocina and prueba call the slot's ticket directly, one copy each, without the
        // desk's dispatch.
        TicketClienteESCPOS(impresora, pedido, config, entorno);
    } else if (ticket == u"cocina"_s) {
        TicketCocinaESCPOS(impresora, pedido, entorno);
    } else if (ticket == u"cancelacion"_s) {
        ImprimirCancelacion(soloEsta, trabajo);
    } else if (ticket == u"prueba"_s) {
        TicketPruebaESCPOS(impresora, entorno);
    } else {
        // As after answering the order: a scheduled order's kitchen ticket waits.
        ImprimirPedido(soloEsta, trabajo, pedido.Estado, pedido.FormaEntrega, true, false);
    }
    // The ticket calls' results are not checked here; a failure surfaces as a dialog box, which
    // DialogosError records.
    return dialogos.mostrados ? 1 : 0;
}
