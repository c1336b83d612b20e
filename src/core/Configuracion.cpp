/*
 * Downloads the desk's configuration from the backend and applies it to the shared state.
 * ObtenerConfiguracion refuses to start a second download while one is running, and
 * DescargarAsincrona asks for obtenerConfiguracionV2. Aplicar checks and parses the answer, and
 * Convertir writes the general keys, the mode, the rejection reasons and the printer table into
 * Estado. When no printer object comes back but the credentials name an old printer,
 * MigrarImpresoraAntigua reads it from the old answer, puts it in slot 1 and stores it at the
 * backend before the download ends. A failed first try over HTTPS switches to HTTP for one more
 * try, and an answer that arrives after the login changed is dropped.
 */
#include "core/Configuracion.h"

#include "core/AlmacenCredenciales.h"
#include "core/CargarConfigImpresoras.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/Json.h"
#include "core/TextoURL.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcConfiguracion, "desk.configuracion", QtInfoMsg)

const QString CredencialesErroneas =
    u"\"No se ha encontrado establecimento con el id y password indicado\""_s;

// Fields of the old "obtenerConfiguracion" answer that fill the migrated printer.
constexpr int CamposMinimosAntiguos = 16;

// Decimal text of an integer, used for every numeric query value; qint16 fields are widened to
// qint64 on the way in.
QString Entero(qint64 valor) {
    return QString::number(valor);
}

// The identification every configuration request starts with.
QString Identificacion(const Credenciales& c, bool conNumconfig) {
    // The password is URL-encoded so that an "&" or "=" in it cannot split the query; for example,
    // id 7 with numconfig 2 gives "idEstablecimiento=7&passwordconfig=" plus the encoded password
    // and "&numconfig=2".
    QString consulta = u"idEstablecimiento="_s + Entero(c.idEstablecimiento) +
                       u"&passwordconfig="_s + CodificarURL(c.password);
    // The old obtenerConfiguracion request is sent without numconfig.
    if (conNumconfig) {
        consulta += u"&numconfig="_s + Entero(c.numconfig);
    }
    return consulta;
}

// The old answer as a whole is "#", fields separated by "*", "#", on one line.
bool EsRespuestaEnmarcada(const QString& respuesta) {
    // \A and \z anchor the whole text, and "." does not cross a newline, so "#a*b#" matches while
    // "##" (nothing between) and a text spanning lines do not.
    static const QRegularExpression enmarcada(u"\\A#.+#\\z"_s);
    return enmarcada.match(respuesta).hasMatch();
}

// The bounds given to EnteroDeTexto are qint16's own, and the cast below relies on them.
std::optional<qint16> Entero16DeCampo(const QString& campo) {
    const std::optional<qint64> n = EnteroDeTexto(campo, std::numeric_limits<qint16>::min(),
                                                  std::numeric_limits<qint16>::max());
    if (!n) {
        return std::nullopt;
    }
    return static_cast<qint16>(*n);
}

// The old printer from the old configuration answer into r (its name already set); leida tells
// whether the answer held one. A field that cannot be read is a conversion error.
std::optional<ErrorConversion> LeerImpresoraAntigua(const QString& respuesta,
                                                    ClassConfigImpresora& r, bool& leida) {
    // Cleared first so that every early return reports no printer. An unframed answer, or one with
    // fewer than 16 fields, is not an error: it simply holds no old printer.
    leida = false;
    if (!EsRespuestaEnmarcada(respuesta)) {
        return std::nullopt;
    }
    // mid drops the leading and trailing "#": "#a*b#" becomes "a*b", which splits into two fields.
    // Fields 0 to 3 are not read; the name comes from the credentials.
    const QStringList campos = CorregirUTF8(respuesta.mid(1, respuesta.size() - 2)).split(u'*');
    if (campos.size() < CamposMinimosAntiguos) {
        return std::nullopt;
    }

    r.TipoImpresion = u"DW"_s;
    r.Font = campos.at(7);
    r.SeparadorLineas = campos.at(12);
    // Each entry is a field index, the member it fills and the key named in an error. The first
    // field that fails stops the read; the members filled before it stay in r, but r is discarded
    // on error.
    const struct {
        int campo;
        qint16* destino;
        QString clave;
    } enteros[] = {
        {4, &r.NumeroCopiasAceptado, u"numerocopiasaceptado"_s},
        {5, &r.NumeroCopiasRechazado, u"numerocopiasrechazado"_s},
        {6, &r.AnchoPapel, u"anchopapel"_s},
        {9, &r.TamannoFuentePequenna, u"tamannofuentepequenna"_s},
        {10, &r.TamannoFuenteGrande, u"tamannofuentegrande"_s},
        {11, &r.TamannoFuenteSeparador, u"tamannofuenteseparador"_s},
        {13, &r.MargenEntreLineas, u"margenentrelineas"_s},
        {14, &r.InicioX, u"iniciox"_s},
        {15, &r.InicioY, u"inicioy"_s},
    };
    for (const auto& e : enteros) {
        const std::optional<qint16> n = Entero16DeCampo(campos.at(e.campo));
        if (!n) {
            return ErrorConversion::NoValido(e.clave, 1);
        }
        *e.destino = *n;
    }
    // Read after the integers, so a bad integer is the error reported even when the factor is bad
    // too.
    const std::optional<double> factor = DobleDeTexto(campos.at(8));
    if (!factor) {
        return ErrorConversion::NoValido(u"factorfuente"_s, 1);
    }
    r.FactorFuente = *factor;
    leida = true;
    return std::nullopt;
}

