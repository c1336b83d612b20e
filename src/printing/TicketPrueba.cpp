/*
 * Prints the printer test ticket through EscritorTicket, then optionally walks the code tables.
 * When the character command has three values, each table is selected and the Spanish characters
 * are printed with and without the PC858 mapping. LineaPruebaPC858 builds each selection command
 * from the first two configured values and the table number. A failure is shown to the staff and
 * also returned.
 */
#include "printing/TicketPrueba.h"

#include "core/ClassConfigImpresora.h"
#include "platform/Dialogos.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString CaracteresEspannoles = u"áéíóú ÁÉÍÓÚ ñÑ çÇ üÜ € º ° ¡ ¿"_s;

} // namespace

QList<int> TablasPruebaPC858() {
    QList<int> tablas;
    // The bounds are inclusive: 11 + 17 + 47 gives the 75 tables.
    for (const auto& [desde, hasta] : {std::pair{0, 10}, std::pair{16, 32}, std::pair{50, 96}}) {
        for (int n = desde; n <= hasta; ++n) {
            tablas.append(n);
        }
    }
    return tablas;
}

void LineaPruebaPC858(ConexionESCPOS& conexion, const QString& EPComConfigCaracteres, int n,
                      bool pc858) {
    const QStringList valores = EPComConfigCaracteres.split(u',');
    // The configured third value is replaced by n, so "27,116,19" with n 5 sends "27,116,5".
    conexion.EnviarComando(valores.mid(0, 2).join(u',') + u',' + QString::number(n));
    conexion.EnviarLinea(QString::number(n) + (pc858 ? u"-PC858 Act.: "_s : u"-PC858 Des.: "_s) +
                             CaracteresEspannoles + u" ´"_s,
                         false, pc858);
}

ErrorEjecucion TicketPruebaESCPOS(const ClassConfigImpresora& valores, EntornoTicket entorno) {
    EscritorTicket t(valores, entorno);
    t.Abrir();
    t.Grande();
    t.Linea(valores.NombreImpresora);
    t.Normal();
    t.FechaHora();
    // Ten repeats give a 100-character ruler, so where it wraps shows the printer's real column
    // count.
    t.Linea(u"1234567890"_s.repeated(10));
    // The configured width, never halved: the price shows where the right margin is.
    t.LineaConImporte(Limpiar(valores, u"10 X Producto"_s), Limpiar(valores, u"123.45€"_s),
                      valores.EPNumColumnas);
    t.Linea(CaracteresEspannoles);
    // Any other count of values skips the table walk, since there is no third value to vary.
    if (valores.EPComConfigCaracteres.split(u',').size() == 3) {
        for (const int n : TablasPruebaPC858()) {
            LineaPruebaPC858(t.Conexion(), valores.EPComConfigCaracteres, n, true);
            LineaPruebaPC858(t.Conexion(), valores.EPComConfigCaracteres, n, false);
        }
    }
    t.ComandosFinales();
    // CerrarSinAviso leaves the message to this code, which words the missing-port case on its
    // own.
    const ErrorEjecucion error = t.CerrarSinAviso();
    if (error.HayError()) {
        entorno.dialogos.Avisar(
            error.numero == ErrorEjecucion::ArchivoNoEncontrado
                ? u"La conexión indicada no se corresponde con ningún puerto de impresora."_s
                : MensajeFalloTicket(error, valores.NombreImpresora));
    }
    return error;
}