// The store of the migrated printer as slot 1.
QString ConsultaGuardarImpresoraAntigua(const Credenciales& c, const ClassConfigImpresora& r) {
    // Sends the migrated printer as slot 1 under the new keys. Text fields are URL-encoded, and
    // the factor goes through TextoDecimalConsulta.
    return u"pedidosgprs/actualizarConfigImpresora?"_s + Identificacion(c, true) +
           u"&numeroimpresora=1&nombreimpresora="_s + CodificarURL(r.NombreImpresora) +
           u"&tipoimpresion="_s + CodificarURL(r.TipoImpresion) + u"&numerocopiasaceptado="_s +
           Entero(r.NumeroCopiasAceptado) + u"&numerocopiasrechazado="_s +
           Entero(r.NumeroCopiasRechazado) + u"&anchopapel="_s + Entero(r.AnchoPapel) +
           u"&fuente="_s + CodificarURL(r.Font) + u"&factorfuente="_s +
           TextoDecimalConsulta(r.FactorFuente) + u"&tamannofuentepequenna="_s +
           Entero(r.TamannoFuentePequenna) + u"&tamannofuentegrande="_s +
           Entero(r.TamannoFuenteGrande) + u"&margenentrelineas="_s + Entero(r.MargenEntreLineas) +
           u"&iniciox="_s + Entero(r.InicioX) + u"&inicioy="_s + Entero(r.InicioY) +
           u"&separadorlineas="_s + CodificarURL(r.SeparadorLineas) +
           u"&tamannofuenteseparador="_s + Entero(r.TamannoFuenteSeparador);
}

} // namespace

// Empty text, the backend's exact wrong-credentials text (quotes included) and anything
// RespuestaNoLlego accepts are unusable. Aplicar turns these into a failure without an error,
// which still allows the HTTP retry but shows nothing.
bool RespuestaConfiguracionUtilizable(const QString& respuesta) {
    return !respuesta.isEmpty() && respuesta != CredencialesErroneas &&
           !RespuestaNoLlego(respuesta);
}

Configuracion::Configuracion(Estado& estado, ClienteBackend& cliente, const Plataforma& plataforma)
    : estado(estado), cliente(cliente), plataforma(plataforma) {}

// Allowed only after the first try, when that try went over HTTPS and the desk is still on HTTPS.
// cliente.PasarAHttp also restarts the wait before HTTPS is tried again.
bool Configuracion::PasarAHttpTras(int intento, const Resultado& resultado) {
    // One retry at most, even when both forms of the address are the same text.
    if (intento != 1 || !resultado.porHttps || !estado.UsandoHttps()) {
        return false;
    }
    qCDebug(lcConfiguracion) << "download failed over HTTPS, retrying over HTTP";
    cliente.PasarAHttp();
    return true;
}

// A failure without an error, such as an unusable answer, is neither logged nor shown.
void Configuracion::MostrarFallo(const Resultado& resultado) {
    if (resultado.error) {
        qCInfo(lcConfiguracion).noquote() << resultado.error->Descripcion();
        estado.MostrarInfo(resultado.error->Descripcion());
    }
}

// terminar lets fin be empty. descargando is set before the request and cleared only in the final
// handler, so an overlapping call ends with false and sends nothing.
void Configuracion::ObtenerConfiguracion(std::function<void(bool)> fin) {
    const auto terminar = [fin = std::move(fin)](bool exito) {
        if (fin) {
            fin(exito);
        }
    };
    if (descargando) {
        qCDebug(lcConfiguracion) << "download already in progress, not starting another";
        // Never from inside this call.
        QTimer::singleShot(0, &contexto, [terminar] { terminar(false); });
        return;
    }
    descargando = true;
    DescargarAsincrona(1, [this, terminar](bool exito) {
        descargando = false;
        terminar(exito);
    });
}

// The refresh follow-up runs only after a successful download, and before fin.
void Configuracion::ActualizarConfiguracion(std::function<void(bool)> fin) {
    ObtenerConfiguracion([this, fin = std::move(fin)](bool exito) {
        if (exito) {
            TrasActualizar();
        }
        if (fin) {
            fin(exito);
        }
    });
}

void Configuracion::DescargarAsincrona(int intento, std::function<void(bool exito)> fin) {
    // One retry at most, even when both forms of the address are the same text.
    const Credenciales enviadas = estado.Credenciales;
    cliente.PeticionAsincrona(
        RutaConfiguracion(), &contexto,
        [this, intento, enviadas, fin = std::move(fin)](const ClienteBackend::Respuesta& recibida) {
            // Another login meanwhile: this answer is another establishment's.
            if (CredencialesCambiadas(enviadas)) {
                fin(false);
                return;
            }
            // Migration runs before fin and receives intento and porHttps, so a failure in it can
            // still take the HTTP retry.
            bool migrar = false;
            const Resultado resultado = Aplicar(recibida, migrar);
            if (resultado.exito && migrar) {
                MigrarImpresoraAntigua(intento, resultado.porHttps, fin);
                return;
            }
            TrasIntento(intento, resultado, fin);
        },
        // On HTTP, the first try goes over HTTPS again: a download changes nothing at the
        // backend, and HTTPS must come back as soon as it works.
        intento == 1 ? ClienteBackend::ReintentoHttps::Ahora
                     : ClienteBackend::ReintentoHttps::SiToca);
}

// Only the id and the password are compared. The metcon stored during conversion, or a new
// numconfig, does not drop the answer.
bool Configuracion::CredencialesCambiadas(const Credenciales& enviadas) const {
    if (estado.Credenciales.idEstablecimiento == enviadas.idEstablecimiento &&
        estado.Credenciales.password == enviadas.password) {
        return false;
    }
    qCDebug(lcConfiguracion) << "credentials changed during the download, dropped";
    return true;
}

// A second try never retries again, because PasarAHttpTras accepts only intento 1.
void Configuracion::TrasIntento(int intento, const Resultado& resultado,
                                std::function<void(bool exito)> fin) {
    if (resultado.exito) {
        fin(true);
        return;
    }
    if (PasarAHttpTras(intento, resultado)) {
        DescargarAsincrona(2, std::move(fin));
        return;
    }
    MostrarFallo(resultado);
    fin(false);
}

void Configuracion::TrasActualizar() {
    estado.ConfiguracionRefrescada();
    // The automatic check runs at most once per process, after the first successful refresh.
    if (estado.ConfigGeneral.comprobaractualizar && !estado.NoActualizar &&
        !estado.ActualizacionComprobada) {
        estado.ActualizacionComprobada = true;
        emit ComprobacionActualizacionesDebida();
    }
}

QString Configuracion::RutaConfiguracion() const {
    return u"pedidosgprs/obtenerConfiguracionV2?"_s + Identificacion(estado.Credenciales, true) +
           u"&modeloImpresora=3"_s;
}

Configuracion::Resultado Configuracion::Aplicar(const ClienteBackend::Respuesta& recibida,
                                                bool& migrar) {
    const QString& respuesta = recibida.texto;
    if (!RespuestaConfiguracionUtilizable(respuesta)) {
        qCDebug(lcConfiguracion) << "unusable configuration answer";
        return {false, std::nullopt, recibida.porHttps};
    }
    // The text is repaired with CorregirUTF8 before parsing, and a root that is not an object is a
    // format error.
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(respuesta));
    if (!raiz || !raiz->EsObjeto()) {
        return {false, ErrorConversion::FormatoRespuesta(), recibida.porHttps};
    }
    if (std::optional<ErrorConversion> error = Convertir(*raiz, migrar)) {
        return {false, std::move(error), recibida.porHttps};
    }
    // When a migration follows, the info line is cleared only when the migration finishes.
    if (!migrar) {
        estado.MostrarInfo(QString());
    }
    return {true, std::nullopt, recibida.porHttps};
}

std::optional<ErrorConversion> Configuracion::Convertir(const ValorJSON& raiz, bool& migrar) {
    ConfigGeneral& config = estado.ConfigGeneral;
    // Set before any key is read, so it changes even when the conversion then fails.
    estado.IdEstablecimientoActivo = estado.Credenciales.idEstablecimiento;

    // Keys are read in ClavesConfigGeneral order, and the first error stops the loop with the
    // earlier keys already in config. metcon is acted on as soon as it is read, so a later error
    // does not lose it.
    for (const QString& clave : ClavesConfigGeneral()) {
        if (std::optional<ErrorConversion> error = LeerClaveConfigGeneral(raiz, clave, config)) {
            return error;
        }
        if (clave == u"metcon") {
            GuardarMetconSiCambio();
        }
    }

    // Applied only after every general key is in. Modes 1 and 2 also raise the print-only signal.
    estado.AplicarModo(config.modo);
    if (config.modo == 1 || config.modo == 2) {
        emit EscritorioImpresionConfigurado();
    }

    if (std::optional<ErrorConversion> error = LeerMotivosRechazo(raiz, config.motivosrechazo)) {
        return error;
    }

    bool descargarAgotados = false;
    if (std::optional<ErrorConversion> error = LeerActualizarAgotados(raiz, descargarAgotados)) {
        return error;
    }
    if (descargarAgotados) {
        emit AgotadosPedidos();
    }

    // Checked before the table is copied, so an error here leaves the printers as they were.
    if (std::optional<ErrorConversion> error = ComprobarConfigImpresoras(raiz)) {
        return error;
    }
    const ValorJSON& configimpresoras = raiz.Item(u"configimpresoras"_s);
    // Read over the table as it is; what was read stands even when a later record fails.
    TablaImpresoras impresoras = estado.ImpresorasConfiguradas();
    const std::optional<ErrorConversion> errorImpresoras =
        CargarConfigImpresoras(configimpresoras, impresoras);
    // Written back even on error, so the slots loaded before the faulty element take effect.
    estado.CargarImpresoras(impresoras);
    if (errorImpresoras) {
        return errorImpresoras;
    }
    // Only object elements count: an array holding just nulls or numbers counts as no printers.
    const bool hayImpresoras =
        std::any_of(configimpresoras.begin(), configimpresoras.end(),
                    [](const ValorJSON& elemento) { return elemento.EsObjeto(); });

    // For example, an empty "configimpresoras" with an old printer name in the credentials gives
    // migrar true.
    migrar = !estado.Credenciales.impresoraAntigua.isEmpty() && !hayImpresoras;
    return std::nullopt;
}

void Configuracion::GuardarMetconSiCambio() {
    const qint16 metcon = estado.ConfigGeneral.metcon;
    // estado.metcon is what ClienteBackend reads to choose the transport, so it changes at once,
    // whether or not the save below works.
    estado.metcon = metcon;
    if (metcon == estado.Credenciales.metcon) {
        return;
    }
    Credenciales nuevas = estado.Credenciales;
    nuevas.metcon = metcon;
    const ErrorEjecucion error = GuardarCredenciales(estado, nuevas, plataforma);
    if (error.HayError()) {
        // Keep the old stored value so that the next download writes the file again.
        qCWarning(lcConfiguracion).noquote()
            << "config.txt not written:" << error.numero << error.descripcion;
        return;
    }
    // The in-memory credentials follow only after a successful save, so a failed save is compared
    // and tried again on the next download.
    estado.Credenciales.metcon = metcon;
}

void Configuracion::MigrarImpresoraAntigua(int intento, bool porHttps,
                                           std::function<void(bool exito)> fin) {
    const Credenciales enviadas = estado.Credenciales;
    cliente.PeticionAsincrona(
        u"pedidosgprs/obtenerConfiguracion?"_s + Identificacion(enviadas, false) +
            u"&modeloImpresora=3"_s,
        &contexto,
        [this, intento, porHttps, enviadas,
         fin = std::move(fin)](const ClienteBackend::Respuesta& recibida) {
            if (CredencialesCambiadas(enviadas)) {
                fin(false);
                return;
            }
            // A fresh record whose only value so far is the name from the credentials; anything
            // not read from the old answer stays at its fresh default.
            ClassConfigImpresora r;
            r.NombreImpresora = enviadas.impresoraAntigua;
            bool leida = false;
            if (std::optional<ErrorConversion> error =
                    LeerImpresoraAntigua(recibida.texto, r, leida)) {
                // porHttps is the configuration download's form, not this request's, so the retry
                // decision matches the first download.
                TrasIntento(intento, {false, std::move(error), porHttps}, fin);
                return;
            }
            const auto terminar = [this, intento, porHttps, fin] {
                estado.MostrarInfo(QString());
                TrasIntento(intento, {true, std::nullopt, porHttps}, fin);
            };
            if (!leida) {
                terminar();
                return;
            }
            // Slot 1 is set locally before the store request. Because the store answer is ignored,
            // the local printer holds even when storing fails.
            estado.CambiarImpresora(1, r);
            // The answer is not examined: once stored, the backend lists the printer and this
            // stops. The download ends once it has been answered.
            cliente.PeticionAsincrona(ConsultaGuardarImpresoraAntigua(enviadas, r), &contexto,
                                      [terminar](const ClienteBackend::Respuesta&) { terminar(); });
        });
}
